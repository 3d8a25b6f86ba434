// Alexander polynomial by real interpolation, and its printed form.
//
// With d the row count of M, the samples s(r) = det(M - r M^T) at r = 0..d fix
// the d + 1 coefficients c(k) through the Vandermonde system
//     sum_k r^k c(k) = s(r),   r = 0..d,
// which is solved as the augmented matrix [V | s] by Gauss-Jordan reduction.
#include "genuscalc/alexander.h"

#include "genuscalc/messages.h"
#include "genuscalc/realmatrix.h"

#include <ostream>

namespace genuscalc {

std::vector<std::int32_t> alexanderPolynomialReal(const IntMatrix& m) {
    const std::size_t d = m.size();
    // Step 1 and 2: the points, their Vandermonde matrix and the augmented system.
    std::vector<double> points(d + 1);
    for (std::size_t r = 0; r <= d; ++r)
        points[r] = static_cast<double>(r);
    const RealMatrix v = vandermonde(points);
    RealMatrix a = zeroMatrix(d + 1, d + 2);
    // Step 3: one sample per point, in the last column.
    const SquareMatrix sm(fromIntMatrix(m));
    const RealMatrix smT = transpose(sm);
    for (std::size_t r = 0; r <= d; ++r) {
        for (std::size_t p = 0; p <= d; ++p)
            a[r][p] = v[r][p];
        const SquareMatrix pencil(plus(sm, scaled(smT, -points[r])));
        a[r][d + 1] = determinant(pencil);
    }
    // Step 4: solve and round; the coefficients are the last column.
    const IntMatrix solved = toIntMatrix(solveAugmented(a));
    const std::size_t last = solved.front().size() - 1;
    std::vector<std::int32_t> coefficients(d + 1);
    for (std::size_t k = 0; k <= d; ++k)
        coefficients[k] = solved[k][last];
    return coefficients;
}

void printAlexanderPolynomial(std::ostream& out, const AlexanderPolynomial& p) {
    out << msg::alexanderIs;
    printAlexanderTerms(out, p);
    out << '.' << std::endl;
}

void printAlexanderTerms(std::ostream& out, const AlexanderPolynomial& p) {
    bool first = true;
    for (std::size_t k = p.size(); k-- > 0;) {
        if (p[k] == 0)
            continue;
        if (!first)
            out << " + ";
        first = false;
        out << p[k].get_str();
        if (k >= 2) {
            out << " * t^" << k;
        } else if (k == 1) {
            out << " * t";
        }
    }
    if (first)
        out << '0';
}

} // namespace genuscalc
