// Coefficients of any size: the form a result takes when it does not fit 128 bits.
#pragma once

#include "poly/coef.h"

#include <gmpxx.h>

#include <string>
#include <vector>

namespace polycalc {

using WideCoef = mpz_class;

// One term coef * l^l * m^m of an H-polynomial held with coefficients of any size.
struct WideTerm {
    int l = 0;
    int m = 0;
    WideCoef coef;
};
// Invariant: nonzero terms sorted by (m, l) ascending.
using WideTerms = std::vector<WideTerm>;

WideCoef to_wide(SCoef v);
// Whether v lies in the signed 128-bit range, and v modulo 2^128 as a signed number.
bool fits_128(const WideCoef& v);
SCoef low_128(const WideCoef& v);
// The low `bits` bits of v (two's complement), bits <= 64.
std::uint64_t low_bits(const WideCoef& v, unsigned bits);
std::string coef_text(const WideCoef& v); // as a signed decimal number

} // namespace polycalc
