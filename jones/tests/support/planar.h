// Random knot diagrams that are not braid closures, for the tests of the state sum's order.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <tuple>
#include <vector>

#include "jones/pd.h"

namespace {

// The diagram of a closed polygon through `points` random points of a cube, projected
// along z: every pair of edges whose shadows cross gives a crossing, over for the edge
// that is higher there.  Coordinates are integers below 2^20 and every test is exact
// (the crossing of edges a->b and c->d lies at a + (sn/den)(b - a) = c + (tn/den)(d - c));
// a polygon with a degenerate projection is drawn again.  Crossings are numbered in the
// order the pairs of edges are examined, labels rise by one along the knot from the
// first edge.  About points^2 / 10 crossings, spread over the whole plane.
inline PD randomplanar(std::int32_t points, std::uint32_t seed) {
    using Point = std::array<std::int64_t, 3>;
    std::mt19937 rng(seed);
    const auto v = static_cast<std::size_t>(points);
    for (;;) {
        std::vector<Point> pt(v);
        for (Point& p : pt)
            for (std::int64_t& x : p)
                x = static_cast<std::int64_t>(rng() >> 12);
        // (edge, position along it as sn/den with den > 0, crossing) for both passages.
        struct Passage {
            std::size_t edge;
            __int128 sn, den;
            std::size_t crossing;
        };
        std::vector<Passage> along;
        std::vector<std::array<std::size_t, 2>> pair; // under edge, over edge
        std::vector<bool> overleft;                   // over-strand runs to the under's left
        bool degenerate = false;
        for (std::size_t i = 0; i < v && !degenerate; ++i)
            for (std::size_t j = i + 2; j < v && !degenerate; ++j) {
                if (i == 0 && j == v - 1)
                    continue;
                const Point &a = pt[i], &b = pt[(i + 1) % v], &c = pt[j], &d = pt[(j + 1) % v];
                const __int128 ux = b[0] - a[0], uy = b[1] - a[1], wx = d[0] - c[0],
                               wy = d[1] - c[1], ex = c[0] - a[0], ey = c[1] - a[1];
                __int128 den = ux * wy - uy * wx, sn = ex * wy - ey * wx, tn = ex * uy - ey * ux;
                if (den < 0)
                    std::tie(den, sn, tn) = std::tuple{-den, -sn, -tn};
                if (den == 0) {
                    degenerate = true; // parallel shadows
                    continue;
                }
                if (sn < 0 || sn > den || tn < 0 || tn > den)
                    continue;
                if (sn == 0 || sn == den || tn == 0 || tn == den) {
                    degenerate = true; // a corner's shadow on another edge
                    continue;
                }
                const __int128 zi = a[2] * den + sn * (b[2] - a[2]);
                const __int128 zj = c[2] * den + tn * (d[2] - c[2]);
                if (zi == zj) {
                    degenerate = true;
                    continue;
                }
                const std::size_t k = pair.size();
                pair.push_back(zi > zj ? std::array{j, i} : std::array{i, j});
                // The over edge's direction against the under edge's: sign of u x w.
                overleft.push_back(zi > zj ? ux * wy - uy * wx < 0 : ux * wy - uy * wx > 0);
                along.push_back({i, sn, den, k});
                along.push_back({j, tn, den, k});
            }
        if (degenerate || pair.empty())
            continue;
        std::sort(along.begin(), along.end(), [](const Passage& x, const Passage& y) {
            if (x.edge != y.edge)
                return x.edge < y.edge;
            return x.sn * y.den < y.sn * x.den;
        });
        // Passage q enters its crossing on label q and leaves it on label q + 1 (mod 2n).
        const std::size_t m = along.size();
        std::vector<std::array<std::size_t, 2>> at(pair.size()); // passage on under, over edge
        for (std::size_t q = 0; q < m; ++q) {
            const std::size_t k = along[q].crossing;
            at[k][along[q].edge == pair[k][0] ? 0 : 1] = q;
        }
        PD p;
        for (std::size_t k = 0; k < pair.size(); ++k) {
            const auto in = [](std::size_t q) { return static_cast<std::int32_t>(q); };
            const auto out = [m](std::size_t q) { return static_cast<std::int32_t>((q + 1) % m); };
            const std::size_t u = at[k][0], o = at[k][1];
            // Counter-clockwise from the incoming under-edge: the incoming over-edge next
            // when the over-strand runs to the left.
            p.crossings.push_back(overleft[k] ? std::array{in(u), in(o), out(u), out(o)}
                                              : std::array{in(u), out(o), out(u), in(o)});
        }
        p.n = static_cast<std::int32_t>(p.crossings.size());
        return p;
    }
}

} // namespace
