// Real matrices: shape errors, pivoting rules, determinant, solution of systems
// and rounding.  Expected values are hand-computed.
#include "genuscalc/errors.h"
#include "genuscalc/realmatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace genuscalc {
namespace {

// Checks the real matrix functions against small hand-worked cases. Results are compared whole
// with == where the arithmetic is simple, and entry by entry within 1e-12 for determinants and
// solved systems. Failures are expected as DomainError, some down to the exact message. Each case
// builds its matrices from literal rows inside parentheses, which also keep the commas of the
// braces from splitting the test macros' arguments.
RealMatrix m(std::vector<RealMatrix::Row> rows) {
    return RealMatrix(std::move(rows));
}

// Returns a marker text when f finishes normally, so a missing exception shows up as a string
// mismatch. Exceptions of other types pass through and fail the test.
template <class F> std::string domainMessage(F f) {
    try {
        f();
    } catch (const DomainError& e) {
        return e.what();
    }
    return "(no domain error)";
}

TEST(RealMatrix, ShapeErrors) {
    EXPECT_EQ(domainMessage([] {
                  SquareMatrix(m({{1, 2, 3}, {4, 5, 6}}));
              }),
              "Trying to construct square matrix from non-square matrix!");
    EXPECT_EQ(domainMessage([] {
                  // Both operands hold two entries, so comparing only the entry counts would miss
                  // this mismatch.
                  plus(m({{1, 2}}), m({{1}, {2}}));
              }),
              "Trying to add matrices of different dimension!");
    EXPECT_EQ(domainMessage([] {
                  plus(m({{1, 2}}), m({{1, 2}, {3, 4}}));
              }),
              "Trying to add matrices of different dimension!");
    EXPECT_NO_THROW(SquareMatrix(RealMatrix{}));
    // Rows of unequal length are refused at construction.
    EXPECT_THROW(RealMatrix({{1, 2}, {3}}), DomainError);
}

TEST(RealMatrix, Vandermonde) {
    // 0^0 = 1 in the first row.
    EXPECT_EQ(vandermonde({0, 2, 3}), m({{1, 0, 0}, {1, 2, 4}, {1, 3, 9}}));
}

TEST(RealMatrix, RowEchelonPivoting) {
    struct EchelonCase {
        const char* name;
        RealMatrix in;
        RealMatrix out;
        std::size_t swaps;
    };
    // In "wide", 4 moves above 2 and half of the new top row is subtracted: 4 - 1 = 3 and 6 - 0 =
    // 6.
    const EchelonCase cases[] = {
        // Equal absolute values in the pivot column: the topmost row stays.
        {"tie-keeps-top", m({{1, 2}, {-1, 3}}), m({{1, 2}, {0, 5}}), 0},
        {"larger-below-swaps", m({{1, 2}, {-3, 4}}), m({{-3, 4}, {0, 2 + 4.0 / 3}}), 1},
        // A column of zeros is skipped and the row stays for the next column.
        {"zero-column-skipped", m({{0, 1}, {0, 2}}), m({{0, 2}, {0, 0}}), 1},
        {"all-zero", m({{0, 0}, {0, 0}}), m({{0, 0}, {0, 0}}), 0},
        {"wide", m({{2, 4, 6}, {4, 2, 0}}), m({{4, 2, 0}, {0, 3, 6}}), 1},
    };
    for (const EchelonCase& c : cases) {
        SCOPED_TRACE(c.name);
        const EchelonResult r = rowEchelon(c.in);
        EXPECT_EQ(r.echelon, c.out);
        EXPECT_EQ(r.swaps, c.swaps);
    }
}

TEST(RealMatrix, UnitRowEchelon) {
    // Pivot 4 (larger) moves up and is scaled to 1; then row 1 - 2 * row 0.
    EXPECT_EQ(unitRowEchelon(m({{2, 4, 6}, {4, 2, 0}})), m({{1, 0.5, 0}, {0, 1, 2}}));
    // A tie exchanges nothing.
    EXPECT_EQ(unitRowEchelon(m({{2, 2}, {-2, 0}})), m({{1, 1}, {0, 1}}));
}

TEST(RealMatrix, Determinant) {
    struct DetCase {
        const char* name;
        RealMatrix in;
        double det;
    };
    // In "two-by-two", moving 4 up leaves the pivots 4 and -0.5 with product -2; the one exchange
    // flips the sign to 2.
    const DetCase cases[] = {
        {"empty", RealMatrix{}, 1},
        {"one-swap", m({{0, 1}, {1, 0}}), -1},
        {"two-by-two", m({{2, 1}, {4, 3}}), 2},
        {"singular", m({{1, 2}, {2, 4}}), 0},
        {"zero-pivot-column", m({{0, 1}, {0, 2}}), 0},
        {"three-by-three", m({{2, 0, 1}, {1, 3, 2}, {1, 1, 2}}), 6},
    };
    for (const DetCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(determinant(SquareMatrix(c.in)), c.det, 1e-12);
    }
}

TEST(RealMatrix, SolveAugmented) {
    // x + 2y = 5, 3x + 4y = 11: x = 1, y = 2; and a 3 x 3 system with x = (1, -1, 2).
    const RealMatrix two = solveAugmented(m({{1, 2, 5}, {3, 4, 11}}));
    EXPECT_NEAR(two[0][2], 1, 1e-12);
    EXPECT_NEAR(two[1][2], 2, 1e-12);
    const RealMatrix three = solveAugmented(m({{2, 1, 1, 3}, {1, 3, 2, 2}, {1, 0, 0, 1}}));
    // The left block must end as the identity, not merely triangular, or the last column would not
    // be the solution.
    for (std::size_t r = 0; r < 3; ++r) {
        for (std::size_t c = 0; c < 3; ++c)
            EXPECT_NEAR(three[r][c], r == c ? 1 : 0, 1e-12);
    }
    EXPECT_NEAR(three[0][3], 1, 1e-12);
    EXPECT_NEAR(three[1][3], -1, 1e-12);
    EXPECT_NEAR(three[2][3], 2, 1e-12);
    // A 2 x 2 input has no column left for the right-hand sides.
    EXPECT_THROW(solveAugmented(m({{1, 2}, {3, 4}})), DomainError);
}

TEST(RealMatrix, ToIntMatrixRounds) {
    EXPECT_EQ(toIntMatrix(m({{0.9999999, -1.0000001, 2.4, -2.6}})), (IntMatrix{{1, -1, 2, -3}}));
    // 2147483647.2 lies above the largest int but rounds into range, so the limit applies to the
    // rounded value.
    EXPECT_EQ(toIntMatrix(m({{2147483647.2, -2147483648.0}})),
              (IntMatrix{{2147483647, -2147483647 - 1}}));
    // NaN compares false with every bound, so a test for "too small or too large" alone would not
    // catch it.
    EXPECT_THROW(toIntMatrix(m({{std::nan("")}})), DomainError);
    EXPECT_THROW(toIntMatrix(m({{std::numeric_limits<double>::infinity()}})), DomainError);
    EXPECT_THROW(toIntMatrix(m({{3e9}})), DomainError);
}

TEST(RealMatrix, TransposeScaledPlus) {
    const SquareMatrix a(m({{1, 2}, {3, 4}}));
    // The entry at (0, 1) is 2 - 2 * 3 = -4; without the transposition it would be 2 - 2 * 2 = -2.
    EXPECT_EQ(plus(a, scaled(transpose(a), -2)), m({{-1, -4}, {-1, -4}}));
}

} // namespace
} // namespace genuscalc
