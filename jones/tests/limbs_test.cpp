// The multi-limb coefficients of the state sum against GMP: sums and differences whose
// carries and borrows run through every limb, widening and narrowing, the magnitude
// bound and the conversion to GMP, on values at the limb boundaries and random ones.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <random>
#include <string>
#include <vector>

#include "jones/bracketlimbs.h"

namespace {

// v as L limbs of two's complement (v reduced mod 2^(64L)).
template <std::size_t L> Limbs<L> fromgmp(const mpz_class& v) {
    mpz_class m = v;
    mpz_class modulus = 1;
    modulus <<= 64 * L;
    m %= modulus;
    if (m < 0)
        m += modulus;
    Limbs<L> r{};
    for (std::size_t i = 0; i < L; ++i) {
        const mpz_class limb = m & mpz_class(~std::uint64_t{0});
        r.w[i] = mpz_get_ui(limb.get_mpz_t());
        m >>= 64;
    }
    return r;
}

std::size_t sizeinbase(const mpz_class& x) {
    return mpz_sizeinbase(x.get_mpz_t(), 2);
}

template <std::size_t L> mpz_class togmp(const Limbs<L>& x) {
    mpz_class z;
    setbig(z, x);
    return z;
}

// Values of up to 64L - 2 bits: the limb boundaries, all ones and a lone top bit in each
// limb, and random values of every length.
template <std::size_t L> std::vector<mpz_class> values() {
    std::vector<mpz_class> v = {0, 1, -1};
    for (std::size_t bits = 63; bits <= 64 * L - 2; bits += 32) {
        const mpz_class p = mpz_class(1) << bits;
        for (const mpz_class& x : {p, mpz_class(p - 1), mpz_class(p + 1)}) {
            v.push_back(x);
            v.emplace_back(-x);
        }
    }
    gmp_randclass rng(gmp_randinit_default);
    rng.seed(L);
    for (std::size_t bits = 1; bits <= 64 * L - 2; bits += 7) {
        const mpz_class x = rng.get_z_bits(bits);
        v.push_back(x);
        v.emplace_back(-x);
    }
    return v;
}

template <std::size_t L> void checkarithmetic() {
    SCOPED_TRACE(std::to_string(L) + " limbs");
    const std::vector<mpz_class> v = values<L>();
    for (const mpz_class& a : v) {
        const Limbs<L> x = fromgmp<L>(a);
        ASSERT_EQ(togmp(x), a) << a.get_str();
        EXPECT_EQ(iszerolimbs(x), a == 0);
        // |a| <= 2^bitlength of the folded magnitude, and no loose bound.
        Limbs<L> acc{};
        foldmagnitude(acc, x);
        const std::size_t bits = bitlength(acc);
        const mpz_class magnitude = abs(a);
        EXPECT_TRUE(magnitude <= mpz_class(mpz_class(1) << bits)) << a.get_str();
        if (bits > 0) {
            EXPECT_TRUE(magnitude >= mpz_class(mpz_class(1) << (bits - 1))) << a.get_str();
        }
        for (const mpz_class& b : v) {
            const mpz_class sum = a + b, difference = a - b;
            if (sizeinbase(sum) < 64 * L - 1) {
                Limbs<L> s = x;
                addlimbs(s, fromgmp<L>(b));
                EXPECT_EQ(togmp(s), sum) << a.get_str() << " + " << b.get_str();
            }
            if (sizeinbase(difference) < 64 * L - 1) {
                Limbs<L> d = x;
                sublimbs(d, fromgmp<L>(b));
                EXPECT_EQ(togmp(d), difference) << a.get_str() << " - " << b.get_str();
            }
        }
    }
}

TEST(Limbs, ArithmeticAgreesWithGMP) {
    checkarithmetic<3>();
    checkarithmetic<4>();
    checkarithmetic<8>();
}

// Widening sign-extends integers and limbs; narrowing keeps a value that fits.
TEST(Limbs, WidenAndNarrow) {
    const mpz_class big = (mpz_class(1) << 150) - 12345;
    for (const mpz_class& a : {big, mpz_class(-big)}) {
        SCOPED_TRACE(a.get_str());
        EXPECT_EQ(togmp(tolimbs<8>(fromgmp<3>(a))), a);
        EXPECT_EQ(togmp(tolimbs<3>(fromgmp<8>(a))), a);
    }
    const __int128 wide = -(static_cast<__int128>(1) << 126) + 7;
    EXPECT_EQ(togmp(tolimbs<4>(wide)), mpz_class("-85070591730234615865843651857942052857"));
    EXPECT_EQ(togmp(tolimbs<3>(std::int32_t{-5})), -5);
    EXPECT_EQ(togmp(tolimbs<3>(std::int64_t{INT64_MIN})), mpz_class("-9223372036854775808"));
}

} // namespace
