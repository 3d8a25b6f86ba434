// Pass moves, the ten-crossing polyhedron move and the generalised flypes of
// the class search.
//
//   pass   (13) a two-point pass p0, p1 whose end regions Rc, Rd have a common
//               neighbour l is laid across l instead: it now crosses the two
//               edges between l and Rd, Rc.
//   pass3   (6) the same for a three-point pass laid across two regions l1, l2
//               next to its end region R1.
//   t3s     (5) on a diagram whose basic polyhedron has 10 crossings and four
//               adjacent pairs of 4-valent regions, four crossings around the
//               ring of those regions move to the opposite side of the ring.
//   gf1-gf3 (7-9) generalised flypes: the two crossings of a two-point pass go,
//               the two strands that crossed it cross each other instead, a
//               third crossing is split into two on an edge X, and the part of
//               the diagram between six cut edges is turned over (the levels
//               of its points change sign).
#include "reducer/passmoves.h"

#include "reducer/moveview.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace reducer::detail {

namespace {

// Rebuilds the current diagram into s.a1/s.g1 with the deletions and
// insertions of `rb`.
void rebuild(MoveView& v, Rebuild& rb) {
    relabel(v.s, v.A, v.G, rb, v.s.a1, v.s.g1);
}

// Turning over: walks the old points from `start` once around; every point
// takes the current sign, and the sign changes after each point that starts
// one of the cut edges.  Surviving points of surviving crossings other than
// those of the move's new pairs get their level times their sign.
void turnOver(MoveView& v, const Rebuild& rb, int start, const int (&cuts)[6],
              const std::array<bool, rowLength>& fixed) {
    Row& G1 = v.s.g1;
    int sign = 1;
    for (int i = 0; i < v.np; ++i) {
        const int x = v.q(start + i);
        if (!rb.del[static_cast<std::size_t>(x)] &&
            !rb.del[static_cast<std::size_t>(v.partner(x))] &&
            !fixed[static_cast<std::size_t>(x)]) {
            const auto nx = static_cast<std::size_t>(rb.newnum[static_cast<std::size_t>(x)]);
            G1[nx] = static_cast<std::int8_t>(G1[nx] * sign);
        }
        for (int c : cuts)
            if (c == x)
                sign = -sign;
    }
}

// One pair of a generalised flype's result: old point x with old point y, or
// with the first (y = newFirst) or second (y = newSecond) of the two new
// points after X; x gets `level`, its partner the opposite.
constexpr int newFirst = -1, newSecond = -2;
struct FlypePair {
    int x, y, level;
};

// The rebuilding shared by the generalised flypes: P and Q go, two new points
// follow X (offsets 1, 2 in that order when sgn = 1, else 2, 1), the pairs are
// set, the stretches between the cut edges are turned over (walking from
// `start`), and the result is handed in.
bool handInFlype(MoveView& v, int P, int Q, int X, int sgn, std::initializer_list<FlypePair> pairs,
                 int start, const int (&cuts)[6], int procedure) {
    State& s = v.s;
    Rebuild rb;
    rb.clear();
    rb.del[static_cast<std::size_t>(P)] = rb.del[static_cast<std::size_t>(Q)] = true;
    rb.insertAfter(X);
    rb.insertAfter(X);
    rebuild(v, rb);
    const int off1 = sgn == 1 ? rb.newPoint[0] : rb.newPoint[1];
    const int off2 = sgn == 1 ? rb.newPoint[1] : rb.newPoint[0];
    std::array<bool, rowLength> fixed{};
    for (const FlypePair& pr : pairs) {
        const int y = pr.y == newFirst    ? off1
                      : pr.y == newSecond ? off2
                                          : rb.newnum[static_cast<std::size_t>(pr.y)];
        setPair(s.a1, s.g1, rb.newnum[static_cast<std::size_t>(pr.x)], y, pr.level);
        fixed[static_cast<std::size_t>(pr.x)] = true;
        if (pr.y > 0)
            fixed[static_cast<std::size_t>(pr.y)] = true;
    }
    turnOver(v, rb, start, cuts, fixed);
    return s.handIn(procedure);
}

} // namespace

void bridgeMarks(const State& s, Row& bridge) {
    const Row& G = *s.g;
    bridge.fill(0);
    for (int e = 1; e <= s.np; ++e) {
        const int e1 = s.q(e + 1);
        const std::int8_t level = G[static_cast<std::size_t>(e)];
        bridge[static_cast<std::size_t>(e)] =
            level == G[static_cast<std::size_t>(e1)] ? level : std::int8_t{0};
    }
}

