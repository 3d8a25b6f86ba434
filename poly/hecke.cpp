// The H-polynomial of a closed braid by the Markov trace of the Hecke algebra.
//
// Algebra.  With h_i = l·g_i, where g_i is the image of the positive crossing σ_i, the
// skein relation l·H(L+) + l^-1·H(L-) + m·H(L0) = 0 becomes the quadratic relation
//     h^2 = -m·h - 1,   h^-1 = -m - h,
// one variable only.  The Hecke algebra H_n has the basis T_w (w in S_n), T_w = h_i1 …
// h_ik for a reduced word of w, and right multiplication by a generator acts on each
// pair {w, w s_i} with ℓ(w s_i) = ℓ(w) + 1:
//     (a T_w + b T_ws)·h    = -b T_w + (a - m b) T_ws
//     (a T_w + b T_ws)·h^-1 = (b - m a) T_w - a T_ws
// so a braid word of length L is multiplied out generator by generator in the n!
// coefficients, polynomials in m with integer coefficients.  The coefficient of T_w
// after t generators has degree at most t - ℓ(w) and only terms of its parity, so it is
// kept in slots j for m^(2j + ((t - ℓ(w)) mod 2)): a step costs n!/2 pair updates of
// about t/2 slots, and the whole word O(n! L^2), linear in L per generator.
//
// Trace.  H(closure of β) = l^-e · T(h-word of β), e the writhe, where T is the Markov
// trace normalised by the link it closes: T(1 in H_n) = δ^(n-1), δ = -(l + l^-1)/m (a
// free strand), and T(x h_(n-1) y) = l·T(x y) for x, y in H_(n-1) (a positive kink,
// g = h/l, costs nothing).  It is taken strand by strand: every w in S_n is uniquely
// c_v w' with w' in S_(n-1) and c_v = s_(v+1) … s_(n-1) (v = w(n-1), 0-based), lengths
// adding, so with A_v the coefficients of the block v,
//     T(Σ_v A_v·T_(c_v)) = l·T(Σ_(v<n-1) A_v h_(v+1) … h_(n-2)) + δ·T(A_(n-1)),
// using T(h_(v+1) … h_(n-1) X) = T(X h_(v+1) … h_(n-2) · h_(n-1)); the sum is
// evaluated by Horner's rule, U = A_0, U = U·h_j + A_j, in H_(n-1).  Coefficients are
// then polynomials in l and m.  The ranking of S_k below makes block v the contiguous
// range [v (k-1)!, (v+1) (k-1)!), ranked within as S_(k-1).
//
// Checks: h·h = -m h - 1 gives the positive Hopf link l^-1 m^-1 + l^-3 m^-1 - l^-1 m,
// and h^3 = (m^2 - 1) h + m the trefoil -l^-4 - 2 l^-2 + l^-2 m^2.
//
// Coefficients are exact 128-bit integers first: every step at most triples the largest
// magnitude, so while all stay below 2^124 nothing can wrap.  A braid that passes that
// bound (T(2,n) beyond n = 143, say) is multiplied out again with unbounded integers,
// whose steps are the same with in-place operations, so the 128-bit path keeps its
// speed and a wide result is still exact.
#include "poly/hecke.h"

#include "poly/wide.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace polycalc {

