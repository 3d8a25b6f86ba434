// Crossing-reducing moves: nugatory crossings, bigons, the connected-sum test,
// and rerouting of two- and three-point passes; and the relabelling that every
// move of the reducer uses to rebuild a diagram.
//
// `reduce` applies the first move that applies, in this order, and reports
// whether it changed the diagram; it never raises the crossing count.
//   1 nugatory crossing: a chord (lo, hi) not interlaced with any other chord;
//     removing its two points removes a Reidemeister-I kink or splits off a
//     trivial summand.
//   2 bigon: points j, j+1 on one level whose partners are consecutive: a
//     Reidemeister-II bigon, both crossings go.
//   3 connected sum: a stretch of >= 6 points closed under partners whose
//     complement has >= 6 points ends the run with the two factors.
//   4 two-point pass: an over- or underpass p0, p1 whose regions at its two
//     ends are adjacent across an edge X is rerouted across X alone.
//   5 three-point pass: the same for three points, rerouted across two edges.
#include "reducer/state.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace reducer::detail {

// An insertion after a deleted point is kept: the new point goes where the
// deleted point was, on the edge that joins the edges into and out of it.
// Numbering new points after surviving points only would lose it, and the
// pair the move sets would name a missing point (the Perko move names edges
// starting at its own deleted points).
void relabel(State& s, const Row& A, const Row& G, Rebuild& r, Row& A1, Row& G1) {
    const int oldNp = s.np;
    int c = 0;
    int removed = 0;
    for (int x = 1; x <= oldNp; ++x) {
        if (r.del[x]) {
            --c;
            ++removed;
            r.newnum[x] = 0;
        } else {
            r.newnum[x] = x + c;
        }
        for (int k = 0; k < r.nins; ++k) {
            if (r.insAt[k] == x) {
                r.newPoint[k] = x + c + 1;
                ++c;
            }
        }
    }
    const int newNp = oldNp - removed + r.nins;
    if (newNp != oldNp)
        s.setmod(newNp / 2);
    A1.fill(0);
    G1.fill(0);
    for (int x = 1; x <= oldNp; ++x) {
        if (r.del[x] || r.del[A[x]])
            continue;
        A1[r.newnum[x]] = static_cast<std::int8_t>(r.newnum[A[x]]);
        G1[r.newnum[x]] = G[x];
    }
}

namespace {

void pair(Row& A1, Row& G1, int x, int y, int levelX) {
    A1[x] = static_cast<std::int8_t>(y);
    A1[y] = static_cast<std::int8_t>(x);
    G1[x] = static_cast<std::int8_t>(levelX);
    G1[y] = static_cast<std::int8_t>(-levelX);
}

void appendf(std::string& out, const char* format, int value) {
    char buf[32];
    const int len = std::snprintf(buf, sizeof buf, format, value);
    out.append(buf, static_cast<std::size_t>(len));
}

} // namespace

bool State::nugtest(const Row& A, int x) const {
    const int lo = std::min(x, static_cast<int>(A[x]));
    const int hi = std::max(x, static_cast<int>(A[x]));
    for (int y = lo + 1; y < hi; ++y) {
        if (A[y] < lo || A[y] > hi)
            return false;
    }
    return true;
}

// A stretch st..e of at least 6 points, leaving at least 6 outside, whose
// points all have their partners inside splits the diagram into two factors
// of at least 3 crossings each.  The running minimum and maximum partner make
// each start point one linear scan.
//
// A factor may itself be a diagram of the unknot (a non-alternating tangle of
// a few crossings): reporting such a split as a connected sum would call a
// prime knot composite.  So each factor is reduced on its own first; when one
// of them is the unknot the diagram is replaced by the other factor (fewer
// crossings, return true), and only two knotted factors end the run.
bool State::primetest(Row& A, Row& G) {
    for (int st = 1; st <= np - 5; ++st) {
        int lo = np + 1;
        int hi = 0;
        for (int x = st; x < st + 5; ++x) {
            lo = std::min(lo, static_cast<int>(A[x]));
            hi = std::max(hi, static_cast<int>(A[x]));
        }
        const int last = std::min(np, np + st - 7);
        for (int e = st + 5; e <= last; ++e) {
            lo = std::min(lo, static_cast<int>(A[e]));
            hi = std::max(hi, static_cast<int>(A[e]));
            if (lo < st || hi > e)
                continue;
            // Factor 1: st..e as 1..b; factor 2: e+1..st-1 (cyclically) as 1..np-b.
            const int b = e - st + 1;
            EndOfRun end;
            Outcome& out = end.outcome;
            out.kind = OutcomeKind::ConnectedSum;
            out.factor1.crossings = b / 2;
            out.factor2.crossings = (np - b) / 2;
            const int l1 = G[st];
            for (int i = 1; i < b; i += 2) {
                const int x = st + i - 1;
                out.factor1.entries.push_back((A[x] - st + 1) * G[x] * l1);
            }
            const int l2 = G[q(e + 1)];
            for (int i = 1; i < np - b; i += 2) {
                const int x = q(e + i);
                out.factor2.entries.push_back(q(A[x] - e) * G[x] * l2);
            }
            if (keepKnottedFactor(out.factor1, out.factor2, A, G))
                return true;
            appendf(out.resultText, "{%2d  1", out.factor1.crossings);
            for (int v : out.factor1.entries)
                appendf(out.resultText, "%4d", v);
            appendf(out.resultText, "} {%2d  1", out.factor2.crossings);
            for (int v : out.factor2.entries)
                appendf(out.resultText, "%4d", v);
            out.resultText += '}';
            throw end;
        }
    }
    return false;
}

