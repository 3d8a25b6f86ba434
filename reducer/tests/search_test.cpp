// Tests of the class search: the class list with its sorted index, the class
// limit, flype orbits of census diagrams, and census diagrams enlarged with
// Reidemeister moves.
#include "reducer/reducer.h"
#include "reducer/state.h"
#include "reducer/tests/dtlist.h"
#include "testsupport/census.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using reducer::Code;
using reducer::OutcomeKind;
using reducer::runReducer;
using reducer::detail::Row;
using reducer::detail::State;

using reducertest::asList;
using testsupport::census;
using testsupport::CensusRow;
using testsupport::readCensusTable;

// The order of diagrams as the test understands it: partners of the odd
// points but the last, then levels of the odd points relative to point 1.
std::vector<int> key(const Row& A, const Row& G, int np) {
    std::vector<int> k;
    for (int j = 1; j <= np - 3; j += 2)
        k.push_back(A[j]);
    for (int j = 3; j < np; j += 2)
        k.push_back(G[j] * G[1]);
    return k;
}

// The same order on printed codes: partners but the last, then signs
// relative to the first entry.
std::vector<int> codeKey(const Code& c) {
    std::vector<int> k;
    for (std::size_t j = 0; j + 1 < c.entries.size(); ++j)
        k.push_back(std::abs(c.entries[j]));
    for (std::size_t j = 1; j < c.entries.size(); ++j)
        k.push_back((c.entries[j] > 0) == (c.entries[0] > 0) ? 1 : -1);
    return k;
}

// Class rows for membership tests need not be knots: only their keys count.
struct RowPair {
    Row a{}, g{};
};

RowPair randomRow(std::mt19937& rng, int np) {
    RowPair r;
    for (int j = 1; j <= np; ++j) {
        r.a[j] = static_cast<std::int8_t>(1 + rng() % 4);
        r.g[j] = static_cast<std::int8_t>(rng() % 2 ? 1 : -1);
    }
    r.g[1] = 1;
    return r;
}

// Linear search up to 30 entries, then (as the search loop does) one heap sort
// and binary search with sorted insertion: every entry is found again, fresh
// ones are not, and the index stays in the test's order.
TEST(ClassList, LinearThenSortedMembershipAndInsertion) {
    reducer::Options opts;
    State s(opts);
    s.setmod(8);
    s.allocateLists(200);
    s.lknot = 0;
    s.searchtype = 1;
    std::mt19937 rng(7);
    std::set<std::vector<int>> inserted;
    auto add = [&](const RowPair& r) {
        const bool known = inserted.count(key(r.a, r.g, s.np)) != 0;
        EXPECT_EQ(s.xredundancy(r.a, r.g), known);
        if (known)
            return;
        s.xinsert(r.a, r.g);
        inserted.insert(key(r.a, r.g, s.np));
        if (s.searchtype == 1 && s.lknot > s.searchchange) {
            for (int j = 1; j <= s.lknot; ++j)
                s.xrinv[static_cast<std::size_t>(j)] = j;
            s.heapsort();
            s.searchtype = 2;
        }
    };
    std::vector<RowPair> rows;
    rows.reserve(120);
    for (int k = 0; k < 120; ++k)
        rows.push_back(randomRow(rng, s.np));
    for (int k = 0; k < 80; ++k) {
        add(rows[static_cast<std::size_t>(k)]);
        EXPECT_EQ(s.searchtype, s.lknot > 30 ? 2 : 1);
    }
    ASSERT_EQ(s.searchtype, 2);
    // Smaller and larger than everything: index positions 1 and lknot.
    RowPair low, high;
    for (int j = 1; j <= s.np; ++j) {
        low.a[j] = 0;
        low.g[j] = 1;
        high.a[j] = 99;
        high.g[j] = 1;
    }
    add(low);
    EXPECT_EQ(s.xrinv[1], s.lknot);
    add(high);
    EXPECT_EQ(s.xrinv[static_cast<std::size_t>(s.lknot)], s.lknot);
    // Found again, duplicates refused, fresh rows absent.
    for (int k = 0; k < 120; ++k)
        add(rows[static_cast<std::size_t>(k)]);
    add(low);
    add(high);
    // The index lists the rows in increasing order.
    for (int j = 1; j < s.lknot; ++j) {
        const auto r = static_cast<std::size_t>(s.xrinv[static_cast<std::size_t>(j)]);
        const auto t = static_cast<std::size_t>(s.xrinv[static_cast<std::size_t>(j) + 1]);
        EXPECT_LT(key(s.xa[r], s.xg[r], s.np), key(s.xa[t], s.xg[t], s.np))
            << "index position " << j;
    }
    EXPECT_EQ(static_cast<std::size_t>(s.lknot), inserted.size());
}

