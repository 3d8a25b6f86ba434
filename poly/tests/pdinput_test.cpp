#include "poly/evaluate.h"
#include "poly/pdinput.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using polycalc::HTerm;

std::vector<HTerm> h_of_pd(const std::string& code) {
    return polycalc::evaluate_knot_text("t\n" + polycalc::pd_crossing_lines(code)).terms;
}

// Regina's numbering of the Hopf link (positive: its over-strands run from l to j) and its
// mirror, the trefoil in four spellings, and a code whose labels start at 0.
TEST(PdInput, SpellingsAndSigns) {
    const std::vector<HTerm> positive_hopf{{-3, -1, 1}, {-1, -1, 1}, {-1, 1, -1}};
    const std::vector<HTerm> negative_hopf{{1, -1, 1}, {3, -1, 1}, {1, 1, -1}};
    EXPECT_EQ(h_of_pd("PD[X[1, 4, 2, 3], X[4, 1, 3, 2]]"), positive_hopf);
    EXPECT_EQ(h_of_pd("PD[X[1, 3, 2, 4], X[4, 2, 3, 1]]"), negative_hopf);
    const std::string trefoil =
        polycalc::pd_crossing_lines("PD[X[1,5,2,4], X[3,1,4,6], X[5,3,6,2]]");
    EXPECT_EQ(polycalc::pd_crossing_lines("x[1,5,2,4] X[3,1,4,6] X[5,3,6,2]"), trefoil);
    EXPECT_EQ(polycalc::pd_crossing_lines("[(1, 5, 2, 4), (3, 1, 4, 6), (5, 3, 6, 2)]"), trefoil);
    EXPECT_EQ(polycalc::pd_crossing_lines("[[0, 4, 1, 3], [2, 0, 3, 5], [4, 2, 5, 1]]"), trefoil);
    EXPECT_EQ(trefoil, "1+3b2a2d3c\n2+1b3a3d1c\n3+2b1a1d2c\n"); // the census block of 3_1
}

TEST(PdInput, RefusedCodes) {
    const struct {
        const char* code;
        const char* why;
    } cases[] = {
        {"", "without crossings"},
        {"PD[]", "without crossings"},
        {"PD[X[1,5,2,4]]", "label 1 stands at 1 position"},
        {"PD[X[1,1,1,2]]", "label 1 stands at 3 positions"},
        {"X[1,2,3]", "a crossing of 3 labels"},
        {"PD[Y[1,2,3,4]]", "unexpected text \"Y\""},
        {"1 2 3 4", "a label outside the brackets"},
        {"PD[X[1,2,2,1]", "an opening bracket without its closing one"},
        {"X[1,2,2,1]]", "a closing bracket without its opening one"},
        {"X[1;2,2,1]", "unexpected character ';'"},
        // The under-strand of the second crossing runs against its component.
        {"PD[X[1,4,2,3], X[1,3,2,4]]", "passes under crossings in opposite directions"},
        // Gauss word O1 O2 U1 U2: a virtual trefoil, in no plane.
        {"PD[X[2,1,3,4], X[3,2,4,1]]", "no planar diagram (2 faces where 4 are needed)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        try {
            polycalc::pd_crossing_lines(c.code);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
        }
    }
}

// Records, skipped lines and the message of a refused line.
TEST(PdInput, FileText) {
    std::string blocks;
    std::ostringstream messages;
    EXPECT_FALSE(
        polycalc::pd_file_text("# PD codes\r\n\ntrefoil\tX[1,5,2,4] X[3,1,4,6] X[5,3,6,2]\r\n"
                               "PD[X[1,5,2,4]]\n1+\tPD[X[1,4,2,3], X[4,1,3,2]]",
                               "f.pd", blocks, messages));
    EXPECT_EQ(messages.str(),
              "poly: f.pd: line 4: label 1 stands at 1 position (an edge has two ends)\n");
    EXPECT_EQ(blocks, "trefoil\n1+3b2a2d3c\n2+1b3a3d1c\n3+2b1a1d2c\n\n"
                      " 1+\n1+2b2a2d2c\n2+1b1a1d1c\n\n");
}

} // namespace
