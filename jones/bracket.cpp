// The Kauffman bracket by a state sum over partial smoothings, crossing by crossing.
//
// Method.  The crossings are absorbed in the order of `absorptionorder` (order.h).  After k
// crossings the absorbed part of the diagram is a tangle whose open edge-ends are the
// labels met once so far (the boundary).  Every full smoothing of the tangle joins the
// boundary ends in pairs and closes some loops; the states are the distinct pairings
// (webs), each with the sum of A^(#A - #B) (-A^2 - A^-2)^loops over its smoothings.
// Absorbing a crossing splits every state into its A- and A^-1-smoothing, joins the new
// arcs to the old ones, counts the loops that close and merges states with equal webs.
//
//     x3       x2        x3     x2        x3     x2
//       \     /            \___/          |     |
//        \   /                            |     |
//          \        A->  A        + A^-1  |     |
//        /   \              ___           |     |
//       /     \            /   \          |     |
//     x0       x1        x0     x1        x0     x1   .
//
// x0 -> x2 is the under-strand, x1 x3 the over-strand.  The A-smoothing joins x0-x1
// and x2-x3, the A^-1-smoothing x0-x3 and x1-x2.
//
// Encoding.  The boundary is an ordered list of labels; a state is its web as a partner
// array over boundary positions, one byte per position (web[i] = position joined to i),
// so webs compare and hash as byte strings and at most 256 ends can be open.  All
// states live in flat arrays: the webs one after another, and the coefficients in one
// pool, each state owning a window [off, off + len).
//
// Coefficients step by A^4.  In a planar tangle every smoothing has the same
// (#A - #B) + 2 loops mod 4, because changing one smoothing changes #A - #B by 2 and the
// number of curves by one.  So a state's coefficient lives in A^lo Z[A^4] and is kept
// as its coefficients at lo, lo+4, ...: a quarter of the storage and of the additions.
// A PD code whose label counts are right but which is not planar can break the
// congruence; it is found when it happens and summed by the plain `bracketweb` instead,
// under the same memory limit.
//
// Widths.  Each crossing sums in 32, 64 or 128 bits, the narrowest that a bound on its
// sums proves enough; past 128 bits the sums are checked, and when a coefficient itself
// does not fit, that crossing is summed again in fixed multi-limb integers of 192 to 512
// bits (bracketlimbs.h), again the narrowest the bound allows, and every later one too;
// past 512 bits the sum goes on in GMP integers.
//
// Merging.  New webs are found in an open-addressing hash table of state indices;
// states are numbered in order of first appearance, so the output never depends on
// hashing.  Each crossing is two passes: the first finds every new state's web and its
// exponent range, the second sums the coefficients into windows sized in advance.
#include "jones/bracket.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>
#include <type_traits>

#include <gmpxx.h>
#include <unistd.h>

#include "jones/bracketlimbs.h"
#include "jones/errors.h"
#include "jones/order.h"

namespace {

constexpr std::int32_t maxopen = 256; // boundary positions must fit in one byte

// Thrown when the code turns out not to be planar (see the file head).
struct NonPlanar {};
// Thrown when a coefficient passes 128 bits: the crossing is summed again in big integers.
struct Overflow {};

std::uint64_t hashweb(const std::uint8_t* k, std::size_t len) {
    std::uint64_t h = 0x9E3779B97F4A7C15ULL ^ len;
    std::size_t i = 0;
    for (; i + 8 <= len; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, k + i, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDULL;
        h ^= h >> 32;
    }
    std::uint64_t w = 0;
    if (len > i)
        std::memcpy(&w, k + i, len - i);
    h = (h ^ w) * 0xC4CEB9FE1A85EC53ULL;
    return h ^ (h >> 29);
}

// Assigns n zeros, growing the capacity geometrically: the pools grow a little at most
// crossings, and an exact-size reallocation each time would fault in fresh pages.
template <class T> void growassign(std::vector<T>& v, std::size_t n) {
    if (n > v.capacity())
        v.reserve(std::max(n, v.capacity() + v.capacity() / 2));
    if constexpr (std::is_trivially_copyable_v<T>) {
        // Zeros by one memset; assign's fill loop is not inlined for every width.
        v.clear();
        v.resize(n);
    } else {
        v.assign(n, T{}); // GMP integers keep their limbs
    }
}

// The coefficient widths of a generation of states.  Each crossing takes the narrowest
// that a bound proves wide enough (see `absorb`): most sums never leave 32 bits, random
// braids of a few hundred crossings need 128, long closures on many strands some hundred
// bits more (L192 to L512: 3 to 8 limbs of 64 bits), and past 512 bits the sum goes on in GMP
// integers (Big) to the end.
enum class Width { W32, W64, W128, L192, L256, L320, L384, L448, L512, Big };

using I192 = Limbs<3>;
using I256 = Limbs<4>;
using I320 = Limbs<5>;
using I384 = Limbs<6>;
using I448 = Limbs<7>;
using I512 = Limbs<8>;

constexpr bool islimbs(Width w) {
    return w == Width::L192 || w == Width::L256 || w == Width::L320 || w == Width::L384 ||
           w == Width::L448 || w == Width::L512;
}

// The narrowest multi-limb width that holds magnitudes below 2^bits, Big when none does.
constexpr Width limbwidth(std::size_t bits) {
    constexpr Width widths[] = {Width::L192, Width::L256, Width::L320,
                                Width::L384, Width::L448, Width::L512};
    for (std::size_t limbs = 3; limbs <= 8; ++limbs)
        if (bits <= 64 * limbs - 1)
            return widths[limbs - 3];
    return Width::Big;
}

std::size_t bitlength128(unsigned __int128 x) {
    const auto high = static_cast<std::uint64_t>(x >> 64), low = static_cast<std::uint64_t>(x);
    if (high != 0)
        return 128 - static_cast<std::size_t>(__builtin_clzll(high));
    return low != 0 ? 64 - static_cast<std::size_t>(__builtin_clzll(low)) : 0;
}

template <class T> bool iszerocoef(const T& c) {
    if constexpr (IsLimbs<T>::value)
        return iszerolimbs(c);
    else
        return c == 0;
}

// c as a GMP integer (mpz has no 128-bit setter: two 64-bit halves).
void setbig(mpz_class& z, __int128 c) {
    const unsigned __int128 u =
        c < 0 ? -static_cast<unsigned __int128>(c) : static_cast<unsigned __int128>(c);
    mpz_set_ui(z.get_mpz_t(), static_cast<unsigned long>(u >> 64));
    mpz_mul_2exp(z.get_mpz_t(), z.get_mpz_t(), 64);
    mpz_add_ui(z.get_mpz_t(), z.get_mpz_t(),
               static_cast<unsigned long>(static_cast<std::uint64_t>(u)));
    if (c < 0)
        mpz_neg(z.get_mpz_t(), z.get_mpz_t());
}

// Whether z fits a 128-bit coefficient, and its value when it does.
bool fits128(const mpz_class& z, __int128& c) {
    if (mpz_sizeinbase(z.get_mpz_t(), 2) > 127)
        return false;
    mpz_class a = abs(z), high = a >> 64;
    const mpz_class low = a - (high << 64);
    const unsigned __int128 u = (static_cast<unsigned __int128>(high.get_ui()) << 64) |
                                static_cast<unsigned __int128>(low.get_ui());
    c = sgn(z) < 0 ? -static_cast<__int128>(u) : static_cast<__int128>(u);
    return true;
}

constexpr unsigned __int128 max128 = ~static_cast<unsigned __int128>(0) >> 1;

// The pools of the widths past 128 bits, made only for a sum that needs one: the states
// of a generation move twice per crossing, and most sums never leave 128 bits.
struct WidePools {
    std::vector<I192> p192;
    std::vector<I256> p256;
    std::vector<I320> p320;
    std::vector<I384> p384;
    std::vector<I448> p448;
    std::vector<I512> p512;
    std::vector<mpz_class> pbig;
};

// The states after some number of crossings.  State s has its web at
// webs[s*open .. s*open+open) and coefficients pool[off[s] .. off[s]+len[s]) standing for
// the exponents lo[s], lo[s]+4, ...; len 0 is the zero coefficient.  The pool is the one
// of p32, p64, p128 or the wide pools that `width` names.
struct States {
    std::int32_t open = 0;
    std::size_t count = 0;
    std::vector<std::uint8_t> webs;
    std::vector<std::int32_t> lo;
    std::vector<std::size_t> off;
    std::vector<std::uint32_t> len;
    Width width = Width::W32;
    std::vector<std::int32_t> p32;
    std::vector<std::int64_t> p64;
    std::vector<__int128> p128;
    std::unique_ptr<WidePools> wide; // null until a width past 128 bits is used
    unsigned __int128 largest = 1;   // the largest |coefficient| in the pool (up to 128 bits)
    std::size_t largestbits = 1;     // every |coefficient| <= 2^largestbits (multi-limb widths)
    std::size_t biglimbs = 0;        // the most limbs of a coefficient in pbig