// A diagram that is a single twist region (the (2, n) torus knots) has one
// flype circle and nowhere to carry its crossings: the class is the diagram
// alone and the search finds nothing better.
TEST(ClassSearch, SingleTwistHasNoFlypes) {
    const std::vector<std::int32_t> lists[] = {
        {3, 0, 4, 6, 2}, {5, 0, 6, 8, 10, 2, 4}, {7, 0, 8, 10, 12, 14, 2, 4, 6}};
    for (const auto& l : lists) {
        const auto fc = reducer::detail::firstClass(l, {});
        EXPECT_FALSE(fc.replaced);
        ASSERT_EQ(fc.members.size(), 1u);
        EXPECT_EQ(fc.members[0].entries, fc.representative.entries);
    }
}

// Every diagram in the flype orbit of a census diagram is a minimal diagram of
// the same knot: `redukt` gives it the census crossing count and the same
// answer as the census code, also when it is read from another point,
// backwards or mirrored.  The class starts with the representative itself.
// (The search may stop early when an orbit member has a smaller code; the
// members found so far are checked all the same.)
TEST(ClassSearch, FlypeOrbitsOfAlternatingCensusDiagramsGiveOneAnswer) {
    int orbits = 0;
    int replaced = 0;
    for (const CensusRow& k : census()) {
        if (k.name.find('a') == std::string::npos)
            continue;
        SCOPED_TRACE(k.name);
        const auto fc = reducer::detail::firstClass(k.dt, {});
        ASSERT_FALSE(fc.members.empty());
        EXPECT_EQ(fc.members[0].entries, fc.representative.entries);
        const std::string expected = runReducer(k.dt).resultText;
        for (const Code& m : fc.members) {
            EXPECT_EQ(m.crossings, k.crossings);
            EXPECT_EQ(runReducer(asList(m)).resultText, expected);
            // The same member mirrored and written backwards.
            std::vector<std::int32_t> back{m.crossings, 0};
            const int np = 2 * m.crossings;
            std::vector<int> partner(np + 1), level(np + 1);
            for (int i = 1, j = 0; i < np; i += 2, ++j) {
                const int v = m.entries[static_cast<std::size_t>(j)];
                partner[i] = std::abs(v);
                partner[std::abs(v)] = i;
                level[i] = v > 0 ? 1 : -1;
                level[std::abs(v)] = -level[i];
            }
            for (int i = 1; i < np; i += 2) {
                const int x = np + 1 - i; // old point that becomes point i
                back.push_back((np + 1 - partner[x]) * -level[x]);
            }
            EXPECT_EQ(runReducer(back).resultText, expected);
        }
        if (fc.members.size() > 1)
            ++orbits;
        // A search that stopped early found a code that comes first in the
        // order of diagrams; the answer is then never after the census code.
        const auto answer = runReducer(k.dt).diagram;
        EXPECT_LE(codeKey(answer), codeKey(fc.representative));
        if (fc.replaced) {
            EXPECT_LT(codeKey(answer), codeKey(fc.representative));
            ++replaced;
        }
    }
    EXPECT_GT(replaced, 0);
    // Flypes are found at all: most alternating census diagrams have some.
    EXPECT_GT(orbits, 200);
}

