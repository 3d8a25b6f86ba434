// Conway-sphere and Perko moves: what they build on diagrams where they apply
// (consistent, same crossings, same knot type by the Jones polynomial), the
// conditions that keep them off (necirc, plaitcheck), and the reducer's answer
// on census knots before and after one of these moves.
#include "reducer/conway.h"
#include "reducer/flype.h"
#include "reducer/tests/movetest_util.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace movetest;
namespace rd = reducer::detail;

const CensusRow& censusRow(const std::string& name) {
    for (const CensusRow& r : census())
        if (r.name.find("(DT: " + name + ")") != std::string::npos)
            return r;
    throw std::runtime_error("no census row " + name);
}

// Everything handed in: consistent (no report), opposite levels at every
// crossing, the crossing count and the knot type of the input.  A result
// that reduced replaced the representative (every row comes after the one
// runMove installs, so nothing else can) and keeps the knot type.
void expectSound(const MoveResult& res, int crossings, const std::string& jones) {
    ASSERT_FALSE(res.failed) << res.failure;
    EXPECT_TRUE(res.levelsOpposite);
    if (res.replaced) {
        EXPECT_LT(res.newRep.crossings, crossings);
        EXPECT_TRUE(sameKnot(res.newRep, jones)) << listText(asList(res.newRep));
    }
    for (const reducer::Code& c : res.handedIn) {
        EXPECT_EQ(c.crossings, crossings);
        EXPECT_TRUE(sameKnot(c, jones)) << listText(asList(c));
    }
}

// Filled by the move wrappers below (a move is a plain function pointer).
std::vector<rd::ConwayTrace> traces;
int fakeNecirc = 0; // 0: keep the computed value

bool conwayTraced(rd::State& s) {
    if (!s.incidence())
        return false;
    if (fakeNecirc != 0)
        s.inc->necirc = fakeNecirc;
    return rd::conwaypairs(s, &traces);
}

bool perkoWith(rd::State& s) {
    if (fakeNecirc != 0)
        s.inc->necirc = fakeNecirc;
    return rd::perko(s);
}

// Census diagrams with more than six twist regions and lone crossings
// (the Conway and Kinoshita-Terasaka knots and 11n_39) on which the Conway
// move applies.
const char* const conwayFixtures[] = {"11n_34", "11n_42", "11n_39"};

// Every conwayprocess result is the old diagram walked in another order:
// each old point once, both points of a crossing in one group, partners
// carried along, and levels negated exactly in groups 1, 4 and 5.
TEST(ConwayMove, ResultsKeepTheCrossingsOfTheirDiagram) {
    for (const char* name : conwayFixtures) {
        SCOPED_TRACE(name);
        const CensusRow& row = censusRow(name);
        traces.clear();
        fakeNecirc = 0;
        const MoveResult res = runMove(row.dt, conwayTraced, true);
        expectSound(res, row.crossings, row.jones_a);
        ASSERT_FALSE(traces.empty());
        // The canonical diagram the move ran on.
        auto st = rd::setUp(row.dt, {});
        rd::State& s = *st;
        s.rectify(s.a0, s.g0, s.a1, s.g1);
        const rd::Row& A = s.a1;
        const rd::Row& G = s.g1;
        const int np = 2 * row.crossings;
        for (const rd::ConwayTrace& t : traces) {
            std::array<int, rd::rowLength> inv{};
            std::set<int> groups;
            for (int k = 1; k <= np; ++k) {
                const int x = t.order[static_cast<std::size_t>(k)];
                ASSERT_GE(x, 1);
                ASSERT_LE(x, np);
                EXPECT_EQ(inv[static_cast<std::size_t>(x)], 0) << "point " << x << " walked twice";
                inv[static_cast<std::size_t>(x)] = k;
                groups.insert(t.group[static_cast<std::size_t>(x)]);
            }
            EXPECT_EQ(groups, (std::set<int>{0, 1, 2, 3, 4, 5}));
            for (int k = 1; k <= np; ++k) {
                const int x = t.order[static_cast<std::size_t>(k)];
                const int px = A[static_cast<std::size_t>(x)];
                const int gr = t.group[static_cast<std::size_t>(x)];
                EXPECT_EQ(gr, t.group[static_cast<std::size_t>(px)]);
                EXPECT_EQ(t.a[static_cast<std::size_t>(k)], inv[static_cast<std::size_t>(px)]);
                const int flip = (gr == 1 || gr == 4 || gr == 5) ? -1 : 1;
                EXPECT_EQ(t.g[static_cast<std::size_t>(k)], flip * G[static_cast<std::size_t>(x)]);
            }
            reducer::Code built{row.crossings, {}};
            for (int k = 1; k < np; k += 2)
                built.entries.push_back(t.a[static_cast<std::size_t>(k)] *
                                        t.g[static_cast<std::size_t>(k)]);
            EXPECT_TRUE(sameKnot(built, row.jones_a)) << listText(asList(built));
        }
    }
}

