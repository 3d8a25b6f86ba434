// Conway-sphere move (conway, conwayprocess) and Perko move (perko,
// plaitcheck, transform) of the class search.
//
// conwayprocess.  The corner regions A1..A4 of crossing cr1 and B1..B4 of
// cr2 pair up across four edges ab1..ab4; with a region s1 next to A1 and B2
// and the crossings p1, p2 at the two ends of the edge between B2 and s1 they
// bound five tangles.  Seventeen cut edges (named after the two regions they
// separate) carry group marks: the entry mark is the tangle entered when the
// edge is walked forwards, the exit mark the tangle left.  Every point gets
// the group of the stretch of the walk it lies on; a new walk then follows
// the knot, but at a cut edge of its group it continues along the edge the
// routing table names, in the direction that enters the table's next group.
// The crossings are the same, so the crossing count is kept; the tangles of
// groups 1, 4 and 5 are read from the other side and get their levels
// negated.  A walk that does not visit every point once, or that would put
// the two points of one crossing into different groups, gives no diagram.
//
// transform.  The bridge edges ej1 (one level) and ej2 (the other) meet at a
// crossing; around them the regions R8, R18, R1c, Rc, R14, R10, R20, R24 and,
// for a crossing o at a corner of R20, R28 and R2c are named as the move's
// description names them.  The three crossings of the two passes and the
// point partner(W) go, seven new points go in after the edges N1..N7, and the
// points between six cut edges are turned over.
#include "reducer/conway.h"

#include "reducer/moveview.h"
#include "reducer/passmoves.h"