// The class never outgrows its limit: with room for `limit` diagrams the
// first class search stops at exactly that many (or the full orbit if smaller)
// and the answer stays a diagram of the census crossing count.
TEST(ClassSearch, ClassLimitStopsTheSearch) {
    // The census knot of at most 10 crossings with the largest complete flype
    // orbit (one whose search does not stop early).
    const CensusRow* best = nullptr;
    std::size_t full = 0;
    for (const CensusRow& k : census()) {
        if (k.crossings > 10)
            continue;
        const auto fc = reducer::detail::firstClass(k.dt, {});
        if (!fc.replaced && fc.members.size() > full) {
            full = fc.members.size();
            best = &k;
        }
    }
    ASSERT_NE(best, nullptr);
    ASSERT_GE(full, 4u);
    for (int limit : {1, 2, 3, static_cast<int>(full) - 1, static_cast<int>(full), 64}) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        reducer::Options opts;
        opts.maxClassSize[static_cast<std::size_t>(best->crossings)] = limit;
        const auto fc = reducer::detail::firstClass(best->dt, opts);
        EXPECT_EQ(fc.members.size(), std::min<std::size_t>(full, static_cast<std::size_t>(limit)));
        const auto o = runReducer(best->dt, opts);
        EXPECT_EQ(o.kind, OutcomeKind::Reduced);
        EXPECT_EQ(o.diagram.crossings, best->crossings);
    }
}

TEST(ClassSearch, ClassSizeTables) {
    const auto t = reducer::defaultClassSizes();
    const std::pair<int, int> expected[] = {{0, 0},      {1, 64},   {10, 64},   {11, 120},
                                            {12, 300},   {13, 800}, {14, 2000}, {15, 6000},
                                            {16, 10000}, {17, 500}, {49, 500}};
    for (auto [c, v] : expected)
        EXPECT_EQ(t[static_cast<std::size_t>(c)], v) << c;
    EXPECT_EQ(reducer::linkClassSizes(false)[10], 150);
    EXPECT_EQ(reducer::linkClassSizes(true)[1], 50);
    EXPECT_EQ(reducer::linkClassSizes(true)[11], 120);
}

// The lists are sized once, from the input's crossing count, but the class
// limit follows the crossing count of the current diagram, which only falls.
// A table whose entry for the input's count is below an entry for fewer
// crossings (the link table: 120 for 11, 150 for 10) must still give the
// lists room for that larger limit.  Fixture: the answer for 10n_2 (a class
// of 40 diagrams) with a kink added as points 1, 2, under a table that allows
// 8 diagrams at 11 crossings and 64 at 10: the kink goes first, and the class
// search at 10 crossings fills the class past 8 rows.
TEST(ClassSearch, ListsHoldEveryClassLimitTheRunCanReach) {
    using reducer::countListRows;
    const std::pair<const char*, reducer::ClassSizeTable> tables[] = {
        {"console", reducer::defaultClassSizes()},
        {"link", reducer::linkClassSizes(false)},
        {"link diagnostic", reducer::linkClassSizes(true)},
    };
    for (const auto& [name, t] : tables) {
        SCOPED_TRACE(name);
        for (int nc = reducer::minCrossings; nc <= reducer::maxCrossings; ++nc) {
            for (int c = reducer::minCrossings; c <= nc; ++c)
                EXPECT_GE(countListRows(t, nc), t[static_cast<std::size_t>(c)])
                    << nc << " falling to " << c;
        }
    }
    // Where the table rises up to 16 crossings the lists keep the size of the
    // input's own entry (10000 above 16); only the link table's 11 grows.
    for (int nc = reducer::minCrossings; nc <= reducer::maxCrossings; ++nc) {
        const auto own = static_cast<std::size_t>(std::min(nc, 16));
        EXPECT_EQ(countListRows(reducer::defaultClassSizes(), nc),
                  reducer::defaultClassSizes()[own])
            << nc;
        EXPECT_EQ(countListRows(reducer::linkClassSizes(true), nc),
                  reducer::linkClassSizes(true)[own])
            << nc;
        EXPECT_EQ(countListRows(reducer::linkClassSizes(false), nc),
                  nc == 11 ? 150 : reducer::linkClassSizes(false)[own])
            << nc;
    }

    const std::vector<std::int32_t> knot{10, 0, 4, 8, 10, -14, 2, -16, -18, -6, -20, -12};
    const std::vector<std::int32_t> kinked{11, 0, 2, 6, 10, 12, -16, 4, -18, -20, -8, -22, -14};
    ASSERT_EQ(reducer::detail::firstClass(knot, {}).members.size(), 40u);
    reducer::Options opts;
    opts.maxClassSize[11] = 8;
    const auto fc = reducer::detail::firstClass(kinked, opts);
    EXPECT_EQ(fc.representative.crossings, 10);
    EXPECT_EQ(fc.members.size(), 40u);
    const auto o = runReducer(kinked, opts);
    ASSERT_EQ(o.kind, OutcomeKind::Reduced);
    EXPECT_EQ(o.resultText, "{10     4   8  10 -14   2 -16 -18  -6 -20 -12}");
    EXPECT_EQ(runReducer(knot, {}).resultText, o.resultText);
}

