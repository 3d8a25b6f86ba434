// The Alexander polynomial p(t) = det(M - t M^T) of a Seifert matrix M.
//
// Two computations are offered.  alexanderPolynomialReal is the numerical one:
// it samples the determinant at t = 0, 1, ..., d in 64-bit reals and solves the
// Vandermonde system of the samples; its samples exceed what a double holds
// exactly once M has a few dozen rows, and then it returns wrong integers.
// alexanderPolynomial is exact for every matrix (multi-modular, see
// alexanderexact.cpp) and is what the report prints.
//
// Two units define what is declared here: alexander.cpp the numerical computation
// and the printer (alexanderPolynomialReal, printAlexanderPolynomial),
// alexanderexact.cpp the exact one (alexanderPolynomial).
#pragma once

#include "genuscalc/seifert.h"

#include <gmpxx.h>

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace genuscalc {

// Coefficient of t^k at index k, d + 1 entries for a d-row matrix; no power of t
// is divided out and neither sign nor leading coefficient is normalised.
using AlexanderPolynomial = std::vector<mpz_class>;

// Exact coefficients of det(M - t M^T).  Assumes M is square.
AlexanderPolynomial alexanderPolynomial(const IntMatrix& m);

// The same coefficients by sampling and interpolating in 64-bit reals, rounded to
// the nearest integer.  Throws DomainError when a rounded coefficient is not a
// finite 32-bit value.
std::vector<std::int32_t> alexanderPolynomialReal(const IntMatrix& m);

// "The Alexander polynomial is p(t) = " and the non-zero terms from the highest
// power down ("0" when there is none), then "." and a line end.
void printAlexanderPolynomial(std::ostream& out, const AlexanderPolynomial& p);
// The terms alone, as in that line ("1 * t^2 + -1 * t + 1", "0"), with no line end.
void printAlexanderTerms(std::ostream& out, const AlexanderPolynomial& p);

} // namespace genuscalc
