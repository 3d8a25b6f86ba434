// Laurent polynomials with integer coefficients in one variable (`poly`) and in two
// variables (`twopoly`), their arithmetic, the loop factor of the Kauffman bracket, and
// every text form in which the Jones programs print a polynomial.
//
// Representation.  A `poly` is a window of coefficients: coeffs[i] is the coefficient of
// X^(m+i), i = 0..n-1.  It is deliberately not normalised: zero coefficients at either end
// are kept, so one polynomial has many representations and equality is `comparepoly`,
// never field-by-field comparison.  The zero polynomial the operations build for
// themselves is one coefficient 0 at m = 0; every operation returns n >= 1.
//
// Width.  Coefficients are 128-bit (beyond, see `wide` below): the Jones polynomials of braids of a
// few hundred crossings have coefficients beyond 64 bits.  Every sum and product is checked before
// it is formed (`__builtin_*_overflow`); a result beyond 128 bits throws LimitError instead of
// wrapping, because a wrapped coefficient is a wrong answer that looks right. `coefftext` writes
// one in decimal (the standard library has no text form for it).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

using coeff = __int128;

// Decimal text of c, with a leading '-' when negative.
std::string coefftext(coeff c);

// Invariant: n == coeffs.size() and n >= 1.
//
// Wide coefficients.  A polynomial with a coefficient beyond 128 bits (only a state sum
// makes one) keeps every coefficient in `wide` instead, as decimal text ("-12", "0"), n
// of them, and `coeffs` holds n zeros.  The plain and markup printers, shiftpoly,
// jonesmirror and iszeropoly take both forms; the arithmetic and comparepoly throw
// LimitError on a wide operand, as they would on a coefficient they cannot form.
struct poly {
    std::vector<coeff> coeffs{0};
    std::int32_t n = 1;
    std::int32_t m = 0;
    std::vector<std::string> wide;

    poly() = default;
    // The polynomial sum of c[i] X^(lowexp + i); an empty c gives the zero polynomial.
    poly(std::vector<coeff> c, std::int32_t lowexp);
};

// A polynomial in t whose coefficients are polynomials in s: terms[i] is the coefficient
// of t^(m+i).  Not normalised either; a term may be the zero polynomial.
// Invariant: n == terms.size() and n >= 1.
struct twopoly {
    std::vector<poly> terms{poly{}};
    std::int32_t n = 1;
    std::int32_t m = 0;

    twopoly() = default;
    twopoly(std::vector<poly> t, std::int32_t lowexp);
};

poly addpoly(const poly& a, const poly& b);
poly multpoly(const poly& a, const poly& b);
// (-A^2 - A^-2)^k, read from `pascaltriangle`; assumes initpascal has built row k.
poly loopspoly(std::int32_t k);
// Sign of a - b at the lowest exponent where they differ; 0 when equal as polynomials.
int comparepoly(const poly& a, const poly& b);
// p with A replaced by A^-1.
poly jonesmirror(const poly& p);
// Multiplies p by (-1)^s X^e in place (the writhe normalisations use it).
void shiftpoly(poly& p, std::int64_t e, bool negate);
// True when every coefficient is 0.
bool iszeropoly(const poly& p);

twopoly addtwopoly(const twopoly& a, const twopoly& b);
twopoly multtwopoly(const twopoly& a, const twopoly& b);
// Releases every term; p is the zero polynomial afterwards.
void freetwopoly(twopoly& p);
// Compares a and b up to a unit +-s^i t^j.
int comparetwopoly(const twopoly& a, const twopoly& b);

// The table of binomial coefficients C(i, j) read by `loopspoly`.  `rows` is the number of
// rows asked for; entries are 128-bit, so only the rows whose every entry fits are stored
// (rows 0..130); asking loopspoly for a larger row than that throws LimitError.
struct PascalTriangle {
    std::int32_t rows = 0;
    std::vector<std::vector<coeff>> entries;

    void init(std::int32_t nrows);
};
extern PascalTriangle pascaltriangle;

void initpascal(std::int32_t rows);
// C(n, r), exact; throws LimitError beyond 128 bits and BadInput for n < 0.
// C(n, r) = 0 for r < 0 or r > n.
coeff nCr(std::int32_t n, std::int32_t r);

// Plain form: "-A^-16+A^-12+A^-4"; nothing for the zero polynomial; no line end.
void printpoly(const poly& p);
void cprintpoly(const poly& p, char c);
void printpoly(std::ostream& out, const poly& p);
void cprintpoly(std::ostream& out, const poly& p, char c);
// Plain form as text (the string printpoly writes).
std::string plainpoly(const poly& p, char c = 'A');

// Markup forms (HTML superscripts).
std::string sprintpoly(const poly& p);
std::string scprintpoly(const poly& p, char c);
// The polynomial in A written in q = A^-4.
std::string sprintjones(const poly& p);

void printtwopoly(const twopoly& p);
void printtwopoly(std::ostream& out, const twopoly& p);
std::string sprinttwopoly(const twopoly& p);
