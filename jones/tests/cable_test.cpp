// Cabled Jones polynomials: worked examples, the census table with 1 and 2 strands, the
// structure of the cable link, and the limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "jones/bracket.h"
#include "jones/cable.h"
#include "jones/errors.h"
#include "testsupport/census.h"

namespace {

// The most edge-ends open at once while the state sum absorbs p in its greedy order: the
// labels met once so far.
std::int32_t mostopen(const PD& p) {
    std::vector<std::int32_t> seen(2 * p.crossings.size(), 0);
    std::int32_t open = 0, most = 0;
    for (std::int32_t c : crossingorder(p)) {
        for (std::int32_t x : p.crossings[static_cast<std::size_t>(c)])
            open += ++seen[static_cast<std::size_t>(x)] == 1 ? 1 : -1;
        most = std::max(most, open);
    }
    return most;
}

class Cable : public ::testing::Test {
  protected:
    void SetUp() override {
        initpascal(5200);
        initcrossings(5000);
    }
};

TEST_F(Cable, WorkedExamples) {
    struct Case {
        const char* code;
        std::int32_t n;
        const char* jones;
    };
    const Case cases[] = {
        {"O1+U1+", 2, "-A^-2-A^2"}, // a kink: its 2-cable is two separate circles
        {"O1+U1+", 3, "+A^-4+2+A^4"},
        {"", 2, "-A^-2-A^2"},
        {"", 1, "+1"},
        {"O1-U2-O3-U1-O2-U3-", 1, "+A^4+A^12-A^16"},
        {"O1-U2-O3-U1-O2-U3-", 2, "-A^2-A^10-A^18+A^34+A^42-A^46"},
        {"O1+U2+O3+U1+O2+U3+", 2, "-A^-46+A^-42+A^-34-A^-18-A^-10-A^-2"},
        {"O1+U4-O3-U1+O2+U3-O4-U2+", 2, "-A^-26+A^-22-A^-2-A^2+A^22-A^26"}, // writhe 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " n=" + std::to_string(c.n));
        EXPECT_EQ(plainpoly(multijonespoly(parsecode(c.code), c.n)), c.jones);
    }
}

TEST_F(Cable, MirrorAndReverseLaws) {
    // The cable of the mirror image is the mirror of the cable.
    const code right = parsecode("O1+U2+O3+U1+O2+U3+"), left = parsecode("O1-U2-O3-U1-O2-U3-");
    for (std::int32_t n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(comparepoly(multijonespoly(left, n), jonesmirror(multijonespoly(right, n))), 0);
    }
}

TEST_F(Cable, LinkShape) {
    // Trefoil with writhe 3, 3 strands: 9 * 3 + 6 * 3 = 45 crossings, strands of
    // 2*3*3 + 4*3 = 30 passages; the grid keeps each knot crossing's sign, the twists
    // carry the opposite one, so the cable's writhe is n w = 9.
    const code c = parsecode("O1+U2+O3+U1+O2+U3+");
    const struct link l = cablelink(c, 3);
    ASSERT_EQ(l.n, 3);
    for (const code& strand : l.codes) {
        EXPECT_EQ(strand.n, 30);
        EXPECT_EQ(strand.code.size(), 30U);
    }
    const PD p = link2PD(l);
    EXPECT_EQ(p.n, 45);
    EXPECT_EQ(pwrithe(p), 9);
    std::int32_t grid = 0, twist = 0;
    for (std::int32_t i = 0; i < p.n; ++i)
        (i < 27 ? grid : twist) += pxsign(p, i);
    EXPECT_EQ(grid, 27);
    EXPECT_EQ(twist, -18);
    // With one strand the cable is the knot itself.
    const struct link one = cablelink(c, 1);
    ASSERT_EQ(one.n, 1);
    EXPECT_EQ(one.codes[0].code, c.code);
}

TEST_F(Cable, BadInput) {
    EXPECT_THROW(multijonespoly(parsecode("O1+U2+O3+U1+O2+U3+"), 0), BadInput);
    EXPECT_THROW(cablelink(parsecode("O1+U2+O3+U1+O2+U3+"), -1), BadInput);
    code broken = parsecode("O1+U2+O3+U1+O2+U3+");
    broken.code[1] = broken.code[0]; // crossing 1 passed over twice
    EXPECT_THROW(multijonespoly(broken, 2), BadInput);
    // A cable whose crossing numbers do not fit a code element.
    EXPECT_THROW(cablelink(parsecode("O1+U2+O3+U1+O2+U3+"), 100000), LimitError);
}

TEST_F(Cable, CablesTooLargeAreRefusedBeforeTheyAreBuilt) {
    // The right trefoil (writhe 3): its n-cable has 3n^2 + 3n(n-1) = 6n^2 - 3n crossings
    // (the counts below worked out by hand, in exact integers).
    const code trefoil = parsecode("O1+U2+O3+U1+O2+U3+");
    struct Case {
        std::int32_t n;
        const char* message;
    };
    const Case strands[] = {
        {131, "multijonespoly: the 131-cable is too large: its strands open at least 258 edge-ends "
              "at once in "
              "the state sum, which holds 256"},
        {10000, "multijonespoly: the 10000-cable is too large: its strands open at least 19996 "
                "edge-ends at once "
                "in the state sum, which holds 256"},
        {2147483647,
         "multijonespoly: the 2147483647-cable is too large: its strands open at least 4294967290 "
         "edge-ends at once in the state sum, which holds 256"},
    };
    for (const Case& c : strands) {
        SCOPED_TRACE(c.n);
        try {
            multijonespoly(trefoil, c.n);
            ADD_FAILURE() << "no exception";
        } catch (const LimitError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // The builder itself, whose sizes once overflowed 64 bits.  The 10900-cable would take
    // some 137 GB (192 bytes a crossing), beyond the quarter of memory a sum may take on
    // any machine this runs on.
    const Case built[] = {
        {10900,
         "cablelink: the 10900-cable is too large: 712827300 crossings, more than memory holds"},
        {15000,
         "cablelink: the 15000-cable is too large: 1349955000 crossings, more than a code holds"},
        {1600000000, "cablelink: the 1600000000-cable is too large: 15359999995200000000 "
                     "crossings, more than a "
                     "code holds"},
        {2147483647, "cablelink: the 2147483647-cable is too large: 27670116078352072713 "
                     "crossings, more than a "
                     "code holds"},
    };
    for (const Case& c : built) {
        SCOPED_TRACE(c.n);
        try {
            cablelink(trefoil, c.n);
            ADD_FAILURE() << "no exception";
        } catch (const LimitError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST_F(Cable, RenumberedCableIsTheSameDiagram) {
    // The state sum gets the cable with its crossings renumbered: the same crossings (each
    // with its four labels in place) in another order, hence the same bracket, and never
    // more ends open at once than in the cable's own numbering.
    struct Case {
        const char* name;
        const char* code;
        std::int32_t n;
    };
    const Case cases[] = {
        {"kink", "O1+U1+", 3},                  // one knot crossing, one twist
        {"3_1 right", "O1+U2+O3+U1+O2+U3+", 3}, // twists of negative sign
        {"3_1 left", "O1-U2-O3-U1-O2-U3-", 2},  // twists of positive sign
        {"4_1", "O1+U2+O3-U4-O2+U1+O4-U3-", 3}, // writhe 0: no twists
        {"5a_1", "O1+U2+O3+U1+O4+U5+O2+U3+O5+U4+", 3},
        {"6a_1", "O1+U2+O3+U1+O4-U5-O2+U3+O6-U4-O5-U6-", 3}, // writhe 0
        {"8a_4", "O1+U2+O3+U1+O4+U5-O6-U7+O2+U3+O7+U8-O5-U6-O8-U4+", 3},
        {"8n_3", "O1+O2+U3+O4+U2+U5+O6+O3+U4+U7+O8+U1+O5+U6+O7+U8+", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " n=" + std::to_string(c.n));
        const code k = parsecode(c.code);
        const PD own = link2PD(cablelink(k, c.n));
        const PD renumbered = cablePD(k, c.n);
        ASSERT_EQ(renumbered.n, own.n);
        ASSERT_EQ(renumbered.crossings.size(), own.crossings.size());
        auto a = own.crossings, b = renumbered.crossings;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b);
        EXPECT_LE(mostopen(renumbered), mostopen(own));
        EXPECT_EQ(comparepoly(bracket2(renumbered), bracket2(own)), 0);
    }
}

TEST_F(Cable, RenumberingKeepsTheFrontSmall) {
    // In their own numbering these 4-cables of 232 crossings open 32 and 24 ends at once in
    // the greedy order (up to Catalan(16) = 35 million and Catalan(12) = 208,012 states).
    // Grouped by the knot crossings they come from, in an order of the knot that keeps
    // six and four of its edges open, they open 24 and 16.
    struct Case {
        const char* name;
        const char* code;
        std::int32_t own, renumbered;
    };
    const Case cases[] = {
        {"10a_96", "O1+U2+O3+U4+O5+U6+O7+U8+O9-U10-O4+U5+O8+U1+O2+U7+O6+U3+O10-U9-", 32, 24},
        {"10a_59", "O1+U2+O3+U4+O5+U6+O7+U8+O9-U10-O2+U3+O4+U5+O6+U7+O8+U1+O10-U9-", 24, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const code k = parsecode(c.code);
        EXPECT_EQ(mostopen(link2PD(cablelink(k, 4))), c.own);
        EXPECT_LE(mostopen(cablePD(k, 4)), c.renumbered);
    }
}

TEST_F(Cable, CensusOneAndTwoStrands) {
    const auto& rows = testsupport::census();
    ASSERT_EQ(rows.size(), 801U);
    for (const testsupport::CensusRow& r : rows) {
        SCOPED_TRACE(r.name);
        const code c = parsecode(r.gauss);
        ASSERT_EQ(plainpoly(multijonespoly(c, 1)), r.jones_a);
        ASSERT_EQ(plainpoly(multijonespoly(c, 2)), r.cable2_jones_a);
    }
}

TEST_F(Cable, FourCables) {
    // Expected values: Regina 7.3, Link.parallel(4, Framing.Seifert).jones() on the census
    // PD codes of the same knots.
    struct Case {
        const char* name;
        const char* code;
        const char* jones;
    };
    const Case cases[] = {
        {"3_1", "O1+U2+O3+U1+O2+U3+",
         "-A^-142+A^-138+A^-130-A^-114-A^-106-A^-98+A^-94-A^-90+A^-86+A^-78+A^-70+A^-62-3A^-46+3A^-"
         "42-A^-38+3A^-34-A^-30-A^-22-3A^-18-A^-14-3A^-10-A^-6-2A^-2"},
        {"4_1", "O1+U2+O3-U4-O2+U1+O4-U3-",
         "-A^-86+A^-82+A^-74-A^-66-A^-58+A^-54-A^-46+A^-34-3A^-26+3A^-22-A^-6-3A^-2-3A^2-A^6+3A^22-"
         "3A^26+A^34-A^46+A^54-A^58-A^66+A^74+A^82-A^86"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plainpoly(multijonespoly(parsecode(c.code), 4)), c.jones);
    }
    // The 4-cable of a 10-crossing knot of writhe 6 (10a_75): 232 crossings, summed by
    // both state sums.
    const PD p = link2PD(
        cablelink(parsecode("O1+U2+O3+U4+O5+U6+O7+U8+O9-U10-O8+U7+O6+U5+O4+U3+O2+U1+O10-U9-"), 4));
    ASSERT_EQ(p.n, 232);
    EXPECT_EQ(comparepoly(bracket2(p), bracketweb(p)), 0);
}

} // namespace
