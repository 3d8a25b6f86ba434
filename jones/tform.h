// The Jones polynomial in the variable of the knot tables, t = A^-4.
//
// The library computes the Jones polynomial in the bracket variable A; the tables
// (KnotInfo, the Rolfsen table, Regina's jones(), whose variable is x = t^(1/2)) write it
// in t, in the same orientation convention: the right-handed trefoil, whose diagrams have
// writhe +3, is -A^-16+A^-12+A^-4 here and t + t^3 - t^4 there.  The change of variable
// is therefore only a change of exponent,
//     c A^e  =  c t^(-e/4),
// with the coefficients unchanged.  A knot has only whole powers of t, a link of an even
// number of components only powers in 1/2 + Z (its A-exponents are 2 modulo 4).  An
// A-exponent that is odd, or even but of the other class, comes from no link diagram;
// it still has its power of t, a multiple of 1/4, so every polynomial converts.
//
// The t-form is the plain form of jones/laurent.h with t in place of A and the terms in
// ascending powers of t (descending powers of A): for each non-zero coefficient v,
//   1. "-" when v is -1, "+" when v is 1, else v with its sign ("+3", "-3");
//   2. for a power k other than 0: "t", then, unless k is 1, "^" and k, written "%d"
//      when whole ("t^3", "t^-2") and "(%d/2)" or "(%d/4)" otherwise ("t^(1/2)",
//      "t^(-3/2)"); for k = 0: "1" when v is +-1.
// The zero polynomial is the empty text, as in the plain form.
// Examples: -A^-16+A^-12+A^-4 is +t+t^3-t^4; the Hopf link with writhe +2, -A^-10-A^-2,
// is -t^(1/2)-t^(5/2).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jones/laurent.h"

// A power of t: num/den in lowest terms, den 1, 2 or 4.
struct TPower {
    std::int64_t num = 0;
    std::int64_t den = 1;
    friend bool operator==(const TPower&, const TPower&) = default;
};

// The power of t of A^aexp: -aexp/4 in lowest terms.
TPower tpower(std::int64_t aexp);

// One term of a polynomial in t.  The coefficient is decimal text with a leading '-'
// when negative, so that coefficients beyond 128 bits (the wide form of `poly`) come
// through too.
struct TTerm {
    TPower power;
    std::string coef;
    friend bool operator==(const TTerm&, const TTerm&) = default;
};

// The non-zero terms of p, a polynomial in A, as terms in t, ascending powers of t.
std::vector<TTerm> tterms(const poly& p);

// The t-form of p (a polynomial in A), as text; no line end.
std::string plaintpoly(const poly& p);
void printtpoly(std::ostream& out, const poly& p);

// The variable the line-by-line programs print the Jones polynomial in.
enum class JonesVariable {
    A, // the bracket variable, in the plain form (the default)
    T, // t = A^-4, in the t-form
};

// The variable named by an argument of --variable: "A" or "t"; none for anything else.
std::optional<JonesVariable> parsejonesvariable(std::string_view name);

// p in the plain form of variable v.
std::string jonestext(const poly& p, JonesVariable v);
