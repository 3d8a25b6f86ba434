// Region tables of the current class diagram (`incidence`) and the flype
// generator (`flype`).
//
// Flype generator, in outline (step numbers as in the code):
//   1-2  find the flype circles with their poles, middle regions, direction
//        and level; number the crossings outside every circle;
//   3-4  match the edges on the two sides of each circle (u), and mark the
//        matched edges whose start (te) or end (tb) is not a circle crossing:
//        they bound the places where the circle's crossings can sit;
//   6-7  number the places of each circle, count its crossings per place and
//        pick the two insertion edges of each place;
//   8-9  number the tangles between places and order the circles that insert
//        on one edge;
//   10-11 stretch the diagram: every place gets all crossings of its circle;
//   12-14 for every combination of distributions of each circle's crossings
//        over its places, delete the surplus, give every crossing its level,
//        and hand the result in.
// A candidate beyond the tables' capacities (more than 19 circles, 5 places,
// 1499 distributions, 19999 combinations, a stretched diagram beyond 99
// points), or with a circle without places next to other circles, is treated
// as having no flype variants.
#include "reducer/flype.h"

#include <algorithm>
#include <cstdlib>

namespace reducer::detail {

namespace {

void clearRows(Matrix& m, int rows) {
    for (int r = 0; r <= rows && r < rowLength; ++r)
        m[static_cast<std::size_t>(r)].fill(0);
}

} // namespace

bool State::incidence() {
    IncidenceTables& t = *inc;
    const Row& A = *a;
    const Row& G = *g;
    nr = (n + 5) / 2;
    if (!orient(*this, A, t.reg.side) || !traceRegions(*this, A, t.reg))
        return false;
    const auto& c3 = t.reg.c3;
    const auto& rm = t.reg.rm;
    const Row& side = t.reg.side;
    clearRows(t.c4, np);
    clearRows(t.dop, nr);
    clearRows(t.cop, nr);
    clearRows(t.kf, nr);
    clearRows(t.opp, nr);
    clearRows(t.label, nr);
    for (int x = 1; x <= np; ++x) {
        const int x1 = q(x + 1);
        for (int e : {static_cast<int>(A[x]), q(A[x] - 1), static_cast<int>(A[x1]), q(A[x1] - 1)})
            t.c4[x][e] = 1;
    }
    for (int x = 1; x <= np; ++x) {
        const auto& c = c3[x];
        t.dop[c[1]][c[3]] = t.dop[c[3]][c[1]] = 1;
        t.dop[c[2]][c[4]] = t.dop[c[4]][c[2]] = 1;
        const int k = side[x] * G[x];
        t.kf[c[1]][x] = t.kf[c[3]][x] = static_cast<std::int8_t>(-k);
        t.kf[c[2]][x] = t.kf[c[4]][x] = static_cast<std::int8_t>(k);
    }
    for (int i = 1; i <= n; i += 2) {
        const auto& c = c3[i];
        for (int p : {i, static_cast<int>(A[i])}) {
            t.cop[c[1]][p] = c[3];
            t.cop[c[3]][p] = c[1];
            t.cop[c[2]][p] = c[4];
            t.cop[c[4]][p] = c[2];
        }
    }
    for (int r = 1; r <= nr; ++r) {
        for (int s = 1; s <= nr; ++s) {
            const int e = rm[r][s];
            if (e == 0)
                continue;
            t.opp[r][e] = static_cast<std::int8_t>(s);
            t.opp[s][e] = static_cast<std::int8_t>(r);
        }
    }
    findCircles(false);
    return true;
}

// Flype circles of the diagram a/g: for each odd point i with corners r1..r4
// and each region j adjacent to two opposite corners (and not one of the other
// two), the crossing lies on a circle with those corners as poles through j.
// With `record`, the middle regions and poles of each crossing are kept too.
void State::findCircles(bool record) {
    IncidenceTables& t = *inc;
    FlypeTables& f = *fly;
    const Row& A = *a;
    const auto& c3 = t.reg.c3;
    const auto& rm = t.reg.rm;
    t.ncirc = 0;
    clearRows(t.label, nr);
    t.direc1.fill(0);
    t.circ.fill(0);
    for (int i = 1; i <= n; i += 2) {
        const int r1 = c3[i][1], r2 = c3[i][2], r3 = c3[i][3], r4 = c3[i][4];
        for (int j = 1; j <= nr; ++j) {
            if (rm[j][r1] != 0 && rm[j][r3] != 0 && j != r2 && j != r4) {
                t.direc1[i] = 1;
                if (t.label[r1][r3] == 0) {
                    ++t.ncirc;
                    t.label[r1][r3] = t.label[r3][r1] =
                        static_cast<std::int8_t>(std::min(t.ncirc, 127));
                }
                if (record) {
                    f.mid1[i][j] = f.mid1[i][r2] = f.mid1[i][r4] = 1;
                    f.pole1[i][r1] = static_cast<std::int8_t>(r3);
                    f.pole1[i][r3] = static_cast<std::int8_t>(r1);
                }
            }
            if (rm[j][r2] != 0 && rm[j][r4] != 0 && j != r1 && j != r3) {
                t.direc1[i] = -1;
                if (t.label[r2][r4] == 0) {
                    ++t.ncirc;
                    t.label[r2][r4] = t.label[r4][r2] =
                        static_cast<std::int8_t>(std::min(t.ncirc, 127));
                }
                if (record) {
                    f.mid1[i][j] = f.mid1[i][r1] = f.mid1[i][r3] = 1;
                    f.pole1[i][r2] = static_cast<std::int8_t>(r4);
                    f.pole1[i][r4] = static_cast<std::int8_t>(r2);
                }
            }
        }
    }
    // Crossings sharing a pole pair share the circle, whichever found it.
    for (int i = 1; i <= n; i += 2) {
        const int r1 = c3[i][1], r2 = c3[i][2], r3 = c3[i][3], r4 = c3[i][4];
        int c = 0;
        if (t.label[r1][r3] != 0)
            c = t.label[r1][r3];
        if (t.label[r2][r4] != 0)
            c = t.label[r2][r4];
        t.circ[i] = t.circ[A[i]] = static_cast<std::int8_t>(c);
    }
    int next = t.ncirc;
    t.ecirc.fill(0);
    for (int i = 1; i <= n; i += 2) {
        const int c = t.circ[i] != 0 ? t.circ[i] : std::min(++next, 127);
        t.ecirc[i] = t.ecirc[A[i]] = static_cast<std::int8_t>(c);
    }
    t.necirc = next;
}

namespace {

// Spreads `total` crossings over places 1..places in the enumeration order of
// the generator: the highest open place takes 0, 1, ... in turn, the lowest
// takes the rest.  Rows are appended to f from row 1 on.
void distribute(FlypeTables& f, int c, int places, int total) {
    std::array<std::int8_t, maxPlaces + 1> row{};
    int count = 0;
    // Explicit stack: value of each place from the highest down.
    std::array<int, maxPlaces + 2> rest{};
    int p = places;
    rest[static_cast<std::size_t>(p)] = total;
    row[static_cast<std::size_t>(p)] = -1;
    while (p <= places) {
        if (p == 1) {
            row[1] = static_cast<std::int8_t>(rest[1]);
            f.distRow(c, ++count) = row;
            ++p;
            continue;
        }
        const auto up = static_cast<std::size_t>(p);
        if (row[up] < rest[up]) {
            ++row[up];
            rest[up - 1] = rest[up] - row[up];
            --p;
            if (p > 1)
                row[static_cast<std::size_t>(p)] = -1;
        } else {
            ++p;
        }
    }
    f.ndist[static_cast<std::size_t>(c)] = count;
}

long binomial(int n, int k) {
    long r = 1;
    for (int i = 1; i <= k; ++i)
        r = r * (n - k + i) / i;
    return r;
}

} // namespace

// The candidate a/g without flype variants: in canonical form into the class
// list unless it is there already.  2 when the class is full.
int State::insertUnchanged() {
    rectify(*a, *g, a3, g3);
    bugtest(a3, g3, 17);
    if (xredundancy(a3, g3))
        return 0;
    if (lknot >= classLimit())
        return 2;
    xinsert(a3, g3);
    return 0;
}

int State::flype() {
    if (!incidence())
        return 0;
    FlypeTables& f = *fly;
    // 1. Circles again, keeping poles and middle regions per crossing.
    clearRows(f.pole1, np);
    clearRows(f.mid1, np);
    findCircles(true);
    const int ncirc = inc->ncirc;
    if (ncirc > maxCircles)
        return insertUnchanged();
    gatherCircles();
    matchEdges();
    markPlaceEnds();
    // 5. A single circle without a place: nothing to carry anywhere.
    if (ncirc == 1 && f.ntangle[1] == 0)
        return 0;
    for (int c = 1; c <= ncirc; ++c) {
        if (f.ntangle[c] == 0 || f.ntangle[c] > maxPlaces)
            return insertUnchanged();
    }
    if (!placeEdges())
        return insertUnchanged();
    // 13. One arrangement only (or more than the tables hold): the candidate itself.
    if (spreadCrossings() < 2)
        return insertUnchanged();
    return flypeEveryCombination();
}

// 2. Per circle: level of its lowest odd point, pole pairs and middle regions
// from its crossings, direction of its highest crossing that has one;
// crossings outside every circle numbered in odd-point order.
void State::gatherCircles() {
    const IncidenceTables& t = *inc;
    FlypeTables& f = *fly;
    const Row& A = *a;
    const Row& G = *g;
    const int ncirc = t.ncirc;
    for (int c = 0; c <= ncirc; ++c) {
        f.pole[c].fill(0);
        f.mid[c].fill(0);
        f.u[c].fill(0);
        f.te[c].fill(0);
        f.tb[c].fill(0);
        f.ngap[c].fill(0);
        f.tang[c].fill(0);
        f.nactive[c].fill(0);
        f.direc[c] = 0;
        f.gcirc[c] = 0;
        f.ntangle[c] = 0;
        f.totactive[c] = 0;
        f.tangmin[c] = 0;
    }
    f.xcirc.fill(0);
    f.nxcirc = 0;
    for (int i = 1; i <= n; i += 2) {
        const int c = t.circ[i];
        if (c == 0) {
            ++f.nxcirc;
            f.xcirc[i] = f.xcirc[A[i]] = static_cast<std::int8_t>(f.nxcirc);
            f.gxcirc[static_cast<std::size_t>(f.nxcirc)] = G[i];
            continue;
        }
        if (f.gcirc[c] == 0)
            f.gcirc[c] = G[i];
        f.pole[c] = f.pole1[i];
        for (int r = 1; r <= nr; ++r) {
            if (f.mid1[i][r])
                f.mid[c][r] = 1;
        }
        if (t.direc1[i] != 0)
            f.direc[c] = t.direc1[i];
    }
}

// 3. Matched edges: for a pole r and a middle region m of circle c, the edge
// between r and m is matched with the edge between the opposite pole and m.
void State::matchEdges() {
    FlypeTables& f = *fly;
    const auto& rm = inc->reg.rm;
    for (int c = 1; c <= inc->ncirc; ++c) {
        for (int r = 1; r <= nr; ++r) {
            if (f.pole[c][r] == 0)
                continue;
            for (int m = 1; m <= nr; ++m) {
                if (f.mid[c][m] != 1 || rm[r][m] == 0)
                    continue;
                f.u[c][rm[r][m]] = rm[f.pole[c][r]][m];
            }
        }
    }
}

// 4. Ends of runs of matched edges (te where the run is entered from a
// tangle, tb where it is left); places per circle: two tb edges each.
void State::markPlaceEnds() {
    const IncidenceTables& t = *inc;
    FlypeTables& f = *fly;
    for (int c = 1; c <= t.ncirc; ++c) {
        int ntb = 0;
        for (int x = 1; x <= np; ++x) {
            if (f.u[c][x] == 0)
                continue;
            if (t.circ[x] != c)
                f.te[c][x] = f.u[c][x];
            if (t.circ[q(x + 1)] != c) {
                f.tb[c][x] = f.u[c][x];
                ++ntb;
            }
        }
        f.ntangle[c] = ntb / 2;
    }
}

// 12. Distributions of each circle's crossings over its places, and the
// number of their combinations; 0 when a circle has more than
// maxDistributions or the combinations exceed maxCombinations.
long State::spreadCrossings() {
    FlypeTables& f = *fly;
    long nvec = 1;
    for (int c = 1; c <= inc->ncirc; ++c) {
        const long nd = binomial(f.totactive[c] + f.ntangle[c] - 1, f.ntangle[c] - 1);
        if (nd > maxDistributions)
            return 0;
        distribute(f, c, f.ntangle[c], f.totactive[c]);
        nvec *= nd;
        if (nvec > maxCombinations)
            return 0;
    }
    return nvec;
}

// 14. Every combination, the lowest circle varying fastest; stops at the
// first variant that replaced the representative (1) or found the class
// full (2).
int State::flypeEveryCombination() {
    std::array<int, maxCircles + 1> pick{};
    for (int c = 1; c <= inc->ncirc; ++c)
        pick[static_cast<std::size_t>(c)] = 1;
    do {
        const int r = flypeVariant(pick);
        if (r != 0)
            return r;
    } while (vecgen(pick));
    return 0;
}

// The combinations of one distribution per circle, generated in place as an
// odometer (circle 1 fastest, the highest circle slowest) instead of being
// stored: moves `pick` to the next combination, false after the last.
bool State::vecgen(std::array<int, maxCircles + 1>& pick) const {
    for (int c = 1; c <= inc->ncirc; ++c) {
        auto& pc = pick[static_cast<std::size_t>(c)];
        if (++pc <= fly->ndist[c])
            return true;
        pc = 1;
    }
    return false;
}

// Steps 6 to 11: places of the matched edges, insertion edges, tangle numbers,
// order of circles sharing an insertion edge, and the stretched diagram in
// a1.  False when the candidate exceeds the tables.
bool State::placeEdges() {
    for (int c = 1; c <= inc->ncirc; ++c) {
        if (!numberPlaces(c))
            return false;
    }
    if (!pickInsertionEdges())
        return false;
    tangleNumbers();
    orderSharedEdges();
    if (!stretchPlaces())
        return false;
    writeStretchedDiagram();
    return true;
}

// 6. The places of circle c: ngap numbers its runs of matched edges in
// walking order, nactive counts the circle's crossings at each place and
// totactive all of them.  False when the runs do not make ntangle places.
bool State::numberPlaces(int c) {
    FlypeTables& f = *fly;
    auto& u = f.u[c];
    auto& ngap = f.ngap[c];
    auto& nactive = f.nactive[c];
    // 6.1 A run of matched edges through point 1 is place 1.
    int counter = 0;
    int start = 1;
    if (f.te[c][1] == 0 && u[1] != 0) {
        int x = np;
        for (int k = 0; k < np && u[x] != 0; ++k, x = q(x - 1)) {
            ngap[x] = ngap[u[x]] = 1;
            ++nactive[1];
        }
        x = 1;
        int k = 0;
        for (; k < np && u[x] != 0; ++k, x = q(x + 1)) {
            ngap[x] = ngap[u[x]] = 1;
            ++nactive[1];
        }
        if (k == np)
            return false;
        counter = 1;
        start = x + 1;
    }
    // 6.2 The other runs, numbered in walking order.
    for (int x = start; x <= np; ++x) {
        if (f.te[c][x] != 0 && x < f.te[c][x] && ngap[x] == 0) {
            if (++counter > maxPlaces)
                return false;
        }
        if (u[x] != 0 && x < u[x] && ngap[x] == 0) {
            if (counter == 0)
                return false;
            ngap[x] = static_cast<std::int8_t>(counter);
            ++nactive[static_cast<std::size_t>(counter)];
        }
        if (u[x] != 0 && u[x] < x && ngap[x] == 0)
            ngap[x] = ngap[u[x]];
    }
    if (counter != f.ntangle[c])
        return false;
    // 6.3 Crossings per place.
    f.totactive[c] = 0;
    for (int p = 1; p <= f.ntangle[c]; ++p) {
        --nactive[static_cast<std::size_t>(p)];
        if (nactive[static_cast<std::size_t>(p)] < 0)
            return false;
        f.totactive[c] += nactive[static_cast<std::size_t>(p)];
    }
    return true;
}

// 7. Insertion edges: each place's lowest te edge and its match, and for
// every edge the circles inserting on it.
bool State::pickInsertionEdges() {
    FlypeTables& f = *fly;
    f.nplait.fill(0);
    for (int c = 1; c <= inc->ncirc; ++c) {
        for (int p = 1; p <= f.ntangle[c]; ++p) {
            int x = 1;
            while (x <= np && !(f.te[c][x] != 0 && f.ngap[c][x] == p))
                ++x;
            if (x > np || f.te[c][x] == x)
                return false;
            f.ins[c][p] = {x, f.te[c][x]};
            f.rins[c][p] = {0, 0};
            for (int e : f.ins[c][p]) {
                auto& k = f.nplait[static_cast<std::size_t>(e)];
                if (k >= maxCircles)
                    return false;
                f.plait[static_cast<std::size_t>(e)][static_cast<std::size_t>(++k)] =
                    static_cast<std::int8_t>(c);
            }
        }
    }
    return true;
}

// 10. Stretching: each place receives the crossings its circle has elsewhere.
// False when the stretched diagram would not fit a row, or a place lacks one
// of its two insertion points.
bool State::stretchPlaces() {
    FlypeTables& f = *fly;
    int total = 0;
    for (int x = 1; x <= np; ++x) {
        f.stretch[static_cast<std::size_t>(x)] = total;
        for (int k = 1; k <= f.nplait[static_cast<std::size_t>(x)]; ++k) {
            const int c = f.plait[static_cast<std::size_t>(x)][static_cast<std::size_t>(k)];
            const int p = f.ngap[c][x];
            auto& ri = f.rins[c][p];
            ri[f.ins[c][p][0] == x ? 0 : 1] = total + x;
            total += f.totactive[c] - f.nactive[c][p];
        }
    }
    f.la1t = total;
    f.la1 = np + total;
    if (f.la1 >= rowLength)
        return false;
    for (int c = 1; c <= inc->ncirc; ++c) {
        for (int p = 1; p <= f.ntangle[c]; ++p) {
            if (f.rins[c][p][0] == 0 || f.rins[c][p][1] == 0)
                return false;
        }
    }
    return true;
}

// 11. The stretched diagram in a1, with the circle of every point: the new
// points of a place pair up across its two insertion edges, in the same order
// when the circle's direction is +1 and in opposite orders when it is -1.
void State::writeStretchedDiagram() {
    const IncidenceTables& t = *inc;
    FlypeTables& f = *fly;
    const Row& A = *a;
    a1.fill(0);
    f.circ1.fill(0);
    f.xcirc1.fill(0);
    for (int c = 1; c <= t.ncirc; ++c) {
        for (int p = 1; p <= f.ntangle[c]; ++p) {
            const int p1 = f.rins[c][p][0], p2 = f.rins[c][p][1];
            const int k = f.totactive[c] - f.nactive[c][p];
            for (int v = 1; v <= k; ++v) {
                const int x = p1 + v;
                const int y = f.direc[c] == 1 ? p2 + v : p2 + k - v + 1;
                a1[x] = static_cast<std::int8_t>(y);
                a1[y] = static_cast<std::int8_t>(x);
                f.circ1[x] = f.circ1[y] = static_cast<std::int8_t>(c);
            }
        }
    }
    for (int x = 1; x <= np; ++x) {
        const int nx = x + f.stretch[static_cast<std::size_t>(x)];
        a1[nx] = static_cast<std::int8_t>(A[x] + f.stretch[static_cast<std::size_t>(A[x])]);
        f.circ1[nx] = t.circ[x];
        f.xcirc1[nx] = f.xcirc[x];
    }
}

// 8. Tangle numbers of the unmatched edges of every circle: walking the knot
// from the end of a run, the number moves on at every run start, and turns
// back when the strand re-enters the run it just left.
void State::tangleNumbers() {
    FlypeTables& f = *fly;
    for (int c = 1; c <= inc->ncirc; ++c) {
        auto& tang = f.tang[c];
        int start = 1;
        while (start <= np && f.tb[c][start] == 0)
            ++start;
        if (start > np)
            continue;
        int counter = 1, dir = 1;
        f.tangmin[c] = 1;
        for (int s = 0; s < np; ++s) {
            const int x = q(start + s);
            if (f.u[c][x] == 0) {
                tang[x] = static_cast<std::int8_t>(counter);
            } else if (f.te[c][x] != 0) {
                int y = q(x - 1);
                for (int k = 0; k < np && f.tb[c][y] == 0; ++k)
                    y = q(y - 1);
                if (f.tb[c][y] == x)
                    dir = -dir;
                counter += dir;
                if (dir < 0)
                    f.tangmin[c] = counter;
            }
        }
        for (int x = 1; x <= np; ++x) {
            if (f.u[c][x] != 0)
                continue;
            int v = tang[x] - f.tangmin[c];
            while (v >= f.ntangle[c])
                v -= f.ntangle[c];
            tang[x] = static_cast<std::int8_t>(v + 1);
        }
    }
}

// 9. Several circles inserting on one edge: the circle of the crossing at the
// edge's start goes first, that of its end last, any other two by whether
// the second circle sees the first one's far side and the edge's near side in
// the same tangle.  Adjacent swaps until the order holds (bounded, in case the
// relation is not an order).
void State::orderSharedEdges() {
    FlypeTables& f = *fly;
    const IncidenceTables& t = *inc;
    for (int x = 1; x <= np; ++x) {
        const int m = f.nplait[static_cast<std::size_t>(x)];
        if (m < 2)
            continue;
        auto& list = f.plait[static_cast<std::size_t>(x)];
        const int first = t.circ[x];
        const int last = t.circ[q(x + 1)];
        // before(c1, c2): c1 goes before c2.
        auto before = [&](int c1, int c2) {
            if (c1 == first)
                return true;
            if (c2 == first)
                return false;
            if (c2 == last)
                return true;
            if (c1 == last)
                return false;
            return f.tang[c2][q(f.u[c1][x] - f.direc[c1])] == f.tang[c2][q(x - 1)];
        };
        for (int pass = 0; pass < m * m; ++pass) {
            bool swapped = false;
            for (int k = 1; k < m; ++k) {
                const auto i = static_cast<std::size_t>(k);
                if (list[i] != list[i + 1] && before(list[i + 1], list[i]) &&
                    !before(list[i], list[i + 1])) {
                    std::swap(list[i], list[i + 1]);
                    swapped = true;
                }
            }
            if (!swapped)
                break;
        }
    }
}

// 14.1-14.6 for one combination (pick[c] = distribution row of circle c).
// Returns 1 when the flyped diagram replaced the representative, 2 when the
// class is full, 0 otherwise.
int State::flypeVariant(const std::array<int, maxCircles + 1>& pick) {
    FlypeTables& f = *fly;
    const int ncirc = inc->ncirc;
    const int len = f.la1;
    std::array<bool, rowLength> del{};
    for (int c = 1; c <= ncirc; ++c) {
        const auto& row = f.distRow(c, pick[static_cast<std::size_t>(c)]);
        for (int p = 1; p <= f.ntangle[c]; ++p) {
            const int d = f.totactive[c] - row[static_cast<std::size_t>(p)];
            const int p1 = f.rins[c][p][0];
            for (int v = 1; v <= d; ++v) {
                const int x = p1 + v;
                del[static_cast<std::size_t>(x)] = true;
                del[static_cast<std::size_t>(a1[x])] = true;
            }
        }
    }
    std::array<int, rowLength> num{};
    int next = 0;
    for (int x = 1; x <= len; ++x) {
        if (!del[static_cast<std::size_t>(x)])
            num[static_cast<std::size_t>(x)] = ++next;
    }
    if (next % 2 != 0 || next / 2 != nc)
        return 0;
    a2.fill(0);
    g2.fill(0);
    for (int x = 1; x <= len; ++x) {
        if (del[static_cast<std::size_t>(x)])
            continue;
        const int nx = num[static_cast<std::size_t>(x)];
        a2[nx] = static_cast<std::int8_t>(num[static_cast<std::size_t>(a1[x])]);
    }
    // 14.3 Levels: a circle's crossings take its level at their odd point,
    // every other crossing keeps the level of its odd point.
    for (int x = 1; x <= len; ++x) {
        if (del[static_cast<std::size_t>(x)])
            continue;
        const int nx = num[static_cast<std::size_t>(x)];
        if (nx % 2 == 0)
            continue;
        const int c = f.circ1[x];
        const int level = c != 0 ? f.gcirc[c] : f.gxcirc[static_cast<std::size_t>(f.xcirc1[x])];
        g2[nx] = static_cast<std::int8_t>(level);
        const int p = a2[nx];
        if (p >= 1 && p < rowLength)
            g2[p] = static_cast<std::int8_t>(-level);
    }
    // 14.4-14.6 Canonical form, reduction attempt, comparison, insertion.
    rectify(a2, g2, a3, g3);
    const bool reduced = reduce(a3, g3);
    bugtest(a3, g3, 15);
    if (reduced || compare(a3, g3, a0, g0, n) == 1) {
        a0 = a3;
        g0 = g3;
        return 1;
    }
    if (xredundancy(a3, g3))
        return 0;
    if (lknot >= classLimit())
        return 2;
    xinsert(a3, g3);
    return 0;
}

} // namespace reducer::detail
