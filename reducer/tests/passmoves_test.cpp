// Crossing-preserving moves of the class search, one by one: each move on a
// small diagram where it applies, the knot type of everything the moves hand
// in (Jones polynomial against the census), alternating diagrams (no pass, so
// no pass move), and the basic-polyhedron test on hand-known polyhedra.
#include "reducer/flype.h"
#include "reducer/genpass.h"
#include "reducer/passmoves.h"
#include "reducer/tests/movetest_util.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

using namespace movetest;
namespace rd = reducer::detail;

struct NamedMove {
    const char* name;
    Move move;
};
const NamedMove allMoves[] = {{"pass", rd::pass}, {"t3s", rd::t3s}, {"pass3", rd::pass3},
                              {"gf1", rd::gf1},   {"gf2", rd::gf2}, {"gf3", rd::gf3},
                              {"gp1", rd::gp1},   {"gp2", rd::gp2}, {"gp3", rd::gp3},
                              {"gp4", rd::gp4},   {"gp5", rd::gp5}, {"gp6", rd::gp6}};

// Everything a move hands in: a consistent diagram (no consistency report, a
// partner row of odd-even pairs, opposite levels at each crossing) with the
// crossing count of the input and the knot type given by `jones`.
void expectSound(const MoveResult& res, int crossings, const std::string& jones) {
    ASSERT_FALSE(res.failed) << res.failure;
    EXPECT_TRUE(res.levelsOpposite);
    for (const reducer::Code& c : res.handedIn) {
        EXPECT_EQ(c.crossings, crossings);
        EXPECT_TRUE(sameKnot(c, jones));
    }
}

// Diagrams (census diagrams and diagrams one move away from them) on which
// each move applies.  Where `reducesTo` is set the input is a larger diagram
// of the census knot whose minimal form has that many crossings: the move
// finds a diagram that reduces, and the whole reducer ends there.
struct Fixture {
    const char* move;
    std::vector<std::int32_t> list;
    int reducesTo = 0;
};
const Fixture fixtures[] = {
    {"pass", {8, 0, 4, 14, -8, -12, -16, -6, 2, -10}},
    {"pass", {14, 0, 24, -22, 16, -18, 6, 20, 28, 26, -8, 10, 4, 2, 12, -14}, 9},
    {"pass3", {11, 0, 4, 10, -18, 20, 2, -16, 6, -8, -22, 14, -12}},
    // The ten-crossing polyhedron with a ring of four squares (two square
    // pyramids on a square prism), three vertices replaced by two-crossing
    // twists so that its curve is one knot.
    {"t3s", {13, 0, 10, 16, -20, 12, 14, 6, 26, -22, 4, 24, -2, 18, 8}},
    {"gf1", {8, 0, 4, 8, -12, 2, 14, 16, -6, 10}},
    {"gf1", {13, 0, 22, -12, 26, 16, -18, 14, -4, 24, 20, -8, 6, 2, 10}, 11},
    {"gf2", {8, 0, 4, 8, -12, 2, 14, 16, -6, 10}},
    {"gf2", {13, 0, 22, -12, 26, 16, -18, 14, -4, 24, 20, -8, 6, 2, 10}, 11},
    {"gf3", {8, 0, 4, 8, -12, 2, 14, -6, 16, 10}},
    {"gf3", {13, 0, 22, -12, 26, 16, -18, 14, -4, 24, 20, -8, 6, 2, 10}, 11},
    {"gp1", {11, 0, 4, 10, -14, 20, 2, -16, -18, -8, -22, 6, -12}},
    {"gp2", {11, 0, 4, 10, -18, 14, 2, -16, 6, -20, -22, -8, -12}},
    {"gp3", {11, 0, 8, -12, -16, -18, 22, -4, 20, 2, -6, -10, 14}},
    {"gp4", {10, 0, 6, 10, 14, -16, 4, -18, 2, -20, -12, -8}},
    {"gp5", {10, 0, 10, -12, 18, -14, 20, -16, -4, -8, -2, 6}},
    {"gp6", {8, 0, 6, -8, -10, 12, -14, -16, 2, -4}},
};