    template <class T> std::vector<T>& pool() {
        if constexpr (std::is_same_v<T, std::int32_t>)
            return p32;
        else if constexpr (std::is_same_v<T, std::int64_t>)
            return p64;
        else if constexpr (std::is_same_v<T, __int128>)
            return p128;
        else
            return widepool<T>();
    }

    template <class T> std::vector<T>& widepool() {
        if (!wide)
            wide = std::make_unique<WidePools>();
        if constexpr (std::is_same_v<T, I192>)
            return wide->p192;
        else if constexpr (std::is_same_v<T, I256>)
            return wide->p256;
        else if constexpr (std::is_same_v<T, I320>)
            return wide->p320;
        else if constexpr (std::is_same_v<T, I384>)
            return wide->p384;
        else if constexpr (std::is_same_v<T, I448>)
            return wide->p448;
        else if constexpr (std::is_same_v<T, I512>)
            return wide->p512;
        else
            return wide->pbig;
    }

    std::size_t poolbytes() const {
        std::size_t bytes = p32.capacity() * sizeof(std::int32_t) +
                            p64.capacity() * sizeof(std::int64_t) +
                            p128.capacity() * sizeof(__int128);
        if (wide)
            bytes +=
                wide->p192.capacity() * sizeof(I192) + wide->p256.capacity() * sizeof(I256) +
                wide->p320.capacity() * sizeof(I320) + wide->p384.capacity() * sizeof(I384) +
                wide->p448.capacity() * sizeof(I448) + wide->p512.capacity() * sizeof(I512) +
                wide->pbig.capacity() * (sizeof(mpz_class) + (biglimbs + 1) * sizeof(mp_limb_t));
        return bytes;
    }