bool pass(State& s) {
    MoveView v(s);
    Rebuild rb;
    for (int k = 1; k <= v.np; ++k) {
        const int p0 = k, p1 = v.q(k + 1);
        if (v.level(p0) != v.level(p1))
            continue;
        for (int t = -1; t <= 1; t += 2) {
            const int ein = v.be(p0, -1), eout = v.be(p1, 1);
            const int s0 = v.strand(p0, t), s0b = v.strand(p0, -t);
            const int u = v.sd(p0) * t * v.sd(p1);
            const int s1 = v.strand(p1, u), s1b = v.strand(p1, -u);
            const int Ra = v.er(k, s1b), Rb = v.er(eout, s1b), Rc = v.er(eout, s1);
            const int Rd = v.er(ein, s0), Re = v.er(ein, s0b), Rf = v.er(k, s0);
            if (Ra == Rc || Ra == Rd)
                continue;
            for (int l = 1; l <= v.nr; ++l) {
                if (l == Rb || l == Re || l == Rf)
                    continue;
                const int X1 = v.rm(l, Rd), X2 = v.rm(l, Rc);
                if (X1 == 0 || X2 == 0)
                    continue;
                rb.clear();
                rb.del[static_cast<std::size_t>(v.partner(p0))] =
                    rb.del[static_cast<std::size_t>(v.partner(p1))] = true;
                rb.insertAfter(X1);
                rb.insertAfter(X2);
                rebuild(v, rb);
                const int lev = v.level(p0);
                setPair(s.a1, s.g1, rb.newnum[static_cast<std::size_t>(p0)], rb.newPoint[0], lev);
                setPair(s.a1, s.g1, rb.newnum[static_cast<std::size_t>(p1)], rb.newPoint[1],
                        v.level(p1));
                if (s.handIn(procPass))
                    return true;
            }
        }
    }
    return false;
}

bool pass3(State& s) {
    MoveView v(s);
    Rebuild rb;
    for (int k = 1; k <= v.np; ++k) {
        const int p0 = k, p1 = v.q(k + 1), p2 = v.q(k + 2);
        if (v.level(p0) != v.level(p1) || v.level(p1) != v.level(p2))
            continue;
        for (int t = -1; t <= 1; t += 2) {
            const int ein = v.q(k - 1), eout = p2;
            const int s0 = v.strand(p0, t), s0b = v.strand(p0, -t);
            const int u1 = v.sd(p0) * t * v.sd(p1), u2 = v.sd(p0) * t * v.sd(p2);
            const int s1 = v.strand(p1, u1), s1b = v.strand(p1, -u1);
            const int s2 = v.strand(p2, u2), s2b = v.strand(p2, -u2);
            const int R1 = v.er(s0, ein), R2 = v.er(s0, s1), R3 = v.er(s1, s2), R4 = v.er(s2, eout);
            const int R5 = v.er(ein, s0b), R6 = v.er(s0b, s1b), R7 = v.er(s1b, s2b),
                      R8 = v.er(eout, s2b);
            // A pass whose end regions coincide or share a neighbour ends the
            // whole scan.
            if (R1 == R8 || R4 == R5)
                return false;
            for (int l = 1; l <= v.nr; ++l) {
                if ((v.adjacent(l, R1) && v.adjacent(l, R8)) ||
                    (v.adjacent(l, R4) && v.adjacent(l, R5)))
                    return false;
            }
            for (int l1 = 1; l1 <= v.nr; ++l1) {
                const int X1 = v.rm(R1, l1);
                if (X1 == 0)
                    continue;
                for (int l2 = 1; l2 <= v.nr; ++l2) {
                    const int X2 = v.rm(l1, l2), X3 = v.rm(l2, R4);
                    if (X2 == 0 || X3 == 0)
                        continue;
                    if (!v.allDifferent({R1, R2, R3, R4, R5, R6, R7, R8, l1, l2}))
                        continue;
                    rb.clear();
                    for (int p : {p0, p1, p2})
                        rb.del[static_cast<std::size_t>(v.partner(p))] = true;
                    rb.insertAfter(X1);
                    rb.insertAfter(X2);
                    rb.insertAfter(X3);
                    rebuild(v, rb);
                    const int lev = v.level(p0);
                    setPair(s.a1, s.g1, rb.newnum[static_cast<std::size_t>(p0)], rb.newPoint[0],
                            lev);
                    setPair(s.a1, s.g1, rb.newnum[static_cast<std::size_t>(p1)], rb.newPoint[1],
                            lev);
                    setPair(s.a1, s.g1, rb.newnum[static_cast<std::size_t>(p2)], rb.newPoint[2],
                            lev);
                    if (s.handIn(procPass3))
                        return true;
                }
            }
        }
    }
    return false;
}

