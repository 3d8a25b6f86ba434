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

} // namespace