    // Releases the pools of every width but w.
    void keeponly(Width w) {
        if (w != Width::W32)
            std::vector<std::int32_t>().swap(p32);
        if (w != Width::W64)
            std::vector<std::int64_t>().swap(p64);
        if (w != Width::W128)
            std::vector<__int128>().swap(p128);
        if (!islimbs(w) && w != Width::Big) {
            wide.reset();
            return;
        }
        WidePools& p = *(wide ? wide : (wide = std::make_unique<WidePools>()));
        if (w != Width::L192)
            std::vector<I192>().swap(p.p192);
        if (w != Width::L256)
            std::vector<I256>().swap(p.p256);
        if (w != Width::L320)
            std::vector<I320>().swap(p.p320);
        if (w != Width::L384)
            std::vector<I384>().swap(p.p384);
        if (w != Width::L448)
            std::vector<I448>().swap(p.p448);
        if (w != Width::L512)
            std::vector<I512>().swap(p.p512);
        if (w != Width::Big)
            std::vector<mpz_class>().swap(p.pbig);
    }
};

// Where the four slots of the crossing being absorbed lead, and the new boundary.
struct Step {
    // Per slot: the old boundary position holding its label, the other slot of the same
    // crossing with the same label, or its position in the new boundary; -1 elsewhere.
    std::int32_t slotold[4];
    std::int32_t slottwin[4];
    std::int32_t slotnew[4];
    std::vector<std::int32_t> oldnew;    // old position -> new position, -1 when it meets a slot
    std::vector<std::int32_t> slotofold; // old position -> the slot it meets, -1 when kept
    std::vector<std::int32_t> kept;      // old positions that stay open
    std::int32_t newopen = 0;
};

constexpr std::int32_t loopmark = -2;

// The two smoothings of a crossing, slot -> the slot it is joined to.
constexpr std::int32_t smA[4] = {1, 0, 3, 2}; // x0-x1, x2-x3: factor A
constexpr std::int32_t smB[4] = {3, 2, 1, 0}; // x0-x3, x1-x2: factor A^-1

// The open end reached by entering the crossing at slot s under the smoothing sm, or
// loopmark when the walk closes a loop.  Marks every slot it passes in `visited`.
inline std::int32_t walk(std::int32_t s, const std::int32_t* sm, const Step& st,
                         const std::uint8_t* web, unsigned& visited) {
    for (;;) {
        visited |= 1U << s;
        const std::int32_t s2 = sm[s];
        visited |= 1U << s2;
        if (st.slotnew[s2] >= 0)
            return st.slotnew[s2];
        std::int32_t next;
        if (st.slottwin[s2] >= 0) {
            next = st.slottwin[s2];
        } else {
            const std::int32_t r = web[st.slotold[s2]];
            if (st.oldnew[static_cast<std::size_t>(r)] >= 0)
                return st.oldnew[static_cast<std::size_t>(r)];
            next = st.slotofold[static_cast<std::size_t>(r)];
        }
        if (visited & (1U << next))
            return loopmark;
        s = next;
    }
}

// The part of a new web under the smoothing sm that meets the crossing: the kept ends in
// `touch` (joined to a slot), the crossing's new ends; returns the loops closed.
inline std::int32_t finishsmooth(const std::uint8_t* web, const std::int32_t* sm, const Step& st,
                                 std::span<const std::int32_t> touch, std::uint8_t* out) {
    unsigned visited = 0;
    for (std::int32_t p : touch) {
        const std::int32_t q = web[p];
        const std::int32_t np = st.oldnew[static_cast<std::size_t>(p)];
        if (!(visited & (1U << st.slotofold[static_cast<std::size_t>(q)]))) {
            const std::int32_t e =
                walk(st.slotofold[static_cast<std::size_t>(q)], sm, st, web, visited);
            out[np] = static_cast<std::uint8_t>(e);
            out[e] = static_cast<std::uint8_t>(np);
        }
    }
    for (std::int32_t s = 0; s < 4; ++s)
        if (st.slotnew[s] >= 0 && !(visited & (1U << s))) {
            const std::int32_t e = walk(s, sm, st, web, visited);
            out[st.slotnew[s]] = static_cast<std::uint8_t>(e);
            out[e] = static_cast<std::uint8_t>(st.slotnew[s]);
        }
    std::int32_t loops = 0;
    for (std::int32_t s = 0; s < 4; ++s)
        if (!(visited & (1U << s))) {
            walk(s, sm, st, web, visited);
            ++loops;
        }
    return loops;
}

// The new webs of state `web` under both smoothings, written to outA and outB; sets the
// loops each closes.  The old ends joined to each other are renumbered once for both, as
// they do not meet the crossing; the (at most four) kept ends joined to one of its slots,
// the crossing's new ends and its loops are then walked for each smoothing.
inline void smoothboth(const std::uint8_t* web, const Step& st, std::uint8_t* outA,
                       std::uint8_t* outB, std::int32_t& loopsA, std::int32_t& loopsB) {
    std::int32_t touch[4];
    std::size_t touching = 0;
    for (std::int32_t p : st.kept) {
        const std::int32_t q = st.oldnew[static_cast<std::size_t>(web[p])];
        const std::int32_t np = st.oldnew[static_cast<std::size_t>(p)];
        if (q >= 0) {
            outA[np] = static_cast<std::uint8_t>(q);
            outB[np] = static_cast<std::uint8_t>(q);
        } else {
            touch[touching++] = p;
        }
    }
    loopsA = finishsmooth(web, smA, st, std::span<const std::int32_t>(touch, touching), outA);
    loopsB = finishsmooth(web, smB, st, std::span<const std::int32_t>(touch, touching), outB);
}

// Open-addressing set of webs.  An entry is the high 32 bits of the web's hash (where its
// probe sequence starts) above the state index + 1; 0 is empty.  The stored hash spares
// most byte comparisons of webs that merely share a probe sequence.
class WebTable {
  public:
    void reset(std::size_t expected) {
        std::size_t cap = 16;
        while (cap < expected + expected / 2)
            cap *= 2;
        slots_.assign(cap, 0);
        used_ = 0;
    }

    // The index of the state with this web among webs[0 .. count), adding it as state
    // `count` when new (its web must already stand at position count).
    // h is hashweb of that web.
    std::uint32_t find(const std::vector<std::uint8_t>& webs, std::size_t len, std::uint32_t count,
                       std::uint64_t h) {
        if ((used_ + 1) * 10 > slots_.size() * 7)
            grow();
        const std::uint8_t* key = webs.data() + static_cast<std::size_t>(count) * len;
        const std::uint64_t tag = h & 0xFFFFFFFF00000000ULL;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = (h >> 32) & mask;; i = (i + 1) & mask) {
            const std::uint64_t e = slots_[i];
            if (e == 0) {
                slots_[i] = tag | (std::uint64_t{count} + 1);
                ++used_;
                return count;
            }
            if ((e & 0xFFFFFFFF00000000ULL) != tag)
                continue;
            const std::uint32_t idx = static_cast<std::uint32_t>(e) - 1;
            if (len == 0 ||
                std::memcmp(webs.data() + static_cast<std::size_t>(idx) * len, key, len) == 0)
                return idx;
        }
    }

  private:
    // Doubles the table.  Probes start at the hash's high 32 bits, the part an entry keeps,
    // so entries are placed again without their webs.
    void grow() {
        std::vector<std::uint64_t> old(slots_.size() * 2, 0);
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (std::uint64_t e : old) {
            if (e == 0)
                continue;
            std::size_t i = (e >> 32) & mask;
            while (slots_[i] != 0)
                i = (i + 1) & mask;
            slots_[i] = e;
        }
    }

    std::vector<std::uint64_t> slots_;
    std::size_t used_ = 0;

  public:
    std::size_t capacity() const { return slots_.size(); }
    // Asks for the first slot a web of hash h probes to be brought into the cache.
    void prefetch(std::uint64_t h) const {
        __builtin_prefetch(&slots_[(h >> 32) & (slots_.size() - 1)]);
    }
};

template <class T> struct Tag { using type = T; };

// Calls f(Tag<T>{}) with T the coefficient type of width w.
template <class F> void forwidth(Width w, F&& f) {
    switch (w) {
    case Width::W32:
        return f(Tag<std::int32_t>{});
    case Width::W64:
        return f(Tag<std::int64_t>{});
    case Width::W128:
        return f(Tag<__int128>{});
    case Width::L192:
        return f(Tag<I192>{});
    case Width::L256:
        return f(Tag<I256>{});
    case Width::L320:
        return f(Tag<I320>{});
    case Width::L384:
        return f(Tag<I384>{});
    case Width::L448:
        return f(Tag<I448>{});
    case Width::L512:
        return f(Tag<I512>{});
    case Width::Big:
        return f(Tag<mpz_class>{});
    }
}

// Everything one run of the sum needs, sized once and reused from crossing to crossing.
struct StateSum {
    States cur, next;
    Step step;
    WebTable table;
    std::vector<std::int32_t> boundary, newboundary; // labels by position
    std::vector<std::int32_t> where;                 // label -> boundary position, -1 if not open
    std::vector<std::uint32_t> target;               // per (state, smoothing): the new state
    std::vector<std::uint8_t> loops;                 // per (state, smoothing): loops closed
    std::vector<std::int32_t> hi;                    // per new state: highest exponent