namespace {

std::vector<std::int32_t> asList(const Code& c) {
    std::vector<std::int32_t> l{c.crossings, 0};
    l.insert(l.end(), c.entries.begin(), c.entries.end());
    return l;
}

} // namespace

// Runs the whole reducer on each factor.  When one factor is the unknot, A/G
// become the other factor in canonical form and the result is true.  Any
// other end of a factor's run (a broken diagram, an abort) ends this run too.
// The nested run sets up a state and lists of its own in the middle of this
// run, the one allocation after the start: only the class search can tell
// that a factor of three or more crossings is the unknot.
bool State::keepKnottedFactor(const Code& f1, const Code& f2, Row& A, Row& G) {
    const Code* fs[2] = {&f1, &f2};
    for (int k = 0; k < 2; ++k) {
        Outcome o = runReducer(asList(*fs[k]), opts);
        if (o.kind == OutcomeKind::Reduced || o.kind == OutcomeKind::ConnectedSum)
            continue;
        if (o.kind != OutcomeKind::Unknot)
            throw EndOfRun{std::move(o)};
        const Code& other = *fs[1 - k];
        setmod(other.crossings);
        redA.fill(0);
        redG.fill(0);
        for (int i = 1, j = 0; i < np; i += 2, ++j) {
            const int v = other.entries[static_cast<std::size_t>(j)];
            const int p = std::abs(v);
            redA[i] = static_cast<std::int8_t>(p);
            redA[p] = static_cast<std::int8_t>(i);
            redG[i] = static_cast<std::int8_t>(v > 0 ? 1 : -1);
            redG[p] = static_cast<std::int8_t>(v > 0 ? -1 : 1);
        }
        rectify(redA, redG, A, G);
        return true;
    }
    return false;
}

namespace {

// The pass moves need the corner tables of the diagram; a code whose
// orientation or tracing fails describes no planar diagram, and no move may
// run on its meaningless tables.
void regionsOrEnd(State& s, const Row& A) {
    if (orient(s, A, s.red.side) && traceRegions(s, A, s.red))
        return;
    EndOfRun end;
    end.outcome.kind = OutcomeKind::NoPlanarRealisation;
    end.outcome.message = noRealisationText;
    throw end;
}

bool allDifferent(std::initializer_list<int> regions, int nr) {
    std::array<bool, rowLength + 1> seen{};
    for (int r : regions) {
        if (r < 1 || r > nr || seen[static_cast<std::size_t>(r)])
            return false;
        seen[static_cast<std::size_t>(r)] = true;
    }
    return true;
}

} // namespace

// The move's rebuilt diagram redA/redG passes the consistency check with the
// move's procedure number and replaces A/G in canonical form.
bool State::finishReducingMove(int procedure, Row& A, Row& G) {
    bugtest(redA, redG, procedure);
    rectify(redA, redG, A, G);
    return true;
}

// 1. A nugatory crossing: its chord interlaces no other, so both of its points go.
bool State::removeNugatoryCrossing(Row& A, Row& G) {
    for (int x = 1; x <= np; ++x) {
        if (!nugtest(A, x))
            continue;
        Rebuild rb;
        rb.del[x] = rb.del[A[x]] = true;
        relabel(*this, A, G, rb, redA, redG);
        return finishReducingMove(1, A, G);
    }
    return false;
}

// 2. A bigon: points j, j+1 on one level whose partners are consecutive
// (cyclically: differ by 1 or by np - 1); all four points go.
bool State::removeBigon(Row& A, Row& G) {
    for (int j = 1; j <= np; ++j) {
        const int j1 = q(j + 1);
        const int d = std::abs(A[j1] - A[j]);
        if (G[j] != G[j1] || (d != 1 && d != n))
            continue;
        Rebuild rb;
        rb.del[j] = rb.del[j1] = rb.del[A[j]] = rb.del[A[j1]] = true;
        relabel(*this, A, G, rb, redA, redG);
        return finishReducingMove(2, A, G);
    }
    return false;
}

