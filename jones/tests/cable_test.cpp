// Cabled Jones polynomials: worked examples, the census table with 1 and 2 strands, the
// structure of the cable link, and the limits.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "bracket.h"
#include "cable.h"
#include "errors.h"

namespace {

class Cable : public ::testing::Test {
protected:
    void SetUp() override
    {
        initpascal(5200);
        initcrossings(5000);
    }
};

TEST_F(Cable, WorkedExamples)
{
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

TEST_F(Cable, MirrorAndReverseLaws)
{
    // The cable of the mirror image is the mirror of the cable.
    const code right = parsecode("O1+U2+O3+U1+O2+U3+"), left = parsecode("O1-U2-O3-U1-O2-U3-");
    for (std::int32_t n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(comparepoly(multijonespoly(left, n), jonesmirror(multijonespoly(right, n))), 0);
    }
}

TEST_F(Cable, LinkShape)
{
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

TEST_F(Cable, BadInput)
{
    EXPECT_THROW(multijonespoly(parsecode("O1+U2+O3+U1+O2+U3+"), 0), BadInput);
    EXPECT_THROW(cablelink(parsecode("O1+U2+O3+U1+O2+U3+"), -1), BadInput);
    code broken = parsecode("O1+U2+O3+U1+O2+U3+");
    broken.code[1] = broken.code[0]; // crossing 1 passed over twice
    EXPECT_THROW(multijonespoly(broken, 2), BadInput);
    // A cable whose crossing numbers do not fit a code element.
    EXPECT_THROW(cablelink(parsecode("O1+U2+O3+U1+O2+U3+"), 100000), LimitExceeded);
}

TEST_F(Cable, CensusOneAndTwoStrands)
{
    std::ifstream in(std::string(KNOT_DATA_DIR) + "/knots-upto-11.tsv");
    std::string line;
    std::getline(in, line);
    int rows = 0;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream ss(line);
        for (std::string cell; std::getline(ss, cell, '\t');)
            f.push_back(cell);
        SCOPED_TRACE(f.at(0));
        const code c = parsecode(f.at(4));
        ASSERT_EQ(plainpoly(multijonespoly(c, 1)), f.at(5));
        ASSERT_EQ(plainpoly(multijonespoly(c, 2)), f.at(6));
        ++rows;
    }
    EXPECT_EQ(rows, 801);
}

} // namespace