    std::vector<std::int64_t> wraps;  // per new coefficient: wraps of a checked sum
    std::vector<std::uint32_t> fanin; // per new state: contributions into it
    std::uint32_t maxfanin = 0;
    std::size_t memorylimit = 0;                   // bytes the states may take
    static constexpr std::size_t batchstates = 16; // states whose webs are made before lookup
    std::vector<std::uint8_t> fresh;               // their new webs
    std::uint64_t freshhash[2 * batchstates] = {}; // and the webs' hashes

    std::size_t bytes(std::size_t newbytes) const;
    void checkmemory(std::size_t newbytes, std::uint32_t states, std::size_t open) const;

    // The width of a generation's coefficients, and whether its sums must be checked.
    struct CoefficientWidth {
        Width width;
        bool checked;
    };

    void plan(const std::array<std::int32_t, 4>& x);
    void absorb(const std::array<std::int32_t, 4>& x, bool last);
    void findstates(bool last);
    void smoothbatch(std::size_t s0, std::size_t s1, bool last);
    std::uint32_t mergebatch(std::size_t s0, std::size_t s1, std::uint32_t count);
    std::size_t placewindows();
    CoefficientWidth choosewidth() const;
    void sumcontributions(CoefficientWidth width, std::size_t total);
    std::size_t needbits() const;
    void sumwide(std::size_t total);
    void sumlimbs(Width width, std::size_t total);
    void sumbig(std::size_t total);
    template <class In, class Out, bool Checked> void addcontributions();
    template <class In, class Out> void addlimbcontributions();
    template <class In> void addbigcontributions();
    template <class Out> void sumandtrim(bool checked);
};

void StateSum::plan(const std::array<std::int32_t, 4>& x) {
    Step& st = step;
    const std::size_t open = boundary.size();
    st.oldnew.assign(open, 0);
    st.slotofold.assign(open, -1);
    for (std::int32_t s = 0; s < 4; ++s) {
        st.slotold[s] = st.slottwin[s] = st.slotnew[s] = -1;
        for (std::int32_t t = 0; t < 4; ++t)
            if (t != s && x[static_cast<std::size_t>(t)] == x[static_cast<std::size_t>(s)])
                st.slottwin[s] = t;
        if (st.slottwin[s] < 0 &&
            where[static_cast<std::size_t>(x[static_cast<std::size_t>(s)])] >= 0) {
            st.slotold[s] = where[static_cast<std::size_t>(x[static_cast<std::size_t>(s)])];
            st.slotofold[static_cast<std::size_t>(st.slotold[s])] = s;
            st.oldnew[static_cast<std::size_t>(st.slotold[s])] = -1;
        }
    }
    // The new boundary: the old ends that stay open, in order, then the crossing's new ends.
    newboundary.clear();
    st.kept.clear();
    for (std::size_t p = 0; p < open; ++p)
        if (st.oldnew[p] == 0 && st.slotofold[p] < 0) {
            st.oldnew[p] = static_cast<std::int32_t>(newboundary.size());
            st.kept.push_back(static_cast<std::int32_t>(p));
            newboundary.push_back(boundary[p]);
        }
    for (std::int32_t s = 0; s < 4; ++s)
        if (st.slottwin[s] < 0 && st.slotold[s] < 0) {
            st.slotnew[s] = static_cast<std::int32_t>(newboundary.size());
            newboundary.push_back(x[static_cast<std::size_t>(s)]);
        }
    if (newboundary.size() > static_cast<std::size_t>(maxopen))
        throw LimitError("bracket2: more than " + std::to_string(maxopen) +
                         " open edge-ends at once");
    st.newopen = static_cast<std::int32_t>(newboundary.size());
    for (std::int32_t label : boundary)
        where[static_cast<std::size_t>(label)] = -1;
    for (std::size_t p = 0; p < newboundary.size(); ++p)
        where[static_cast<std::size_t>(newboundary[p])] = static_cast<std::int32_t>(p);
    boundary.swap(newboundary);
}

// The bytes held by both generations of states and the scratch arrays, once the new
// generation's pool takes newbytes.
std::size_t StateSum::bytes(std::size_t newbytes) const {
    auto held = [](const auto& v) { return v.capacity() * sizeof(v[0]); };
    auto generation = [&held](const States& g) {
        return held(g.webs) + held(g.lo) + held(g.off) + held(g.len);
    };
    return generation(cur) + generation(next) + cur.poolbytes() +
           std::max(newbytes, next.poolbytes()) + held(target) + held(loops) + held(hi) +
           held(fanin) + held(wraps) + 2 * table.capacity() * sizeof(std::uint64_t);
}

// A state sum that outgrows its memory ends with a clear error, not with the system
// killing the program.
void StateSum::checkmemory(std::size_t newbytes, std::uint32_t states, std::size_t open) const {
    if (bytes(newbytes) > memorylimit)
        throw LimitError("bracket2: the state sum needs more than " +
                         std::to_string(memorylimit >> 20) + " MiB (" +
                         std::to_string(std::max<std::size_t>(states, cur.count)) + " states of " +
                         std::to_string(open) + " open edge-ends)");
}