int algtest(const State& s, Row& regvalence) {
    const auto& c2 = s.inc->reg.c2;
    const int nr = s.nr, np = s.np;
    std::array<bool, rowLength> removed{}, dead{};
    int nremoved = 0;
    auto live = [&](int r) {
        int c = 0;
        for (int e = 1; e <= np; ++e)
            if (c2[static_cast<std::size_t>(r)][static_cast<std::size_t>(e)] &&
                !dead[static_cast<std::size_t>(e)])
                ++c;
        return c;
    };
    for (bool changed = true; changed;) {
        changed = false;
        for (int r = 1; r <= nr; ++r) {
            if (removed[static_cast<std::size_t>(r)] || live(r) >= 3)
                continue;
            removed[static_cast<std::size_t>(r)] = true;
            ++nremoved;
            changed = true;
            for (int e = 1; e <= np; ++e)
                if (c2[static_cast<std::size_t>(r)][static_cast<std::size_t>(e)])
                    dead[static_cast<std::size_t>(e)] = true;
        }
    }
    if (nremoved == nr)
        return 1;
    regvalence.fill(0);
    for (int r = 1; r <= nr; ++r)
        regvalence[static_cast<std::size_t>(r)] = static_cast<std::int8_t>(live(r));
    return nr - nremoved - 2;
}

bool t3s(State& s) {
    MoveView v(s);
    Row val{};
    if (algtest(s, val) != 10)
        return false;
    const int nr = v.nr;
    auto valence = [&](int r) { return static_cast<int>(val[static_cast<std::size_t>(r)]); };
    int pairs = 0;
    for (int r = 1; r <= nr; ++r)
        for (int r2 = r + 1; r2 <= nr; ++r2)
            if (valence(r) == 4 && valence(r2) == 4 && v.adjacent(r, r2))
                ++pairs;
    if (pairs != 4)
        return false;
    // The ring of 4-valent regions K1..K4 and the 3-valent regions T1..T4
    // (one side of the ring) and U1..U4 (the other side).
    auto first = [&](int from, int wanted, auto&& ok) {
        for (int r = from; r <= nr; ++r)
            if (valence(r) == wanted && ok(r))
                return r;
        return 0;
    };
    const int K1 = first(1, 4, [](int) { return true; });
    if (K1 == 0)
        return false;
    const int K2 = first(K1 + 1, 4, [&](int r) { return v.adjacent(r, K1); });
    if (K2 == 0)
        return false;
    const int K3 = first(K1 + 1, 4, [&](int r) { return v.adjacent(r, K2); });
    const int K4 = first(K1 + 1, 4, [&](int r) { return v.adjacent(r, K1) && r != K2; });
    if (K3 == 0 || K4 == 0)
        return false;
    const int T1 = first(1, 3, [&](int r) { return v.adjacent(r, K1); });
    const int T2 = first(1, 3, [&](int r) { return v.adjacent(r, K2) && v.adjacent(r, T1); });
    const int T3 = first(1, 3, [&](int r) { return v.adjacent(r, K3) && v.adjacent(r, T2); });
    const int T4 = first(1, 3, [&](int r) { return v.adjacent(r, K4) && v.adjacent(r, T3); });
    const int U1 = first(1, 3, [&](int r) { return v.adjacent(r, K1) && r != T1; });
    const int U2 = first(1, 3, [&](int r) { return v.adjacent(r, K2) && r != T2; });
    const int U3 = first(1, 3, [&](int r) { return v.adjacent(r, K3) && r != T3; });
    const int U4 = first(1, 3, [&](int r) { return v.adjacent(r, K4) && r != T4; });
    if (T1 == 0 || T2 == 0 || T3 == 0 || T4 == 0 || U1 == 0 || U2 == 0 || U3 == 0 || U4 == 0)
        return false;
    const int E1 = v.rm(T1, K1), E2 = v.rm(T2, K2), E3 = v.rm(T3, K3), E4 = v.rm(T4, K4);
    const int F1 = v.rm(U1, K1), F2 = v.rm(U2, K2), F3 = v.rm(U3, K3), F4 = v.rm(U4, K4);
    auto cm = [&](int e1, int e2) {
        return static_cast<int>(s.cm[static_cast<std::size_t>(e1)][static_cast<std::size_t>(e2)]);
    };
    const int P1 = cm(E1, E2), P2 = cm(E2, E3), P3 = cm(E3, E4), P4 = cm(E4, E1);
    const int Q1 = cm(F1, F2), Q2 = cm(F2, F3), Q3 = cm(F3, F4), Q4 = cm(F4, F1);
    int pts[4], edges[4];
    bool chosen = false;
    if (P2 && P4 && Q1 && Q3 && v.kf(K2, P2) != v.kf(K2, Q1) && v.kf(K2, P2) == v.kf(K4, P4) &&
        v.kf(K4, P4) != v.kf(K4, Q3)) {
        const int p[4] = {P2, P4, Q1, Q3},
                  e[4] = {v.rm(U2, U3), v.rm(U1, U4), v.rm(T1, T2), v.rm(T3, T4)};
        std::copy(std::begin(p), std::end(p), pts);
        std::copy(std::begin(e), std::end(e), edges);
        chosen = true;
    } else if (P1 && P3 && Q2 && Q4 && v.kf(K2, P1) != v.kf(K2, Q2) &&
               v.kf(K2, P1) == v.kf(K4, P3) && v.kf(K4, P3) != v.kf(K4, Q4)) {
        const int p[4] = {P1, P3, Q2, Q4},
                  e[4] = {v.rm(U1, U2), v.rm(U3, U4), v.rm(T2, T3), v.rm(T4, T1)};
        std::copy(std::begin(p), std::end(p), pts);
        std::copy(std::begin(e), std::end(e), edges);
        chosen = true;
    }
    if (!chosen)
        return false;
    Rebuild rb;
    rb.clear();
    for (int i = 0; i < 4; ++i) {
        if (edges[i] == 0)
            return false;
        rb.del[static_cast<std::size_t>(v.partner(pts[i]))] = true;
    }
    for (const int e : edges)
        rb.insertAfter(e);
    rebuild(v, rb);
    for (int i = 0; i < 4; ++i)
        setPair(s.a1, s.g1, rb.newnum[static_cast<std::size_t>(pts[i])],
                rb.newPoint[static_cast<std::size_t>(i)], v.level(pts[i]));
    return s.handIn(procT3s);
}

