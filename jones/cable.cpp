// Cabled Jones polynomials: the cable of a knot code as a link code, summed by the
// bracket state sum.
//
// Grid.  At a crossing of the knot the over-passing bundle of n strands crosses the
// under-passing bundle of n strands in n^2 crossings; grid crossing a*n + b is where
// strand a of the over bundle meets strand b of the under bundle.  Strand t of a bundle
// meets the n strands of the other bundle in the order the other bundle lies across
// its path, which depends on the side from which it comes, hence on the crossing's
// sign (the table in `gridnumber`).  Every cable crossing keeps the position and sign of
// the knot crossing it comes from, so the grid contributes writhe n^2 w.
//
// Twists.  Blackboard framing of the knot diagram is w; the cable is given |w| full
// twists of the opposite handedness, each making every pair of strands cross twice,
// which adds writhe -n(n-1) w: the cable's writhe is n w, and the result is
// (-A^3)^(-n w) times its bracket.
//
// Numbering for the state sum.  The bracket state sum absorbs crossings greedily (most
// ends already met first, ties to the lower number), so its front depends on how the
// cable's crossings are numbered.  In the cable's own numbering the greedy sweep can
// wander between distant grids: the 4-cable of 10a_96 (232 crossings) opens 32 ends at
// once, up to Catalan(16) = 35 million states.  `cablePD` numbers the cable crossings
// in blocks instead, one block per knot crossing and one for the twists, the blocks in
// the order of the knot that keeps its open edges fewest (exact over the subsets of
// knot crossings), each block in the order the greedy rule sweeps it from its open side.
// A cable then opens about n ends per open knot edge: 24 for that 4-cable.
#include "jones/cable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "jones/bracket.h"
#include "jones/errors.h"
#include "jones/order.h"

namespace {

// The grid number of strand t's r-th passage through the grid of an element with
// position p and sign s.
std::int64_t gridnumber(std::int64_t n, position p, std::int32_t s, std::int64_t t,
                        std::int64_t r) {
    if (p == position::U)
        return s > 0 ? (n - 1 - r) * n + t : r * n + t;
    return s > 0 ? t * n + r : t * n + (n - 1 - r);
}

// A little above what building, numbering and checking a cable take per crossing: its
// link (8 bytes), the decoding table (72), two PD codes (32) and the arrays of the
// crossing orders and of the checks of the state sum (about 64).
constexpr unsigned cablebytespercrossing = 192;

// Knots of more nodes than this keep the cable's own numbering.
constexpr std::int32_t exactnodes = 16;
// Cables whose sum in their own numbering costs less than this (in the weight of
// `ordercost`) keep it: they are summed in about the time a better order takes to find.
constexpr double smallsum = 1 << 12;

// An order of the knot's crossings and of the twist block (node N, when there is one)
// that keeps few knot edges open.  The knot is a 4-valent graph whose edges run between
// consecutive passages, the edge from the last passage back to the first passing through
// the twist block.  Each prefix of the order costs 2^(n * open edges), a cable of n
// strands having n ends on each knot edge; the order of least total is found exactly,
// by dynamic programming over the subsets of nodes.
std::vector<std::int32_t> knotorder(const code& c, std::int64_t n, bool twists) {
    const std::int32_t knotn = c.n;
    const std::int32_t nodes = knotn + (twists ? 1 : 0);
    // Node v has deg[v] edge-ends off itself, and the ends towards the nodes of a set s
    // number popcount(s & adj[v][0]) + popcount(s & adj[v][1]) + ...: adj[v][k] holds the
    // nodes joined to v by more than k edges (at most 4 edges join two nodes).
    std::vector<std::int32_t> deg(static_cast<std::size_t>(nodes), 0);
    std::vector<std::array<std::uint32_t, 4>> adj(static_cast<std::size_t>(nodes), {0, 0, 0, 0});
    auto join = [&](std::int32_t a, std::int32_t b) {
        if (a == b)
            return;
        for (auto [u, v] : {std::pair{a, b}, std::pair{b, a}}) {
            auto& row = adj[static_cast<std::size_t>(u)];
            std::size_t k = 0;
            while (row[k] >> v & 1U)
                ++k;
            row[k] |= std::uint32_t{1} << v;
            ++deg[static_cast<std::size_t>(u)];
        }
    };
    const std::size_t len = c.code.size();
    for (std::size_t i = 0; i < len; ++i) {
        const auto a = static_cast<std::int32_t>(c.code[i] / 6);
        const auto b = static_cast<std::int32_t>(c.code[(i + 1) % len] / 6);
        if (twists && i + 1 == len) {
            join(a, knotn);
            join(knotn, b);
        } else {
            join(a, b);
        }
    }
    // open[s]: knot edges with one end in s; best[s]: least cost of an order of s;
    // last[s]: the node that order ends with.
    const std::size_t subsets = std::size_t{1} << nodes;
    std::vector<std::int32_t> open(subsets, 0);
    std::vector<double> best(subsets, 0);
    std::vector<std::int8_t> last(subsets, -1);
    for (std::size_t s = 1; s < subsets; ++s) {
        const auto low = static_cast<std::int32_t>(__builtin_ctzll(s));
        const std::size_t rest = s & (s - 1);
        const auto& row = adj[static_cast<std::size_t>(low)];
        std::int32_t inner = 0;
        for (std::uint32_t m : row)
            inner += __builtin_popcount(m & static_cast<std::uint32_t>(rest));
        open[s] = open[rest] + deg[static_cast<std::size_t>(low)] - 2 * inner;
        double m = -1;
        for (std::size_t bits = s; bits != 0; bits &= bits - 1) {
            const auto v = static_cast<std::int32_t>(__builtin_ctzll(bits));
            const double f = best[s & ~(std::size_t{1} << v)];
            if (m < 0 || f < m) {
                m = f;
                last[s] = static_cast<std::int8_t>(v);
            }
        }
        best[s] = m + std::ldexp(1.0, static_cast<int>(std::min<std::int64_t>(n * open[s], 1000)));
    }
    std::vector<std::int32_t> order;
    for (std::size_t s = subsets - 1; s != 0; s &= ~(std::size_t{1} << last[s]))
        order.push_back(last[s]);
    std::reverse(order.begin(), order.end());
    return order;
}

} // namespace

