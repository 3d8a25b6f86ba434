// Real matrices: construction, arithmetic and the two elimination variants.
//
// rowEchelon keeps the pivot rows as they are and is what the determinant needs
// (row exchanges flip its sign, subtracting multiples of rows keeps it);
// unitRowEchelon divides each pivot row by its pivot, which leaves the identity
// on the left of a regular augmented system after back substitution.  A pivot
// column whose largest entry is exactly 0 is skipped without tolerance.
#include "genuscalc/realmatrix.h"

#include "genuscalc/errors.h"
#include "genuscalc/messages.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace genuscalc {

RealMatrix::RealMatrix(std::vector<Row> rows) : rows_(std::move(rows)) {
    for (const Row& r : rows_)
        if (r.size() != rows_.front().size())
            throw DomainError("RealMatrix: rows of different lengths");
}

SquareMatrix::SquareMatrix(const RealMatrix& m) : RealMatrix(m) {
    if (m.rowCount() != m.columnCount())
        throw DomainError(std::string(msg::notSquare));
}

RealMatrix zeroMatrix(std::size_t rows, std::size_t columns) {
    return RealMatrix(std::vector<RealMatrix::Row>(rows, RealMatrix::Row(columns, 0.0)));
}

RealMatrix vandermonde(const std::vector<double>& points) {
    const std::size_t k = points.size();
    RealMatrix v = zeroMatrix(k, k);
    for (std::size_t j = 0; j < k; ++j)
        for (std::size_t p = 0; p < k; ++p)
            v[j][p] = std::pow(points[j], static_cast<double>(p)); // pow(0, 0) is 1
    return v;
}

RealMatrix fromIntMatrix(const IntMatrix& m) {
    std::vector<RealMatrix::Row> rows;
    rows.reserve(m.size());
    for (const auto& r : m)
        rows.emplace_back(r.begin(), r.end());
    return RealMatrix(std::move(rows));
}

IntMatrix toIntMatrix(const RealMatrix& m) {
    IntMatrix out(m.rowCount(), std::vector<std::int32_t>(m.columnCount(), 0));
    for (std::size_t r = 0; r < m.rowCount(); ++r) {
        for (std::size_t c = 0; c < m.columnCount(); ++c) {
            const double v = std::round(m[r][c]);
            // Converting a value outside the target range is undefined; refuse it.
            if (!(v >= std::numeric_limits<std::int32_t>::min() &&
                  v <= std::numeric_limits<std::int32_t>::max()))
                throw DomainError("toIntMatrix: entry is not a finite 32-bit integer value");
            out[r][c] = static_cast<std::int32_t>(v);
        }
    }
    return out;
}

RealMatrix transpose(const SquareMatrix& m) {
    const std::size_t n = m.rowCount();
    RealMatrix t = zeroMatrix(n, n);
    for (std::size_t l = 0; l < n; ++l)
        for (std::size_t j = 0; j < n; ++j)
            t[l][j] = m[j][l];
    return t;
}

RealMatrix scaled(const RealMatrix& m, double s) {
    RealMatrix out = m;
    for (std::size_t r = 0; r < out.rowCount(); ++r)
        for (double& v : out[r])
            v *= s;
    return out;
}

RealMatrix plus(const RealMatrix& a, const RealMatrix& b) {
    if (a.rowCount() != b.rowCount() || a.columnCount() != b.columnCount())
        throw DomainError(std::string(msg::differentDimension));
    RealMatrix out = a;
    for (std::size_t r = 0; r < out.rowCount(); ++r)
        for (std::size_t c = 0; c < out.columnCount(); ++c)
            out[r][c] += b[r][c];
    return out;
}

namespace {

// Row of the entry of largest absolute value in column j among rows i..end;
// a later row wins only when strictly larger.
std::size_t pivotRow(const RealMatrix& e, std::size_t i, std::size_t j) {
    std::size_t best = i;
    for (std::size_t k = i + 1; k < e.rowCount(); ++k)
        if (std::fabs(e[k][j]) > std::fabs(e[best][j]))
            best = k;
    return best;
}

} // namespace

EchelonResult rowEchelon(const RealMatrix& m) {
    EchelonResult result{m, 0};
    RealMatrix& e = result.echelon;
    const std::size_t r = e.rowCount(), c = e.columnCount();
    for (std::size_t i = 0, j = 0; i < r && j < c; ++j) {
        const std::size_t p = pivotRow(e, i, j);
        if (e[p][j] == 0.0)
            continue;
        if (p != i) {
            std::swap(e[p], e[i]);
            ++result.swaps;
        }
        for (std::size_t k = i + 1; k < r; ++k) {
            const double f = e[k][j] / e[i][j];
            for (std::size_t col = 0; col < c; ++col)
                e[k][col] -= f * e[i][col];
        }
        ++i;
    }
    return result;
}

RealMatrix unitRowEchelon(const RealMatrix& m) {
    RealMatrix e = m;
    const std::size_t r = e.rowCount(), c = e.columnCount();
    for (std::size_t i = 0, j = 0; i < r && j < c; ++j) {
        const std::size_t p = pivotRow(e, i, j);
        if (e[p][j] == 0.0)
            continue;
        std::swap(e[p], e[i]);
        const double pivot = e[i][j];
        for (double& v : e[i])
            v /= pivot;
        for (std::size_t k = i + 1; k < r; ++k) {
            const double f = e[k][j];
            for (std::size_t col = 0; col < c; ++col)
                e[k][col] -= f * e[i][col];
        }
        ++i;
    }
    return e;
}

double determinant(const SquareMatrix& m) {
    const EchelonResult er = rowEchelon(m);
    const SquareMatrix e(er.echelon);
    double product = 1.0;
    for (std::size_t i = 0; i < e.rowCount(); ++i)
        product *= e[i][i];
    return er.swaps % 2 == 1 ? -product : product;
}

RealMatrix solveAugmented(const RealMatrix& system) {
    if (system.rowCount() > 0 && system.columnCount() != system.rowCount() + 1)
        throw DomainError("solveAugmented: expects k rows of k + 1 columns");
    RealMatrix e = unitRowEchelon(system);
    const std::size_t k = e.rowCount(), c = e.columnCount();
    if (k < 2)
        return e;
    for (std::size_t i = k - 1; i-- > 0;) {
        for (std::size_t q = k - 1; q > i; --q) {
            const double x = e[i][q];
            for (std::size_t col = 0; col < c; ++col)
                e[i][col] -= x * e[q][col];
        }
    }
    return e;
}

} // namespace genuscalc
