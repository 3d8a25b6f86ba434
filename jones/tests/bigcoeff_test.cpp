// Coefficients past 128 bits: the state sum goes on in wider integers and the result is
// exact, checked against the product formula of split unions and the value of the
// bracket at A = 1 on long braid closures; the wide form prints like the narrow one.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <string>
#include <vector>

#include "jones/bracket.h"
#include "jones/errors.h"
#include "jones/tests/support/braids.h"

namespace {

// A Laurent polynomial in A with GMP coefficients, for the expected values.
struct Big {
    std::vector<mpz_class> c; // c[i] is the coefficient of A^(m+i)
    std::int64_t m = 0;
};

Big times(const Big& a, const Big& b) {
    Big r{std::vector<mpz_class>(a.c.size() + b.c.size() - 1), a.m + b.m};
    for (std::size_t i = 0; i < a.c.size(); ++i)
        if (a.c[i] != 0)
            for (std::size_t j = 0; j < b.c.size(); ++j)
                if (b.c[j] != 0)
                    r.c[i + j] += a.c[i] * b.c[j];
    return r;
}

// The plain form: "+A^4+A^12-3A^-16", "+1", nothing for zero.
std::string plain(const Big& p) {
    std::string out;
    for (std::size_t i = 0; i < p.c.size(); ++i) {
        const mpz_class& v = p.c[i];
        if (v == 0)
            continue;
        const std::int64_t e = p.m + static_cast<std::int64_t>(i);
        out += v < 0 ? "-" : "+";
        const mpz_class a = abs(v);
        if (a != 1)
            out += a.get_str();
        if (e != 0)
            out += e == 1 ? std::string("A") : "A^" + std::to_string(e);
        else if (a == 1)
            out += "1";
    }
    return out;
}

// The sum of the coefficients, the value at A = 1, of a narrow or wide polynomial.
mpz_class atone(const poly& p) {
    mpz_class s = 0;
    for (std::size_t i = 0; i < p.coeffs.size(); ++i)
        s += p.wide.empty() ? mpz_class(coefftext(p.coeffs[i])) : mpz_class(p.wide[i]);
    return s;
}

class BigCoefficients : public ::testing::Test {
  protected:
    void SetUp() override { initpascal(5200); }
};

// k disjoint copies of a knot: V = V(K)^k (-A^2 - A^-2)^(k-1).  The binomials of the
// loop factor pass 128 bits from about k = 130 (40 copies stay narrow); the copies of the trefoil,
// with an odd number of them, also make the writhe odd, so the wide form is negated too.
// The sums pass through the multi-limb widths as their coefficients grow, and 300
// copies go on past 512 bits in GMP integers.
TEST_F(BigCoefficients, SplitUnionsMatchTheProductFormula) {
    struct Knot {
        const char* name;
        std::vector<std::array<std::int32_t, 4>> crossings; // 1-based, as in the text form
        Big jones;
        std::int32_t labels;
    };
    const std::vector<Knot> knots = {
        {"trefoil",
         {{1, 4, 2, 5}, {3, 6, 4, 1}, {5, 2, 6, 3}},
         {{1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, -1}, 4},
         6},
        {"figure-eight",
         {{4, 2, 5, 1}, {8, 6, 1, 5}, {6, 3, 7, 4}, {2, 7, 3, 8}},
         {{1, 0, 0, 0, -1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 0, 1}, -8},
         8},
    };
    const Big delta{{-1, 0, 0, 0, -1}, -2};
    for (const Knot& k : knots)
        for (const std::int32_t copies : {40, 129, 141, 180, 300}) {
            SCOPED_TRACE(std::string(k.name) + " x " + std::to_string(copies));
            std::string text = "PD[";
            for (std::int32_t i = 0; i < copies; ++i)
                for (const auto& x : k.crossings) {
                    text += "X[";
                    for (std::size_t s = 0; s < 4; ++s)
                        text += std::to_string(x[s] + i * k.labels) + (s < 3 ? "," : "]");
                }
            text += "]";
            Big want = k.jones;
            for (std::int32_t i = 1; i < copies; ++i)
                want = times(times(want, k.jones), delta);
            const poly got = pjonespoly(parsePD(text.substr(3)));
            EXPECT_EQ(plainpoly(got), plain(want));
            bool wide = false;
            for (const mpz_class& v : want.c)
                wide = wide || mpz_sizeinbase(v.get_mpz_t(), 2) > 127;
            EXPECT_EQ(!got.wide.empty(), wide) << "the wide form only where a coefficient needs it";
        }
}

// Long closures of random braids on 3 to 6 strands: coefficients pass 128 bits from a
// few hundred crossings on, and the bracket at A = 1 is (-1)^(n + c - 1) 2^(c - 1) for a
// diagram of n crossings and c components.
TEST_F(BigCoefficients, LongClosuresAreExactAtOne) {
    for (const auto& [strands, length] : {std::pair{3, 1200}, {4, 1000}, {5, 900}, {6, 800}}) {
        SCOPED_TRACE(std::to_string(strands) + " strands, " + std::to_string(length) +
                     " crossings");
        const std::vector<std::int32_t> word =
            randomword(strands, length, static_cast<std::uint32_t>(strands));
        const poly b = bracket2(braidclosure(strands, word));
        const std::int32_t c = countbraidcomponents(strands, word);
        mpz_class want = 1;
        want <<= static_cast<unsigned>(c - 1);
        if ((length + c - 1) % 2 != 0)
            want = -want;
        EXPECT_EQ(atone(b), want);
        EXPECT_FALSE(b.wide.empty())
            << "a coefficient should pass 128 bits, " << plainpoly(b).size() << " characters";
    }
}

// The wide form through the printers and the operations that take it, and the refusal of
// those that need 128-bit coefficients.
TEST_F(BigCoefficients, WideFormPrintsAndShifts) {
    poly p({0, 0, 0}, -2);
    p.wide = {"-340282366920938463463374607431768211457", "0", "1"};
    EXPECT_EQ(plainpoly(p), "-340282366920938463463374607431768211457A^-2+1");
    EXPECT_EQ(sprintpoly(p), "- 340282366920938463463374607431768211457A<sup>-2</sup> + 1");
    shiftpoly(p, 3, true);
    EXPECT_EQ(plainpoly(p), "+340282366920938463463374607431768211457A-A^3");
    EXPECT_EQ(plainpoly(jonesmirror(p)), "-A^-3+340282366920938463463374607431768211457A^-1");
    EXPECT_FALSE(iszeropoly(p));
    EXPECT_THROW(addpoly(p, p), LimitError);
    EXPECT_THROW(multpoly(p, poly({1}, 0)), LimitError);
    EXPECT_THROW(comparepoly(p, p), LimitError);
}

} // namespace
