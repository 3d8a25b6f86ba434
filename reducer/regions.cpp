// Orientation of a DT code and tracing of its regions.
//
// A DT code fixes a planar embedding up to reflection once every crossing is
// told on which side the walk turns when it leaves along the other strand
// (the side row).  `orient` finds these sides by a breadth-first pass over the
// interlacement of the chords: for the chord (lo, hi) of a processed crossing
// the parity label S flips at every point whose partner lies inside [lo, hi];
// a chord with both ends outside must see equal labels at its ends, and a chord
// with one end inside gets its side from the labels.  A contradiction means the
// code has no planar realisation.
//
// Regions are then traced as closed walks over edge sides (each edge has a
// forward and a backward side), turning at each crossing by its side.
#include "reducer/state.h"

#include <algorithm>
#include <cstdlib>

namespace reducer::detail {

namespace {

bool inside(int p, int lo, int hi) {
    return p >= lo && p <= hi;
}

} // namespace

bool orient(const State& s, const Row& A, Row& side) {
    const int np = s.np;
    side.fill(0);
    std::array<bool, rowLength> work{};
    std::array<bool, rowLength> pending{};
    std::array<int, rowLength> S{};
    side[1] = 1;
    side[A[1]] = -1;
    work[1] = true;
    work[A[1]] = true;
    int current = 1;
    while (current != 0) {
        const int lo = current;
        const int hi = A[current];
        if (hi < lo)
            return false;
        S[current] = 1;
        for (int x = current + 1; x <= np; ++x)
            S[x] = inside(A[x], lo, hi) ? -S[x - 1] : S[x - 1];
        for (int x = current - 1; x >= 1; --x)
            S[x] = inside(A[x + 1], lo, hi) ? -S[x + 1] : S[x + 1];
        for (int x = 1; x <= np; ++x)
            pending[x] = !inside(x, lo, hi);
        for (int y = 1; y <= np; ++y) {
            if (!pending[y])
                continue;
            const int py = A[y];
            pending[y] = false;
            if (!inside(py, lo, hi)) {
                if (S[y] * S[py] != 1)
                    return false;
                pending[py] = false;
                continue;
            }
            const int want = S[y] * S[py] * side[current];
            if (side[y] == 0) {
                side[y] = static_cast<std::int8_t>(want);
                side[py] = static_cast<std::int8_t>(-want);
                // A crossing parallel to that of the preceding point (the two
                // form a bigon) gets its side from the same chord later on.
                const int d = std::abs(A[s.q(y - 1)] - py);
                if (d != 1 && d != s.n) {
                    work[y] = true;
                    work[py] = true;
                }
            } else if (side[y] != want) {
                return false;
            }
        }
        work[current] = false;
        work[hi] = false;
        current = 0;
        for (int x = 1; x <= np; ++x) {
            if (work[x]) {
                current = x;
                break;
            }
        }
    }
    for (int x = 1; x <= np; ++x) {
        if (side[x] == 0)
            return false;
    }
    return true;
}

bool traceRegions(const State& s, const Row& A, RegionTables& t) {
    const int np = s.np;
    for (int r = 0; r <= s.nr + 1 && r < rowLength; ++r)
        t.c2[r].fill(0);
    std::array<std::int8_t, rowLength> fwd{}; // region of the forward side of each edge
    std::array<std::int8_t, rowLength> bwd{};
    int regions = 0;
    const int maxRegions = s.nr;
    // One closed walk from (edge k, direction dir); stops before re-entering it.
    auto walk = [&](int k, int dir) {
        if (regions == maxRegions)
            return false;
        const int r = ++regions;
        const int stopPartner = dir > 0 ? k : s.q(k + 1);
        t.c2[r][k] = 1;
        (dir > 0 ? fwd : bwd)[k] = static_cast<std::int8_t>(r);
        int e = k;
        int d = dir;
        for (int steps = 0;; ++steps) {
            if (steps > 2 * np)
                return false;
            const int p = d > 0 ? s.q(e + 1) : e;
            if (A[p] == stopPartner)
                return true;
            d = d > 0 ? t.side[p] : -t.side[p];
            e = d > 0 ? A[p] : s.q(A[p] - 1);
            auto& mark = (d > 0 ? fwd : bwd)[e];
            if (mark != 0)
                return false;
            mark = static_cast<std::int8_t>(r);
            t.c2[r][e] = 1;
        }
    };
    for (int k = 1; k <= np; ++k) {
        if (fwd[k] == 0 && !walk(k, 1))
            return false;
    }
    for (int k = 1; k <= np; ++k) {
        if (bwd[k] == 0 && !walk(k, -1))
            return false;
    }
    if (regions != s.nr)
        return false;
    t.regions = regions;

    // Corner regions: the region bordering both edges of the corner, the later
    // one when two do.  The regions bordering edge e are exactly those of its
    // two sides, so the corner is found from fwd/bwd without scanning regions.
    auto common = [&](int e1, int e2) {
        const int f1 = fwd[e1], b1 = bwd[e1], f2 = fwd[e2], b2 = bwd[e2];
        int r = 0;
        if (f1 == f2 || f1 == b2)
            r = f1;
        if ((b1 == f2 || b1 == b2) && b1 > r)
            r = b1;
        return static_cast<std::int8_t>(r);
    };
    for (int x = 1; x <= np; ++x) {
        const int p = A[x];
        const int xm = s.q(x - 1);
        const int pm = s.q(p - 1);
        auto& c = t.c3[x];
        c[0] = 0;
        c[1] = common(x, pm);
        c[2] = common(x, p);
        c[3] = common(xm, p);
        c[4] = common(xm, pm);
    }
    // er[i][j] (i < j): corner 2 of point i if that region also borders edge
    // j, else corner 1 if it does, else 0.  Both corners border edge i, so
    // only pairs of edges of one region can be non-zero: walk the edge lists
    // of the regions, corner 1 first so that corner 2 overrides it.
    std::array<std::array<std::int8_t, rowLength>, rowLength / 2 + 2>
        edges; // entries below count only
    std::array<int, rowLength / 2 + 2> count{};
    for (int e = 1; e <= np; ++e) {
        edges[fwd[e]][count[fwd[e]]++] = static_cast<std::int8_t>(e);
        if (bwd[e] != fwd[e])
            edges[bwd[e]][count[bwd[e]]++] = static_cast<std::int8_t>(e);
    }
    for (int i = 0; i <= np; ++i)
        std::fill_n(t.er[i].begin(), np + 1, std::int8_t{0});
    for (int corner = 1; corner <= 2; ++corner) {
        for (int r = 1; r <= regions; ++r) {
            const auto& list = edges[r];
            const int m = count[r];
            for (int a = 0; a < m; ++a) {
                const int i = list[a];
                if (t.c3[i][corner] != r)
                    continue;
                for (int b = a + 1; b < m; ++b) {
                    const int j = list[b];
                    t.er[i][j] = t.er[j][i] = static_cast<std::int8_t>(r);
                }
            }
        }
    }
    // rm: corners 1|2 are separated by edge i, corners 2|3 by edge partner(i).
    for (int r = 0; r <= regions; ++r)
        t.rm[r].fill(0);
    for (int i = 1; i <= s.n; i += 2) {
        const int r1 = t.c3[i][1], r2 = t.c3[i][2], r3 = t.c3[i][3];
        t.rm[r1][r2] = t.rm[r2][r1] = static_cast<std::int8_t>(i);
        t.rm[r2][r3] = t.rm[r3][r2] = A[i];
    }
    return true;
}

} // namespace reducer::detail
