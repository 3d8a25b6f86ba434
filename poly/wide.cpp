// Conversions between 128-bit and unbounded coefficients.
#include "poly/wide.h"

#include <cstdint>

namespace polycalc {

WideCoef to_wide(SCoef v) {
    const bool negative = v < 0;
    // Negated as unsigned, because -2^127 has no positive counterpart in SCoef; modulo 2^128 its
    // magnitude comes out as 2^127.
    const Coef u = negative ? Coef{0} - static_cast<Coef>(v) : static_cast<Coef>(v);
    WideCoef w{static_cast<unsigned long>(static_cast<std::uint64_t>(u >> 64))};
    w <<= 64;
    w += static_cast<unsigned long>(static_cast<std::uint64_t>(u));
    if (negative) {
        w = -w;
    }
    return w;
}

bool fits_128(const WideCoef& v) {
    // -2^127 itself has 128 significant bits and fits; every other value needs at most 127.
    if (mpz_sizeinbase(v.get_mpz_t(), 2) <= 127) {
        return true;
    }
    WideCoef lowest{1};
    lowest <<= 127;
    return v == -lowest;
}

std::uint64_t low_bits(const WideCoef& v, unsigned bits) {
    WideCoef r;
    // The floor remainder is never negative, which gives a negative v its two's complement bits: v
    // = -1 with bits = 8 yields 255.
    mpz_fdiv_r_2exp(r.get_mpz_t(), v.get_mpz_t(), bits); // in [0, 2^bits)
    return static_cast<std::uint64_t>(mpz_get_ui(r.get_mpz_t()));
}

SCoef low_128(const WideCoef& v) {
    WideCoef r;
    mpz_fdiv_r_2exp(r.get_mpz_t(), v.get_mpz_t(), 128);
    WideCoef high;
    mpz_fdiv_q_2exp(high.get_mpz_t(), r.get_mpz_t(), 64);
    // The halves are joined unsigned; the cast then turns values from 2^127 up negative, so -1
    // comes back as -1.
    const Coef u = (static_cast<Coef>(mpz_get_ui(high.get_mpz_t())) << 64) | low_bits(r, 64);
    return static_cast<SCoef>(u);
}

std::string coef_text(const WideCoef& v) {
    return v.get_str();
}

} // namespace polycalc
