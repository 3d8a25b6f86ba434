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
#include "cable.h"

#include <string>

#include "bracket.h"
#include "errors.h"

namespace {

// The grid number of strand t's r-th passage through the grid of an element with
// position p and sign s.
std::int64_t gridnumber(std::int64_t n, position p, std::int32_t s, std::int64_t t, std::int64_t r)
{
    if (p == position::U)
        return s > 0 ? (n - 1 - r) * n + t : r * n + t;
    return s > 0 ? t * n + r : t * n + (n - 1 - r);
}

} // namespace

struct link cablelink(const code& c, std::int32_t count)
{
    if (count < 1)
        throw BadInput("cablelink: cable count " + std::to_string(count) + " is below 1");
    checkcode(c, "cablelink");
    const std::int64_t n = count;
    const std::int64_t knotn = c.n;
    const std::int32_t w = writhe(c);
    const std::int64_t twists = w < 0 ? -std::int64_t{w} : w;
    // Every strand: 2nN passages through grids and 2n-2 through each twist.
    const std::int64_t length = 2 * n * knotn + (2 * n - 2) * twists;
    const std::int64_t total = n * n * knotn + n * (n - 1) * twists;
    if (total > maxcodecrossings || n * length > INT32_MAX)
        throw LimitExceeded("cablelink: the " + std::to_string(count) + "-cable has " + std::to_string(total) +
                            " crossings, more than a code holds");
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
                l.codes[static_cast<std::size_t>(t)].code[static_cast<std::size_t>(n * static_cast<std::int64_t>(i) + r)] =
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
                sj[static_cast<std::size_t>(b + k - 1)] = makeelem(static_cast<std::uint32_t>(e), jfirst, s);
                sk[static_cast<std::size_t>(b + j)] = makeelem(static_cast<std::uint32_t>(e), kfirst, s);
                sj[static_cast<std::size_t>(b + 2 * n - 2 - k)] = makeelem(static_cast<std::uint32_t>(e + 1), kfirst, s);
                sk[static_cast<std::size_t>(b + 2 * n - 2 - j - 1)] =
                    makeelem(static_cast<std::uint32_t>(e + 1), jfirst, s);
            }
    }
    return l;
}

poly multijonespoly(const code& c, std::int32_t n)
{
    if (n < 1)
        throw BadInput("multijonespoly: cable count " + std::to_string(n) + " is below 1");
    checkcode(c, "multijonespoly");
    // Step 1: no crossings, n separate circles.
    if (c.n == 0)
        return loopspoly(n - 1);
    // Steps 2-6: the cable, its PD code and its bracket.
    const std::int32_t w = writhe(c);
    poly b = bracket2(link2PD(cablelink(c, n)));
    // Step 7: the cable's writhe is n w.
    const std::int64_t nw = std::int64_t{n} * w;
    shiftpoly(b, -3 * nw, nw % 2 != 0);
    return b;
}
