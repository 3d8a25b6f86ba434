// Matrices of 64-bit reals with the elimination steps behind determinants and
// the solution of linear systems.
#pragma once

#include "genuscalc/seifert.h"

#include <cstddef>
#include <vector>

namespace genuscalc {

// A list of rows of reals, all of one length.  The row count is the number of
// rows, the column count the length of the first row (0 without rows).
class RealMatrix {
  public:
    using Row = std::vector<double>;

    RealMatrix() = default;
    // Throws DomainError unless all rows have one length.
    explicit RealMatrix(std::vector<Row> rows);

    [[nodiscard]] std::size_t rowCount() const { return rows_.size(); }
    [[nodiscard]] std::size_t columnCount() const {
        return rows_.empty() ? 0 : rows_.front().size();
    }
    Row& operator[](std::size_t r) { return rows_[r]; }
    const Row& operator[](std::size_t r) const { return rows_[r]; }
    [[nodiscard]] const std::vector<Row>& rows() const { return rows_; }

    friend bool operator==(const RealMatrix&, const RealMatrix&) = default;

  private:
    std::vector<Row> rows_;
};

// A RealMatrix with as many rows as columns (the empty matrix included).
class SquareMatrix : public RealMatrix {
  public:
    SquareMatrix() = default;
    // Copies `m`; throws DomainError "Trying to construct square matrix from
    // non-square matrix!" when its row and column counts differ.
    explicit SquareMatrix(const RealMatrix& m);
};

struct EchelonResult {
    RealMatrix echelon;
    std::size_t swaps = 0;
};

RealMatrix zeroMatrix(std::size_t rows, std::size_t columns);
// Row j is x(j)^0, x(j)^1, ..., x(j)^(k-1), with 0^0 = 1.
RealMatrix vandermonde(const std::vector<double>& points);
RealMatrix fromIntMatrix(const IntMatrix& m);
// Each entry rounded to the nearest integer; throws DomainError for an entry that
// is not finite or lies outside the signed 32-bit range.
IntMatrix toIntMatrix(const RealMatrix& m);
RealMatrix transpose(const SquareMatrix& m);
RealMatrix scaled(const RealMatrix& m, double s);
// Throws DomainError "Trying to add matrices of different dimension!".
RealMatrix plus(const RealMatrix& a, const RealMatrix& b);

// Gaussian elimination with partial pivoting (largest absolute value, topmost on
// ties), counting row exchanges.
EchelonResult rowEchelon(const RealMatrix& m);
// Gaussian elimination that scales every pivot row to a leading 1.
RealMatrix unitRowEchelon(const RealMatrix& m);
// The product of the echelon form's diagonal, negated for an odd swap count.
double determinant(const SquareMatrix& m);
// Gauss-Jordan reduction of k equations given as k rows of k + 1 columns.
RealMatrix solveAugmented(const RealMatrix& system);

} // namespace genuscalc
