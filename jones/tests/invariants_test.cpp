// Invariants of Gauss codes: both Jones routes, the recursive bracket, Jinvar, the
// generalised Alexander polynomial, the determinant and the mirrors.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "jones/bracket.h"
#include "jones/errors.h"
#include "jones/gauss.h"
#include "jones/invariants.h"
#include "jones/laurent.h"
#include "jones/pd.h"
#include "testsupport/census.h"

namespace {

// The non-zero coefficients of p keyed by (power of s, power of t): equality of values,
// whatever the windows.
std::map<std::pair<long, long>, coeff> coeffmap(const twopoly& p) {
    std::map<std::pair<long, long>, coeff> out;
    for (std::size_t i = 0; i < p.terms.size(); ++i)
        for (std::size_t j = 0; j < p.terms[i].coeffs.size(); ++j)
            if (p.terms[i].coeffs[j] != 0)
                out[{p.terms[i].m + static_cast<long>(j), p.m + static_cast<long>(i)}] =
                    p.terms[i].coeffs[j];
    return out;
}

bool iszerotwo(const twopoly& p) {
    return coeffmap(p).empty();
}

// A code with every crossing mirrored: over and under exchanged, signs negated.
code mirrorcode(code c) {
    for (codeelem& v : c.code) {
        const codeelem cr = v / 6, p = (v % 6) / 3, s = v % 3;
        v = 6 * cr + 3 * (1 - p) + (2 - s);
    }
    return c;
}

class Invariants : public ::testing::Test {
  protected:
    void SetUp() override {
        initcrossings(5000);
        initpascal(5200);
    }
};

// Up to 9 crossings the recursive bracket (2^9 leaves) stays fast under sanitisers.
TEST_F(Invariants, JonesRoutesGiveTheCensusPolynomial) {
    const auto rows = testsupport::censusUpTo(9);
    ASSERT_EQ(rows.size(), 84u); // 1 + 1 + 2 + 3 + 7 + 21 + 49 prime knots
    for (const testsupport::CensusRow& r : rows) {
        SCOPED_TRACE(r.name);
        const code c = parsecode(r.gauss);
        EXPECT_EQ(plainpoly(jonespoly(c)), r.jones_a);
        EXPECT_EQ(plainpoly(jonespoly2(c)), r.jones_a);
        // The mirror image has V(1/t): A -> A^-1.
        EXPECT_EQ(comparepoly(jonespoly(mirrorcode(c)), jonesmirror(jonespoly2(c))), 0);
    }
    EXPECT_EQ(plainpoly(jonespoly(parsecode("O1-U2-O3-U1-O2-U3-"))), "+A^4+A^12-A^16");
    EXPECT_EQ(plainpoly(jonespoly(parsecode(""))), "+1");
}

TEST_F(Invariants, BracketOfLinks) {
    const codeelem o1p = makeelem(0, position::O, 1), u1p = makeelem(0, position::U, 1);
    const codeelem o2p = makeelem(1, position::O, 1), u2p = makeelem(1, position::U, 1);
    struct Case {
        const char* name;
        struct link l;
        std::int32_t k;
        const char* bracket; // by hand
    };
    const Case cases[] = {
        // <O O> = -A^2 - A^-2.
        {"two circles", {{code{{}, 0}, code{{}, 0}}, 2}, 0, "-A^-2-A^2"},
        // <Hopf> = -A^4 - A^-4, either orientation.
        {"Hopf", {{code{{o1p, u2p}, 2}, code{{u1p, o2p}, 2}}, 2}, 0, "-A^-4-A^4"},
        // Crossing numbers may start above 0 and leave gaps.
        {"Hopf renumbered",
         {{code{{makeelem(4, position::O, 1), makeelem(7, position::U, 1)}, 2},
           code{{makeelem(4, position::U, 1), makeelem(7, position::O, 1)}, 2}},
          2},
         3,
         "-A^-4-A^4"},
        // A positive kink: <D> = -A^3.
        {"kink", {{code{{o1p, u1p}, 2}}, 1}, 0, "-A^3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plainpoly(bracket(c.l, c.k)), c.bracket);
    }
    // Split the Hopf diagram from a third circle: one more factor -A^2 - A^-2.
    struct link three {
        {code{{o1p, u2p}, 2}, code{{u1p, o2p}, 2}, code{{}, 0}}, 3
    };
    EXPECT_EQ(plainpoly(bracket(three, 0)), "+A^-6+A^-2+A^2+A^6");
}

TEST_F(Invariants, BracketRejectsWhatItCannotResolve) {
    const codeelem o1p = makeelem(0, position::O, 1), u1p = makeelem(0, position::U, 1);
    struct Case {
        const char* name;
        struct link l;
        std::int32_t k;
        const char* message;
    };
    const Case cases[] = {
        {"no components", {{}, 0}, 0, "without components"},
        {"unsigned", {{code{{makeelem(0, position::O, 0), u1p}, 2}}, 1}, 0, "has no sign"},
        {"passed once", {{code{{o1p}, 1}}, 1}, 0, "passed 1 times"},
        {"below k", {{code{{o1p, u1p}, 2}}, 1}, 1, "below the first crossing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            bracket(c.l, c.k);
            ADD_FAILURE() << "accepted";
        } catch (const BadInput& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(Invariants, JinvarCountsEvenDistances) {
    for (const testsupport::CensusRow& r : testsupport::censusUpTo(11)) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Jinvar(parsecode(r.gauss)), 0);
    }
    struct Case {
        const char* text;
        std::int32_t j;
    };
    const Case cases[] = {
        {"O1+O2+U1+U2+", 2}, // both crossings two places apart
        {"O1-O2-U1-U2-", -2},      {"O1+O2-U1+U2-", 0}, {"O1+O2+U2+U1+", 0}, // distances 3 and 1
        {"O1+O2-U1+O3+U2-U3+", 2}, // crossing 2 (distance 3, negative) does not count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Jinvar(parsecode(c.text)), c.j);
    }
}

TEST_F(Invariants, GeneralisedAlexanderOfTheVirtualTrefoil) {
    // By hand (4 x 4 relations): (1 - s)(1 - t)(1 - st)
    //   = (1 - s) + (s^2 - 1) t + (s - s^2) t^2.
    const twopoly expected{{poly({1, -1}, 0), poly({-1, 0, 1}, 0), poly({1, -1}, 1)}, 0};
    const code c = parsecode("O1+O2+U1+U2+");
    const twopoly g = genalexander(c);
    EXPECT_EQ(comparetwopoly(g, expected), 0) << sprinttwopoly(g);
    EXPECT_EQ(comparetwopoly(pgenalexander(code2PD(c)), expected), 0);
    // The negative virtual trefoil is its mirror in both variables.
    EXPECT_EQ(comparetwopoly(genalexander(parsecode("O1-O2-U1-U2-")), genalexhmirror(expected)), 0);
}

TEST_F(Invariants, GeneralisedAlexanderFromCodeAndFromPDAgree) {
    const char* codes[] = {
        "O1+O2+U1+U2+",       "O1-O2+U1-U2+",       "O1+O2+O3+U1+U2+U3+",
        "O1+O2-U3+U1+O3+U2-", "O1-U2+O3-U1-O2+U3-", "O1+U2+O3-U4-O2+U1+O4-U3-",
        "O1+O2+U1+O3-U2+U3-",
    };
    for (const char* text : codes) {
        SCOPED_TRACE(text);
        const code c = parsecode(text);
        EXPECT_EQ(comparetwopoly(genalexander(c), pgenalexander(code2PD(c))), 0);
    }
    EXPECT_FALSE(iszerotwo(genalexander(parsecode("O1+O2+O3+U1+U2+U3+"))));
    EXPECT_TRUE(iszerotwo(genalexander(parsecode(""))));
    EXPECT_TRUE(iszerotwo(pgenalexander(PD{})));
}

// The relations of a classical diagram are dependent: the determinant vanishes.
TEST_F(Invariants, GeneralisedAlexanderVanishesOnClassicalKnots) {
    for (const testsupport::CensusRow& r : testsupport::censusUpTo(10)) {
        SCOPED_TRACE(r.name);
        const code c = parsecode(r.gauss);
        EXPECT_TRUE(iszerotwo(genalexander(c)));
        EXPECT_TRUE(iszerotwo(pgenalexander(code2PD(c))));
    }
}

TEST_F(Invariants, PgenalexanderRejectsBadPD) {
    struct Case {
        const char* pd;
        const char* message;
    };
    const Case cases[] = {
        {"X[1,2,3,2], X[3,4,1,4]", "crossing 1 has sign 0"},
        {"X[1,2,3,4]", "outside 1..2"},
        {"X[1,2,2,1], X[3,4,4,4]", "occurs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pd);
        try {
            pgenalexander(parsePD(c.pd));
            ADD_FAILURE() << "accepted";
        } catch (const BadInput& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(Invariants, DeterminantAgreesWithThePermutationExpansion) {
    const twopoly zero;
    const std::vector<twopoly> values = {
        twopoly{{poly({-1}, 0)}, 0},
        twopoly{{poly({1}, 1)}, 0},
        twopoly{{poly({1}, 0)}, -1},
        twopoly{{poly({1}, 0), poly({-1}, 1)}, 0},
        twopoly{{poly({2, 0, 3}, -1)}, 2},
        twopoly{{poly({0, 0}, 3)}, 1},               // zero by value, not by identity
        twopoly{{poly({1}, 1), poly({0, 1}, 0)}, 0}, // s + s t: like powers of s in two terms
    };
    // By hand: [[s, -1], [1 - st, t^-1]] = s t^-1 + 1 - s t.
    const twomatrix h{{&values[1], &values[0]}, {&values[3], &values[2]}};
    const auto dh = coeffmap(det(h, 2, &zero));
    const std::map<std::pair<long, long>, coeff> expect{{{1, -1}, 1}, {{0, 0}, 1}, {{1, 1}, -1}};
    EXPECT_EQ(dh, expect);

    std::mt19937 rng(20261231);
    for (int m = 0; m <= 7; ++m)
        for (int trial = 0; trial < 6; ++trial) {
            SCOPED_TRACE("size " + std::to_string(m) + " trial " + std::to_string(trial));
            twomatrix a(static_cast<std::size_t>(m),
                        std::vector<const twopoly*>(static_cast<std::size_t>(m), &zero));
            for (auto& row : a)
                for (auto& e : row)
                    if (rng() % 2 == 0)
                        e = &values[rng() % values.size()];
            EXPECT_EQ(coeffmap(det(a, m, &zero)), coeffmap(detperm(a, m, &zero)));
        }
    const twomatrix big(65, std::vector<const twopoly*>(65, &zero));
    EXPECT_THROW(det(big, 65, &zero), LimitError);
    // Entries s^-(2^23) and s^(2^23) in one row: products span more monomials than the
    // sum's grid may hold.
    const twopoly low{{poly({1}, -(1 << 23))}, 0}, high{{poly({1}, 1 << 23)}, 0};
    EXPECT_THROW(det(twomatrix{{&low, &high}, {&values[0], &values[0]}}, 2, &zero), LimitError);
}

TEST_F(Invariants, MirrorsAreInvolutions) {
    // s^2 t + 3 s^-1 t^-2 - 5, with windows that do not line up.
    const twopoly p{{poly({3, 0, 0}, -1), poly({0}, 4), poly({-5, 0, 0}, 0), poly({0, 1}, 1)}, -2};
    const std::map<std::pair<long, long>, coeff> hm{{{-2, -1}, 1}, {{1, 2}, 3}, {{0, 0}, -5}};
    const std::map<std::pair<long, long>, coeff> vm{{{1, 2}, 1}, {{-2, -1}, 3}, {{0, 0}, -5}};
    EXPECT_EQ(coeffmap(genalexhmirror(p)), hm);
    EXPECT_EQ(coeffmap(genalexvmirror(p)), vm);
    const twopoly g = genalexander(parsecode("O1+O2+O3+U1+U2+U3+"));
    for (const twopoly& x : {p, g}) {
        EXPECT_EQ(coeffmap(genalexhmirror(genalexhmirror(x))), coeffmap(x));
        EXPECT_EQ(coeffmap(genalexvmirror(genalexvmirror(x))), coeffmap(x));
    }
}

} // namespace
