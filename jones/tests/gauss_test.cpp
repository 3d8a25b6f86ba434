// Gauss codes: decoding table, text form, parser errors, writhe and the PD conversions.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "jones/bracket.h"
#include "jones/errors.h"
#include "jones/gauss.h"
#include "jones/laurent.h"
#include "jones/pd.h"
#include "testsupport/census.h"

namespace {

class Gauss : public ::testing::Test {
  protected:
    void SetUp() override {
        initcrossings(5000);
        initpascal(5200);
    }
};

TEST_F(Gauss, TableDecodesEveryElementValue) {
    // Entry 6i + j is crossing i, position j / 3, sign j mod 3 - 1.
    EXPECT_EQ(crossings.at(0, "t"), (crossing{0, position::O, -1}));
    EXPECT_EQ(crossings.at(6 * 7 + 5, "t"), (crossing{7, position::U, 1}));
    EXPECT_EQ(crossings.at(6 * 4999 + 4, "t"), (crossing{4999, position::U, 0}));
    EXPECT_THROW(crossings.at(6 * 5000, "t"), LimitError);
    initcrossings(10); // never shrinks
    EXPECT_EQ(crossings.crosssz, 5000);
    EXPECT_EQ(makeelem(7, position::U, 1), 6u * 7 + 5);
}

TEST_F(Gauss, ParserReadsElementValues) {
    // v = 6c + 3p + s + 1, worked by hand for the negative trefoil.
    const code c = parsecode("O1-U2-O3-U1-O2-U3-");
    EXPECT_EQ(c.n, 3);
    EXPECT_EQ(c.code, (std::vector<codeelem>{0, 9, 12, 3, 6, 15}));
    // "O1+U1": over positive, under unsigned (negative); the writhe takes the later one.
    const code kink = parsecode("O1+U1");
    EXPECT_EQ(kink.code, (std::vector<codeelem>{2, 3}));
    EXPECT_EQ(writhe(kink), -1);
}

TEST_F(Gauss, TextFormRoundTrip) {
    struct Case {
        const char* name;
        const char* text;
        const char* printed;
    };
    const Case cases[] = {
        {"trefoil", "O1-U2-O3-U1-O2-U3-", "O1-U2-O3-U1-O2-U3-"},
        {"lower case, blanks", "o1 u2 o3 u1 o2 u3", "O1-U2-O3-U1-O2-U3-"},
        {"label before the code", "3_1: o1+, u2+, o3+, u1+, o2+, u3+ /", "O1+U2+O3+U1+O2+U3+"},
        {"sign before number", "O+1U+1", "O1+U1+"},
        {"empty line", "", ""},
        {"separators only", " ,\t/ ", ""},
        {"one-component link", "O1+U2+O3+U1+O2+U3+/", "O1+U2+O3+U1+O2+U3+"},
        {"kink", "O1+U1+", "O1+U1+"},
        {"virtual", "O1+O2+U1+U2+", "O1+O2+U1+U2+"},
        {"figure eight", "O1+U2+O3-U4-O2+U1+O4-U3-", "O1+U2+O3-U4-O2+U1+O4-U3-"},
        {"two digits", "O10-U1+O1+U10-O2-U3-O3-U4-O4-U5-O5-U6-O6-U7-O7-U8-O8-U9-O9-U2-",
         "O10-U1+O1+U10-O2-U3-O3-U4-O4-U5-O5-U6-O6-U7-O7-U8-O8-U9-O9-U2-"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const code c = parsecode(k.text);
        EXPECT_EQ(sprintcode(c), k.printed);
        std::ostringstream out;
        printcode(out, c);
        EXPECT_EQ(out.str(), std::string(k.printed) + "\n");
    }
    for (const testsupport::CensusRow& r : testsupport::census()) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(sprintcode(parsecode(r.gauss)), r.gauss);
    }
}

TEST_F(Gauss, ParserRejectsTextThatIsNoKnotCode) {
    struct Case {
        const char* text;
        const char* message;
        bool limit; // LimitError rather than BadInput
    };
    const Case cases[] = {
        {"O1+U2+O1-", "odd number of passages", false},
        {"O1-U1-O3-U3-", "crossing 3 is beyond the 2 crossings", false},
        {"O1-O2-U1-O1-", "crossing 1 is passed 2 times over", false},
        {"U1-O2-U1-O2-", "crossing 1 is passed 2 times under", false},
        {"O1-U1-O1-U1-", "crossing 1 is passed 2 times over", false},
        {"O1++U1+", "passage 1 has more than one sign", false},
        {"O1+U1+-", "passage 2 has more than one sign", false},
        {"OU1", "passage 1 has no crossing number", false},
        {"O1 2U1", "passage 1 has two crossing numbers", false},
        {"O0-U0-", "crossing number 0", false},
        {"O1-U1-O2-U2-O4-U4-", "crossing 4 is beyond the 3 crossings", false},
        {"O99999999999-U1-", "crossing number beyond", true},
        // Other notations: no passage letter, so nothing of them is a passage.
        {"1 -2 3 -1 2 -3", "the text has crossing numbers but no O/U passage letters",
         false}, // Regina gauss()
        {"4 6 2", "the text has crossing numbers but no O/U passage letters", false}, // DT code
        {"+<1 ->2 +<3 ->1 +<2 ->3", "crossing numbers but no O/U", false}, // Regina orientedGauss()
        {"- +", "the text has signs but no O/U passage letters", false},
        // A link as printlink writes it, whose two components would read as one knot code.
        {"O1+U2+/U1+O2+/", "passage 3 follows a \"/\", which ends a component", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        try {
            parsecode(k.text);
            ADD_FAILURE() << "accepted";
        } catch (const LimitError& e) {
            EXPECT_TRUE(k.limit);
            EXPECT_NE(std::string(e.what()).find(k.message), std::string::npos) << e.what();
        } catch (const BadInput& e) {
            EXPECT_FALSE(k.limit);
            EXPECT_NE(std::string(e.what()).find("parsecode: "), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(k.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(Gauss, WritheOfKnownCodes) {
    struct Case {
        const char* text;
        std::int32_t w;
    };
    const Case cases[] = {
        {"", 0},
        {"O1-U2-O3-U1-O2-U3-", -3},
        {"O1+U2+O3+U1+O2+U3+", 3},
        {"O1+U2+O3-U4-O2+U1+O4-U3-", 0},
        {"O1+U4-O3-U1+O2+U3-O4-U2+", 0},
        {"U1+O1-", -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        EXPECT_EQ(writhe(parsecode(k.text)), k.w);
    }
}

TEST_F(Gauss, Code2PDOfTheTrefoil) {
    // By hand: passage e has outgoing edge e and incoming edge e-1; under 0 -> 2,
    // negative over 1 -> 3.
    const PD p = code2PD(parsecode("O1-U2-O3-U1-O2-U3-"));
    EXPECT_EQ(sprintPD(p), "X[3,6,4,1], X[1,4,2,5], X[5,2,6,3]");
    for (std::int32_t i = 0; i < p.n; ++i)
        EXPECT_EQ(pxsign(p, i), -1);
    EXPECT_EQ(code2PD(parsecode("")).n, 0);
    // A positive over passage runs from position 3 to position 1.
    EXPECT_EQ(sprintPD(code2PD(parsecode("O1+U2+O3+U1+O2+U3+"))),
              "X[3,1,4,6], X[1,5,2,4], X[5,3,6,2]");
}

// Every census knot: the PD of its code is well formed, gives back every crossing's
// sign, and its state-sum Jones polynomial is the table's.
TEST_F(Gauss, Code2PDOfCensusKnotsGivesTheirJonesPolynomial) {
    for (const testsupport::CensusRow& r : testsupport::census()) {
        SCOPED_TRACE(r.name);
        const code c = parsecode(r.gauss);
        const PD p = code2PD(c);
        ASSERT_EQ(p.n, c.n);
        EXPECT_NO_THROW(checkPD(p));
        std::vector<std::int32_t> sign(static_cast<std::size_t>(c.n));
        for (codeelem v : c.code)
            sign[v / 6] = static_cast<std::int32_t>(v % 3) - 1;
        for (std::int32_t i = 0; i < p.n; ++i)
            EXPECT_EQ(pxsign(p, i), sign[static_cast<std::size_t>(i)]) << "crossing " << i + 1;
        EXPECT_EQ(pwrithe(p), writhe(c));
        EXPECT_EQ(plainpoly(pjonespoly(p)), r.jones_a);
    }
}

TEST_F(Gauss, Link2PD) {
    // One component: the same labels as the knot conversion.
    const code tre = parsecode("O1+U2+O3+U1+O2+U3+");
    struct link one {
        {code{tre.code, 6}}, 1
    };
    EXPECT_EQ(sprintPD(link2PD(one)), sprintPD(code2PD(tre)));

    // Positive Hopf link: component A over at 1, under at 2; B under at 1, over at 2.
    // By hand: crossing 1 = (3,0,2,1), crossing 2 = (0,3,1,2), 0-based.
    struct link hopf {
        {code{{makeelem(0, position::O, 1), makeelem(1, position::U, 1)}, 2},
         code{{makeelem(0, position::U, 1), makeelem(1, position::O, 1)}, 2}},
            2
    };
    const PD p = link2PD(hopf);
    EXPECT_EQ(sprintPD(p), "X[4,1,3,2], X[1,4,2,3]");
    // <Hopf> = -A^4 - A^-4 (two circles joined at two crossings).
    EXPECT_EQ(plainpoly(bracket2(p)), "-A^-4-A^4");

    std::ostringstream out;
    printlink(out, hopf);
    EXPECT_EQ(out.str(), "O1+U2+/U1+O2+/\n");
}

TEST_F(Gauss, Link2PDRejectsBrokenLinks) {
    const codeelem o1 = makeelem(0, position::O, 1), u1 = makeelem(0, position::U, 1);
    const codeelem o2 = makeelem(1, position::O, 1), u2 = makeelem(1, position::U, 1);
    struct Case {
        const char* name;
        struct link l;
        const char* message;
    };
    const Case cases[] = {
        {"empty component", {{code{{o1, u1}, 2}, code{{}, 0}}, 2}, "has no passages"},
        {"odd", {{code{{o1, u1, o2}, 3}}, 1}, "odd number of passages"},
        {"twice over",
         {{code{{o1, u2}, 2}, code{{o1, u1}, 2}}, 2},
         "crossing 1 is passed 2 times over"},
        {"beyond",
         {{code{{o1, u1}, 2}, code{{o2, makeelem(2, position::U, 1)}, 2}}, 2},
         "crossing 3 is beyond"},
        {"count mismatch", {{code{{o1, u1}, 3}}, 1}, "says 3 elements but holds 2"},
        {"component count", {{code{{o1, u1}, 2}}, 2}, "a link of 2 components holds 1"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        try {
            link2PD(k.l);
            ADD_FAILURE() << "accepted";
        } catch (const BadInput& e) {
            EXPECT_NE(std::string(e.what()).find(k.message), std::string::npos) << e.what();
        }
    }
    code bad{{o1, o2, u1, u1}, 2};
    EXPECT_THROW(code2PD(bad), BadInput);
}

} // namespace