namespace reducer::detail {

namespace {

constexpr std::size_t ix(int i) {
    return static_cast<std::size_t>(i);
}

// Table cells are small signed integers (levels, groups, regions, edges).
constexpr int cell(std::int8_t v) {
    return v; // NOLINT(bugprone-signed-char-misuse)
}

// Orientations of the corner pairing: the order in which corners 1..4 of cr1
// (and their partners at cr2) are read; the last four are reflections.
constexpr int orientations[8][4] = {{1, 2, 3, 4}, {2, 3, 4, 1}, {3, 4, 1, 2}, {4, 1, 2, 3},
                                    {4, 3, 2, 1}, {1, 4, 3, 2}, {2, 1, 4, 3}, {3, 2, 1, 4}};

// Names of the cut edges of one Conway configuration.
// clang-format off
enum Cut : int { a41, a12, a23, a34, ab1, ab2, ab3, ab4, b41, b23, b34, by, ys, sy, ya, as, cutCount };
// clang-format on

// How one cut edge is marked for one group: by whether it starts at a
// special point, or by its crossing sign (entry when the sign is `sign`).
struct MarkRule {
    int group;
    Cut edge;
    bool special;
    int sign;
};
// clang-format off
constexpr MarkRule markRules[] = {
    {1, a34, true, 0}, {1, ab4, false, -1}, {1, b34, true, 0}, {1, ab3, false, 1},
    {2, a41, true, 0}, {2, ab1, false, -1}, {2, b41, true, 0}, {2, ab4, false, 1},
    {3, ys, true, 0},  {3, by, true, 0},    {3, ab1, false, 1}, {3, as, false, -1},
    {4, a12, true, 0}, {4, ya, true, 0},    {4, sy, true, 0},   {4, as, false, 1},
    {5, a23, true, 0}, {5, ab3, false, -1}, {5, b23, true, 0},  {5, ab2, false, 1},
};

// Routing: walking out of a point of group `group` along edge `from`, the new
// walk continues along `to` into group `next`.
struct RouteRule {
    int group;
    Cut from, to;
    int next;
};
constexpr RouteRule routeRules[] = {
    {0, a41, by, 3},  {0, a12, ab3, 5}, {0, a23, ya, 4},  {0, a34, ab3, 1}, {0, b41, as, 3},  {0, b23, as, 4},
    {0, b34, ab4, 1}, {0, by, a41, 2},  {0, ys, ab4, 2},  {0, sy, ab2, 5},  {0, ya, a23, 5},  {0, ab2, sy, 4},
    {1, a34, a12, 4}, {1, ab4, b34, 0}, {1, b34, ys, 3},  {1, ab3, a34, 0},
    {2, a41, by, 0},  {2, ab1, ab1, 3}, {2, b41, b23, 5}, {2, ab4, ys, 0},
    {3, as, b41, 0},  {3, ys, b34, 1},  {3, by, a41, 0},  {3, ab1, ab1, 2},
    {4, a12, a34, 1}, {4, ya, a23, 0},  {4, sy, ab2, 0},  {4, as, b23, 0},
    {5, a23, ya, 0},  {5, ab3, a12, 0}, {5, b23, b41, 2}, {5, ab2, sy, 0},
};

// clang-format on

constexpr int groupCount = 6;

// Marks and routing of one configuration.  Only the cut edges have entries;
// `route` holds the edge a walk continues on (0: the edge itself).
struct Routing {
    Row entry{}, exit{};
    std::array<Row, groupCount> route{}, nextgroup{};
};

// The new walk of the Conway move from the marks: fills order (new point ->
// old point) and group (old point -> group).  False when the walk is not a
// renumbering of the points with both points of each crossing in one group.
bool conwayWalk(const MoveView& v, int cr1, const Routing& r, Row& order, Row& group) {
    int cur = 0;
    for (int i = 0; i <= v.np; ++i) {
        const int x = v.q(cr1 + i);
        group[ix(x)] = static_cast<std::int8_t>(cur);
        if (r.entry[ix(x)] != 0) {
            cur = cell(r.entry[ix(x)]);
        } else if (r.exit[ix(x)] != 0) {
            cur = 0;
        }
    }
    for (int x = 1; x <= v.np; ++x)
        if (group[ix(x)] != group[ix(v.partner(x))])
            return false;
    Row seen{};
    int x = cr1;
    int dir = 1;
    for (int t = 1; t <= v.np; ++t) {
        if (seen[ix(x)] != 0)
            return false;
        seen[ix(x)] = 1;
        order[ix(t)] = static_cast<std::int8_t>(x);
        const int gr = cell(group[ix(x)]);
        const int e = v.be(x, dir);
        const int routed = cell(r.route[ix(gr)][ix(e)]);
        const int e1 = routed != 0 ? routed : e;
        const int g1 = cell(r.nextgroup[ix(gr)][ix(e)]);
        if (g1 == 0) {
            if (r.exit[ix(e1)] != 0)
                dir = 1;
            if (r.entry[ix(e1)] != 0)
                dir = -1;
        } else {
            if (r.exit[ix(e1)] == g1)
                dir = -1;
            if (r.entry[ix(e1)] == g1)
                dir = 1;
        }
        x = v.eb(e1, dir);
    }
    return x == cr1;
}

// Steps 3.1 to 3.9 for one orientation and one region s1; true when the
// result replaced the representative.
struct ConwayCase {
    int A[5], B[5]; // 1-based
    int sigma;
};

bool conwayCase(MoveView& v, int cr1, int cr2, const ConwayCase& c, int s1,
                std::vector<ConwayTrace>* traces) {
    const int A1 = c.A[1], A2 = c.A[2], A3 = c.A[3], A4 = c.A[4];
    const int B1 = c.B[1], B2 = c.B[2], B3 = c.B[3], B4 = c.B[4];
    auto sgn = [&](int e, int region) {
        return c.sigma * v.sd(cr1) * v.sd(e) * (v.c3(e, 1) == region ? -1 : 1);
    };
    const int u = v.rm(B2, s1);
    int p1 = 0, p2 = 0;
    if (u % 2 == 0) {
        p1 = v.q(u + 1);
        p2 = v.partner(u);
    } else {
        p1 = v.partner(v.q(u + 1));
        p2 = u;
    }
    if (!v.borders(v.q(u + 1), B1))
        std::swap(p1, p2);
    if (v.level(p1) != v.level(p2) || v.level(p1) == v.level(cr2))
        return false;
    if (v.cop(B2, p1) == A1 || v.cop(B2, p2) == A1 || v.cop(s1, p1) != B1 || v.cop(s1, p2) != A2)
        return false;
    const int Y1 = v.cop(B2, p1), Y2 = v.cop(B2, p2);
    if (Y1 == 0 || Y2 == 0 || Y1 == Y2)
        return false;
    if (v.kf(B2, p1) == v.kf(B2, cr2) || v.kf(B2, p1) != v.kf(B2, p2))
        return false;

    std::array<int, cutCount> cut{};
    cut[a41] = v.rm(A4, A1), cut[a12] = v.rm(A1, A2), cut[a23] = v.rm(A2, A3),
    cut[a34] = v.rm(A3, A4);
    for (int j = 1; j <= 4; ++j)
        cut[ix(ab1 + j - 1)] = v.rm(c.A[j], c.B[j]);
    cut[b41] = v.rm(B4, B1), cut[b23] = v.rm(B2, B3), cut[b34] = v.rm(B3, B4);
    cut[by] = v.rm(B1, Y1), cut[ys] = v.rm(Y1, s1), cut[sy] = v.rm(s1, Y2), cut[ya] = v.rm(Y2, A2);
    cut[as] = v.rm(A1, s1);
    for (int e : cut)
        if (e == 0)
            return false;
    std::array<int, cutCount> sign{};
    sign[as] = sgn(cut[as], A1);
    for (int j = 1; j <= 4; ++j)
        sign[ix(ab1 + j - 1)] = sgn(cut[ix(ab1 + j - 1)], c.A[j]);

    Row special{};
    for (int p : {cr1, cr2, p1, p2})
        special[ix(p)] = special[ix(v.partner(p))] = 1;
    Routing r;
    for (const MarkRule& m : markRules) {
        const int e = cut[ix(m.edge)];
        const bool entry = m.special ? special[ix(e)] != 0 : sign[ix(m.edge)] == m.sign;
        (entry ? r.entry : r.exit)[ix(e)] = static_cast<std::int8_t>(m.group);
    }
    for (const RouteRule& rr : routeRules) {
        const int e = cut[ix(rr.from)];
        r.route[ix(rr.group)][ix(e)] = static_cast<std::int8_t>(cut[ix(rr.to)]);
        r.nextgroup[ix(rr.group)][ix(e)] = static_cast<std::int8_t>(rr.next);
    }
    ConwayTrace tr;
    if (!conwayWalk(v, cr1, r, tr.order, tr.group))
        return false;

    Row inv{};
    for (int k = 1; k <= v.np; ++k)
        inv[ix(tr.order[ix(k)])] = static_cast<std::int8_t>(k);
    State& s = v.s;
    s.a1.fill(0);
    s.g1.fill(0);
    for (int k = 1; k <= v.np; ++k) {
        const int x = cell(tr.order[ix(k)]);
        const int gr = cell(tr.group[ix(x)]);
        const bool over = gr == 1 || gr == 4 || gr == 5;
        s.a1[ix(k)] = inv[ix(v.partner(x))];
        s.g1[ix(k)] = static_cast<std::int8_t>(over ? -v.level(x) : v.level(x));
    }
    if (traces) {
        tr.a = s.a1;
        tr.g = s.g1;
        traces->push_back(tr);
    }
    return s.handIn(procConway);
}

} // namespace

bool conwayprocess(State& s, int cr1, int cr2, std::vector<ConwayTrace>* traces) {
    MoveView v(s);
    int A[5], Bc[5];
    for (int k = 1; k <= 4; ++k) {
        A[k] = v.c3(cr1, k);
        Bc[k] = v.c3(cr2, k);
    }
    if (!v.allDifferent({A[1], A[2], A[3], A[4], Bc[1], Bc[2], Bc[3], Bc[4]}))
        return false;
    int B[5];
    for (int i = 1; i <= 4; ++i) {
        int count = 0;
        for (int j = 1; j <= 4; ++j) {
            if (v.adjacent(A[i], Bc[j])) {
                ++count;
                B[i] = Bc[j];
            }
        }
        if (count != 1)
            return false;
    }
    const auto& dop = v.t.dop;
    for (int o = 0; o < 8; ++o) {
        ConwayCase c{};
        for (int k = 0; k < 4; ++k) {
            c.A[k + 1] = A[orientations[o][k]];
            c.B[k + 1] = B[orientations[o][k]];
        }
        c.sigma = o < 4 ? 1 : -1;
        for (int s1 = 1; s1 <= v.nr; ++s1) {
            bool corner = false;
            for (int k = 1; k <= 4; ++k)
                corner = corner || s1 == A[k] || s1 == B[k];
            if (corner)
                continue;
            if (!v.adjacent(c.A[1], s1) || !v.adjacent(c.B[2], s1))
                continue;
            if (dop[ix(c.B[1])][ix(s1)] == 0 || dop[ix(c.A[2])][ix(s1)] == 0)
                continue;
            if (conwayCase(v, cr1, cr2, c, s1, traces))
                return true;
        }
    }
    return false;
}

bool conway(State& s, std::vector<ConwayTrace>* traces) {
    return s.incidence() && conwaypairs(s, traces);
}

bool conwaypairs(State& s, std::vector<ConwayTrace>* traces) {
    if (s.inc->necirc <= 6)
        return false;
    const Row& G = *s.g;
    const Row& ecirc = s.inc->ecirc;
    for (int cr1 = 1; cr1 <= s.n; cr1 += 2) {
        for (int cr2 = 1; cr2 <= s.n; cr2 += 2) {
            if (cr1 == cr2 || G[ix(cr1)] != G[ix(cr2)] || ecirc[ix(cr1)] == ecirc[ix(cr2)])
                continue;
            if (conwayprocess(s, cr1, cr2, traces))
                return true;
        }
    }
    return false;
}

bool conway(State& s) {
    return conway(s, nullptr);
}

bool plaitcheck(const State& s) {
    const Row& G = *s.g;
    const auto& reg = s.inc->reg;
    for (int k = 1; k <= s.np; ++k) {
        const int k1 = s.q(k + 1);
        if (G[ix(k)] != G[ix(k1)])
            continue;
        const int P1 = cell(reg.c3[ix(k)][3]), P2 = cell(reg.c3[ix(k)][4]);
        const bool same = reg.side[ix(k)] == reg.side[ix(k1)];
        const int Q1 = cell(reg.c3[ix(k1)][same ? 2 : 1]);
        const int Q2 = cell(reg.c3[ix(k1)][same ? 1 : 2]);
        if (reg.rm[ix(P1)][ix(Q2)] != 0 || reg.rm[ix(P2)][ix(Q1)] != 0)
            return true;
    }
    return false;
}

bool perko(State& s) {
    if (s.inc->necirc <= 5 || plaitcheck(s))
        return false;
    Row bridge{};
    bridgeMarks(s, bridge);
    const auto& c4 = s.inc->c4;
    for (int ej1 = 1; ej1 <= s.np - 3; ++ej1) {
        if (bridge[ix(ej1)] == 0)
            continue;
        for (int ej2 = ej1 + 3; ej2 <= s.np; ++ej2) {
            if (bridge[ix(ej1)] != -bridge[ix(ej2)] || c4[ix(ej1)][ix(ej2)] == 0)
                continue;
            if (transform(s, ej1, ej2))
                return true;
        }
    }
    return false;
}

namespace {

// The first region bordering edge e and adjacent to region r; 0 when none.
int firstBesideAdjacent(const MoveView& v, int e, int r) {
    for (int k = 1; k <= v.nr; ++k)
        if (v.borders(e, k) && v.adjacent(k, r))
            return k;
    return 0;
}

} // namespace

bool transform(State& s, int ej1, int ej2) {
    MoveView v(s);
    const int sg = (v.partner(ej1) == ej2 || v.partner(ej1) == v.q(ej2 + 1)) ? 1 : -1;
    const int sg2 = (v.partner(ej2) == ej1 || v.partner(ej2) == v.q(ej1 + 1)) ? 1 : -1;
    const int f1 = v.q(ej1 + sg), f2 = v.q(ej2 + sg2);
    const int R8 = v.firstRegion(ej1, ej2);
    if (R8 == 0)
        return false;
    const int R18 = firstBesideAdjacent(v, f1, R8), R1c = firstBesideAdjacent(v, f2, R8);
    if (R18 == 0 || R1c == 0)
        return false;
    const int Rc = v.opp(R8, ej1), R14 = v.opp(R8, ej2);
    const int R10 = R14 != 0 ? v.opp(R14, v.q(ej1 - sg)) : 0;
    const int R20 = v.opp(R18, f1), R24 = v.opp(R1c, f2);
    if (Rc == 0 || R14 == 0 || R10 == 0 || R20 == 0 || R24 == 0)
        return false;
    if (R20 == R24 || R18 == R1c)
        return false;
    const int P = sg == 1 ? v.q(ej1 + 1) : ej1;
    const int Pb = sg == 1 ? ej1 : v.q(ej1 + 1);
    const int Pbb = sg2 == 1 ? v.q(ej2 + 1) : ej2;
    const int kP = v.kf(R20, P);
    if (kP == 0)
        return false;
    const int N1 = v.rm(R18, R8), N2 = v.rm(R1c, R8), N3 = v.rm(R20, Rc), N4 = v.rm(Rc, R10);
    const int N5 = v.rm(R10, R14), N6 = v.rm(R14, R24);
    if (N1 == 0 || N2 == 0 || N3 == 0 || N4 == 0 || N5 == 0 || N6 == 0)
        return false;
    const int lambda = v.level(P);
    Rebuild rb;
    for (int o = 1; o <= v.n; o += 2) {
        if (v.kf(R20, o) != -kP)
            continue;
        const int W = v.level(o) == lambda ? o : v.partner(o);
        const int Wp = v.partner(W);
        const int E30 = v.borders(W, R20) ? W : v.q(W - 1);
        const int E38 = v.borders(W, R20) ? v.q(W - 1) : W;
        const int E34 = v.borders(Wp, R20) ? Wp : v.q(Wp - 1);
        const int R28 = v.opp(R20, E30), R2c = v.opp(R20, E34);
        if (R28 == 0 || R2c == 0)
            continue;
        if (!v.adjacent(R28, R24) || !v.adjacent(R2c, R24) || v.opp(R2c, E38) == R24)
            continue;
        if (R28 == R18 || R28 == R1c || R2c == Rc || R2c == R14)
            continue;
        const int N7 = v.rm(R2c, R24);
        // Seven different points go; W stays and crosses the new point after N7.
        rb.clear();
        int deleted = 0;
        for (int p : {P, Pb, Pbb, v.partner(P), v.partner(Pb), v.partner(Pbb), Wp}) {
            if (!rb.del[ix(p)])
                ++deleted;
            rb.del[ix(p)] = true;
        }
        if (deleted != 7 || rb.del[ix(W)])
            continue;
        for (int e : {N1, N2, N3, N4, N5, N6, N7})
            rb.insertAfter(e);
        relabel(s, v.A, v.G, rb, s.a1, s.g1);
        // Turning over between the six marked edges.
        std::array<bool, rowLength> marked{};
        for (int e : {v.rm(R18, R20), N1, N2, v.rm(R1c, R24), E30, v.rm(R28, R24)})
            marked[ix(e)] = true;
        int value = 0;
        for (int i = 0; i < v.np; ++i) {
            const int x = v.q(ej1 + i);
            if (value == 1 && !rb.del[ix(x)] && !rb.del[ix(v.partner(x))]) {
                const auto nx = ix(rb.newnum[ix(x)]);
                s.g1[nx] = static_cast<std::int8_t>(-s.g1[nx]);
            }
            if (marked[ix(x)])
                value ^= 1;
        }
        setPair(s.a1, s.g1, rb.newPoint[0], rb.newPoint[1], lambda);
        setPair(s.a1, s.g1, rb.newPoint[2], rb.newPoint[3], lambda);
        setPair(s.a1, s.g1, rb.newPoint[4], rb.newPoint[5], lambda);
        setPair(s.a1, s.g1, rb.newnum[ix(W)], rb.newPoint[6], lambda);
        if (s.handIn(procTransform))
            return true;
    }
    return false;
}

} // namespace reducer::detail