struct link cablelink(const code& c, std::int32_t count) {
    if (count < 1)
        throw BadInput("cablelink: cable count " + std::to_string(count) + " is below 1");
    checkcode(c, "cablelink");
    const std::int64_t n = count;
    const std::int64_t knotn = c.n;
    const std::int32_t w = writhe(c);
    const std::int64_t twists = w < 0 ? -std::int64_t{w} : w;
    // Every strand: 2nN passages through grids and 2n-2 through each twist.  The sizes are
    // formed in 128 bits, where they cannot overflow (n, N and |w| are below 2^32), and
    // compared before anything is allocated.
    using wide = unsigned __int128;
    const wide wlength = 2 * wide(n) * wide(knotn) + (2 * wide(n) - 2) * wide(twists);
    const wide wtotal = wide(n) * wide(n) * wide(knotn) + wide(n) * wide(n - 1) * wide(twists);
    const char* why = nullptr;
    if (wtotal > static_cast<wide>(maxcodecrossings) || wide(n) * wlength > INT32_MAX)
        why = "more than a code holds";
    else if (wtotal * cablebytespercrossing > defaultmemorylimit())
        why = "more than memory holds";
    if (why != nullptr)
        throw LimitError("cablelink: the " + std::to_string(count) + "-cable is too large: " +
                         coefftext(static_cast<coeff>(wtotal)) + " crossings, " + why);
    const auto length = static_cast<std::int64_t>(wlength);
    const auto total = static_cast<std::int64_t>(wtotal);
    initcrossings(static_cast<std::int32_t>(std::max<std::int64_t>(total, 1)));

    struct link l;
    l.n = count;
    l.codes.assign(static_cast<std::size_t>(count), code{});
    for (auto& strand : l.codes) {
        strand.code.assign(static_cast<std::size_t>(length), 0);
        strand.n = static_cast<std::int32_t>(length);
    }
    // Step 4: the grids, element i of the knot giving indices n i .. n i + n - 1.
    for (std::size_t i = 0; i < c.code.size(); ++i) {
        const codeelem v = c.code[i];
        const std::int64_t x = v / 6, q = v % 6;
        const crossing& d = crossings.at(v, "cablelink");
        for (std::int64_t t = 0; t < n; ++t)
            for (std::int64_t r = 0; r < n; ++r)
                l.codes[static_cast<std::size_t>(t)]
                    .code[static_cast<std::size_t>(n * static_cast<std::int64_t>(i) + r)] =
                    static_cast<codeelem>(6 * (n * n * x + gridnumber(n, d.p, d.s, t, r)) + q);
    }
    // Step 5: the twists; pair (j, k) crosses at e and e+1 in every twist.
    std::int64_t e = n * n * knotn;
    for (std::int64_t i = 0; i < twists; ++i) {
        const std::int64_t b = 2 * n * knotn + (2 * n - 2) * i;
        for (std::int64_t j = 0; j < n; ++j)
            for (std::int64_t k = j + 1; k < n; ++k, e += 2) {
                const int s = w > 0 ? -1 : 1;
                const position jfirst = w > 0 ? position::U : position::O;
                const position kfirst = w > 0 ? position::O : position::U;
                auto& sj = l.codes[static_cast<std::size_t>(j)].code;
                auto& sk = l.codes[static_cast<std::size_t>(k)].code;
                sj[static_cast<std::size_t>(b + k - 1)] =
                    makeelem(static_cast<std::uint32_t>(e), jfirst, s);
                sk[static_cast<std::size_t>(b + j)] =
                    makeelem(static_cast<std::uint32_t>(e), kfirst, s);
                sj[static_cast<std::size_t>(b + 2 * n - 2 - k)] =
                    makeelem(static_cast<std::uint32_t>(e + 1), kfirst, s);
                sk[static_cast<std::size_t>(b + 2 * n - 2 - j - 1)] =
                    makeelem(static_cast<std::uint32_t>(e + 1), jfirst, s);
            }
    }
    return l;
}

