// The bracket state sum and the Jones polynomial of PD codes: worked examples, the
// census table, mirrors, split unions, large codes, and the fast sum against the plain
// web sum.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "jones/bracket.h"
#include "jones/errors.h"
#include "jones/gauss.h"
#include "testsupport/census.h"

namespace {

class Bracket : public ::testing::Test {
  protected:
    void SetUp() override { initpascal(5200); }
};

std::string jonestext(const std::string& line) {
    return plainpoly(pjonespoly(parsePD(std::string_view(line).substr(locatePD(line)))));
}

// The PD code of the closure of a braid on `strands` strands; generator g > 0 is s_g
// (the strand from position g+1 passes under the one from g), g < 0 its inverse.  Labels
// are renumbered to rise by one along every component.  `shortest` gets the edge count
// of the shortest component.
PD braidclosure(std::int32_t strands, const std::vector<std::int32_t>& word,
                std::int32_t* shortest = nullptr) {
    std::vector<std::int32_t> at(static_cast<std::size_t>(strands));
    for (std::int32_t i = 0; i < strands; ++i)
        at[static_cast<std::size_t>(i)] = i;
    std::int32_t fresh = strands;
    std::vector<std::array<std::int32_t, 4>> xs;
    std::map<std::int32_t, std::int32_t> succ;
    for (std::int32_t g : word) {
        const auto i = static_cast<std::size_t>(std::abs(g) - 1);
        const std::int32_t a = at[i], b = at[i + 1], na = fresh, nb = fresh + 1;
        fresh += 2;
        xs.push_back(g > 0 ? std::array<std::int32_t, 4>{b, nb, na, a}
                           : std::array<std::int32_t, 4>{a, b, nb, na});
        at[i] = na;
        at[i + 1] = nb;
    }
    std::map<std::int32_t, std::int32_t> top; // the top edge at a position is the bottom one
    for (std::int32_t i = 0; i < strands; ++i)
        top[at[static_cast<std::size_t>(i)]] = i;
    for (std::size_t k = 0; k < xs.size(); ++k) {
        for (auto& e : xs[k])
            if (auto it = top.find(e); it != top.end())
                e = it->second;
        const auto& x = xs[k];
        succ[x[0]] = x[2];
        if (word[k] > 0)
            succ[x[3]] = x[1];
        else
            succ[x[1]] = x[3];
    }
    std::map<std::int32_t, std::int32_t> label;
    std::int32_t fewest = INT32_MAX;
    for (const auto& [start, unused] : succ) {
        if (label.count(start))
            continue;
        const auto before = static_cast<std::int32_t>(label.size());
        for (std::int32_t e = start; !label.count(e); e = succ[e])
            label[e] = static_cast<std::int32_t>(label.size());
        fewest = std::min(fewest, static_cast<std::int32_t>(label.size()) - before);
    }
    if (shortest)
        *shortest = fewest;
    PD p;
    for (auto x : xs) {
        for (auto& e : x)
            e = label[e];
        p.crossings.push_back(x);
    }
    p.n = static_cast<std::int32_t>(p.crossings.size());
    return p;
}

// Every crossing with over and under exchanged: the under-strand becomes the old
// over-strand, entered where it came in.
PD mirror(const PD& p) {
    PD q = p;
    const std::vector<std::int8_t> sign = pdsigns(p);
    for (std::size_t i = 0; i < p.crossings.size(); ++i) {
        const auto& x = p.crossings[i];
        q.crossings[i] = sign[i] < 0 ? std::array<std::int32_t, 4>{x[1], x[2], x[3], x[0]}
                                     : std::array<std::int32_t, 4>{x[3], x[0], x[1], x[2]};
    }
    return q;
}

// The same diagram with its labels renamed by a random permutation and every component
// reversed (each crossing turned by two positions, so the under-strand runs 2 -> 0): the
// labels then neither rise along the components nor follow any rule.
PD renamedreversed(const PD& p, std::mt19937& rng) {
    std::vector<std::int32_t> name(2 * static_cast<std::size_t>(p.n));
    for (std::size_t l = 0; l < name.size(); ++l)
        name[l] = static_cast<std::int32_t>(l);
    std::shuffle(name.begin(), name.end(), rng);
    PD q = p;
    for (auto& x : q.crossings) {
        x = {x[2], x[3], x[0], x[1]};
        for (auto& e : x)
            e = name[static_cast<std::size_t>(e)];
    }
    return q;
}

// Disjoint union: the crossings of b after those of a, labels shifted past a's.
PD splitunion(const PD& a, const PD& b) {
    PD p = a;
    for (auto x : b.crossings) {
        for (auto& e : x)
            e += 2 * a.n;
        p.crossings.push_back(x);
    }
    p.n = a.n + b.n;
    return p;
}

poly power(const poly& p, int k) {
    poly r({1}, 0);
    for (int i = 0; i < k; ++i)
        r = multpoly(r, p);
    return r;
}

TEST_F(Bracket, WorkedExamples) {
    struct Case {
        const char* code;
        const char* jones;
    };
    const Case cases[] = {
        {"PD[X[1,4,2,5], X[3,6,4,1], X[5,2,6,3]]", "+A^4+A^12-A^16"},    // writhe -3
        {"PD[X[1,5,2,4], X[3,1,4,6], X[5,3,6,2]]", "-A^-16+A^-12+A^-4"}, // writhe 3
        {"PD[X[4,2,5,1], X[8,6,1,5], X[6,3,7,4], X[2,7,3,8]]",
         "+A^-8-A^-4+1-A^4+A^8"},                    // figure-eight
        {"PD[X[4,1,3,2], X[2,3,1,4]]", "-A^2-A^10"}, // Hopf link
        {"PD[]", "+1"},
        // Curls of both kinds are the unknot.
        {"PD[X[1,1,2,2]]", "+1"},
        {"PD[X[2,1,1,2]]", "+1"},
        // Split diagrams: one factor -A^2-A^-2 per group beyond the first.
        {"PD[X[1,1,2,2], X[3,3,4,4]]", "-A^-2-A^2"},
        {"X[2,1,1,2] X[4,3,3,4] X[6,5,5,6]", "+A^-4+2+A^4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(jonestext(c.code), c.jones);
    }
    EXPECT_EQ(pwrithe(parsePD("PD[X[1,4,2,5], X[3,6,4,1], X[5,2,6,3]]")), -3);
}

TEST_F(Bracket, GreedyCrossingOrder) {
    struct Case {
        const char* code;
        std::vector<std::int32_t> order;
    };
    const Case cases[] = {
        // After 0, crossings 2 and 3 share two labels with the met ones and 1 none: 2 (lower
        // index); after 2, crossings 1 and 3 count two each: 1.
        {"X[6,1,7,2] X[8,3,5,4] X[2,5,3,6] X[4,7,1,8]", {0, 2, 1, 3}},
        // Two groups: the first is finished before the second starts at its lowest index.
        {"X[7,7,8,8] X[1,5,2,4] X[3,1,4,6] X[5,3,6,2]", {0, 1, 2, 3}},
        {"X[1,5,2,4] X[7,7,8,8] X[3,1,4,6] X[5,3,6,2]", {0, 2, 3, 1}},
        // Four labels met beat three.
        {"X[1,2,3,4] X[5,6,2,1] X[3,4,6,5]", {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(crossingorder(parsePD(c.code)), c.order);
    }
}

TEST_F(Bracket, BadCodesThrow) {
    for (const char* code :
         {"X[1,2,3,4]", "X[1,1,2,2] X[3,3,4,5]", "X[1,1,2,3] X[3,2,4,4] X[5,5,6,7]"}) {
        SCOPED_TRACE(code);
        EXPECT_THROW(bracket2(parsePD(code)), BadInput);
        EXPECT_THROW(bracketweb(parsePD(code)), BadInput);
    }
    // Directions that contradict: the bracket needs none, the writhe does.
    for (const char* code : {"X[1,2,3,4] X[1,4,3,2]", "X[1,4,2,5] X[4,1,3,6] X[5,2,6,3]"}) {
        SCOPED_TRACE(code);
        EXPECT_NO_THROW(bracket2(parsePD(code)));
        EXPECT_THROW(pwrithe(parsePD(code)), BadInput);
        EXPECT_THROW(pjonespoly(parsePD(code)), BadInput);
    }
}

// Links with components of one or two edges, whose labels cannot show their direction.
// Produced once with Regina 7.3 (regina-python): each braid word (generators as in
// braidclosure, 2 to 5 strands, seeded random words kept when the closure has a
// component of at most two edges) was closed by hand into a PD code and read with
// Link.fromPD; the table holds Regina's pd() of it, its writhe() and its jones(), whose
// variable x = t^(1/2) is A^-2 here.  Rows marked "over" have a component that never
// passes under.  The Hopf links and curls come first, as Regina writes them.
TEST_F(Bracket, ShortComponentsAgainstRegina) {
    struct Case {
        const char* word;
        const char* pd;
        const char* jones;
        std::int32_t writhe;
    };
    const Case cases[] = {
        {"Hopf +", "PD[X[1,4,2,3],X[4,1,3,2]]", "-A^-10-A^-2", 2},
        {"Hopf -", "PD[X[2,4,1,3],X[3,1,4,2]]", "-A^2-A^10", -2},
        {"curl", "PD[X[1,1,2,2]]", "+1", 1},
        {"two curls", "PD[X[1,1,2,2],X[3,3,4,4]]", "-A^-2-A^2", 2},
        {"1 2 1", "PD[X[3,3,4,2],X[4,5,1,6],X[5,2,6,1]]", "-A^-10-A^-2", 3},
        {"-1", "PD[X[1,2,2,1]]", "+1", -1},
        {"3 1 -1 -1 2 -1 -2 1 -3 (over)",
         "PD[X[3,9,4,10],X[6,7,1,16],X[7,2,8,1],X[8,2,9,3],X[10,15,11,16],X[11,5,12,6],X[12,18,13,"
         "17],X[13,18,14,17],X[14,5,15,4]]",
         "+A^-4+2+A^4", -1},
        {"3 -2 1 -2 2 -3 -1 (over)",
         "PD[X[2,6,3,7],X[3,8,4,7],X[5,10,6,11],X[8,14,9,13],X[9,14,10,13],X[11,2,12,1],X[12,4,5,1]"
         "]",
         "+A^-4+2+A^4", -1},
        {"1 -1 (over)", "PD[X[3,2,4,1],X[4,2,3,1]]", "-A^-2-A^2", 0},
        {"1 2 2 -2 1", "PD[X[3,7,4,6],X[4,7,5,8],X[5,3,6,2],X[8,9,1,10],X[9,2,10,1]]",
         "-A^-10-A^-2", 3},
        {"-2 -2 3 -1 -1 3 -2 1",
         "PD[X[1,6,2,7],X[4,9,5,10],X[7,2,8,3],X[8,13,9,14],X[10,5,11,6],X[12,15,13,16],X[14,4,1,3]"
         ",X[15,12,16,11]]",
         "-A^-6+A^-2-3A^2+2A^6-3A^10+2A^14-A^18+A^22", -2},
        {"-1 -2 -1", "PD[X[1,5,2,6],X[2,3,3,4],X[6,4,5,1]]", "-A^2-A^10", -3},
        {"-2 -1 -1", "PD[X[1,5,2,6],X[3,4,4,5],X[6,2,3,1]]", "-A^2-A^10", -3},
        {"1 1", "PD[X[2,3,1,4],X[3,2,4,1]]", "-A^-10-A^-2", 2},
        {"1 1 2", "PD[X[2,5,1,4],X[3,2,4,1],X[6,6,3,5]]", "-A^-10-A^-2", 3},
        {"-2 -1 -3 1", "PD[X[1,7,2,8],X[2,3,1,8],X[3,6,4,7],X[4,5,5,6]]", "-A^-2-A^2", -2},
        {"3 -1 -3 -2 -2 1 -1",
         "PD[X[1,6,2,7],X[2,11,3,12],X[4,8,5,7],X[5,8,6,1],X[12,3,9,4],X[13,10,14,9],X[14,10,13,11]"
         "]",
         "+1+A^4+A^8+A^12", -3},
        {"-2 -3 4 -1 3 (over)", "PD[X[1,8,2,1],X[2,7,3,8],X[3,9,4,10],X[5,5,6,4],X[6,9,7,10]]",
         "-A^-2-A^2", -1},
        {"2 1 -1 2 2 2 2 (over)",
         "PD[X[4,12,5,11],X[6,14,7,13],X[8,4,9,3],X[9,2,10,1],X[10,2,11,1],X[12,6,13,5],X[14,8,3,7]"
         "]",
         "+A^-30-A^-14-A^-10-A^-6", 5},
        {"-1 1 (over)", "PD[X[1,3,2,4],X[2,3,1,4]]", "-A^-2-A^2", 0},
        {"-2 3 3 -1", "PD[X[1,6,2,1],X[2,5,3,6],X[4,7,5,8],X[7,4,8,3]]", "-A^-10-A^-2", 0},
        {"-2 3 -3 1 -1 -2 2 (over)",
         "PD[X[3,8,4,9],X[9,2,10,1],X[10,2,11,1],X[11,6,12,7],X[12,8,3,7],X[13,5,14,4],X[14,5,13,6]"
         "]",
         "+A^-4+2+A^4", -1},
        {"-3 1 3 -2 2 -1 3",
         "PD[X[2,9,3,10],X[3,11,4,10],X[5,2,6,1],X[6,4,5,1],X[7,12,8,13],X[8,14,9,13],X[14,12,7,11]"
         "]",
         "+A^-4+2+A^4", 1},
        {"-4 2 3 -4 -1 1",
         "PD[X[1,9,2,10],X[2,3,1,10],X[5,12,6,11],X[7,5,8,4],X[8,4,9,3],X[11,6,12,7]]",
         "+1+A^4+A^8+A^12", 0},
    };
    std::mt19937 rng(20261231);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " " + c.pd);
        const PD p = parsePD(std::string_view(c.pd).substr(locatePD(c.pd)));
        EXPECT_EQ(pwrithe(p), c.writhe);
        EXPECT_EQ(jonestext(c.pd), c.jones);
        const poly v = pjonespoly(p);
        EXPECT_EQ(comparepoly(pjonespoly(mirror(p)), jonesmirror(v)), 0);
        EXPECT_EQ(comparepoly(pjonespoly(renamedreversed(p, rng)), v), 0);
    }
}

// A component that never passes under has no direction in the code; either choice gives
// the same writhe and Jones polynomial.  Each pair is one diagram numbered so that the
// rule picks opposite directions for that component (the signs at its crossings flip).
TEST_F(Bracket, OverOnlyComponentEitherDirection) {
    struct Case {
        const char* one;
        const char* other;
        const char* jones;
    };
    const Case cases[] = {
        // A circle over an unknot, two crossings: the circle's lowest label runs to its
        // first end, so swapping its two labels turns it.
        {"X[1,3,2,4] X[2,3,1,4]", "X[1,4,2,3] X[2,4,1,3]", "-A^-2-A^2"},
        // A circle over both strands of an unknot, its four labels rising one way or the
        // other.
        {"X[1,6,2,7] X[2,6,3,5] X[3,8,4,5] X[4,8,1,7]",
         "X[1,7,2,6] X[2,7,3,8] X[3,5,4,8] X[4,5,1,6]", "-A^-2-A^2"},
        // Regina's closure of 2 1 -1 2 2 2 2 (a 12-edge knot under a two-edge circle on
        // edges 1 and 2); the other numbering swaps the circle's labels.
        {"X[4,12,5,11] X[6,14,7,13] X[8,4,9,3] X[9,2,10,1] X[10,2,11,1] X[12,6,13,5] X[14,8,3,7]",
         "X[4,12,5,11] X[6,14,7,13] X[8,4,9,3] X[9,1,10,2] X[10,1,11,2] X[12,6,13,5] X[14,8,3,7]",
         "+A^-30-A^-14-A^-10-A^-6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.one);
        const PD a = parsePD(c.one), b = parsePD(c.other);
        const std::vector<std::int8_t> sa = pdsigns(a), sb = pdsigns(b);
        ASSERT_EQ(sa.size(), sb.size());
        EXPECT_NE(sa, sb);
        EXPECT_EQ(pwrithe(a), pwrithe(b));
        EXPECT_EQ(jonestext(c.one), c.jones);
        EXPECT_EQ(jonestext(c.other), c.jones);
    }
}

TEST_F(Bracket, CensusAndMirrors) {
    const auto& rows = testsupport::census();
    ASSERT_EQ(rows.size(), 801U);
    std::mt19937 rng(801);
    for (const testsupport::CensusRow& r : rows) {
        SCOPED_TRACE(r.name);
        const PD p = parsePD(std::string_view(r.pd).substr(locatePD(r.pd)));
        const poly v = pjonespoly(p);
        ASSERT_EQ(plainpoly(v), r.jones_a);
        EXPECT_EQ(pwrithe(mirror(p)), -pwrithe(p));
        ASSERT_EQ(comparepoly(pjonespoly(mirror(p)), jonesmirror(v)), 0);
        // Directions come from the under-strands, not from the way the labels run.
        const PD q = renamedreversed(p, rng);
        EXPECT_EQ(pwrithe(q), pwrithe(p));
        ASSERT_EQ(comparepoly(pjonespoly(q), v), 0);
    }
}

TEST_F(Bracket, SplitUnionIsProductWithDelta) {
    const PD trefoil = parsePD("X[1,5,2,4] X[3,1,4,6] X[5,3,6,2]");
    const poly v = pjonespoly(trefoil);
    // V(K1 u K2) = (-A^2 - A^-2) V(K1) V(K2).
    EXPECT_EQ(comparepoly(pjonespoly(splitunion(trefoil, trefoil)),
                          multpoly(loopspoly(1), multpoly(v, v))),
              0);
    const PD eight = parsePD("X[4,2,5,1] X[8,6,1,5] X[6,3,7,4] X[2,7,3,8]");
    const PD three = splitunion(splitunion(trefoil, eight), mirror(trefoil));
    EXPECT_EQ(comparepoly(
                  pjonespoly(three),
                  multpoly(loopspoly(2), multpoly(multpoly(v, pjonespoly(eight)), jonesmirror(v)))),
              0);
    // 48 trefoils: coefficients pass 64 bits (76 bits), so the sum runs again in 128.
    PD many = trefoil;
    for (int i = 1; i < 48; ++i)
        many = splitunion(many, trefoil);
    const poly expected = multpoly(loopspoly(47), power(v, 48));
    const poly got = pjonespoly(many);
    EXPECT_EQ(comparepoly(got, expected), 0);
    coeff biggest = 0;
    for (coeff c : expected.coeffs)
        biggest = std::max(biggest, c < 0 ? -c : c);
    EXPECT_GT(biggest, static_cast<coeff>(INT64_MAX));
}

// V(T(2,k)) = t^((k-1)/2) (1 - t^3 - t^(k+1) + t^(k+2)) / (1 - t^2) for odd k, written in A.
poly torus2(std::int32_t k) {
    std::vector<coeff> num(static_cast<std::size_t>(k) + 3, 0), q(num.size(), 0);
    num[0] = 1;
    num[3] -= 1;
    num[static_cast<std::size_t>(k) + 1] -= 1;
    num[static_cast<std::size_t>(k) + 2] += 1;
    for (std::size_t i = 0; i < num.size(); ++i)
        q[i] = num[i] + (i >= 2 ? q[i - 2] : 0);
    const std::int32_t shift = (k - 1) / 2;
    std::int32_t top = static_cast<std::int32_t>(q.size()) - 1;
    while (top > 0 && q[static_cast<std::size_t>(top)] == 0)
        --top;
    // t^j = A^(-4j): the window runs from A^(-4(shift+top)) up.
    std::vector<coeff> c(4 * static_cast<std::size_t>(top) + 1, 0);
    for (std::int32_t j = 0; j <= top; ++j)
        c[4 * static_cast<std::size_t>(top - j)] = q[static_cast<std::size_t>(j)];
    return poly(std::move(c), -4 * (shift + top));
}

TEST_F(Bracket, LargeTorusKnots) {
    for (std::int32_t k : {3, 5, 1001, 1501}) {
        SCOPED_TRACE(k);
        const PD p = braidclosure(2, std::vector<std::int32_t>(static_cast<std::size_t>(k), 1));
        EXPECT_EQ(comparepoly(pjonespoly(p), torus2(k)), 0);
        EXPECT_EQ(comparepoly(pjonespoly(mirror(p)), jonesmirror(torus2(k))), 0);
    }
}

// The torus knot T(p, p+1) as the closure of (s1 ... s_(p-1))^(p+1).
PD torus(std::int32_t p) {
    std::vector<std::int32_t> word;
    for (std::int32_t k = 0; k <= p; ++k)
        for (std::int32_t g = 1; g < p; ++g)
            word.push_back(g);
    return braidclosure(p, word);
}

TEST_F(Bracket, MemoryLimit) {
    // T(10,11) needs some 10 MiB of states at its widest (20 open ends).
    try {
        bracket2(torus(10), std::size_t{1} << 20);
        ADD_FAILURE() << "no exception";
    } catch (const LimitError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("bracket2: the state sum needs more than 1 MiB (", 0),
                  0U)
            << e.what();
    }
    const PD t89 = torus(8);
    EXPECT_EQ(comparepoly(bracket2(t89, std::size_t{64} << 20), bracket2(t89)), 0);
}

TEST_F(Bracket, MemoryLimitOfCodesThatAreNotPlanar) {
    // The virtual trefoil O1 O2 U1 U2 (the Gauss word 1212 has no planar realisation)
    // before T(2,41) in one code: its labels pair up, the fast sum finds it is not planar
    // at its first crossings and the plain sum takes over, under the same guard.
    initcrossings(5000);
    std::string text = "O1-O2-U1-U2-";
    for (std::int32_t i = 0; i < 82; ++i)
        text += std::string(i % 2 == 0 ? "O" : "U") + std::to_string(i % 41 + 3) + "-";
    const PD p = code2PD(parsecode(text));
    for (const bool viabracket2 : {true, false}) {
        SCOPED_TRACE(viabracket2 ? "bracket2" : "bracketweb");
        try {
            viabracket2 ? bracket2(p, 4096) : bracketweb(p, 4096);
            ADD_FAILURE() << "no exception";
        } catch (const LimitError& e) {
            EXPECT_EQ(
                std::string(e.what()).rfind("bracketweb: the state sum needs more than 0 MiB (", 0),
                0U)
                << e.what();
        }
    }
    EXPECT_EQ(comparepoly(bracket2(p, std::size_t{1} << 20), bracketweb(p)), 0);
}

// (-A^2 - A^-2)^k from the binomial coefficients, built here row by row.
poly deltapower(std::int32_t k) {
    std::vector<unsigned __int128> row{1};
    for (std::int32_t i = 0; i < k; ++i) {
        std::vector<unsigned __int128> next(row.size() + 1, 0);
        for (std::size_t j = 0; j < row.size(); ++j) {
            next[j] += row[j];
            next[j + 1] += row[j];
        }
        row.swap(next);
    }
    std::vector<coeff> c(4 * static_cast<std::size_t>(k) + 1, 0);
    for (std::size_t j = 0; j < row.size(); ++j)
        c[4 * j] = (k % 2 == 0 ? 1 : -1) * static_cast<coeff>(row[j]);
    return poly(std::move(c), -2 * k);
}

TEST_F(Bracket, SplitKinksUpTo128Bits) {
    // k split positive curls X[1,1,2,2] X[3,3,4,4] ...: V = (-A^2 - A^-2)^(k-1).  For 131
    // the largest coefficient is C(130,65) < 2^127, though the sum's partial sums pass
    // 128 bits; for 132 C(131,65) > 2^127 - 1 no longer fits 128 bits.
    auto kinks = [](std::int32_t k) {
        PD p;
        for (std::int32_t i = 0; i < k; ++i)
            p.crossings.push_back({2 * i, 2 * i, 2 * i + 1, 2 * i + 1});
        p.n = k;
        return p;
    };
    for (std::int32_t k : {2, 48, 120, 131}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(comparepoly(pjonespoly(kinks(k)), deltapower(k - 1)), 0);
    }
    // 132: the sum goes on in big integers and the result comes in the wide form,
    // -C(131,i) at A^(4i-262).
    const poly v = pjonespoly(kinks(132));
    ASSERT_EQ(v.wide.size(), 4u * 131 + 1);
    EXPECT_EQ(v.m, -262);
    EXPECT_EQ(v.wide[4 * 65], "-188694833082770476622296176145946360850");
    EXPECT_EQ(v.wide[4 * 66], "-188694833082770476622296176145946360850");
    EXPECT_EQ(v.wide[0], "-1");
    EXPECT_EQ(v.wide[1], "0");
}

TEST_F(Bracket, FastSumAgreesWithWebSum) {
    std::mt19937 rng(20261231);
    // Braid closures of 3 to 5 strands: knots and links, both signs.
    std::int32_t short_ones = 0;
    for (int trial = 0; trial < 40; ++trial) {
        const std::int32_t strands = 3 + trial % 3;
        std::vector<std::int32_t> word(8 + rng() % 14);
        for (auto& g : word)
            g = static_cast<std::int32_t>(1 + rng() % static_cast<unsigned>(strands - 1)) *
                (rng() % 2 ? 1 : -1);
        std::int32_t shortest = 0;
        const PD p = braidclosure(strands, word, &shortest);
        SCOPED_TRACE(sprintPD(p));
        ASSERT_EQ(comparepoly(bracket2(p), bracketweb(p)), 0);
        ASSERT_EQ(comparepoly(pjonespoly(mirror(p)), jonesmirror(pjonespoly(p))), 0);
        short_ones += shortest <= 2;
    }
    // The mirror law above also held where a component of one or two edges hides its
    // direction from the labels.
    EXPECT_GT(short_ones, 0);
    // Codes whose labels pair up but need not be planar (kinks, twins, virtual crossings).
    for (int trial = 0; trial < 200; ++trial) {
        const std::int32_t n = 1 + trial % 7;
        std::vector<std::int32_t> labels;
        for (std::int32_t l = 0; l < 2 * n; ++l)
            labels.insert(labels.end(), {l, l});
        std::shuffle(labels.begin(), labels.end(), rng);
        PD p;
        for (std::int32_t c = 0; c < n; ++c)
            p.crossings.push_back(
                {labels[4 * c], labels[4 * c + 1], labels[4 * c + 2], labels[4 * c + 3]});
        p.n = n;
        SCOPED_TRACE(sprintPD(p));
        ASSERT_EQ(comparepoly(bracket2(p), bracketweb(p)), 0);
    }
}

TEST_F(Bracket, WebListing) {
    // Two states of one pair each: P(1,3) once with coefficient A, P(0,2) with 2.
    std::vector<std::vector<weblabel>> web = {{1, 3}, {0, 2}, {1, 3}};
    std::vector<std::int32_t> webns = {1, 1, 1};
    std::vector<poly> polys = {poly({1}, 1), poly({2}, 0), poly({-1, 0, 1}, -1)};
    const std::int32_t n = sortweb(web, webns, polys, 0, 3);
    ASSERT_EQ(n, 2);
    std::ostringstream out;
    printweb(out, web, webns, polys, n);
    EXPECT_EQ(out.str(), "+2 P(0,2)\n-A^-1+2A P(1,3)\n");
    const weblabel x[2] = {1, 3}, y[2] = {1, 4}, z[2] = {0, 9};
    EXPECT_EQ(webcompare(x, y), -1);
    EXPECT_EQ(webcompare(x, z), 1);
    EXPECT_EQ(webcompare(x, x), 0);
}

} // namespace