namespace {

// The coefficient types: Narrow (checked against 2^124) and Wide (unbounded).
using Narrow = SCoef;
using Wide = WideCoef;
template <class Big> constexpr bool kIsWide = std::is_same_v<Big, Wide>;

// S_k: parity of lengths and, per generator j (1-based, exchanging positions j-1 and
// j), the pairs (w, w s_j) with w s_j the longer.  Permutations are arrays p, p[x] =
// w(x); rank(p) = p[k-1]·(k-1)! + rank(p') with p' the rest, values above p[k-1]
// lowered by one (the w' of w = c_v w').
struct Symmetric {
    std::size_t count = 1;
    std::vector<std::uint8_t> odd;                                // ℓ(w) mod 2
    std::vector<std::vector<std::array<std::uint32_t, 2>>> pairs; // pairs[j], j = 1..k-1
    std::uint32_t identity = 0;
};

std::vector<Symmetric> symmetric_groups(int n) {
    std::vector<Symmetric> groups(static_cast<std::size_t>(n) + 1);
    std::vector<std::size_t> fact(static_cast<std::size_t>(n) + 1, 1);
    for (int k = 1; k <= n; ++k) {
        fact[static_cast<std::size_t>(k)] =
            fact[static_cast<std::size_t>(k) - 1] * static_cast<std::size_t>(k);
    }
    std::vector<std::uint8_t> prev{0}; // the permutations of S_(k-1), by rank
    for (int k = 1; k <= n; ++k) {
        const auto ku = static_cast<std::size_t>(k);
        const std::size_t count = fact[ku];
        const std::size_t sub = fact[ku - 1];
        std::vector<std::uint8_t> perms(count * ku);
        if (k == 1) {
            perms[0] = 0;
        } else {
            for (std::size_t v = 0; v < ku; ++v) {
                for (std::size_t r = 0; r < sub; ++r) {
                    std::uint8_t* p = &perms[(v * sub + r) * ku];
                    const std::uint8_t* q = &prev[r * (ku - 1)];
                    for (std::size_t x = 0; x + 1 < ku; ++x) {
                        p[x] = static_cast<std::uint8_t>(q[x] + (q[x] >= v ? 1 : 0));
                    }
                    p[ku - 1] = static_cast<std::uint8_t>(v);
                }
            }
        }
        const auto rank = [&](std::array<std::uint8_t, kMaxHeckeStrands> q) {
            std::size_t r = 0;
            for (std::size_t size = ku; size > 1; --size) {
                const std::uint8_t v = q[size - 1];
                r += v * fact[size - 1];
                for (std::size_t x = 0; x + 1 < size; ++x) {
                    q[x] = static_cast<std::uint8_t>(q[x] - (q[x] > v ? 1 : 0));
                }
            }
            return static_cast<std::uint32_t>(r);
        };
        Symmetric& g = groups[ku];
        g.count = count;
        g.odd.resize(count);
        g.pairs.resize(ku);
        std::array<std::uint8_t, kMaxHeckeStrands> id{};
        for (std::size_t x = 0; x < ku; ++x) {
            id[x] = static_cast<std::uint8_t>(x);
        }
        g.identity = rank(id);
        for (std::size_t w = 0; w < count; ++w) {
            const std::uint8_t* p = &perms[w * ku];
            int inversions = 0;
            for (std::size_t x = 0; x < ku; ++x) {
                for (std::size_t y = x + 1; y < ku; ++y) {
                    inversions += p[x] > p[y] ? 1 : 0;
                }
            }
            g.odd[w] = static_cast<std::uint8_t>(inversions & 1);
            for (std::size_t j = 1; j < ku; ++j) {
                if (p[j - 1] < p[j]) {
                    std::array<std::uint8_t, kMaxHeckeStrands> q{};
                    std::copy(p, p + ku, q.begin());
                    std::swap(q[j - 1], q[j]);
                    g.pairs[j].push_back({static_cast<std::uint32_t>(w), rank(q)});
                }
            }
        }
        prev = std::move(perms);
    }
    return groups;
}

inline void note(Narrow x, Narrow& bits) {
    bits |= x ^ (x >> 127);
}

inline void negate(Wide& x) {
    mpz_neg(x.get_mpz_t(), x.get_mpz_t());
}

// (a T_w + b T_ws)·h: a' = -b, b' = a - m·b, m·b being b moved up by Shift slots.
// Descending, so b[j - Shift] is still the old value when slot j is written.
// The wide form swaps the pair and then corrects it in place, without temporaries.
template <std::size_t Shift> void times_h(Wide* a, Wide* b, std::size_t width, Wide&) {
    for (std::size_t j = width; j-- > Shift;) {
        std::swap(a[j], b[j]); // a = old b, b = old a
        b[j] -= Shift == 0 ? a[j] : b[j - Shift];
        negate(a[j]);
    }
    if constexpr (Shift == 1) {
        std::swap(a[0], b[0]);
        negate(a[0]);
    }
}
template <std::size_t Shift> void times_h(Narrow* a, Narrow* b, std::size_t width, Narrow& bits) {
    using Big = Narrow;
    for (std::size_t j = width; j-- > Shift;) {
        const Big na = -b[j];
        const Big nb = a[j] - b[j - Shift];
        a[j] = na;
        b[j] = nb;
        note(na, bits);
        note(nb, bits);
    }
    if constexpr (Shift == 1) {
        const Big na = -b[0];
        b[0] = a[0];
        a[0] = na;
        note(na, bits);
        note(b[0], bits);
    }
}

// (a T_w + b T_ws)·h^-1: a' = b - m·a, b' = -a.
template <std::size_t Shift> void times_h_inverse(Wide* a, Wide* b, std::size_t width, Wide&) {
    for (std::size_t j = width; j-- > Shift;) {
        std::swap(a[j], b[j]); // a = old b, b = old a
        a[j] -= Shift == 0 ? b[j] : a[j - Shift];
        negate(b[j]);
    }
    if constexpr (Shift == 1) {
        std::swap(a[0], b[0]);
        negate(b[0]);
    }
}
template <std::size_t Shift>
void times_h_inverse(Narrow* a, Narrow* b, std::size_t width, Narrow& bits) {
    using Big = Narrow;
    for (std::size_t j = width; j-- > Shift;) {
        const Big na = b[j] - a[j - Shift];
        const Big nb = -a[j];
        a[j] = na;
        b[j] = nb;
        note(na, bits);
        note(nb, bits);
    }
    if constexpr (Shift == 1) {
        const Big nb = -a[0];
        a[0] = b[0];
        b[0] = nb;
        note(a[0], bits);
        note(nb, bits);
    }
}

constexpr Narrow kBitsLimit = Narrow{1} << 124;

// Thrown inside when the 128-bit form may overflow: the braid is then done wide.
struct NarrowOverflow {};

template <class Big> void check_bits(const Big& bits) {
    if constexpr (!kIsWide<Big>) {
        if (bits >= kBitsLimit) {
            throw NarrowOverflow{};
        }
    }
}

std::size_t factorial(int k) {
    std::size_t f = 1;
    for (int i = 2; i <= k; ++i) {
        f *= static_cast<std::size_t>(i);
    }
    return f;
}

// Slot counts: the parity slots of the product, and the dense m-range of the trace,
// m from kMLow upwards (the trace lowers m by at most n - 1 and the Horner steps raise
// it by at most (n-1)(n-2)/2 above the word's length; the top slot of every l-row stays
// zero, so moving a whole flat block up by one slot raises m within each row).
std::size_t parity_width(std::size_t length) {
    return length / 2 + 2;
}
std::size_t trace_width(int n, std::size_t length) {
    const auto nu = static_cast<std::size_t>(n);
    return length + nu * nu / 2 + nu + 4;
}

// Multiplies the word into the coefficients of T_w, w in S_n (parity slots).
template <class Big>
bool multiply_word(const BraidWord& b, const Symmetric& g, std::vector<Big>& c, std::size_t W,
                   const std::function<bool()>& stop) {
    std::fill(c.begin(), c.end(), Big{0});
    c[static_cast<std::size_t>(g.identity) * W] = 1;
    for (std::size_t t = 0; t < b.word.size(); ++t) {
        if (stop && stop()) {
            return false;
        }
        const int gen = b.word[t];
        const auto j = static_cast<std::size_t>(gen > 0 ? gen : -gen);
        const std::size_t width = std::min(W, (t + 1) / 2 + 1);
        Big bits = 0;
        for (const auto& [w, v] : g.pairs[j]) {
            Big* a = &c[static_cast<std::size_t>(w) * W];
            Big* bb = &c[static_cast<std::size_t>(v) * W];
            const bool odd = ((t + g.odd[w]) & 1) != 0; // parity of t - ℓ(w)
            if (gen > 0) {
                odd ? times_h<0>(a, bb, width, bits) : times_h<1>(a, bb, width, bits);
            } else {
                odd ? times_h_inverse<1>(a, bb, width, bits)
                    : times_h_inverse<0>(a, bb, width, bits);
            }
        }
        check_bits(bits);
    }
    return true;
}

// Adds the parity-slot coefficient of w (after t generators) into a dense m-row.
template <class Big>
void add_expanded(const Big* src, std::size_t W, bool odd, Big* dst, int mlow) {
    for (std::size_t j = 0; j < W; ++j) {
        const auto m = static_cast<int>(2 * j) + (odd ? 1 : 0);
        dst[static_cast<std::size_t>(m - mlow)] += src[j];
    }
}

template <class Big>
void times_h_dense(std::vector<Big>& u, const Symmetric& g, std::size_t j, std::size_t stride,
                   Big& bits) {
    for (const auto& [w, v] : g.pairs[j]) {
        times_h<1>(&u[static_cast<std::size_t>(w) * stride],
                   &u[static_cast<std::size_t>(v) * stride], stride, bits);
    }
}

// V_(k-1) = l·U + δ·A_(k-1) on one entry: rows of lw (source) and lw + 2 (target)
// l-slots, l-slot i of the source is i + 1 of the target at the same l.
template <class Big>
void close_strand(const Big* u, const Big* last, std::size_t lw, std::size_t mw, Big* out,
                  Big& bits) {
    for (std::size_t i = 0; i < lw; ++i) {
        const Big* ur = u + i * mw;
        const Big* ar = last + i * mw;
        Big* up = out + (i + 2) * mw; // times l
        Big* down = out + i * mw;     // times l^-1
        for (std::size_t m = 0; m < mw; ++m) {
            up[m] += ur[m];
        }
        for (std::size_t m = 1; m < mw; ++m) { // δ = -(l + l^-1) m^-1; ar[0] is zero
            up[m - 1] -= ar[m];
            down[m - 1] -= ar[m];
        }
    }
    if constexpr (!kIsWide<Big>) {
        for (std::size_t x = 0; x < (lw + 2) * mw; ++x) {
            note(out[x], bits);
        }
    }
}

int count_components(const BraidWord& b) {
    std::vector<int> at(static_cast<std::size_t>(b.strands)); // strand at each position
    for (int i = 0; i < b.strands; ++i) {
        at[static_cast<std::size_t>(i)] = i;
    }
    for (const int g : b.word) {
        const auto j = static_cast<std::size_t>(g > 0 ? g : -g);
        std::swap(at[j - 1], at[j]);
    }
    std::vector<char> seen(at.size(), 0);
    int cycles = 0;
    for (std::size_t i = 0; i < at.size(); ++i) {
        if (seen[i] == 0) {
            ++cycles;
            for (std::size_t x = i; seen[x] == 0; x = static_cast<std::size_t>(at[x])) {
                seen[x] = 1;
            }
        }
    }
    return cycles;
}

// A braid whose generator i occurs at most once splits at i: conjugated so that the one
// σ_i^±1 comes last and destabilised there (closure of (β1 ⊗ β2)·σ_i is the connected
// sum of the closures of β1 on strands 1..i and β2 on i+1..n), or, when σ_i does not
// occur, the split union of the two closures (a factor δ).  H is multiplicative under
// connected sums, so the H of the braid is δ^deltas times the H of its parts.  Vogel's
// braids of alternating diagrams split this way often (a census diagram of 10 Seifert
// circles comes down to parts of 5 or fewer strands).
struct Factored {
    std::vector<BraidWord> parts; // each on 2 or more strands, no generator splits it
    int deltas = 0;
};

Factored factor_braid(const BraidWord& whole) {
    Factored f;
    std::vector<BraidWord> todo{whole};
    std::vector<int> count;
    while (!todo.empty()) {
        BraidWord b = std::move(todo.back());
        todo.pop_back();
        if (b.strands < 2) {
            continue;
        }
        count.assign(static_cast<std::size_t>(b.strands), 0);
        for (const int g : b.word) {
            ++count[static_cast<std::size_t>(g > 0 ? g : -g)];
        }
        int split = 0;
        for (int i = 1; i < b.strands && split == 0; ++i) {
            split = count[static_cast<std::size_t>(i)] <= 1 ? i : 0;
        }
        if (split == 0) {
            f.parts.push_back(std::move(b));
            continue;
        }
        if (count[static_cast<std::size_t>(split)] == 0) {
            ++f.deltas;
        } else {
            const auto at = std::find_if(b.word.begin(), b.word.end(),
                                         [split](int g) { return g == split || g == -split; });
            std::rotate(b.word.begin(), at + 1, b.word.end());
            b.word.pop_back();
        }
        BraidWord left{split, {}};
        BraidWord right{b.strands - split, {}};
        for (const int g : b.word) {
            const int a = g > 0 ? g : -g;
            if (a < split) {
                left.word.push_back(g);
            } else {
                right.word.push_back(g > 0 ? g - split : g + split);
            }
        }
        todo.push_back(std::move(left));
        todo.push_back(std::move(right));
    }
    return f;
}

template <class Big> using TermMap = std::map<std::pair<int, int>, Big>; // (m, l) -> coefficient

Narrow checked_sum(Narrow a, Narrow b) {
    Narrow s = 0;
    if (__builtin_add_overflow(a, b, &s) || s >= kBitsLimit || s <= -kBitsLimit) {
        throw NarrowOverflow{};
    }
    return s;
}

template <class Big> TermMap<Big> times(const TermMap<Big>& a, const TermMap<Big>& b) {
    TermMap<Big> out;
    for (const auto& [ka, ca] : a) {
        for (const auto& [kb, cb] : b) {
            Big& cell = out[{ka.first + kb.first, ka.second + kb.second}];
            if constexpr (kIsWide<Big>) {
                cell += ca * cb;
            } else {
                Big p = 0;
                if (__builtin_mul_overflow(ca, cb, &p)) {
                    throw NarrowOverflow{};
                }
                cell = checked_sum(cell, p);
            }
        }
    }
    std::erase_if(out, [](const auto& kv) { return kv.second == 0; });
    return out;
}

HeckeCost part_cost(int strands, std::size_t length) {
    if (strands > kMaxHeckeStrands) {
        return {1e30, 1e30};
    }
    const auto f = static_cast<double>(factorial(strands));
    const auto L = static_cast<double>(length);
    const auto mw = static_cast<double>(trace_width(strands, length));
    const double n = strands;
    const double product = f / 2 * (L * L / 4 + 2 * L);
    const double trace = f / n * (n * 3 + 4) * mw;
    HeckeCost c;
    c.seconds = 1e-8 * product + 2e-9 * trace + 1e-6 * f;
    c.bytes =
        16 * (f * static_cast<double>(parity_width(length)) + f / n * mw * 5) + f * (n * 5 + 4);
    return c;
}

// The H-polynomial of a braid no generator splits, as terms by (m, l).
template <class Big>
std::optional<TermMap<Big>> part_homfly(const BraidWord& b, const std::function<bool()>& stop) {
    const int n = b.strands;
    if (n > kMaxHeckeStrands) {
        throw std::invalid_argument("hecke_homfly: the braid has too many strands");
    }
    int writhe = 0;
    for (const int g : b.word) {
        writhe += g > 0 ? 1 : -1;
    }
    const std::vector<Symmetric> groups = symmetric_groups(n);
    const std::size_t L = b.word.size();
    const std::size_t W = parity_width(L);
    const Symmetric& top = groups[static_cast<std::size_t>(n)];
    std::vector<Big> c(top.count * W);
    if (!multiply_word(b, top, c, W, stop)) {
        return std::nullopt;
    }
    const std::size_t mw = trace_width(n, L);
    const int mlow = -n;

    // The strands closed one by one; level k holds (k)! entries of lw x mw cells.
    std::vector<Big> level; // V_k, dense, k < n
    std::size_t lw = 1;
    Big bits = 0;
    for (int k = n; k >= 2; --k) {
        const Symmetric& sub = groups[static_cast<std::size_t>(k) - 1];
        const std::size_t count = sub.count;
        const std::size_t stride = lw * mw;
        std::vector<Big> u(count * stride, Big{0});
        // Block v of V_k as dense rows added into `into`.
        const auto add_block = [&](std::size_t v, std::vector<Big>& into) {
            for (std::size_t r = 0; r < count; ++r) {
                const std::size_t w = v * count + r;
                if (k == n) {
                    const bool odd = ((static_cast<std::size_t>(top.odd[w]) + L) & 1) != 0;
                    add_expanded(&c[w * W], W, odd, &into[r * stride], mlow);
                } else {
                    const Big* src = &level[w * stride];
                    Big* dst = &into[r * stride];
                    for (std::size_t x = 0; x < stride; ++x) {
                        dst[x] += src[x];
                    }
                }
            }
        };
        add_block(0, u);
        for (std::size_t j = 1; j + 1 < static_cast<std::size_t>(k); ++j) {
            times_h_dense(u, sub, j, stride, bits);
            add_block(j, u);
            if constexpr (!kIsWide<Big>) {
                for (const Big x : u) {
                    note(x, bits);
                }
            }
            check_bits(bits);
        }
        std::vector<Big> last(count * stride, Big{0});
        add_block(static_cast<std::size_t>(k) - 1, last);
        const std::size_t next_stride = (lw + 2) * mw;
        std::vector<Big> next(count * next_stride, Big{0});
        for (std::size_t r = 0; r < count; ++r) {
            close_strand(&u[r * stride], &last[r * stride], lw, mw, &next[r * next_stride], bits);
        }
        check_bits(bits);
        level = std::move(next);
        lw += 2;
    }

    TermMap<Big> h;
    const int lcentre = n - 1;
    for (std::size_t m = 0; m < mw; ++m) {
        for (std::size_t i = 0; i < lw; ++i) {
            const Big& v = level[i * mw + m];
            if (v != 0) {
                h[{static_cast<int>(m) + mlow, static_cast<int>(i) - lcentre - writhe}] = v;
            }
        }
    }
    return h;
}

} // namespace

