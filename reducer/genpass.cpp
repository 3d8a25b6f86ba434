// Generalised pass moves gp1..gp6 and their shared rebuilding `newtransform`.
//
// Each search names four kept points x1..x4 (the ends of two passes, or of a
// level change and its two neighbouring passes) and four target edges e1..e4
// around a ring of pairwise different regions; `newtransform` deletes the
// partners of x1..x4 and pairs each xi with a new point on ei.
#include "reducer/genpass.h"

#include "reducer/moveview.h"
#include "reducer/passmoves.h"

#include <bit>

namespace reducer::detail {

// Returns false without touching the scratch diagram when a target edge is 0, that is, when the
// caller's region lookup found no common edge. Otherwise it builds the result in s.a1/s.g1 from
// the current diagram and returns what handIn says. The searches stop on true and go on to the
// next candidate on false. No xi may be the partner of another xj, because the deletion loop would
// then remove a point that is meant to be kept.
bool newtransform(State& s, const GenPass& gp) {
    MoveView v(s);
    Rebuild rb;
    rb.clear();
    for (int i = 1; i <= 4; ++i) {
        if (gp.e[i] == 0)
            return false;
        rb.del[static_cast<std::size_t>(v.partner(gp.x[i]))] = true;
    }
    for (int i = 1; i <= 4; ++i)
        rb.insertAfter(gp.e[i]);
    // All deletions and insertions have to be recorded before this call, since the new numbers
    // depend on the whole set. The lambdas below read newnum and newPoint, so they are meaningful
    // only after it.
    relabel(s, v.A, v.G, rb, s.a1, s.g1);
    // The new points after edge e, in the order named, start after base(e):
    // the new number of e's start point (or of its place, when deleted).
    auto firstNew = [&](int e) {
        // Points are numbered from 1, so 0 can stand for "none found yet". When two of the four
        // target edges are the same edge, both insertions match e and the smaller new number wins,
        // whichever was inserted first.
        int f = 0;
        for (int k = 0; k < rb.nins; ++k)
            if (rb.insAt[static_cast<std::size_t>(k)] == e &&
                (f == 0 || rb.newPoint[static_cast<std::size_t>(k)] < f))
                f = rb.newPoint[static_cast<std::size_t>(k)];
        return f;
    };
    auto nn = [&](int x) { return rb.newnum[static_cast<std::size_t>(x)]; };
    // An offset of 1 means the first new point on the edge, which is right for an edge that
    // receives a single point. Only edges shared by two kept points need the choice made below.
    int off[5] = {0, 1, 1, 1, 1};
    // Two new points on one edge: the one with the right parity for each kept
    // point, so that every crossing joins an odd and an even point.
    auto byParity = [&](int i, int j) {
        // The sum is even exactly when xi and the first new point differ in parity. With xi
        // renumbered to 4 and the first new point 7, 4 + 7 - 1 = 10 is even, so xi takes 7 and xj
        // takes 8. With xi at 5 the sum is 11, so xi takes 8 and xj takes 7.
        const bool even = (nn(gp.x[i]) + firstNew(gp.e[i]) - 1) % 2 == 0;
        off[i] = even ? 1 : 2;
        off[j] = even ? 2 : 1;
    };
    // gp2 sends x2 and x4 to the same edge by construction (it sets e4 = e2), so no comparison of
    // edges is needed here.
    if (gp.gpnumber == 2)
        byParity(2, 4);
    // In gp6 the two free regions l1 and l2 may be one region. Then e1 and e4 fall together, and
    // so do e2 and e3, and each pair has to share out its two new points.
    if (gp.gpnumber == 6 && gp.e[1] == gp.e[4])
        byParity(1, 4);
    if (gp.gpnumber == 6 && gp.e[2] == gp.e[3])
        byParity(2, 3);
    // Each kept point keeps its old level and setPair gives its new partner the opposite one, so a
    // pass that ran over still runs over after the move.
    for (int i = 1; i <= 4; ++i)
        setPair(s.a1, s.g1, nn(gp.x[i]), firstNew(gp.e[i]) + off[i] - 1, v.level(gp.x[i]));
    return s.handIn(procNewtransform);
}

// Starts from an edge k whose ends differ in level and looks at the strands crossing it there. The
// partners x1 and x2 must each continue into a pass, to x4 and x3. Regions around these edges are
// then derived one from another, and two free regions l1 and l2 have to close the ring.
bool gp1(State& s) {
    MoveView v(s);
    GenPass gp;
    gp.gpnumber = 1;
    for (int k = 1; k <= v.np; ++k) {
        if (v.level(k) == v.level(v.q(k + 1)))
            continue;
        // j chooses the direction in which the two crossing strands are followed, and the side
        // signs turn it into steps along the numbering. With both signs 1 and j = 1, d1 = 1 and d2
        // = -1, so x1 = 9 and x2 = 14 give x4 = 10 and x3 = 13.
        for (int j = -1; j <= 1; j += 2) {
            const int x1 = v.partner(k), x2 = v.partner(v.q(k + 1));
            const int d1 = v.sd(x1) * j, d2 = -v.sd(x2) * j;
            const int x3 = v.q(x2 + d2), x4 = v.q(x1 + d1);
            // The edge from x1 to x4 and the edge from x2 to x3 must both lie inside passes. As
            // partners have opposite levels and k is a level change, these two passes are on
            // different levels.
            if (v.level(x1) != v.level(x4) || v.level(x2) != v.level(x3))
                continue;
            const int E10 = v.be(x2, d2), E14 = v.be(x1, d1), E28 = v.be(x3, d2),
                      E34 = v.be(x2, -d2);
            const int E2c = v.be(x4, d1), E1c = v.be(x1, -d1);
            // R is the anchor: the other fixed regions are reached from it by successive opp
            // lookups, so without a region beside both k and E10 there is nothing to derive.
            const int R = v.firstRegion(k, E10);
            if (R == 0)
                continue;
            const int R40 = v.opp(R, k), R44 = v.opp(R, E10), R48 = v.opp(R40, E14);
            // allDifferent would refuse either equality for every l1 and l2; testing here saves
            // both region loops.
            if (R == R48 || R40 == R44)
                continue;
            const int E18 = v.strand(x3, -v.sd(x2) * v.sd(x3)),
                      E30 = v.strand(x4, v.sd(x1) * v.sd(x4));
            const int R4c = v.opp(R, E18), R5c = v.opp(R4c, E28), R58 = v.opp(R40, E30),
                      R64 = v.opp(R58, E2c);
            const int R50 = v.opp(R, E1c), R54 = v.opp(R40, E34);
            // l1 has to touch R5c and R48, and l2 has to touch R64 and R44. These contacts supply
            // the target edges: x2 and x3 go to the two edges of l1, x1 and x4 to the two edges of
            // l2.
            for (int l1 = 1; l1 <= v.nr; ++l1) {
                if (!v.adjacent(l1, R5c) || !v.adjacent(l1, R48))
                    continue;
                for (int l2 = 1; l2 <= v.nr; ++l2) {
                    if (!v.adjacent(l2, R64) || !v.adjacent(l2, R44))
                        continue;
                    if (!v.allDifferent({R, R40, R44, R48, R4c, R50, R54, R58, R5c, l1, l2, R64}))
                        continue;
                    gp.x[1] = x1, gp.x[2] = x2, gp.x[3] = x3, gp.x[4] = x4;
                    gp.e[1] = v.rm(R44, l2), gp.e[2] = v.rm(R48, l1), gp.e[3] = v.rm(R5c, l1),
                    gp.e[4] = v.rm(R64, l2);
                    if (newtransform(s, gp))
                        return true;
                }
            }
        }
    }
    return false;
}

// Looks for two passes that can be moved towards a common edge e. The regions R14 and R18 on its
// two sides provide the crossings x2 and x4, and x1 and x3 are their neighbours within the passes.
bool gp2(State& s) {
    MoveView v(s);
    GenPass gp;
    gp.gpnumber = 2;
    for (int e = 1; e <= v.np; ++e) {
        const int e1 = v.q(e + 1);
        auto onEdge = [&](int x) { return x == e || x == e1; };
        // The two values of j exchange the roles of the regions beside e, so both assignments of
        // R14 and R18 are tried.
        for (int j = 1; j <= 2; ++j) {
            const int R14 = v.c3(e, j), R18 = v.c3(e, 3 - j);
            if (R14 == 0 || R18 == 0)
                continue;
            for (int x2 = 1; x2 <= v.np; ++x2) {
                // Neither x2 nor its partner, which the move deletes, may be an end of e, because
                // e is the edge the new points are to be placed on.
                if (v.kf(R14, x2) == 0 || onEdge(x2) || onEdge(v.partner(x2)))
                    continue;
                // sx points along the strand from x2 towards the edge that borders R14, so the
                // pass is sought the other way. If x2 = 5 and edge 5 borders R14, then sx = 1, x1
                // = 4 and the pass edge ej1 is edge 4.
                const int sx = v.borders(x2, R14) ? 1 : -1;
                if (v.level(x2) != v.level(v.q(x2 - sx)))
                    continue;
                for (int x4 = 1; x4 <= v.np; ++x4) {
                    if (v.kf(R18, x4) != -v.kf(R14, x2))
                        continue;
                    // x2 and x4 are joined to two successive new points on one edge, one odd and
                    // one even, so they must differ in parity: 3 and 8 can go together, 3 and 9
                    // cannot. They must not be partners either, as each would then cause the other
                    // to be deleted.
                    if ((x2 + x4) % 2 == 0 || v.partner(x4) == x2 || onEdge(x4) ||
                        onEdge(v.partner(x4)))
                        continue;
                    const int sy = v.borders(x4, R14) ? 1 : -1;
                    if (v.level(x4) != v.level(v.q(x4 - sy)))
                        continue;
                    const int x1 = v.q(x2 - sx), x3 = v.q(x4 - sy);
                    const int ej1 = v.be(x2, -sx), ej2 = v.be(x4, -sy);
                    const int R1c = v.opp(R14, v.be(x2, sx)), R20 = v.opp(R18, v.be(x4, sy));
                    const int R34 = v.cop(R14, x2), R2c = v.opp(R34, ej1), R24 = v.cop(R34, x1),
                              R3c = v.cop(R2c, x1);
                    const int R38 = v.cop(R18, x4), R30 = v.opp(R38, ej2), R28 = v.cop(R38, x3),
                              R40 = v.cop(R30, x3);
                    // These two contacts supply e1 and e3; the remaining target edge is the one
                    // between R14 and R18.
                    if (!v.adjacent(R20, R3c) || !v.adjacent(R1c, R40))
                        continue;
                    if (!v.allDifferent(
                            {R14, R18, R1c, R20, R24, R28, R2c, R30, R34, R38, R3c, R40}))
                        continue;
                    gp.x[1] = x1, gp.x[2] = x2, gp.x[3] = x3, gp.x[4] = x4;
                    gp.e[1] = v.rm(R20, R3c), gp.e[2] = v.rm(R14, R18), gp.e[3] = v.rm(R1c, R40),
                    gp.e[4] = gp.e[2];
                    if (newtransform(s, gp))
                        return true;
                }
            }
        }
    }
    return false;
}

// Combines every two pass edges ej1 and ej2 of different levels. The signs u and vv choose which
// end of each pass counts as first, and w chooses the side of the crossing strands, giving eight
// arrangements for each ordered pair.
bool gp3(State& s) {
    MoveView v(s);
    GenPass gp;
    gp.gpnumber = 3;
    auto inPass = [&](int e) { return v.level(e) == v.level(v.q(e + 1)); };
    // The first region beside pass edge ej and the strand edge crossing it at
    // its end eb[ej][-dir] (for ej1) or eb[ej][dir] (for ej2) on side
    // side*dir*w, for each dir and w: index (dir+1) + (w+1)/2.  Looked up
    // below instead of scanning the regions in the inner loops.
    auto slot = [](int dir, int w) {
        // Numbers the four sign pairs 0 to 3: (-1, -1) gives 0, (-1, 1) gives 1, (1, -1) gives 2
        // and (1, 1) gives 3.
        const int k = (dir + 1) + (w + 1) / 2;
        return static_cast<std::size_t>(k);
    };
    // Entries start at 0, which also stands for "no common region". Edges outside a pass keep 0,
    // and the main loops skip those edges before reading the tables.
    std::array<std::array<std::int16_t, 4>, rowLength> first1{}, first2{};
    for (int ej = 1; ej <= v.np; ++ej) {
        if (!inPass(ej))
            continue;
        for (int dir = -1; dir <= 1; dir += 2)
            for (int w = -1; w <= 1; w += 2) {
                // With dir = u, xa is the x1 of the main loop and its strand edge is E1c; with dir
                // = vv, xb is x4 and its strand edge is E14. The sign products here must stay in
                // step with those below, or the tables would describe other edges.
                const int xa = v.eb(ej, -dir), xb = v.eb(ej, dir);
                first1[static_cast<std::size_t>(ej)][slot(dir, w)] =
                    static_cast<std::int16_t>(v.firstRegion(ej, v.strand(xa, v.sd(xa) * dir * w)));
                first2[static_cast<std::size_t>(ej)][slot(dir, w)] =
                    static_cast<std::int16_t>(v.firstRegion(ej, v.strand(xb, v.sd(xb) * dir * w)));
            }
    }
    for (int ej1 = 1; ej1 <= v.np; ++ej1) {
        if (!inPass(ej1))
            continue;
        for (int ej2 = 1; ej2 <= v.np; ++ej2) {
            if (!inPass(ej2) || v.level(ej1) == v.level(ej2))
                continue;
            for (int u = -1; u <= 1; u += 2) {
                for (int vv = -1; vv <= 1; vv += 2) {
                    for (int w = -1; w <= 1; w += 2) {
                        const int x1 = v.eb(ej1, -u), x2 = v.eb(ej1, u), x3 = v.eb(ej2, -vv),
                                  x4 = v.eb(ej2, vv);
                        const int E20 = v.q(ej1 - u), Ec = v.q(ej1 + u), E10 = v.q(ej2 + vv),
                                  E24 = v.q(ej2 - vv);
                        const int E14 = v.strand(x4, v.sd(x4) * vv * w),
                                  E28 = v.strand(x3, v.sd(x3) * vv * w);
                        const int E18 = v.strand(x2, v.sd(x2) * u * w),
                                  E1c = v.strand(x1, v.sd(x1) * u * w);
                        // R2c lies beside ej1 and E1c, and R30 below lies beside ej2 and E14. All
                        // the other regions are derived from these two.
                        const int R2c =
                            static_cast<int>(first1[static_cast<std::size_t>(ej1)][slot(u, w)]);
                        if (R2c == 0)
                            continue;
                        const int Rr3 = v.opp(R2c, E1c);
                        const int R30 =
                            static_cast<int>(first2[static_cast<std::size_t>(ej2)][slot(vv, w)]);
                        // The adjacency tests are spread out so that a candidate is dropped as
                        // soon as its regions are known. Together they cover the four region pairs
                        // from which e1..e4 are read.
                        if (R30 == 0 || !v.adjacent(R30, Rr3))
                            continue;
                        const int Rr4 = v.opp(R30, E28);
                        if (!v.adjacent(Rr4, R2c))
                            continue;
                        const int R34 = v.opp(R2c, ej1), R38 = v.opp(R30, ej2),
                                  R3c = v.opp(R30, E14);
                        const int R4c = v.opp(R3c, E10), R40 = v.opp(Rr3, E20),
                                  R44 = v.opp(R2c, E18);
                        const int R50 = v.opp(R44, Ec), R48 = v.opp(Rr4, E24);
                        if (!v.adjacent(R34, R4c) || !v.adjacent(R38, R50))
                            continue;
                        if (!v.allDifferent(
                                {R2c, R30, Rr3, Rr4, R34, R38, R3c, R40, R44, R48, R4c, R50}))
                            continue;
                        gp.x[1] = x1, gp.x[2] = x2, gp.x[3] = x3, gp.x[4] = x4;
                        gp.e[1] = v.rm(R30, Rr3), gp.e[2] = v.rm(R38, R50),
                        gp.e[3] = v.rm(R2c, Rr4), gp.e[4] = v.rm(R34, R4c);
                        if (newtransform(s, gp))
                            return true;
                    }
                }
            }
        }
    }
    return false;
}

namespace {

// The configuration shared by gp4, gp5 and gp6: a pass edge m with its end
// points x1, x2 and a pass edge m' of the other level with x3, x4, and the
// edges around them.
struct TwoPasses {
    // E14 and E3c continue the strand of m beyond x1 and x2; E20 and E30 do so for mb beyond x3
    // and x4. Si and Sib are the two edges that meet at the partner of xi, one on each side of the
    // pass.
    int m, mb, x1, x2, x3, x4, E14, E3c, E20, E30, S1, S1b, S2, S2b, S3, S3b, S4, S4b;
};

// Calls f(config) for every configuration, in the order of m, m', a, b, c, d;
// stops when f returns true.  `firstHalf` judges the part set by m, a and b;
// where it fails, f is not called for any m', c, d.
template <class Pre, class F>
bool forTwoPasses(MoveView& v, bool needApart, Pre&& firstHalf, F&& f) {
    Row bridge{};
    bridgeMarks(v.s, bridge);
    auto mark = [&](int e) { return static_cast<int>(bridge[static_cast<std::size_t>(e)]); };
    TwoPasses c{};
    for (int m = 1; m <= v.np; ++m) {
        if (mark(m) == 0)
            continue;
        c.m = m;
        // The first half depends on m, a and b only: decided once per m.
        bool open[2][2]{};
        bool any = false;
        for (int a = -1; a <= 1; a += 2) {
            c.x1 = v.eb(m, a), c.x2 = v.eb(m, -a);
            c.E14 = v.be(c.x1, a), c.E3c = v.be(c.x2, -a);
            for (int b = -1; b <= 1; b += 2) {
                c.S1 = v.strand(c.x1, b), c.S1b = v.strand(c.x1, -b);
                // Compensates for the side signs so that S2 lies on the same side of the pass as
                // S1. With signs 1 at x1 and -1 at x2, b = 1 gives b2 = -1. The computation of d2
                // does the same for S3 and S4.
                const int b2 = v.sd(c.x1) * b * v.sd(c.x2);
                c.S2 = v.strand(c.x2, b2), c.S2b = v.strand(c.x2, -b2);
                open[(a + 1) / 2][(b + 1) / 2] = firstHalf(c);
                any = any || open[(a + 1) / 2][(b + 1) / 2];
            }
        }
        if (!any)
            continue;
        for (int mb = 1; mb <= v.np; ++mb) {
            // A mark is the level of a pass edge and 0 elsewhere. Since mark(m) is not 0 here,
            // this demands that mb is a pass edge of the opposite level. needApart further
            // excludes passes that have a region in common.
            if (mark(m) != -mark(mb) || (needApart && v.er(m, mb) != 0))
                continue;
            c.mb = mb;
            for (int a = -1; a <= 1; a += 2) {
                // The preliminary loop left the first half of c at a = b = 1, so it has to be set
                // again for the combination now being tried.
                c.x1 = v.eb(m, a), c.x2 = v.eb(m, -a);
                c.E14 = v.be(c.x1, a), c.E3c = v.be(c.x2, -a);
                for (int b = -1; b <= 1; b += 2) {
                    if (!open[(a + 1) / 2][(b + 1) / 2])
                        continue;
                    c.S1 = v.strand(c.x1, b), c.S1b = v.strand(c.x1, -b);
                    const int b2 = v.sd(c.x1) * b * v.sd(c.x2);
                    c.S2 = v.strand(c.x2, b2), c.S2b = v.strand(c.x2, -b2);
                    for (int cc = -1; cc <= 1; cc += 2) {
                        c.x3 = v.eb(mb, cc), c.x4 = v.eb(mb, -cc);
                        c.E20 = v.be(c.x3, cc), c.E30 = v.be(c.x4, -cc);
                        for (int d = -1; d <= 1; d += 2) {
                            c.S3 = v.strand(c.x3, d), c.S3b = v.strand(c.x3, -d);
                            const int d2 = v.sd(c.x3) * d * v.sd(c.x4);
                            c.S4 = v.strand(c.x4, d2), c.S4b = v.strand(c.x4, -d2);
                            if (f(c))
                                return true;
                        }
                    }
                }
            }
        }
    }
    return false;
}

// Walks once around `region` from edge `start`: from an edge to its end point
// in the walking direction, across to the partner, and on along the partner's
// outgoing edge when it borders the region, else backwards along its incoming
// edge.  The named edges and finally `start` are numbered 1, 2, ... in the
// order the walk first reaches them after leaving `start`; returns the
// number of named[which] (0 when the walk never reaches it).
int visitNumber(const MoveView& v, int region, int start, const int (&named)[3], int which) {
    int number[4] = {0, 0, 0, 0};
    const int edges[4] = {named[0], named[1], named[2], start};
    int counter = 0;
    int e = start;
    bool forward = true;
    // An edge can be walked in two directions, so 2 * np bounds the number of different states and
    // the loop ends even if the walk does not come back to start.
    for (int step = 0; step <= 2 * v.np; ++step) {
        // Going forward on edge 6 ends at point 7. If its partner is 12 and edge 12 borders the
        // region, the walk goes on forward along 12, otherwise backward along 11.
        const int p = v.partner(forward ? v.q(e + 1) : e);
        forward = v.borders(p, region);
        e = forward ? p : v.q(p - 1);
        // Only the first visit counts, since an edge may be met again later in the walk. start is
        // compared last and gets its number when the walk closes.
        for (int i = 0; i < 4; ++i)
            if (edges[i] == e && number[i] == 0)
                number[i] = ++counter;
        if (e == start)
            break;
    }
    return number[which];
}

void setPoints(GenPass& gp, const TwoPasses& c) {
    gp.x[1] = c.x1, gp.x[2] = c.x2, gp.x[3] = c.x3, gp.x[4] = c.x4;
}

} // namespace

// Here the twelve regions all follow from the two passes, so there is no free region to search
// for. R58 takes part in two target edges, receiving x2 on its border with R5c and x4 on its
// border with R68.
bool gp4(State& s) {
    MoveView v(s);
    GenPass gp;
    gp.gpnumber = 4;
    auto firstHalf = [&](const TwoPasses& c) {
        // Both inequalities concern regions that must differ in the full test as well. As they
        // depend on m, a and b alone, deciding them early saves the whole loop over mb.
        return v.er(c.E14, c.S1b) != v.er(c.S2b, c.E3c) && v.er(c.S1, c.E14) != v.er(c.S2, c.E3c);
    };
    return forTwoPasses(v, true, firstHalf, [&](const TwoPasses& c) {
        const int R48 = v.er(c.m, c.S1), R4c = v.er(c.S1, c.E14), R50 = v.er(c.E14, c.S1b);
        const int R68 = v.er(c.m, c.S1b), R6c = v.er(c.S2b, c.E3c), R5c = v.er(c.S2, c.E3c);
        if (R50 == R6c || R4c == R5c)
            return false;
        const int R40 = v.er(c.mb, c.S3b), R64 = v.er(c.S3, c.S4), R60 = v.er(c.E20, c.S3);
        const int R44 = v.er(c.S3b, c.E20), R58 = v.er(c.S4, c.E30), R54 = v.er(c.S4b, c.E30);
        // Each of these contacts is one of the target edges set below.
        if (!v.adjacent(R50, R54) || !v.adjacent(R58, R5c) || !v.adjacent(R44, R48) ||
            !v.adjacent(R58, R68))
            return false;
        if (!v.allDifferent({R40, R44, R48, R4c, R50, R54, R58, R5c, R60, R64, R68, R6c}))
            return false;
        setPoints(gp, c);
        gp.e[1] = v.rm(R50, R54), gp.e[2] = v.rm(R58, R5c), gp.e[3] = v.rm(R44, R48),
        gp.e[4] = v.rm(R58, R68);
        return newtransform(s, gp);
    });
}

// Eleven regions follow from the two passes and the twelfth, l, is searched for. It has to touch
// R44 and R54, and those two contacts are where x3 and x4 go.
bool gp5(State& s) {
    MoveView v(s);
    GenPass gp;
    gp.gpnumber = 5;
    auto firstHalf = [&](const TwoPasses& c) {
        return v.er(c.E14, c.S1b) != v.er(c.S2b, c.E3c) && v.er(c.E14, c.S1) != v.er(c.S2, c.E3c);
    };
    return forTwoPasses(v, true, firstHalf, [&](const TwoPasses& c) {
        const int R4c = v.er(c.E14, c.S1b), R50 = v.er(c.E14, c.S1), R54 = v.er(c.m, c.S1);
        const int R64 = v.er(c.m, c.S1b), R60 = v.er(c.S2, c.E3c), R6c = v.er(c.S2b, c.E3c);
        if (R4c == R6c || R50 == R60)
            return false;
        const int R44 = v.er(c.S3b, c.E20), R48 = v.er(c.mb, c.S3b), R58 = v.er(c.E20, c.S3);
        const int R5c = v.er(c.mb, c.S3), R68 = v.er(c.S4b, c.E30);
        // Only the contacts R48 with R4c and R5c with R60 become target edges. The others, and the
        // demand that R64 has a nonzero kf entry for x4, restrict the position of the passes to
        // each other.
        if (!v.adjacent(R48, R4c) || !v.adjacent(R5c, R60) || !v.adjacent(R5c, R64) ||
            !v.adjacent(R54, R60) || !v.adjacent(R64, R68) || v.kf(R64, c.x4) == 0)
            return false;
        for (int l = 1; l <= v.nr; ++l) {
            if (!v.adjacent(l, R44) || !v.adjacent(l, R54))
                continue;
            // allDifferent refuses these cases too; this is a cheaper test placed in front of it.
            if (l == R48 || l == R50 || l == R58 || l == R60 || l == R64)
                continue;
            if (!v.allDifferent({l, R44, R48, R4c, R50, R54, R58, R5c, R60, R64, R68, R6c}))
                continue;
            setPoints(gp, c);
            gp.e[1] = v.rm(R48, R4c), gp.e[2] = v.rm(R5c, R60), gp.e[3] = v.rm(l, R44),
            gp.e[4] = v.rm(l, R54);
            if (newtransform(s, gp))
                return true;
        }
        return false;
    });
}

// Unlike gp4 and gp5, this search admits passes with a common region and lets two pairs of regions
// coincide: R68 with R6c, and l1 with l2. It therefore counts distinct regions instead of calling
// allDifferent.
bool gp6(State& s) {
    MoveView v(s);
    GenPass gp;
    gp.gpnumber = 6;
    auto firstHalf = [&](const TwoPasses& c) {
        return v.er(c.E14, c.S1) != v.er(c.S2, c.E3c) && v.er(c.E14, c.S1b) != v.er(c.S2b, c.E3c);
    };
    return forTwoPasses(v, false, firstHalf, [&](const TwoPasses& c) {
        const int R48 = v.er(c.E14, c.S1b), R44 = v.er(c.E14, c.S1), R40 = v.er(c.m, c.S1);
        const int R68 = v.er(c.m, c.S1b), R54 = v.er(c.S2, c.E3c), R60 = v.er(c.S2b, c.E3c);
        if (R44 == R54 || R48 == R60)
            return false;
        const int R4c = v.er(c.E30, c.S4), R58 = v.er(c.mb, c.S4), R5c = v.er(c.E20, c.S3),
                  R6c = v.er(c.mb, c.S4b);
        if (R4c == R5c || R4c == 0 || R54 == 0)
            return false;
        // Here contact between regions is a reason to reject: the move is tried only where none of
        // these four pairs shares an edge.
        if (v.adjacent(R4c, R40) || v.adjacent(R54, R58) || v.adjacent(R48, R54) ||
            v.adjacent(R4c, R60))
            return false;
        if (v.kf(R60, c.x3) == 0 || v.kf(R48, c.x4) == 0 || v.rm(R60, R6c) != c.S3b)
            return false;
        // R4c must touch R48, because the walk around R4c below begins on their common edge.
        const int start = v.rm(R4c, R48);
        if (start == 0)
            return false;
        const int ten[10] = {R40, R44, R48, R4c, R54, R58, R5c, R60, R68, R6c};
        std::uint64_t marked = 0;
        for (int r : ten) {
            // Refuses lookups that found nothing, and keeps the shift within the 64 bits of the
            // mask, as nr is at most 51.
            if (r < 1 || r > v.nr)
                return false;
            marked |= std::uint64_t{1} << r;
        }
        auto isMarked = [&](int r) { return (marked >> r) & 1U; };
        const int eR58 = v.rm(R4c, R58);
        for (int l1 = 1; l1 <= v.nr; ++l1) {
            if (isMarked(l1) || !v.adjacent(l1, R4c) || !v.adjacent(l1, R54))
                continue;
            for (int l2 = 1; l2 <= v.nr; ++l2) {
                if (isMarked(l2) || !v.adjacent(l2, R4c) || !v.adjacent(l2, R54))
                    continue;
                if (l1 != l2) {
                    // Going around R4c from start, the edge of l1 must not be met between the
                    // edges of R58 and l2. Being second of three does not depend on the direction
                    // of the walk, so it does not matter which way visitNumber sets out.
                    if (visitNumber(v, R4c, start, {eR58, v.rm(R4c, l2), v.rm(R4c, l1)}, 2) == 2)
                        continue;
                }
                const std::uint64_t all =
                    marked | (std::uint64_t{1} << l1) | (std::uint64_t{1} << l2);
                // Twelve regions less the coincidences that are allowed. If R68 equals R6c while
                // l1 and l2 differ, 11 is expected: nine distinct fixed regions and two free ones.
                // A smaller count means that some other two regions are the same.
                const int want = 12 - (R68 == R6c ? 1 : 0) - (l1 == l2 ? 1 : 0);
                if (std::popcount(all) != want)
                    continue;
                setPoints(gp, c);
                // x1 and x4 move to edges of R4c, x2 and x3 to edges of R54. If l1 and l2 are the
                // same region, each of these pairs shares one edge and newtransform assigns the
                // new points by parity.
                gp.e[1] = v.rm(R4c, l2), gp.e[2] = v.rm(R54, l2), gp.e[3] = v.rm(l1, R54),
                gp.e[4] = v.rm(R4c, l1);
                if (newtransform(s, gp))
                    return true;
            }
        }
        return false;
    });
}

} // namespace reducer::detail