Move moveNamed(const std::string& name) {
    for (const NamedMove& m : allMoves)
        if (name == m.name)
            return m.move;
    return nullptr;
}

TEST(Moves, ApplyToTheirFixtures) {
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(std::string(f.move) + " on " + listText(f.list));
        const reducer::Code input{f.list[0], {f.list.begin() + 2, f.list.end()}};
        const std::string jones = jonesOf(input);
        if (f.reducesTo == 0) {
            // Every result, none of them allowed to replace the representative.
            const MoveResult all = runMove(f.list, moveNamed(f.move), true);
            EXPECT_FALSE(all.replaced);
            EXPECT_FALSE(all.handedIn.empty());
            // The moves run on every class member: no allocation in them,
            // nor in the hand-in of their results.
            EXPECT_EQ(all.allocations, 0);
            expectSound(all, f.list[0], jones);
            continue;
        }
        // As in the class search: the first result that reduces replaces the
        // representative, with fewer crossings.
        const MoveResult first = runMove(f.list, moveNamed(f.move), false);
        ASSERT_FALSE(first.failed) << first.failure;
        ASSERT_TRUE(first.replaced);
        EXPECT_LT(first.newRep.crossings, f.list[0]);
        EXPECT_TRUE(first.levelsOpposite);
        EXPECT_TRUE(sameKnot(first.newRep, jones));
        const reducer::Outcome o = reducer::runReducer(f.list);
        ASSERT_EQ(o.kind, reducer::OutcomeKind::Reduced);
        EXPECT_EQ(o.diagram.crossings, f.reducesTo);
    }
}

// For every non-alternating census knot: the moves on its census diagram and
// on the diagrams they reach (breadth first, at most `cap` diagrams per knot:
// a sample of the orbit of the moves that keeps the test near a second under
// the sanitizers) hand in only sound diagrams of the same knot.
TEST(Moves, KeepTheKnotTypeOnNonAlternatingCensusKnots) {
    const std::size_t cap = 12;
    Move moves[std::size(allMoves)];
    for (std::size_t i = 0; i < std::size(allMoves); ++i)
        moves[i] = allMoves[i].move;
    int applied = 0;
    for (const CensusRow& r : census()) {
        if (r.name[r.name.find_first_not_of("0123456789")] != 'n')
            continue;
        SCOPED_TRACE(r.name);
        std::vector<std::vector<std::int32_t>> queue{r.dt};
        std::set<std::vector<int>> seen;
        for (std::size_t qi = 0; qi < queue.size() && qi < cap; ++qi) {
            const std::vector<MoveResult> results = runMoves(queue[qi], moves, true);
            for (std::size_t mi = 0; mi < results.size(); ++mi) {
                SCOPED_TRACE(std::string(allMoves[mi].name) + " on " + listText(queue[qi]));
                const MoveResult& res = results[mi];
                ASSERT_FALSE(res.failed) << res.failure;
                EXPECT_TRUE(res.levelsOpposite);
                applied += static_cast<int>(res.handedIn.size());
                for (const reducer::Code& c : res.handedIn) {
                    ASSERT_EQ(c.crossings, r.crossings);
                    // Each distinct diagram's Jones polynomial once.
                    if (!seen.insert(c.entries).second)
                        continue;
                    ASSERT_TRUE(sameKnot(c, r.jones_a)) << listText(asList(c));
                    queue.push_back(asList(c));
                }
            }
        }
    }
    EXPECT_GT(applied, 1000);
}

// An alternating diagram has no two consecutive points on one level: no pass,
// no bridge mark, so none of the pass moves, generalised flypes or
// generalised pass moves finds anything.
TEST(Moves, NoPassMoveOnAlternatingCensusDiagrams) {
    std::vector<Move> moves;
    std::vector<const char*> names;
    for (const NamedMove& m : allMoves) {
        if (std::string(m.name) == "t3s")
            continue;
        moves.push_back(m.move);
        names.push_back(m.name);
    }
    for (const CensusRow& r : census()) {
        if (r.name[r.name.find_first_not_of("0123456789")] != 'a')
            continue;
        const std::vector<MoveResult> results = runMoves(r.dt, moves, true);
        for (std::size_t mi = 0; mi < results.size(); ++mi) {
            ASSERT_FALSE(results[mi].failed) << r.name << " " << names[mi];
            EXPECT_TRUE(results[mi].handedIn.empty()) << r.name << " " << names[mi];
        }
    }
}