HeckeCost hecke_cost(const BraidWord& b) {
    HeckeCost total;
    for (const BraidWord& part : factor_braid(b).parts) {
        const HeckeCost c = part_cost(part.strands, part.word.size());
        total.seconds += c.seconds;
        total.bytes = std::max(total.bytes, c.bytes);
    }
    return total;
}

namespace {

// The H-polynomial of the factored braid with coefficients of type Big.  Flattened: with
// the wide instantiation beside it, GCC otherwise inlines less of the 128-bit steps and the
// 128-bit path loses a tenth of its speed.
template <class Big>
[[gnu::flatten]] std::optional<HPolynomial> factored_homfly(const BraidWord& b, const Factored& f,
                                                            const std::function<bool()>& stop) {
    TermMap<Big> h{{{0, 0}, Big{1}}};
    for (const BraidWord& part : f.parts) {
        const std::optional<TermMap<Big>> p = part_homfly<Big>(part, stop);
        if (!p) {
            return std::nullopt;
        }
        h = times(h, *p);
    }
    const TermMap<Big> delta{{{-1, -1}, Big{-1}}, {{-1, 1}, Big{-1}}};
    for (int i = 0; i < f.deltas; ++i) {
        h = times(h, delta);
    }
    HPolynomial out;
    out.components = count_components(b);
    for (const auto& [ml, c] : h) {
        if constexpr (kIsWide<Big>) {
            out.terms.push_back(
                HTerm{ml.second, ml.first, low_128(c), fits_128(c) ? std::string() : c.get_str()});
        } else {
            out.terms.emplace_back(ml.second, ml.first, c);
        }
    }
    return out;
}

} // namespace

std::optional<HPolynomial> hecke_homfly(const BraidWord& b, const std::function<bool()>& stop) {
    if (b.strands < 1) {
        throw std::invalid_argument("hecke_homfly: a braid without strands");
    }
    for (const int g : b.word) {
        if (g == 0 || g >= b.strands || g <= -b.strands) {
            throw std::invalid_argument("hecke_homfly: a generator out of range");
        }
    }
    const Factored f = factor_braid(b);
    try {
        return factored_homfly<Narrow>(b, f, stop);
    } catch (const NarrowOverflow&) {
        return factored_homfly<Wide>(b, f, stop);
    }
}

} // namespace polycalc
