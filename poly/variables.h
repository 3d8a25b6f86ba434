// The H-polynomial in the variables other programs and the knot tables use, and the
// Jones polynomial in t derived from it in the tables' orientation convention.
//
// poly's H-polynomial H(l, m) is fixed by
//     l·H(L+) + l^-1·H(L-) + m·H(L0) = 0,   H(unknot) = 1,
// a positive crossing code playing L+.  The other conventions, each with P(unknot) = 1:
//
//   Regina homflyLM()   l·P(L+) + l^-1·P(L-) + m·P(L0) = 0        P = H
//   Regina homflyAZ()   a·P(L+) - a^-1·P(L-) = z·P(L0)            a = i·l, z = -i·m
//   KnotInfo (v, z)     v^-1·P(L+) - v·P(L-) = z·P(L0)            v = a^-1
//
// (a is Regina's alpha; i^2 = -1.)  Every term of an H-polynomial of a link has l- and
// m-exponents of the parity of the number of components minus one, so a term c·l^p·m^q
// becomes a real term:
//     (a, z):  (-1)^((q-p)/2)·c·a^p·z^q        (v, z):  (-1)^((q-p)/2)·c·v^-p·z^q
// The right-handed trefoil (the census row 3_1, positive crossing codes) is
//     H = l^-2 m^2 - 2 l^-2 - l^-4,  a^-2 z^2 + 2 a^-2 - a^-4,  -v^4 + v^2 z^2 + 2 v^2.
//
// The Jones polynomial of the tables (KnotInfo, Regina's jones(): the right-handed
// trefoil is t + t^3 - t^4) is V(t) = H(l = i·t^-1, m = i·(t^-1/2 - t^1/2)); that is
// P(v = t, z = t^1/2 - t^-1/2) in KnotInfo's variables.  (The Jones line of the results
// is the same polynomial with t and t^-1 exchanged, from a substitution of its own.)
//
// Text forms.  The two-variable form is the one Regina prints: terms in descending
// order of the first exponent, then of the second; the first term's sign as "-" before
// it, the others joined by " + " or " - "; a coefficient other than +-1 (and any
// constant) in decimal, then the variables, blank-separated, each as "x" or "x^e" with
// e in decimal (exponent 0 leaves the variable out): "-a^2 z^2 + 2 z^-2 + a^-2",
// "0" for the zero polynomial.  The t-form of the Jones polynomial is the one of
// `pdjones --variable t`: terms in ascending powers of t, each "-", "+" or its signed
// coefficient, then "t", "t^k" or "t^(k/2)" (nothing, or "1" for a unit, at power 0):
// "+t+t^3-t^4", "-t^(1/2)-t^(5/2)"; the zero polynomial is the empty text.
#pragma once

#include "poly/coef.h"
#include "poly/diagram.h"
#include "poly/evaluate.h"

#include <string>
#include <vector>

namespace polycalc {

// The variables an H-polynomial is written in.
enum class HomflyVariables {
    ReginaLM, // (l, m): Regina's homflyLM(), poly's own convention
    ReginaAZ, // (a, z): Regina's homflyAZ(), a for its alpha
    TablesVZ, // (v, z): KnotInfo's HOMFLYPT polynomial
};

// One term coef * x^x * y^y; x is the exponent of the first variable (l, a or v), y of
// the second (m or z).
struct HomflyTerm {
    int x = 0;
    int y = 0;
    SCoef coef = 0;
    friend bool operator==(const HomflyTerm&, const HomflyTerm&) = default;
};

// h in the variables v: non-zero terms in descending order of x, then of y (the order
// Regina prints).  Throws InternalError when a term's exponents differ in parity (no
// link has such an H-polynomial).
std::vector<HomflyTerm> homfly_terms(const HPolynomial& h, HomflyVariables v);

// The letters of the variables v: "l", "m" / "a", "z" / "v", "z".
const char* homfly_letter_x(HomflyVariables v);
const char* homfly_letter_y(HomflyVariables v);

// h in the variables v, in the two-variable text form above.
std::string homfly_text(const HPolynomial& h, HomflyVariables v);

// One term coef * t^(halves/2) of a Jones polynomial in t.
struct JonesTerm {
    int halves = 0;
    SCoef coef = 0;
    friend bool operator==(const JonesTerm&, const JonesTerm&) = default;
};

// The Jones polynomial of h in t, in the tables' orientation convention: non-zero terms
// in ascending powers.  Throws LimitError when a coefficient on the way would leave 128
// bits, and InternalError when h is not the H-polynomial of a link (a term's exponents
// differ in parity, or the division by the powers of m^-1 is not exact).
std::vector<JonesTerm> jones_in_t(const HPolynomial& h);

// The Jones polynomial of h in t, in the t-form above.
std::string jones_t_text(const HPolynomial& h);

// The lines poly --variables adds to a record, each with its line end:
//     Jones t  : <jones_t_text>
//     HOMFLY lm: <homfly_text, ReginaLM>
//     HOMFLY az: <homfly_text, ReginaAZ>
//     HOMFLY vz: <homfly_text, TablesVZ>
std::string variable_lines(const HPolynomial& h);

} // namespace polycalc
