// PD codes: locating a code in a line, parsing, the text forms, the checks the state sum
// relies on, and crossing signs.
#include <gtest/gtest.h>

#include <sstream>

#include "jones/errors.h"
#include "jones/pd.h"

namespace {

using X = std::array<std::int32_t, 4>;

TEST(PD, LocateCodeInLine) {
    struct Case {
        const char* line;
        std::size_t at;
    };
    constexpr std::size_t none = std::string_view::npos;
    const Case cases[] = {
        {"PD[]", 3},
        {"pd[X[1,2,2,1]]", 3},
        {"Pd[x[1,2,2,1]]", 3},
        {"pD[X[1,2,2,1]]", 3},
        {"3_1 X[1,4,2,5] X[3,6,4,1] X[5,2,6,3]", 0},
        {"L[1] PD[X[1,4,2,5], X[3,6,4,1], X[5,2,6,3]]", 8},
        {"X [1,4,2,5]", none},
        {"", none},
        {"no code here [1]", none},
        {"D[1] PD[", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(locatePD(c.line), c.at);
    }
}

TEST(PD, ParseForms) {
    const std::vector<X> trefoil = {{0, 3, 1, 4}, {2, 5, 3, 0}, {4, 1, 5, 2}};
    for (const char* text :
         {"PD[X[1,4,2,5], X[3,6,4,1], X[5,2,6,3]]", "X[1,4,2,5] X[3,6,4,1] X[5,2,6,3]",
          "x[1 4 2 5]x[3 6 4 1]x[5 2 6 3]", "3_1 X[1,4,2,5] X[3,-6,4,1]] X[5,2,6,3"}) {
        SCOPED_TRACE(text);
        const PD p = parsePD(text);
        EXPECT_EQ(p.n, 3);
        EXPECT_EQ(p.crossings, trefoil);
    }
    EXPECT_EQ(parsePD("").n, 0);
    EXPECT_EQ(parsePD("]").n, 0);
}

TEST(PD, PrintForms) {
    const PD p = parsePD("X[1,4,2,5] X[3,6,4,1] X[5,2,6,3]");
    EXPECT_EQ(sprintPD(p), "X[1,4,2,5], X[3,6,4,1], X[5,2,6,3]");
    std::ostringstream out;
    printPD(out, p);
    EXPECT_EQ(out.str(), "X[1,4,2,5] X[3,6,4,1] X[5,2,6,3] \n");
    EXPECT_EQ(sprintPD(parsePD("X[1,1,2,2]")), "X[1,1,2,2]");
    EXPECT_EQ(sprintPD(PD{}), "");
    // Labels of more than a byte survive the round trip.
    EXPECT_EQ(sprintPD(parsePD("X[1999,2000,1,1000]")), "X[1999,2000,1,1000]");
    PD q = p;
    freePD(q);
    EXPECT_EQ(q.n, 0);
    EXPECT_TRUE(q.crossings.empty());
}

TEST(PD, BadCodes) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Defects parsePD finds.
    const Case parse[] = {
        {"X[1,2,3]", "parsePD: crossing 1 has 3 labels, expected 4"},
        {"X[1,2,3,4] X[1,2]", "parsePD: crossing 2 has 2 labels, expected 4"},
        {"X[1,2,3,4,5]", "parsePD: crossing 1 has more than 4 labels"},
        {"X[]", "parsePD: crossing 1 has 0 labels, expected 4"},
        {"X[0,1,1,2]", "parsePD: label 0 in crossing 1, labels start at 1"},
        {"X[1,1,2,99999999999]", "parsePD: label beyond 32 bits"},
    };
    for (const Case& c : parse) {
        SCOPED_TRACE(c.text);
        try {
            parsePD(c.text);
            ADD_FAILURE() << "no exception";
        } catch (const BadInput& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // Defects checkPD finds in codes that parse.
    const Case check[] = {
        {"X[1,2,3,3]", "checkPD: label 3 in crossing 1 is outside 1..2"},
        {"X[1,1,1,2]", "checkPD: label 1 occurs 3 times, expected exactly twice"},
        {"X[1,2,3,4] X[1,2,4,4]", "checkPD: label 3 occurs once, expected exactly twice"},
        {"X[1,1,2,3] X[2,4,4,4]", "checkPD: label 3 occurs once, expected exactly twice"},
        {"X[1,4,2,5] X[3,6,4,1] X[5,2,6,7]", "checkPD: label 7 in crossing 3 is outside 1..6"},
    };
    for (const Case& c : check) {
        SCOPED_TRACE(c.text);
        try {
            checkPD(parsePD(c.text));
            ADD_FAILURE() << "no exception";
        } catch (const BadInput& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_NO_THROW(checkPD(parsePD("X[1,4,2,5] X[3,6,4,1] X[5,2,6,3]")));
    EXPECT_NO_THROW(checkPD(PD{}));
}

TEST(PD, CrossingSign) {
    struct Case {
        const char* code;
        int sign;
    };
    const Case cases[] = {
        {"X[1,4,2,5]", -1},  // over-strand 4 -> 5: from position 1 to 3
        {"X[1,5,2,4]", 1},   // 4 -> 5 from position 3 to 1
        {"X[6,1,7,12]", 1},  // 12 -> 1 across the wrap of a component 1..12
        {"X[6,12,7,1]", -1}, // the same strand the other way round
        {"X[1,3,2,3]", 0},
    };
    // Single crossings are fragments (their labels do not pair up): the sign is read from
    // the over-strand's labels.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(pxsign(parsePD(c.code), 0), c.sign);
    }
}

// Whole codes: the directions come from the under-strands, whatever the labels say.
// Expected signs by hand: follow each component from an edge at position 0.
TEST(PD, DirectionsFromUnderStrands) {
    struct Case {
        const char* code;
        std::vector<std::int8_t> signs;
    };
    const Case cases[] = {
        // Hopf links as Regina writes them; the labels at positions 1 and 3 differ by one
        // both ways, so they read the mixed signs +1, -1 of neither link.
        {"X[1,4,2,3] X[4,1,3,2]", {1, 1}},
        {"X[2,4,1,3] X[3,1,4,2]", {-1, -1}},
        // Curls: edge 2 leaves at position 2, so it comes back in at 3 (3 -> 1: +1) ...
        {"X[1,1,2,2]", {1}},
        // ... edge 1 leaves at 2 and comes back in at 1 (1 -> 3: -1).
        {"X[2,1,1,2]", {-1}},
        {"X[1,1,2,2] X[3,3,4,4]", {1, 1}},
        {"X[1,2,1,2]", {0}}, // the over-strand is one edge back over its own crossing
        // The trefoil with its labels rising along the knot, the same with every label
        // moved (1..6 -> 4 1 6 3 5 2), and reversed (each crossing turned by two positions).
        {"X[1,4,2,5] X[3,6,4,1] X[5,2,6,3]", {-1, -1, -1}},
        {"X[4,3,1,5] X[6,2,3,4] X[5,1,2,6]", {-1, -1, -1}},
        {"X[2,5,1,4] X[4,1,3,6] X[6,3,5,2]", {-1, -1, -1}},
        // Over-only: a circle (labels 3, 4) laid over an unknot (1, 2), two crossings.
        // Edge 3, the circle's lowest label, runs to its first end (crossing 1, position 1).
        {"X[1,3,2,4] X[2,3,1,4]", {-1, 1}},
        // A circle (5..8) over both strands of an unknot (1..4), four crossings.  It has
        // four edges and its labels rise counterclockwise, so it runs counterclockwise;
        // numbered the other way round (5 <-> 8, 6 <-> 7) it runs clockwise.
        {"X[1,6,2,7] X[2,6,3,5] X[3,8,4,5] X[4,8,1,7]", {-1, 1, -1, 1}},
        {"X[1,7,2,6] X[2,7,3,8] X[3,5,4,8] X[4,5,1,6]", {1, -1, 1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const PD p = parsePD(c.code);
        EXPECT_EQ(pdsigns(p), c.signs);
        for (std::int32_t i = 0; i < p.n; ++i)
            EXPECT_EQ(pxsign(p, i), c.signs[static_cast<std::size_t>(i)]);
    }
    EXPECT_TRUE(pdsigns(PD{}).empty());
}

TEST(PD, DirectionsThatContradict) {
    struct Case {
        const char* code;
        const char* message;
    };
    const Case cases[] = {
        // Edge 1 enters at both of its ends.
        {"X[1,2,3,4] X[1,4,3,2]",
         "pdsigns: the component of label 1 passes under crossings 1 and 2 in opposite directions"},
        // The trefoil with crossing 2 turned by two positions: its under-strand runs 4 -> 3.
        {"X[1,4,2,5] X[4,1,3,6] X[5,2,6,3]",
         "pdsigns: the component of label 1 passes under crossings 1 and 2 in opposite directions"},
        // A sound first component (the curl), then a contradicting one.
        {"X[1,1,2,2] X[3,5,4,6] X[3,6,4,5]",
         "pdsigns: the component of label 3 passes under crossings 2 and 3 in opposite directions"},
        // Labels that do not pair up are checkPD's to report.
        {"X[1,1,2,3] X[2,4,4,4]", "checkPD: label 3 occurs once, expected exactly twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const PD p = parsePD(c.code);
        try {
            pdsigns(p);
            ADD_FAILURE() << "no exception";
        } catch (const BadInput& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

} // namespace