// Pass 2 proper: every contribution A^(+-1) delta^l c of an old state (coefficients In)
// added into its new state (coefficients Out); with Checked, every sum is tested.
template <class In, class Out, bool Checked> void StateSum::addcontributions() {
    using Coef = Out;
    // With Checked, a sum that passes the type is kept modulo 2^bits and its wrap counted
    // (+1 up, -1 down) per coefficient: the true value is the kept one plus wraps * 2^bits,
    // so partial sums may pass the type as long as the coefficient itself fits.
    Coef* const base = next.pool<Out>().data();
    std::int64_t* const wrap = wraps.data();
    auto add = [base, wrap](Coef& d, Coef v) {
        if constexpr (Checked) {
            if (__builtin_add_overflow(d, v, &d))
                wrap[&d - base] += v > 0 ? 1 : -1;
        } else {
            (void)base; // read only by the checked sum
            (void)wrap;
            d += v;
        }
    };
    auto sub = [base, wrap](Coef& d, Coef v) {
        if constexpr (Checked) {
            if (__builtin_sub_overflow(d, v, &d))
                wrap[&d - base] += v > 0 ? -1 : 1;
        } else {
            (void)base;
            (void)wrap;
            d -= v;
        }
    };
    for (std::size_t s = 0; s < cur.count; ++s) {
        const In* __restrict src = cur.pool<In>().data() + cur.off[s];
        const std::size_t n = cur.len[s];
        if (n == 0)
            continue;
        for (std::size_t k = 0; k < 2; ++k) {
            const std::uint32_t t = target[2 * s + k];
            const std::int32_t l = loops[2 * s + k];
            const std::int32_t first = cur.lo[s] + (k == 0 ? 1 : -1) - 2 * l;
            // The old and new pools are different arrays.
            Coef* __restrict dst = next.pool<Out>().data() + next.off[t] +
                                   static_cast<std::size_t>((first - next.lo[t]) / 4);
            // delta^l = (-1)^l sum_i C(l,i) A^(4i - 2l), l <= 2: one run over src per
            // term, so that every run is a plain vector loop.
            switch (l) {
            case 0:
                for (std::size_t j = 0; j < n; ++j)
                    add(dst[j], static_cast<Coef>(src[j]));
                break;
            case 1:
                for (std::size_t j = 0; j < n; ++j)
                    sub(dst[j], static_cast<Coef>(src[j]));
                for (std::size_t j = 0; j < n; ++j)
                    sub(dst[j + 1], static_cast<Coef>(src[j]));
                break;
            case 2:
                for (std::size_t j = 0; j < n; ++j)
                    add(dst[j], static_cast<Coef>(src[j]));
                for (std::size_t j = 0; j < n; ++j) {
                    if constexpr (Checked) {
                        add(dst[j + 1], static_cast<Coef>(src[j]));
                        add(dst[j + 1], static_cast<Coef>(src[j]));
                    } else {
                        add(dst[j + 1], 2 * static_cast<Coef>(src[j]));
                    }
                }
                for (std::size_t j = 0; j < n; ++j)
                    add(dst[j + 2], static_cast<Coef>(src[j]));
                break;
            default:
                throw InternalError("bracket2: " + std::to_string(l) +
                                    " loops closed at one crossing");
            }
        }
    }
    if constexpr (Checked)
        for (const std::int64_t k : wraps)
            if (k != 0)
                throw Overflow{};
}

// Pass 2 proper in multi-limb integers: every contribution A^(+-1) delta^l c of an old
// state (coefficients In, each widened or narrowed to Out once) added into its new state.
// The width was chosen so that no sum wraps.
template <class In, class Out> void StateSum::addlimbcontributions() {
    constexpr std::size_t limbs = IsLimbs<Out>::limbs;
    Out* const base = next.pool<Out>().data();
    for (std::size_t s = 0; s < cur.count; ++s) {
        const In* __restrict src = cur.pool<In>().data() + cur.off[s];
        const std::size_t n = cur.len[s];
        for (std::size_t k = 0; k < 2 && n > 0; ++k) {
            const std::uint32_t t = target[2 * s + k];
            const std::int32_t l = loops[2 * s + k];
            const std::int32_t first = cur.lo[s] + (k == 0 ? 1 : -1) - 2 * l;
            Out* __restrict dst =
                base + next.off[t] + static_cast<std::size_t>((first - next.lo[t]) / 4);
            switch (l) {
            case 0:
                for (std::size_t j = 0; j < n; ++j)
                    addlimbs(dst[j], tolimbs<limbs>(src[j]));
                break;
            case 1:
                for (std::size_t j = 0; j < n; ++j) {
                    const Out v = tolimbs<limbs>(src[j]);
                    sublimbs(dst[j], v);
                    sublimbs(dst[j + 1], v);
                }
                break;
            case 2:
                for (std::size_t j = 0; j < n; ++j) {
                    const Out v = tolimbs<limbs>(src[j]);
                    addlimbs(dst[j], v);
                    addlimbs(dst[j + 1], v);
                    addlimbs(dst[j + 1], v);
                    addlimbs(dst[j + 2], v);
                }
                break;
            default:
                throw InternalError("bracket2: " + std::to_string(l) +
                                    " loops closed at one crossing");
            }
        }
    }
}

// Pass 2 proper in GMP integers: every contribution A^(+-1) delta^l c of an old state
// (coefficients In, converted one at a time when fixed-width) added into its new state.
template <class In> void StateSum::addbigcontributions() {
    mpz_class* const base = next.pool<mpz_class>().data();
    mpz_class held;
    for (std::size_t s = 0; s < cur.count; ++s) {
        const In* src = cur.pool<In>().data() + cur.off[s];
        const std::size_t n = cur.len[s];
        for (std::size_t k = 0; k < 2 && n > 0; ++k) {
            const std::uint32_t t = target[2 * s + k];
            const std::int32_t l = loops[2 * s + k];
            const std::int32_t first = cur.lo[s] + (k == 0 ? 1 : -1) - 2 * l;
            mpz_class* dst =
                base + next.off[t] + static_cast<std::size_t>((first - next.lo[t]) / 4);
            for (std::size_t j = 0; j < n; ++j) {
                const mpz_class* v = &held;
                if constexpr (std::is_same_v<In, mpz_class>)
                    v = &src[j];
                else
                    setbig(held, src[j]);
                const mpz_srcptr x = v->get_mpz_t();
                switch (l) {
                case 0:
                    mpz_add(dst[j].get_mpz_t(), dst[j].get_mpz_t(), x);
                    break;
                case 1:
                    mpz_sub(dst[j].get_mpz_t(), dst[j].get_mpz_t(), x);
                    mpz_sub(dst[j + 1].get_mpz_t(), dst[j + 1].get_mpz_t(), x);
                    break;
                case 2:
                    mpz_add(dst[j].get_mpz_t(), dst[j].get_mpz_t(), x);
                    mpz_addmul_ui(dst[j + 1].get_mpz_t(), x, 2);
                    mpz_add(dst[j + 2].get_mpz_t(), dst[j + 2].get_mpz_t(), x);
                    break;
                default:
                    throw InternalError("bracket2: " + std::to_string(l) +
                                        " loops closed at one crossing");
                }
            }
        }
    }
}