// conway needs necirc > 6: the fixture has exactly 7 and the move applies;
// with the count taken as 6 nothing runs.
TEST(ConwayMove, NeedsMoreThanSixTwistRegionsAndLoneCrossings) {
    const CensusRow& row = censusRow("11n_34");
    auto st = rd::setUp(row.dt, {});
    rd::State& s = *st;
    s.rectify(s.a0, s.g0, s.a1, s.g1);
    s.setCurrent(s.a1, s.g1);
    ASSERT_TRUE(s.incidence());
    EXPECT_EQ(s.inc->necirc, 7);
    for (int necirc : {7, 6, 3}) {
        SCOPED_TRACE(necirc);
        traces.clear();
        fakeNecirc = necirc;
        const MoveResult res = runMove(row.dt, conwayTraced, true);
        EXPECT_EQ(traces.empty(), necirc <= 6);
        EXPECT_EQ(res.handedIn.empty(), necirc <= 6);
    }
    fakeNecirc = 0;
}

// Diagrams where transform applies: census diagrams of 10n_31 (necirc 6)
// 11n_135 and 11n_143.
TEST(PerkoMove, TransformKeepsTheKnot) {
    for (const char* name : {"10n_31", "11n_135", "11n_143"}) {
        SCOPED_TRACE(name);
        const CensusRow& row = censusRow(name);
        fakeNecirc = 0;
        const MoveResult res = runMove(row.dt, perkoWith, true);
        expectSound(res, row.crossings, row.jones_a);
        EXPECT_FALSE(res.handedIn.empty());
    }
}

// perko needs necirc > 5: 10n_31 has 6 and the move applies; taken as 5 it
// does nothing.
TEST(PerkoMove, NeedsMoreThanFiveTwistRegionsAndLoneCrossings) {
    const CensusRow& row = censusRow("10n_31");
    for (int necirc : {6, 5}) {
        SCOPED_TRACE(necirc);
        fakeNecirc = necirc;
        const MoveResult res = runMove(row.dt, perkoWith, true);
        ASSERT_FALSE(res.failed) << res.failure;
        EXPECT_EQ(res.handedIn.empty(), necirc <= 5);
    }
    fakeNecirc = 0;
}

// 10n_31 with an added bigon: a two-point pass with adjacent end corners
// (plaitcheck), while transform on the edges 17, 21 still builds a diagram
// of the knot (one that then reduces).  perko must hand in nothing.
TEST(PerkoMove, NothingWhenATwoPointPassHasAdjacentEndCorners) {
    const std::vector<std::int32_t> list{12, 0, 10, 8, -14, -18, -2, 20, -4, 22, -6, 24, 12, 16};
    const std::string& jones = censusRow("10n_31").jones_a;
    fakeNecirc = 0;
    const MoveResult direct = runMove(
        list, [](rd::State& s) { return rd::transform(s, 17, 21); }, true);
    expectSound(direct, 12, jones);
    EXPECT_TRUE(direct.replaced || !direct.handedIn.empty());
    const MoveResult viaPerko = runMove(
        list, [](rd::State& s) { return rd::plaitcheck(s) && !rd::perko(s); }, true);
    ASSERT_FALSE(viaPerko.failed) << viaPerko.failure;
    EXPECT_TRUE(viaPerko.replaced) << "plaitcheck finds no adjacent pass";
    EXPECT_TRUE(viaPerko.handedIn.empty());
}

// Non-alternating census knots of 10 and 11 crossings: every diagram of the
// same crossing count that one of these moves makes of the census diagram
// gives the reducer's answer for the census diagram.
TEST(ConwayAndPerko, MovedCensusDiagramsGiveTheSameAnswer) {
    int moved = 0;
    for (const CensusRow& r : census()) {
        if (r.crossings < 10 || r.name.find('n') == std::string::npos)
            continue;
        SCOPED_TRACE(r.name);
        fakeNecirc = 0;
        const std::string answer = reducer::runReducer(r.dt).resultText;
        for (Move m : {conwayTraced, perkoWith}) {
            traces.clear();
            const MoveResult res = runMove(r.dt, m, true);
            expectSound(res, r.crossings, r.jones_a);
            for (const reducer::Code& c : res.handedIn) {
                EXPECT_EQ(reducer::runReducer(asList(c)).resultText, answer) << listText(asList(c));
                ++moved;
            }
        }
    }
    EXPECT_GE(moved, 5);
}

// Different census knots never share an answer: a move that changed the knot
// (a mutation that is no isotopy, say) would merge two of them.
TEST(ConwayAndPerko, CensusKnotsKeepDistinctAnswers) {
    std::set<std::string> answers;
    for (const CensusRow& r : census()) {
        const reducer::Outcome o = reducer::runReducer(r.dt);
        ASSERT_EQ(o.kind, reducer::OutcomeKind::Reduced) << r.name;
        EXPECT_TRUE(answers.insert(o.resultText).second) << r.name << " " << o.resultText;
        EXPECT_TRUE(sameKnot(o.diagram, r.jones_a)) << r.name;
    }
}

} // namespace
