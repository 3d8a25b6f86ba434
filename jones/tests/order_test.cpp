// The absorption order: a permutation, never heavier than the greedy order of the code's
// own numbering, exact on small codes, narrow on a code another program numbered, and the
// same bracket in every order on diagrams of many shapes and numberings.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "jones/bracket.h"
#include "jones/cable.h"
#include "jones/gauss.h"
#include "jones/order.h"
#include "jones/tests/support/braids.h"
#include "jones/tests/support/planar.h"

namespace {

// The same diagram numbered otherwise: crossings shuffled, labels permuted, and every
// crossing read from its other under-strand end (positions turned by two), as another
// program might write it.
PD renumbered(const PD& p, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<std::int32_t> label(2 * p.crossings.size());
    std::iota(label.begin(), label.end(), 0);
    std::shuffle(label.begin(), label.end(), rng);
    PD q = p;
    std::shuffle(q.crossings.begin(), q.crossings.end(), rng);
    for (auto& x : q.crossings) {
        for (auto& l : x)
            l = label[static_cast<std::size_t>(l)];
        if (rng() % 2)
            x = {x[2], x[3], x[0], x[1]};
    }
    return q;
}

// The 2-cable of 10a_75 (zero framing) as Regina's pd() writes it.
constexpr const char* reginacable =
    "PD[X[2, 85, 3, 84], X[3, 33, 4, 32], X[6, 81, 7, 80], X[7, 29, 8, 28], X[10, 77, 11, 76], "
    "X[11, 25, 12, 24], X[14, 73, 15, 72], X[15, 21, 16, 20], X[18, 37, 19, 38], X[19, 89, 20, "
    "90], X[22, 65, 23, 64], X[23, 13, 24, 12], X[26, 61, 27, 60], X[27, 9, 28, 8], X[30, 57, 31, "
    "56], X[31, 5, 32, 4], X[34, 53, 35, 104], X[35, 1, 36, 52], X[38, 17, 39, 18], X[39, 69, 40, "
    "70], X[40, 92, 41, 93], X[42, 94, 43, 95], X[44, 96, 45, 97], X[46, 98, 47, 99], X[48, 100, "
    "49, 101], X[50, 102, 51, 103], X[54, 86, 55, 85], X[55, 34, 56, 33], X[58, 82, 59, 81], X[59, "
    "30, 60, 29], X[62, 78, 63, 77], X[63, 26, 64, 25], X[66, 74, 67, 73], X[67, 22, 68, 21], "
    "X[70, 36, 71, 37], X[71, 88, 72, 89], X[74, 66, 75, 65], X[75, 14, 76, 13], X[78, 62, 79, "
    "61], X[79, 10, 80, 9], X[82, 58, 83, 57], X[83, 6, 84, 5], X[86, 54, 87, 53], X[87, 2, 88, "
    "1], X[90, 16, 91, 17], X[91, 68, 92, 69], X[93, 41, 94, 42], X[95, 43, 96, 44], X[97, 45, 98, "
    "46], X[99, 47, 100, 48], X[101, 49, 102, 50], X[103, 51, 104, 52]]";

// A random plane diagram (the shadow of a polygon through 22 random points of a cube)
// as Regina's pd() writes it, and its Jones polynomial by Regina's jones().
constexpr const char* reginaplanar =
    "PD[X[11, 1, 12, 110], X[12, 109, 13, 110], X[13, 89, 14, 88], X[14, 35, 15, 36], X[17, 8, "
    "18, 9], X[19, 39, 20, 38], X[20, 80, 21, 79], X[21, 42, 22, 43], X[23, 5, 24, 4], X[24, "
    "95, 25, 96], X[26, 75, 27, 76], X[27, 47, 28, 46], X[30, 49, 31, 50], X[31, 69, 32, 68], "
    "X[32, 67, 33, 68], X[33, 65, 34, 64], X[34, 107, 35, 108], X[37, 10, 38, 11], X[44, 2, 45, "
    "1], X[50, 29, 51, 30], X[51, 48, 52, 49], X[53, 73, 54, 72], X[55, 71, 56, 70], X[56, 71, "
    "57, 72], X[57, 52, 58, 53], X[58, 74, 59, 73], X[59, 94, 60, 95], X[60, 26, 61, 25], X[61, "
    "76, 62, 77], X[62, 46, 63, 45], X[63, 91, 64, 90], X[65, 106, 66, 107], X[66, 106, 67, "
    "105], X[69, 55, 70, 54], X[77, 2, 78, 3], X[78, 44, 79, 43], X[81, 40, 82, 41], X[82, 6, "
    "83, 5], X[83, 6, 84, 7], X[85, 19, 86, 18], X[86, 10, 87, 9], X[87, 37, 88, 36], X[89, "
    "109, 90, 108], X[91, 28, 92, 29], X[92, 47, 93, 48], X[93, 75, 94, 74], X[96, 3, 97, 4], "
    "X[97, 22, 98, 23], X[98, 42, 99, 41], X[99, 80, 100, 81], X[100, 39, 101, 40], X[101, 85, "
    "102, 84], X[102, 8, 103, 7], X[103, 17, 104, 16], X[104, 15, 105, 16]]";
constexpr const char* reginaplanarjones =
    "-A^-28+3A^-24-6A^-20+11A^-16-15A^-12+18A^-8-19A^-4+17-13A^4+9A^8-4A^12+A^16";

void expectpermutation(const std::vector<std::int32_t>& order, std::size_t n) {
    std::vector<std::int32_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::int32_t> every(n);
    std::iota(every.begin(), every.end(), 0);
    EXPECT_EQ(sorted, every);
}

class Order : public ::testing::Test {
  protected:
    void SetUp() override {
        initpascal(5200);
        initcrossings(5000);
    }
};

// Diagrams of many shapes, each also renumbered: the chosen order is a permutation, weighs
// no more than the code's own greedy order, and sums to the same bracket as that order
// and as the plain sum.
TEST_F(Order, SameBracketInEveryOrder) {
    struct Shape {
        std::string name;
        PD p;
    };
    std::vector<Shape> shapes;
    for (const auto& [s, len] : {std::pair{3, 40}, {4, 60}, {6, 70}, {8, 60}, {10, 50}})
        shapes.push_back({"braid " + std::to_string(s),
                          randombraid(s, len, static_cast<std::uint32_t>(s * 31 + len))});
    // Cables in the numbering cabling sums and in their link's own numbering.
    const code trefoil = parsecode("O1-U2-O3-U1-O2-U3-");
    const code eight = parsecode("O1+U4-O3-U1+O2+U3-O4-U2+");
    shapes.push_back({"3-cable of the trefoil", cablePD(trefoil, 3)});
    shapes.push_back({"3-cable of 4_1, own numbering", link2PD(cablelink(eight, 3))});
    shapes.push_back(
        {"split union",
         parsePD("X[1,4,2,5] X[3,6,4,1] X[5,2,6,3] X[7,10,8,11] X[9,12,10,7] X[11,8,12,9]")});
    shapes.push_back({"Regina's 2-cable of 10a_75", parsePD(std::string(reginacable).substr(3))});
    // Plane diagrams that follow no braid axis, dense ones of 40 to 60 crossings.
    for (const auto& [points, seed] : {std::pair{20, 1U}, {22, 2U}, {24, 3U}})
        shapes.push_back({"random plane diagram of " + std::to_string(points) + " points",
                          randomplanar(points, seed)});
    shapes.push_back(
        {"Regina's random plane diagram", parsePD(std::string(reginaplanar).substr(3))});
    for (const Shape& s : shapes)
        for (std::uint32_t seed = 0; seed < 3; ++seed) {
            const PD p = seed == 0 ? s.p : renumbered(s.p, seed);
            SCOPED_TRACE(s.name + ", numbering " + std::to_string(seed));
            const std::vector<std::int32_t> order = absorptionorder(p);
            const std::vector<std::int32_t> greedy = crossingorder(p);
            expectpermutation(order, p.crossings.size());
            EXPECT_LE(ordercost(p, order).weight, ordercost(p, greedy).weight);
            const poly chosen = bracket2(p);
            EXPECT_EQ(comparepoly(chosen, bracketorder(p, greedy, defaultmemorylimit())), 0);
            if (p.n <= 60) {
                EXPECT_EQ(comparepoly(chosen, bracketweb(p)), 0);
            }
            EXPECT_EQ(comparepoly(chosen, bracket2(s.p)), 0);
        }
}

// On codes of at most exactcrossings crossings improveorder makes any order one of the
// lightest, found here by trying every permutation.
TEST_F(Order, ExactOnSmallCodes) {
    const std::vector<PD> codes = {
        renumbered(randombraid(4, 7, 5), 1),
        renumbered(link2PD(cablelink(parsecode("O1-U2-O3-U1-O2-U3-"), 1)), 2),
        renumbered(
            parsePD("X[1,4,2,5] X[3,6,4,1] X[5,2,6,3] X[7,10,8,11] X[9,12,10,7] X[11,8,12,9]"), 3),
        renumbered(randombraid(3, 8, 9), 4),
    };
    for (const PD& p : codes) {
        ASSERT_LE(p.n, 8);
        std::vector<std::int32_t> perm(p.crossings.size());
        std::iota(perm.begin(), perm.end(), 0);
        double lightest = ordercost(p, perm).weight;
        while (std::next_permutation(perm.begin(), perm.end()))
            lightest = std::min(lightest, ordercost(p, perm).weight);
        std::vector<std::int32_t> order = crossingorder(p);
        improveorder(p, order);
        expectpermutation(order, p.crossings.size());
        EXPECT_EQ(ordercost(p, order).weight, lightest) << sprintPD(p);
    }
}

// A cable written by another program: its own greedy order opens 22 ends, the diagram
// needs 8 (two strands on each of the four knot edges a good sweep cuts), and the
// polynomial is the one cabling finds from the knot's Gauss code.
TEST_F(Order, NarrowOnACodeAnotherProgramNumbered) {
    const PD p = parsePD(std::string(reginacable).substr(3));
    EXPECT_GT(ordercost(p, crossingorder(p)).widest, 16);
    EXPECT_LE(ordercost(p, absorptionorder(p)).widest, 8);
    const code k = parsecode("O1+U2+O3+U4+O5+U6+O7+U8+O9-U10-O8+U7+O6+U5+O4+U3+O2+U1+O10-U9-");
    EXPECT_EQ(plainpoly(pjonespoly(p)), plainpoly(multijonespoly(k, 2)));
}

// A random plane diagram Regina numbered: its own greedy order opens 16 ends, a sweep 10,
// and the polynomial is Regina's.
TEST_F(Order, NarrowOnAPlaneDiagramAnotherProgramNumbered) {
    const PD p = parsePD(std::string(reginaplanar).substr(3));
    EXPECT_GE(ordercost(p, crossingorder(p)).widest, 16);
    EXPECT_LE(ordercost(p, absorptionorder(p)).widest, 10);
    EXPECT_EQ(plainpoly(pjonespoly(p)), reginaplanarjones);
}

} // namespace