// Basic polyhedra known by hand: twist knots and torus knots of two strands
// are algebraic (1); 8_18, 9_40 and 10_123 are the polyhedra 8* (two squares,
// eight triangles), 9* (three squares, eight triangles) and 10* (two
// pentagons, ten triangles) themselves; the t3s fixture is a ten-crossing
// polyhedron (four squares, eight triangles) with three bigons.
TEST(AlgTest, BasicPolyhedra) {
    struct Case {
        std::vector<std::int32_t> list;
        int expected;
        int valence4, valence5, removed;
    };
    const Case cases[] = {
        {{3, 0, 4, 6, 2}, 1, 0, 0, 0},
        {{4, 0, 4, 6, 8, 2}, 1, 0, 0, 0},
        {{8, 0, 12, 14, 16, 2, 4, 6, 8, 10}, 8, 2, 0, 0},
        {{9, 0, 6, 16, 14, 12, 4, 2, 18, 10, 8}, 9, 3, 0, 0},
        {{10, 0, 8, 10, 12, 14, 16, 18, 20, 2, 4, 6}, 10, 0, 2, 0},
        {{13, 0, 10, 16, -20, 12, 14, 6, 26, -22, 4, 24, -2, 18, 8}, 10, 4, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(listText(c.list));
        reducer::Options opts;
        auto st = rd::setUp(c.list, opts);
        rd::State& s = *st;
        s.setCurrent(s.a0, s.g0);
        ASSERT_TRUE(s.incidence());
        rd::Row val{};
        EXPECT_EQ(rd::algtest(s, val), c.expected);
        if (c.expected == 1)
            continue;
        int v3 = 0, v4 = 0, v5 = 0;
        for (int r = 1; r <= s.nr; ++r) {
            v3 += val[static_cast<std::size_t>(r)] == 3;
            v4 += val[static_cast<std::size_t>(r)] == 4;
            v5 += val[static_cast<std::size_t>(r)] == 5;
        }
        EXPECT_EQ(v4, c.valence4);
        EXPECT_EQ(v5, c.valence5);
        EXPECT_EQ(v3 + v4 + v5, s.nr - c.removed);
    }
}

// The whole reducer, moves included, on census diagrams enlarged with three
// random Reidemeister moves (the committed set of the class-search tests,
// made with Regina): every answer is a diagram of the census knot, by its
// Jones polynomial.
TEST(Moves, AnswersOfEnlargedCensusDiagramsKeepTheKnotType) {
    std::map<std::string, const CensusRow*> byName;
    for (const CensusRow& r : census())
        byName[r.name] = &r;
    const std::vector<CensusRow> rows =
        testsupport::readCensusTable(std::string(REDUCER_TEST_DATA) + "/enlarged-upto-11.tsv");
    for (const CensusRow& e : rows) {
        ASSERT_TRUE(byName.count(e.name)) << e.name;
        const reducer::Outcome o = reducer::runReducer(e.dt);
        ASSERT_EQ(o.kind, reducer::OutcomeKind::Reduced) << e.name;
        EXPECT_TRUE(sameKnot(o.diagram, byName[e.name]->jones_a)) << e.name;
    }
    EXPECT_EQ(rows.size(), 801u);
}

// The Jones polynomials of the tests come through a PD code built from the
// reducer's orientation; on the census diagrams it gives the census values.
TEST(Moves, PdCodesOfCensusDiagramsHaveTheCensusJones) {
    for (const CensusRow& r : census()) {
        const reducer::Code c{r.crossings, {r.dt.begin() + 2, r.dt.end()}};
        ASSERT_TRUE(sameKnot(c, r.jones_a)) << r.name;
    }
}

} // namespace