namespace {

// gf1 and gf2 differ in the roles of the pass ends, the regions read around
// them, the pairing of the split crossing and the cut edges.
bool generalisedFlype(State& s, bool second) {
    MoveView v(s);
    for (int k = 1; k <= v.np; ++k) {
        if (v.level(k) != v.level(v.q(k + 1)))
            continue;
        for (int t1 = -1; t1 <= 1; t1 += 2) {
            for (int t2 = -1; t2 <= 1; t2 += 2) {
                const int P = second ? v.eb(k, t1) : v.eb(k, -t1);
                const int Q = second ? v.eb(k, -t1) : v.eb(k, t1);
                const int eQ = second ? v.be(Q, -t1) : v.be(Q, t1);
                const int eP = second ? v.be(P, t1) : v.be(P, -t1);
                const int sP = v.strand(P, t2), sPb = v.strand(P, -t2);
                const int t3 = v.sd(P) * t2 * v.sd(Q);
                const int sQ = v.strand(Q, t3), sQb = v.strand(Q, -t3);
                int RA, RB, RC, RD, RE, RF;
                if (!second) {
                    RA = v.er(sP, eP), RB = v.er(eP, sPb), RC = v.er(sPb, sQb);
                    RD = v.er(sQb, eQ), RE = v.er(sP, sQ), RF = v.er(eQ, sQ);
                    if (RA == RF || RB == RD)
                        continue;
                } else {
                    RA = v.er(sPb, eP), RB = v.er(sPb, sQb), RC = v.er(sQb, eQ);
                    RD = v.er(eQ, sQ), RE = v.er(eP, sP), RF = v.er(sP, sQ);
                }
                if (RA == 0)
                    continue;
                const int kP = v.kf(RA, P);
                for (int h = 1; h <= v.np; ++h) {
                    if (v.kf(RA, h) != -kP || v.level(h) != v.level(P))
                        continue;
                    const int RH = v.cop(RA, h);
                    const int X = v.rm(RH, RD);
                    if (X == 0 || RH == RC)
                        continue;
                    const int hb = v.partner(h);
                    int z1, z2, s1, w1, w2, s2;
                    if (v.borders(h, RA)) {
                        z1 = h, z2 = v.q(h - 1), s1 = second ? 1 : -1;
                    } else {
                        z1 = v.q(h - 1), z2 = h, s1 = second ? -1 : 1;
                    }
                    if (v.borders(hb, RH)) {
                        w1 = hb, w2 = v.q(hb - 1), s2 = second ? 1 : -1;
                    } else {
                        w1 = v.q(hb - 1), w2 = hb, s2 = second ? -1 : 1;
                    }
                    const int RG = second ? v.er(z2, w2) : v.er(w1, z1);
                    const int RI = second ? v.er(w1, z1) : v.er(z2, w2);
                    const int sgn = -(t1 + t2 + t3 + s2 + s1);
                    if (!v.allDifferent({RA, RB, RC, RD, RH, RG, RE, RF, RI}))
                        continue;
                    const int pP = v.partner(P), pQ = v.partner(Q);
                    if (!second) {
                        const int lam = v.level(P);
                        const int cuts[6] = {eQ, z2, w2, X, sP, sQ};
                        if (handInFlype(
                                v, P, Q, X, sgn,
                                {{pP, pQ, -lam}, {h, newSecond, -lam}, {hb, newFirst, -lam}}, k,
                                cuts, procGf1))
                            return true;
                    } else {
                        const int cuts[6] = {eP, sP, sQ, X, w1, z1};
                        if (handInFlype(v, P, Q, X, sgn,
                                        {{pP, pQ, v.level(Q)},
                                         {h, newFirst, v.level(h)},
                                         {hb, newSecond, v.level(h)}},
                                        k, cuts, procGf2))
                            return true;
                    }
                }
            }
        }
    }
    return false;
}

} // namespace