// 4. Two-point pass p0, p1 entering along edge k-1 and leaving along p1: when
// the regions beside its two ends meet across an edge X, the pass is rerouted
// across X alone (p1 and both partners go, one new crossing on X).
bool State::rerouteTwoPointPass(Row& A, Row& G) {
    const RegionTables& t = red;
    const Row& side = t.side;
    for (int k = 1; k <= np; ++k) {
        const int p0 = k;
        const int p1 = q(k + 1);
        if (G[p0] != G[p1])
            continue;
        for (int tt = -1; tt <= 1; tt += 2) {
            const int ein = q(k - 1);
            const int eout = p1;
            const int s0 = be(A[p0], tt);
            const int s0b = be(A[p0], -tt);
            const int u = side[p0] * tt * side[p1];
            const int s1 = be(A[p1], u);
            const int s1b = be(A[p1], -u);
            const int Ra = t.er[eout][s1b], Rb = t.er[ein][s0];
            const int Rc = t.er[eout][s1], Rd = t.er[ein][s0b];
            int X = t.rm[Ra][Rb];
            if (X == 0)
                X = t.rm[Rc][Rd];
            if (X == 0)
                continue;
            Rebuild rb;
            rb.del[p1] = rb.del[A[p0]] = rb.del[A[p1]] = true;
            rb.insertAfter(X);
            const int level = G[p0];
            relabel(*this, A, G, rb, redA, redG);
            pair(redA, redG, rb.newnum[p0], rb.newPoint[0], level);
            return finishReducingMove(3, A, G);
        }
    }
    return false;
}

// 5. Three-point pass p0, p1, p2: R1..R4 are the regions along one side of
// the pass, R5..R8 along the other; a region l adjacent to both end regions
// R5 and R4, all nine distinct, carries the pass across the edges X1 (to R5)
// and X2 (to R4): p2 and the three partners go, two new crossings.
bool State::rerouteThreePointPass(Row& A, Row& G) {
    const RegionTables& t = red;
    const Row& side = t.side;
    for (int k = 1; k <= np; ++k) {
        const int p0 = k;
        const int p1 = q(k + 1);
        const int p2 = q(k + 2);
        if (G[p0] != G[p1] || G[p1] != G[p2])
            continue;
        for (int tt = -1; tt <= 1; tt += 2) {
            const int ein = q(k - 1);
            const int eout = p2;
            const int s0 = be(A[p0], tt);
            const int s0b = be(A[p0], -tt);
            const int u1 = side[p0] * tt * side[p1];
            const int u2 = side[p0] * tt * side[p2];
            const int s1 = be(A[p1], u1), s1b = be(A[p1], -u1);
            const int s2 = be(A[p2], u2), s2b = be(A[p2], -u2);
            const int R1 = t.er[s0][ein], R2 = t.er[s0][s1], R3 = t.er[s1][s2], R4 = t.er[s2][eout];
            const int R5 = t.er[ein][s0b], R6 = t.er[s0b][s1b], R7 = t.er[s1b][s2b],
                      R8 = t.er[eout][s2b];
            if (R1 == R8 || R4 == R5)
                continue;
            for (int l = 1; l <= nr; ++l) {
                if (t.rm[R5][l] == 0 || t.rm[R4][l] == 0)
                    continue;
                if (!allDifferent({R1, R2, R3, R4, R5, R6, R7, R8, l}, nr))
                    continue;
                const int X1 = t.rm[R5][l];
                const int X2 = t.rm[R4][l];
                Rebuild rb;
                rb.del[p2] = rb.del[A[p0]] = rb.del[A[p1]] = rb.del[A[p2]] = true;
                rb.insertAfter(X1);
                rb.insertAfter(X2);
                const int level = G[p0];
                relabel(*this, A, G, rb, redA, redG);
                pair(redA, redG, rb.newnum[p0], rb.newPoint[0], level);
                pair(redA, redG, rb.newnum[p1], rb.newPoint[1], level);
                return finishReducingMove(4, A, G);
            }
        }
    }
    return false;
}

// The moves in the order of the file head; the first that applies ends the call.
bool State::reduce(Row& A, Row& G) {
    // 0. Every diagram of fewer than 3 crossings is the unknot.
    if (nc < 3) {
        EndOfRun end;
        end.outcome.kind = OutcomeKind::Unknot;
        end.outcome.resultText = "unknot\n";
        throw end;
    }
    if (removeNugatoryCrossing(A, G) || removeBigon(A, G))
        return true;
    // 3. Connected sum (or a trivial summand, which is dropped).
    if (primetest(A, G))
        return true;
    // The pass moves read the region tables of A, traced once here.
    regionsOrEnd(*this, A);
    return rerouteTwoPointPass(A, G) || rerouteThreePointPass(A, G);
}

} // namespace reducer::detail