// A run asked to stop comes back as Aborted, with nothing written.
TEST(ClassSearch, AbortCheckStopsTheRun) {
    reducer::Options opts;
    int polls = 0;
    opts.abortCheck = [&] { return ++polls >= 1; };
    const auto o = runReducer(census()[20].dt, opts);
    EXPECT_EQ(o.kind, OutcomeKind::Aborted);
    EXPECT_EQ(o.resultText, "");
    EXPECT_GE(polls, 1);
}

// The planarity test of the input is exact on every diagram the moves reach:
// the members of the first class search (flyped, moved and reduced diagrams,
// all planar by construction) of every census diagram and every enlarged one
// pass it, as do the census codes themselves.
TEST(ClassSearch, EveryClassMemberIsRealisable) {
    const auto enlarged = readCensusTable(std::string(REDUCER_TEST_DATA) + "/enlarged-upto-11.tsv");
    int members = 0;
    for (const auto* table : {&census(), &enlarged}) {
        for (const CensusRow& k : *table) {
            SCOPED_TRACE(k.name);
            const auto fc = reducer::detail::firstClass(k.dt, {});
            ASSERT_FALSE(fc.members.empty()) << "refused before the class search";
            for (const Code& m : fc.members) {
                Row a{};
                for (int i = 1, j = 0; i < 2 * m.crossings; i += 2, ++j) {
                    const int p = std::abs(m.entries[static_cast<std::size_t>(j)]);
                    a[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(p);
                    a[static_cast<std::size_t>(p)] = static_cast<std::int8_t>(i);
                }
                EXPECT_TRUE(reducer::detail::isRealisable(a, 2 * m.crossings))
                    << ::testing::PrintToString(m.entries);
                ++members;
            }
        }
    }
    // The searches went beyond the diagrams they started from.
    EXPECT_GT(members, static_cast<int>(census().size() + enlarged.size()));
}

// Census diagrams enlarged with random Reidemeister moves by Regina
// (bench/reducer/make_diagrams.py, seed 11, 3 moves of R1/R2/R3 and a final R3
// each): R3 turns bigons into passes that no bigon test sees, and some need
// the crossing-preserving moves of the class search.  Every one comes back to
// the census crossing count.
TEST(Enlarged, ReidemeisterEnlargedCensusDiagramsComeBack) {
    const auto rows = readCensusTable(std::string(REDUCER_TEST_DATA) + "/enlarged-upto-11.tsv");
    ASSERT_EQ(rows.size(), 801u);
    for (const CensusRow& r : rows) {
        SCOPED_TRACE(r.name);
        const auto o = runReducer(r.dt);
        ASSERT_EQ(o.kind, OutcomeKind::Reduced) << o.report << o.message;
        EXPECT_EQ(o.diagram.crossings, r.crossings);
    }
}

} // namespace
