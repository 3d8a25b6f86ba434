// Strand permutation, components, pieces, genus and Seifert matrix of small
// diagrams whose values are worked out by hand (strands followed region by
// region, loops read off the picture of discs and bands).
#include "genuscalc/errors.h"
#include "genuscalc/permutation.h"
#include "genuscalc/seifert.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace genuscalc {
namespace {

Pretzel parse(const std::string& line) {
    std::ostringstream ignored;
    return readInputLine(line, ignored);
}

std::string printPieces(const std::vector<Pretzel>& pieces) {
    std::string out;
    for (const Pretzel& p : pieces)
        out += sprintPretzel(p) + ";";
    return out;
}

struct SurfaceCase {
    const char* input;
    StrandPermutation permutation;
    std::uint32_t largestLevel;
    std::int32_t components;
    const char* pieces; // each printed, followed by ";"
    std::int32_t genus;
    std::vector<std::int32_t> pieceGenera; // 0 for an empty piece
};

TEST(Surface, PermutationPiecesAndGenus) {
    const SurfaceCase cases[] = {
        {"1 1 1", {2, 1}, 1, 1, "[(1,1), (1,1), (1,1)];", 1, {}},
        {"A3A3A3", {2, 1}, 1, 1, "[(1,3), (1,3), (1,3)];", 1, {}},
        {"1 -2 1 -2", {2, 3, 1}, 2, 1, "[(1,1), (2,-1), (1,1), (2,-1)];", 1, {}},
        {"1 2 1 2 1 2", {1, 2, 3}, 2, 3, "[(1,1), (2,1), (1,1), (2,1), (1,1), (2,1)];", 1, {}},
        {"1 1 1 4 4 4",
         {2, 1, 3, 5, 4},
         4,
         3,
         "[(1,1), (1,1), (1,1)];[(4,1), (4,1), (4,1)];[];",
         2,
         {1, 1, 0}},
        {"B3", {1, 3, 2}, 2, 2, "[];[(2,3)];", 0, {0, 0}},
        {"C1", {1, 2, 4, 3}, 3, 3, "[];[(3,1)];[];", 0, {0, 0, 0}},
        // A single missing level separates without an extra empty piece.
        {"3 1 3 1 3 1",
         {2, 1, 4, 3},
         3,
         2,
         "[(1,1), (1,1), (1,1)];[(3,1), (3,1), (3,1)];",
         2,
         {1, 1}},
        // Missing levels 2, 4 and 5: runs {2} and {4, 5}, one extra empty piece.
        {"1 3 6 6",
         {2, 1, 4, 3, 5, 6, 7},
         6,
         5,
         "[(1,1)];[(3,1)];[(6,1), (6,1)];[];",
         0,
         {0, 0, 0, 0}},
    };
    for (const SurfaceCase& c : cases) {
        SCOPED_TRACE(c.input);
        const Pretzel p = parse(c.input);
        const PermutationResult perm = strandPermutation(p);
        EXPECT_EQ(perm.permutation, c.permutation);
        EXPECT_EQ(perm.largestLevel, c.largestLevel);
        EXPECT_EQ(countCycles(perm.permutation), c.components);
        const std::vector<Pretzel> pieces = splitSubPretzels(p);
        EXPECT_EQ(printPieces(pieces), c.pieces);
        EXPECT_EQ(surfaceGenus(static_cast<std::int32_t>(p.size()),
                               static_cast<std::int32_t>(pieces.size()), c.components,
                               static_cast<std::int32_t>(perm.largestLevel)),
                  c.genus);
        if (pieces.size() >= 2) {
            ASSERT_EQ(pieces.size(), c.pieceGenera.size());
            for (std::size_t k = 0; k < pieces.size(); ++k)
                EXPECT_EQ(pieces[k].empty() ? 0 : subPretzelGenus(pieces[k]), c.pieceGenera[k]);
        }
    }
}

TEST(Surface, UnusablePermutationsEndTheRun) {
    struct BadCase {
        const char* name;
        StrandPermutation permutation;
        const char* message;
    };
    const BadCase cases[] = {
        {"empty", {}, "Error: No strand permutations!"},
        {"strand-leaves-at-zero", {0}, "Error: Invalid strand permutation!"},
        {"zero-met-on-cycle", {2, 0}, "Error: Invalid strand permutation!"},
        // Not a permutation: the walk from 1 would never return.
        {"repeated-entry", {2, 2}, "Error: Invalid strand permutation!"},
        {"entry-beyond-range", {3, 1}, "Error: Invalid strand permutation!"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            countCycles(c.permutation);
            ADD_FAILURE() << "accepted";
        } catch (const EndOfRun& e) {
            EXPECT_STREQ(e.what(), c.message);
            EXPECT_EQ(e.status(), 4);
        }
    }
    // The strands of "1 0" end at [2, 0]; those of "0" at [0].
    EXPECT_EQ(strandPermutation(parse("1 0")).permutation, (StrandPermutation{2, 0}));
    EXPECT_EQ(strandPermutation(parse("0")).permutation, (StrandPermutation{0}));
}

struct MatrixCase {
    const char* input;
    Hom hom;
    const char* matrix;
};

TEST(Seifert, HomAndMatrix) {
    const MatrixCase cases[] = {
        {"1 1 1", {2, 3}, "[[-1, 0][1, -1]]"},
        {"A3A3A3", {2, 3}, "[[-3, 1][2, -3]]"},
        {"a3A-1", {2}, "[[2]]"},
        {"1 -2 1 -2", {3, 4, 0}, "[[-1, 1][0, 1]]"},
        {"A3B-1A3b5A1", {3, 4, 5, 0}, "[[-3, 1, 1][0, 3, 0][2, -1, -2]]"},
        {"A3B3", {0}, "[]"},
        {"A3", {}, "[]"},
        // Loop 1 opens inside loop 0 one level lower: M[1][0] = -1.
        {"2 1 2 1", {3, 4, 0}, "[[-1, 0][-1, -1]]"},
        // The same with the inner loop two levels away: no entry.
        {"1 3 1 3", {3, 4, 0}, "[[-1, 0][0, -1]]"},
        // The inner loop closes before the outer one: not looked at.
        {"1 2 2 1", {4, 3, 0}, "[[-1, 0][0, -1]]"},
        // Twists at the ends of the 32-bit range: sums formed without overflow.
        {"A2147483647A2147483647A2147483647",
         {2, 3},
         "[[-2147483647, 1073741823][1073741824, -2147483647]]"},
        {"a2147483647a2147483647", {2}, "[[2147483647]]"},
    };
    for (const MatrixCase& c : cases) {
        SCOPED_TRACE(c.input);
        const Pretzel p = parse(c.input);
        EXPECT_EQ(buildHom(p), c.hom);
        EXPECT_EQ(sprintIntMatrix(buildSeifertMatrix(p)), c.matrix);
    }
}

} // namespace
} // namespace genuscalc