PD cablePD(const code& c, std::int32_t n) {
    PD p = link2PD(cablelink(c, n));
    // One strand is the knot itself, whose sum is small whenever the knot order can be
    // found exactly.
    if (n == 1)
        return p;
    const std::int32_t knotn = c.n;
    const bool twists = writhe(c) != 0;
    if (knotn + (twists ? 1 : 0) > exactnodes)
        return p;
    const double owncost = ordercost(p, crossingorder(p)).weight;
    if (owncost < smallsum)
        return p;
    // The cable crossings in blocks, one block per node of the knot order; within a block
    // the crossing with the most ends already met comes next (ties to the lower number),
    // so each grid and the twists are swept from the side that is open.
    const std::int64_t grid = std::int64_t{n} * n;
    const auto pn = static_cast<std::size_t>(p.n);
    std::vector<std::int32_t> order;
    order.reserve(pn);
    std::vector<std::uint8_t> met(2 * pn, 0), taken(pn, 0);
    for (std::int32_t v : knotorder(c, n, twists)) {
        const std::int64_t first = v < knotn ? grid * v : grid * knotn;
        const std::int64_t end = v < knotn ? first + grid : p.n;
        for (std::int64_t k = first; k < end; ++k) {
            std::int32_t pick = -1, most = -1;
            for (std::int64_t x = first; x < end; ++x) {
                if (taken[static_cast<std::size_t>(x)])
                    continue;
                std::int32_t count = 0;
                const auto& cr = p.crossings[static_cast<std::size_t>(x)];
                for (std::size_t s = 0; s < 4; ++s) {
                    bool again = false;
                    for (std::size_t t = 0; t < s; ++t)
                        again = again || cr[t] == cr[s];
                    count += !again && met[static_cast<std::size_t>(cr[s])];
                }
                if (count > most) {
                    most = count;
                    pick = static_cast<std::int32_t>(x);
                }
            }
            taken[static_cast<std::size_t>(pick)] = 1;
            order.push_back(pick);
            for (std::int32_t x : p.crossings[static_cast<std::size_t>(pick)])
                met[static_cast<std::size_t>(x)] = 1;
        }
    }
    PD q;
    q.n = p.n;
    q.crossings.reserve(pn);
    for (std::int32_t x : order)
        q.crossings.push_back(p.crossings[static_cast<std::size_t>(x)]);
    // The state sum absorbs the renumbered cable in its own greedy order, which follows the
    // blocks closely but not always; the renumbering is kept only when it pays.
    if (ordercost(q, crossingorder(q)).weight < owncost)
        return q;
    return p;
}

poly multijonespoly(const code& c, std::int32_t n) {
    if (n < 1)
        throw BadInput("multijonespoly: cable count " + std::to_string(n) + " is below 1");
    checkcode(c, "multijonespoly");
    // Step 1: no crossings, n separate circles.
    if (c.n == 0)
        return loopspoly(n - 1);
    // A cable of more than 130 strands cannot be summed.  Take the first step at which a
    // strand has all its crossings absorbed: it crosses every other strand (at every knot
    // crossing), so every other strand has a crossing absorbed, and at most one other
    // strand is complete too.  Each of the n - 2 or more strands begun but not complete
    // leaves at least two of its edges with one end absorbed: 2(n - 2) ends are open,
    // beyond the 256 of the state sum once n > 130.
    if (n > maxcablestrands)
        throw LimitError("multijonespoly: the " + std::to_string(n) +
                         "-cable is too large: its strands open at least " +
                         std::to_string(2 * (std::int64_t{n} - 2)) +
                         " edge-ends at once in the state sum, which holds 256");
    // Steps 2-6: the cable, its PD code and its bracket.
    const std::int32_t w = writhe(c);
    poly b = bracket2(cablePD(c, n));
    // Step 7: the cable's writhe is n w.
    const std::int64_t nw = std::int64_t{n} * w;
    shiftpoly(b, -3 * nw, nw % 2 != 0);
    return b;
}