// Sums the contributions into a pool of Out, trims zeros at both ends of every window
// (cancellations), so they cost nothing later, and finds the largest coefficient for the
// next crossing's bound.
template <class Out> void StateSum::sumandtrim(bool checked) {
    std::vector<Out>& pool = next.pool<Out>();
    if constexpr (std::is_same_v<Out, mpz_class>) {
        forwidth(cur.width, [&](auto in) { addbigcontributions<typename decltype(in)::type>(); });
        next.biglimbs = 0;
        for (const mpz_class& v : pool)
            next.biglimbs = std::max(next.biglimbs, mpz_size(v.get_mpz_t()));
        next.largest = max128;
        next.largestbits = 64 * next.biglimbs;
    } else if constexpr (IsLimbs<Out>::value) {
        forwidth(cur.width, [&](auto in) {
            using In = typename decltype(in)::type;
            if constexpr (std::is_same_v<In, mpz_class>)
                throw InternalError("bracket2: big coefficients summed into fixed limbs");
            else
                addlimbcontributions<In, Out>();
        });
        Out acc{};
        for (const Out& v : pool)
            foldmagnitude(acc, v);
        next.largest = max128;
        next.largestbits = bitlength(acc);
    } else {
        switch (cur.width) {
        case Width::W32:
            checked ? addcontributions<std::int32_t, Out, true>()
                    : addcontributions<std::int32_t, Out, false>();
            break;
        case Width::W64:
            checked ? addcontributions<std::int64_t, Out, true>()
                    : addcontributions<std::int64_t, Out, false>();
            break;
        case Width::W128:
            checked ? addcontributions<__int128, Out, true>()
                    : addcontributions<__int128, Out, false>();
            break;
        default:
            throw InternalError("bracket2: wide coefficients summed into a fixed width");
        }
        // The extremes in the pool's own type (a vector loop), then the larger magnitude.
        Out low = 0, high = 0;
        for (const Out v : pool) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
        next.largest =
            std::max(-static_cast<unsigned __int128>(low), static_cast<unsigned __int128>(high));
        next.largestbits = bitlength128(next.largest);
    }
    for (std::size_t t = 0; t < next.count; ++t) {
        const Out* c = pool.data() + next.off[t];
        std::uint32_t a = 0, b = next.len[t];
        while (a < b && iszerocoef(c[a]))
            ++a;
        while (b > a && iszerocoef(c[b - 1]))
            --b;
        next.off[t] += a;
        next.lo[t] += 4 * static_cast<std::int32_t>(a);
        next.len[t] = b - a;
    }
}

// Absorbing one crossing takes five steps: (1) plan where its four slots lead and the new
// boundary; (2) pass 1, the new states with their exponent ranges; (3) a window of
// coefficients for every new state; (4) the coefficient width the sums need; (5) pass 2,
// every contribution added into its window.
void StateSum::absorb(const std::array<std::int32_t, 4>& x, bool last) {
    plan(x);                                      // 1
    findstates(last);                             // 2
    const std::size_t total = placewindows();     // 3
    const CoefficientWidth width = choosewidth(); // 4
    sumcontributions(width, total);               // 5
    std::swap(cur, next);
}

// Pass 1: the new web of every (state, smoothing), its state number and loops, and the
// exponent range of every new state.  The webs are made a batch of states at a time into
// `fresh`, and their table slots prefetched, before any is looked up: the lookups are the
// sum's cache misses.
void StateSum::findstates(bool last) {
    const std::size_t len = static_cast<std::size_t>(step.newopen);
    const std::size_t n2 = 2 * cur.count;
    next.open = step.newopen;
    // Room for as many new webs as there are old states, grown on demand up to 2 per old
    // state (the memory check runs at every growth).
    next.webs.resize(std::max<std::size_t>(cur.count, 1) * len);
    next.count = 0;
    next.lo.clear();
    hi.clear();
    fanin.clear();
    maxfanin = 0;
    target.resize(n2);
    loops.resize(n2);
    table.reset(cur.count + 1);
    checkmemory(0, 0, len);
    fresh.resize(2 * batchstates * len);
    std::uint32_t count = 0;
    for (std::size_t s0 = 0; s0 < cur.count; s0 += batchstates) {
        const std::size_t s1 = std::min(cur.count, s0 + batchstates);
        smoothbatch(s0, s1, last);
        count = mergebatch(s0, s1, count);
    }
    next.count = count;
    next.webs.resize(static_cast<std::size_t>(count) * len);
}

// Pass 1, first half: the webs of states [s0, s1) under both smoothings, made into `fresh`
// with their loops and hashes; the table slots the hashes probe first are prefetched.
void StateSum::smoothbatch(std::size_t s0, std::size_t s1, bool last) {
    const std::size_t len = static_cast<std::size_t>(step.newopen);
    for (std::size_t s = s0; s < s1; ++s) {
        const std::uint8_t* web = cur.webs.data() + s * static_cast<std::size_t>(cur.open);
        const std::size_t b = 2 * (s - s0);
        std::int32_t l[2];
        smoothboth(web, step, fresh.data() + b * len, fresh.data() + (b + 1) * len, l[0], l[1]);
        for (std::size_t k = 0; k < 2; ++k) {
            if (last)
                --l[k]; // the last circle is the one a single loop's bracket divides out
            loops[2 * s + k] = static_cast<std::uint8_t>(l[k]);
            freshhash[b + k] = hashweb(fresh.data() + (b + k) * len, len);
            table.prefetch(freshhash[b + k]);
        }
    }
}

// Pass 1, second half: every web made by smoothbatch for states [s0, s1) looked up among
// the `count` new states so far (a web not met yet becomes the next state), and the
// exponents of its contribution A^(+-1) delta^l c added to the range of its state.
// Returns the new count.
std::uint32_t StateSum::mergebatch(std::size_t s0, std::size_t s1, std::uint32_t count) {
    const std::size_t len = static_cast<std::size_t>(step.newopen);
    const std::size_t n2 = 2 * cur.count;
    for (std::size_t s = s0; s < s1; ++s)
        for (std::size_t k = 0; k < 2; ++k) {
            const std::size_t b = 2 * (s - s0) + k;
            if ((static_cast<std::size_t>(count) + 1) * len > next.webs.size()) {
                next.webs.resize(std::min((n2 + 1) * len, 2 * next.webs.size()));
                checkmemory(0, count, len);
            }
            if (len > 0)
                std::memcpy(next.webs.data() + static_cast<std::size_t>(count) * len,
                            fresh.data() + b * len, len);
            const std::uint32_t t = table.find(next.webs, len, count, freshhash[b]);
            if (t == count) {
                ++count;
                next.lo.push_back(0);
                hi.push_back(INT32_MIN);
                fanin.push_back(0);
            }
            target[2 * s + k] = t;
            if (cur.len[s] == 0)
                continue;
            const std::int32_t l = loops[2 * s + k];
            maxfanin = std::max(maxfanin, ++fanin[t]);
            const std::int32_t first = cur.lo[s] + (k == 0 ? 1 : -1) - 2 * l;
            const std::int32_t end = first + 4 * static_cast<std::int32_t>(cur.len[s] - 1 + l);
            if (hi[t] == INT32_MIN) {
                next.lo[t] = first;
                hi[t] = end;
            } else {
                // Every exponent of one state is the same mod 4 in a planar tangle.
                if (((first - next.lo[t]) & 3) != 0)
                    throw NonPlanar{};
                next.lo[t] = std::min(next.lo[t], first);
                hi[t] = std::max(hi[t], end);
            }
        }
    return count;
}