bool gf1(State& s) {
    return generalisedFlype(s, false);
}
bool gf2(State& s) {
    return generalisedFlype(s, true);
}

bool gf3(State& s) {
    MoveView v(s);
    Row bridge{};
    bridgeMarks(s, bridge);
    auto mark = [&](int e) { return static_cast<int>(bridge[static_cast<std::size_t>(e)]); };
    for (int e1 = 1; e1 <= v.np - 3; ++e1) {
        if (mark(e1) == 0)
            continue;
        for (int e2 = e1 + 3; e2 <= v.np; ++e2) {
            if (mark(e1) != -mark(e2) || v.c4(e1, e2) == 0)
                continue;
            const int R = v.er(e1, e2);
            if (R == 0)
                continue;
            const int Ra = v.opp(R, e1), Rb = v.opp(R, e2);
            const int s1 = (v.partner(e1) == e2 || v.partner(e1) == v.q(e2 + 1)) ? 1 : -1;
            const int s2 = (v.partner(e2) == e1 || v.partner(e2) == v.q(e1 + 1)) ? 1 : -1;
            const int P = v.eb(e1, -s1), Q = v.eb(e1, s1);
            const int T = v.partner(v.eb(e2, s2));
            const int t3 = v.sd(P) * s2 * v.sd(Q);
            const int t4 = v.sd(P) * s1 * v.sd(T);
            const int U = v.partner(v.q(T - t4));
            const int t5 = -s2 * v.sd(T) * v.sd(U);
            const int sgn = -(s1 + s2 + t3 + t4 + t5);
            if (v.level(T) != v.level(P) || v.level(U) != v.level(P))
                continue;
            const int R40 = v.cop(R, P), R60 = v.cop(R, T), R64 = v.cop(Rb, T), R48 = v.cop(R, Q);
            const int R5c = v.cop(Ra, Q), R4c = v.cop(Rb, U), R50 = v.cop(R60, U);
            const int X = v.rm(R48, R4c);
            if (X == 0)
                continue;
            if (!v.allDifferent({R40, Ra, R48, R4c, R50, Rb, R, R5c, R60, R64}))
                continue;
            const int cuts[6] = {v.rm(R, R64),   v.rm(R, R5c),  v.rm(R48, R5c), X,
                                 v.rm(R4c, R60), v.rm(R60, R64)};
            const int pP = v.partner(P), pQ = v.partner(Q), pT = v.partner(T), pU = v.partner(U);
            const int lU = v.level(U);
            if (handInFlype(v, P, Q, X, sgn,
                            {{pP, pQ, -v.level(Q)},
                             {T, pT, -v.level(T)},
                             {U, newSecond, -lU},
                             {pU, newFirst, -lU}},
                            e1, cuts, procGf3))
                return true;
        }
    }
    return false;
}

} // namespace reducer::detail