// The windows of the new states, one after another in the pool, each from its lowest to
// its highest exponent in steps of 4 (empty for a state that received only zeros).
// Returns the pool's size.
std::size_t StateSum::placewindows() {
    next.off.resize(next.count);
    next.len.resize(next.count);
    std::size_t total = 0;
    for (std::size_t t = 0; t < next.count; ++t) {
        next.off[t] = total;
        next.len[t] =
            hi[t] == INT32_MIN ? 0 : static_cast<std::uint32_t>((hi[t] - next.lo[t]) / 4 + 1);
        total += next.len[t];
    }
    return total;
}

// Every coefficient of a contribution is at most 4 times the largest old one
// (delta^2 = A^-4 + 2 + A^4 adds three shifted copies, weights 1, 2, 1), and a new
// coefficient sums at most fanin contributions: the narrowest width that holds
// fanin * 4 * largest needs no checks.  Beyond 128 bits the sums are checked while the
// largest old coefficient leaves room (its bits at most checkedbits), and only a
// coefficient that itself passes 128 bits sends the crossing to the multi-limb widths
// (see sumcontributions); once there, the sum stays in them, each crossing in the
// narrowest that needbits allows, or in GMP past 512 bits, and once in GMP it stays there.
StateSum::CoefficientWidth StateSum::choosewidth() const {
    if (cur.width == Width::Big)
        return {Width::Big, false};
    if (islimbs(cur.width))
        return {limbwidth(needbits()), false};
    unsigned __int128 bound = 0;
    const bool fits = !__builtin_mul_overflow(
        cur.largest, 4 * static_cast<unsigned __int128>(std::max(maxfanin, 1U)), &bound);
    Width w = Width::W128;
    if (fits && bound <= static_cast<unsigned __int128>(INT32_MAX))
        w = Width::W32;
    else if (fits && bound <= static_cast<unsigned __int128>(INT64_MAX))
        w = Width::W64;
    const bool checked = !fits || bound > max128;
    // A checked sum whose old coefficients already fill 128 bits would only overflow.
    constexpr std::size_t checkedbits = 120;
    if (checked && cur.largestbits > checkedbits)
        return {limbwidth(needbits()), false};
    return {w, checked};
}

// Every new coefficient, and every partial sum of one, has a magnitude below
// 2^needbits(): at most fanin contributions of at most 4 * 2^largestbits each.
std::size_t StateSum::needbits() const {
    return cur.largestbits + 2 + bitlength128(std::max(maxfanin, 1U));
}

// Pass 2: the pool of the chosen width sized for `total` coefficients (under the memory
// check, with a wrap counter per coefficient when the sums are checked), then every
// contribution summed into it.
void StateSum::sumcontributions(CoefficientWidth width, std::size_t total) {
    const bool checked = width.checked;
    const std::size_t len = static_cast<std::size_t>(step.newopen);
    next.keeponly(width.width);
    next.width = width.width;
    auto prepare = [&](auto& pool) {
        using T = typename std::remove_reference_t<decltype(pool)>::value_type;
        const std::size_t want =
            total > pool.capacity() ? std::max(total, pool.capacity() * 3 / 2) : 0;
        checkmemory(want * sizeof(T) + (checked ? total * sizeof(std::int64_t) : 0),
                    static_cast<std::uint32_t>(next.count), len);
        growassign(pool, total);
        if (checked)
            wraps.assign(total, 0);
        else
            std::vector<std::int64_t>().swap(wraps);
    };
    switch (width.width) {
    case Width::W32:
        prepare(next.p32);
        sumandtrim<std::int32_t>(checked);
        break;
    case Width::W64:
        prepare(next.p64);
        sumandtrim<std::int64_t>(checked);
        break;
    case Width::W128:
        try {
            prepare(next.p128);
            sumandtrim<__int128>(checked);
        } catch (const Overflow&) {
            // A coefficient passes 128 bits: this crossing again, and the rest, wider.
            sumwide(total);
        }
        break;
    case Width::L192:
    case Width::L256:
    case Width::L320:
    case Width::L384:
    case Width::L448:
    case Width::L512:
        sumlimbs(width.width, total);
        break;
    case Width::Big:
        sumbig(total);
        break;
    }
}

// Pass 2 again after a checked 128-bit sum overflowed: in the narrowest multi-limb width
// the bound allows, or in GMP integers.
void StateSum::sumwide(std::size_t total) {
    const Width w = limbwidth(needbits());
    if (w == Width::Big)
        sumbig(total);
    else
        sumlimbs(w, total);
}

// Pass 2 in multi-limb integers: the pool of width w sized for `total` coefficients under
// the memory check, then every contribution summed into it.
__attribute__((noinline)) void StateSum::sumlimbs(Width w, std::size_t total) {
    next.keeponly(w);
    next.width = w;
    std::vector<std::int64_t>().swap(wraps);
    forwidth(w, [this, total](auto tag) {
        using T = typename decltype(tag)::type;
        if constexpr (IsLimbs<T>::value) {
            std::vector<T>& pool = next.pool<T>();
            const std::size_t want =
                total > pool.capacity() ? std::max(total, pool.capacity() * 3 / 2) : 0;
            checkmemory(want * sizeof(T), static_cast<std::uint32_t>(next.count),
                        static_cast<std::size_t>(step.newopen));
            growassign(pool, total);
            sumandtrim<T>(false);
        } else {
            throw InternalError("bracket2: a fixed width summed as limbs");
        }
    });
}

// Pass 2 in GMP integers: the pool sized for `total` coefficients under the memory check,
// then every contribution summed into it.  Kept out of line, away from the fixed widths.
__attribute__((noinline)) void StateSum::sumbig(std::size_t total) {
    next.keeponly(Width::Big);
    next.width = Width::Big;
    std::vector<std::int64_t>().swap(wraps);
    // A GMP coefficient takes its record and about as many limbs as the largest old one.
    const std::size_t each =
        sizeof(mpz_class) + (std::max<std::size_t>(cur.biglimbs, 2) + 1) * sizeof(mp_limb_t);
    checkmemory(total * each, static_cast<std::uint32_t>(next.count),
                static_cast<std::size_t>(step.newopen));
    growassign(next.pool<mpz_class>(), total);
    sumandtrim<mpz_class>(false);
}

// The bracket from the n GMP coefficients at pool[at..] (exponents lo, lo+4, ...): 128-bit
// coefficients when every one fits, else the wide form.  c is the zero window to fill.
poly bigresult(const std::vector<mpz_class>& pool, std::size_t at, std::uint32_t n,
               std::vector<coeff> c, std::int32_t lo) {
    bool narrow = true;
    for (std::uint32_t i = 0; i < n && narrow; ++i)
        narrow = fits128(pool[at + i], c[4 * static_cast<std::size_t>(i)]);
    if (narrow)
        return poly(std::move(c), lo);
    std::fill(c.begin(), c.end(), 0);
    poly r(std::move(c), lo);
    r.wide.assign(r.coeffs.size(), "0");
    for (std::uint32_t i = 0; i < n; ++i)
        r.wide[4 * static_cast<std::size_t>(i)] = pool[at + i].get_str();
    return r;
}

poly bracketfast(const PD& p, std::span<const std::int32_t> order, std::size_t memorylimit) {
    StateSum sum;
    sum.memorylimit = memorylimit;
    sum.where.assign(2 * static_cast<std::size_t>(p.n), -1);
    sum.cur.open = 0;
    sum.cur.count = 1;
    sum.cur.lo.assign(1, 0);
    sum.cur.off.assign(1, 0);
    sum.cur.len.assign(1, 1);
    sum.cur.width = Width::W32;
    sum.cur.p32.assign(1, 1);
    for (std::size_t i = 0; i < order.size(); ++i)
        sum.absorb(p.crossings[static_cast<std::size_t>(order[i])], i + 1 == order.size());
    if (sum.cur.count != 1 || sum.cur.open != 0)
        throw InternalError("bracket2: the sum did not end in one closed state");
    // Spread the A^4 steps back out to a window of every exponent.
    const std::uint32_t n = sum.cur.len[0];
    if (n == 0)
        return poly{};
    std::vector<coeff> c(4 * static_cast<std::size_t>(n - 1) + 1, 0);
    if (sum.cur.width == Width::Big)
        return bigresult(sum.cur.pool<mpz_class>(), sum.cur.off[0], n, std::move(c), sum.cur.lo[0]);
    if (islimbs(sum.cur.width)) {
        std::vector<mpz_class> big(n);
        forwidth(sum.cur.width, [&sum, &big, n](auto tag) {
            using T = typename decltype(tag)::type;
            if constexpr (IsLimbs<T>::value)
                for (std::uint32_t i = 0; i < n; ++i)
                    setbig(big[i], sum.cur.pool<T>()[sum.cur.off[0] + i]);
        });
        return bigresult(big, 0, n, std::move(c), sum.cur.lo[0]);
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::size_t at = sum.cur.off[0] + i;
        c[4 * static_cast<std::size_t>(i)] = sum.cur.width == Width::W32   ? coeff{sum.cur.p32[at]}
                                             : sum.cur.width == Width::W64 ? coeff{sum.cur.p64[at]}
                                                                           : sum.cur.p128[at];
    }
    return poly(std::move(c), sum.cur.lo[0]);
}

// bracketorder of a code that has passed checkPD and has crossings.
poly bracketchecked(const PD& p, std::span<const std::int32_t> order, std::size_t memorylimit) {
    try {
        return bracketfast(p, order, memorylimit);
    } catch (const NonPlanar&) {
        return bracketweb(p, memorylimit);
    }
}

} // namespace

std::vector<std::int32_t> crossingorder(const PD& p) {
    const std::size_t n = p.crossings.size();
    // at[label]: the crossings holding the label (twice the same one for a kink).
    std::vector<std::array<std::int32_t, 2>> at(2 * n, {-1, -1});
    for (std::size_t c = 0; c < n; ++c)
        for (std::int32_t x : p.crossings[c]) {
            auto& a = at[static_cast<std::size_t>(x)];
            (a[0] < 0 ? a[0] : a[1]) = static_cast<std::int32_t>(c);
        }
    // count[c]: distinct labels of c met so far; bucket[k]: bit set of the unused crossings
    // with count k.  The lowest index of the highest non-empty bucket is the greedy choice.
    std::vector<std::int32_t> count(n, 0);
    std::vector<bool> used(n, false), met(2 * n, false);
    const std::size_t words = (n + 63) / 64;
    std::vector<std::uint64_t> bucket[5];
    std::size_t size[5] = {n, 0, 0, 0, 0};
    for (auto& b : bucket)
        b.assign(words, 0);
    for (std::size_t c = 0; c < n; ++c)
        bucket[0][c / 64] |= std::uint64_t{1} << (c % 64);
    auto move = [&](std::size_t c, std::int32_t from, std::int32_t to) {
        bucket[from][c / 64] &= ~(std::uint64_t{1} << (c % 64));
        --size[from];
        bucket[to][c / 64] |= std::uint64_t{1} << (c % 64);
        ++size[to];
    };
    std::vector<std::int32_t> order;
    order.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        std::int32_t b = 4;
        while (size[b] == 0)
            --b;
        std::size_t w = 0;
        while (bucket[b][w] == 0)
            ++w;
        const std::size_t c = 64 * w + static_cast<std::size_t>(__builtin_ctzll(bucket[b][w]));
        bucket[b][w] &= bucket[b][w] - 1;
        --size[b];
        used[c] = true;
        order.push_back(static_cast<std::int32_t>(c));
        for (std::int32_t x : p.crossings[c]) {
            if (met[static_cast<std::size_t>(x)])
                continue;
            met[static_cast<std::size_t>(x)] = true;
            const auto& a = at[static_cast<std::size_t>(x)];
            for (std::int32_t i = 0; i < 2; ++i) {
                const std::int32_t d = a[static_cast<std::size_t>(i)];
                if (d < 0 || used[static_cast<std::size_t>(d)] || (i == 1 && d == a[0]))
                    continue;
                const auto sd = static_cast<std::size_t>(d);
                move(sd, count[sd], count[sd] + 1);
                ++count[sd];
            }
        }
    }
    return order;
}

std::size_t defaultmemorylimit() {
    // The machine's memory does not change during a run; it is asked once.
    static const std::size_t limit = [] {
        const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
        if (pages <= 0 || size <= 0)
            return std::size_t{4} << 30;
        return static_cast<std::size_t>(pages) / 4 * static_cast<std::size_t>(size);
    }();
    return limit;
}

poly bracket2(const PD& p) {
    return bracket2(p, defaultmemorylimit());
}

poly bracket2(const PD& p, std::size_t memorylimit) {
    checkPD(p);
    if (p.n == 0)
        return poly({1}, 0);
    return bracketchecked(p, absorptionorder(p), memorylimit);
}

poly bracketorder(const PD& p, std::span<const std::int32_t> order, std::size_t memorylimit) {
    checkPD(p);
    if (p.n == 0)
        return poly({1}, 0);
    return bracketchecked(p, order, memorylimit);
}

std::int32_t pwrithe(const PD& p) {
    std::int32_t w = 0;
    for (std::int8_t s : pdsigns(p))
        w += s;
    return w;
}

poly pjonespoly(const PD& p) {
    // The writhe first: it checks the code and its directions in one linear pass, before
    // the state sum spends anything on a code it would refuse.
    const std::int32_t w = pwrithe(p);
    poly b = bracket2(p);
    shiftpoly(b, -3 * std::int64_t{w}, w % 2 != 0);
    return b;
}
