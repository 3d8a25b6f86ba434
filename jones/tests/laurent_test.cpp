// Laurent polynomials: arithmetic on unnormalised windows, comparison, the loop factor,
// binomials and the text forms.  Expected values are worked by hand.
#include <gtest/gtest.h>

#include <sstream>

#include "jones/errors.h"
#include "jones/laurent.h"

namespace {

// Builds small polynomials by hand and checks the library's results on them, in one variable and
// then in two. A polynomial is a window: a lowest exponent and a run of coefficients, where entry
// i belongs to exponent m + i and zeros at either end are legal. Some checks pin the exact window
// and others only the value, through comparison or printed text. The tests that use loop factors
// or binomials first build the Pascal table with initpascal, so each can run alone.
poly P(std::vector<coeff> c, std::int32_t m) {
    return poly(std::move(c), m);
}

// Stricter than comparepoly, which ignores zero padding: a result with the right value but a
// trimmed or widened window fails here.
void expectWindow(const poly& p, const std::vector<coeff>& c, std::int32_t m) {
    EXPECT_EQ(p.m, m);
    EXPECT_EQ(p.n, static_cast<std::int32_t>(c.size()));
    EXPECT_EQ(p.coeffs, c);
}

TEST(Laurent, AddKeepsWindowAndZeros) {
    // 1 + A^5: the gap stays as zeros.
    expectWindow(addpoly(P({1}, 0), P({1}, 5)), {1, 0, 0, 0, 0, 1}, 0);
    // p + (-p) keeps its length, is zero, prints nothing.
    const poly p = P({3, -1, 2}, -2);
    const poly z = addpoly(p, P({-3, 1, -2}, -2));
    expectWindow(z, {0, 0, 0}, -2);
    EXPECT_EQ(comparepoly(z, poly{}), 0);
    EXPECT_TRUE(iszeropoly(z));
    EXPECT_EQ(plainpoly(z), "");
}

TEST(Laurent, MultiplyAndMirror) {
    // (1 + A)(1 - A) = 1 - A^2, with the middle 0 kept; (A^-1)(2A^3) = 2A^2.
    expectWindow(multpoly(P({1, 1}, 0), P({1, -1}, 0)), {1, 0, -1}, 0);
    // Lowest exponents add, -2 + 3 = 1, and the length is 2 + 1 - 1 = 2, so the leading zero of
    // the first factor survives in the product.
    expectWindow(multpoly(P({0, 1}, -2), P({2}, 3)), {0, 2}, 1);
    // 1 + 2A mirrored is 2A^-1 + 1.
    expectWindow(jonesmirror(P({1, 2}, 0)), {2, 1}, -1);
}

TEST(Laurent, LoopFactorIsPowerOfDelta) {
    initpascal(5200);
    expectWindow(loopspoly(0), {1}, 0);
    expectWindow(loopspoly(1), {-1, 0, 0, 0, -1}, -2);
    // Row 2 of Pascal's triangle, 1 2 1, spread four exponents apart from -2k = -4; the sign is
    // (-1)^k, hence all negative for k = 1.
    expectWindow(loopspoly(2), {1, 0, 0, 0, 2, 0, 0, 0, 1}, -4);
    // delta^k by repeated multiplication, up to the last row that fits 128 bits.
    poly d = poly({1}, 0);
    for (std::int32_t k = 1; k <= 130; ++k) {
        d = multpoly(d, loopspoly(1));
        ASSERT_EQ(comparepoly(loopspoly(k), d), 0) << "k = " << k;
    }
    // 131 is within the table size, but its middle binomial, about 1.89e38, exceeds 2^127 - 1,
    // about 1.70e38. 5200 equals the size given to initpascal and is refused as an argument
    // instead.
    EXPECT_THROW(loopspoly(131), LimitError);
    EXPECT_THROW(loopspoly(5200), BadInput);
}

TEST(Laurent, Compare) {
    struct Case {
        const char* name;
        poly a, b;
        int expected;
    };
    // The sign comes from the lowest exponent where the two differ, a missing term counting as 0.
    // In the fourth case 5 > -7 at A^1 settles it, and the 9A^2 of b is not reached.
    const Case cases[] = {
        {"padding does not matter", P({0, 0, 1}, -2), P({1}, 0), 0},
        {"A < 2A", P({1}, 1), P({2}, 1), -1},
        {"-A^-1 < 0", P({-1}, -1), poly{}, -1},
        {"lowest difference decides", P({1, 5}, 0), P({1, -7, 9}, 0), 1},
        {"only b below", P({1}, 3), P({2, 0, 0, 0}, 0), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(comparepoly(c.a, c.b), c.expected);
        EXPECT_EQ(comparepoly(c.b, c.a), -c.expected);
    }
}

TEST(Laurent, CoefficientsNeverWrap) {
    const coeff big = static_cast<coeff>(~static_cast<unsigned __int128>(0) >> 1); // 2^127 - 1
    EXPECT_THROW(addpoly(P({big}, 0), P({1}, 0)), LimitError);
    // big / 2 + 1 is 2^126, so doubling it gives 2^127, one past the largest coefficient.
    EXPECT_THROW(multpoly(P({big / 2 + 1}, 0), P({2}, 0)), LimitError);
    EXPECT_EQ(coefftext(big), "170141183460469231731687303715884105727");
    // The most negative value has no positive counterpart in 128 bits, so its text can't be made
    // by simply negating it.
    EXPECT_EQ(coefftext(-big - 1), "-170141183460469231731687303715884105728");
    EXPECT_EQ(plainpoly(P({big}, 2)), "+170141183460469231731687303715884105727A^2");
}

TEST(Laurent, Binomials) {
    initpascal(5200);
    EXPECT_EQ(nCr(5, 2), 10);
    EXPECT_EQ(nCr(5, 3), 10);
    EXPECT_EQ(nCr(7, 0), 1);
    EXPECT_EQ(nCr(3, 4), 0);
    // C(66,33) = 7219428434016265740 passes 62 bits; C(130,65) is the table's last centre.
    EXPECT_EQ(coefftext(nCr(66, 33)), "7219428434016265740");
    EXPECT_EQ(coefftext(nCr(130, 65)), "95067625827960698145584333020095113100");
    EXPECT_EQ(pascaltriangle.entries[130][65], nCr(130, 65));
    // The row is inside the table; it is the value that does not fit.
    EXPECT_THROW(nCr(200, 100), LimitError);
}

TEST(Laurent, TextForms) {
    struct Case {
        const char* name;
        poly p;
        const char* plain;
        const char* markup;
        const char* jones;
    };
    // The Jones form puts A = q^(-1/4), so A^-16 becomes q^4 and A^6 becomes q^(-3/2), with the
    // fraction reduced. The exponent changes sign, so terms appear in the reverse of their A
    // order.
    const Case cases[] = {
        {"trefoil", P({-1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1}, -16), "-A^-16+A^-12+A^-4",
         "- A<sup>-16</sup> + A<sup>-12</sup> + A<sup>-4</sup>",
         "q + q<sup>3</sup> - q<sup>4</sup>"},
        {"constant and linear", P({3, -1}, 0), "+3-A", "3 - A", "- q<sup>-1/4</sup> + 3"},
        {"-3A^-1 + 1 + A^2", P({-3, 1, 0, 1}, -1), "-3A^-1+1+A^2",
         "- 3A<sup>-1</sup> + 1 + A<sup>2</sup>", "q<sup>-1/2</sup> + 1 - 3q<sup>1/4</sup>"},
        {"constants", P({-1}, 0), "-1", "- 1", "- 1"},
        {"one", P({1}, 0), "+1", "1", "1"},
        {"five", P({5}, 0), "+5", "5", "5"},
        {"A^6", P({1}, 6), "+A^6", "A<sup>6</sup>", "q<sup>-3/2</sup>"},
        {"A^-2 and A^-4", P({1, 0, 1}, -4), "+A^-4+A^-2", "A<sup>-4</sup> + A<sup>-2</sup>",
         "q<sup>1/2</sup> + q"},
        {"zero", P({0, 0}, 3), "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plainpoly(c.p), c.plain);
        std::ostringstream out;
        cprintpoly(out, c.p, 'A');
        EXPECT_EQ(out.str(), c.plain);
        EXPECT_EQ(sprintpoly(c.p), c.markup);
        EXPECT_EQ(sprintjones(c.p), c.jones);
    }
    EXPECT_EQ(plainpoly(P({1, 0, -1}, 1), 's'), "+s-s^3");
    EXPECT_EQ(scprintpoly(P({-4}, -4), 't'), "- 4t<sup>-4</sup>");
}

// Entry i is the coefficient of t^(m + i), itself a polynomial in s.
twopoly T(std::vector<poly> terms, std::int32_t m) {
    return twopoly(std::move(terms), m);
}

TEST(TwoVariable, ArithmeticAndText) {
    // a = 1 + (s^-1 - s) t^2
    const twopoly a = T({P({1}, 0), poly{}, P({1, 0, -1}, -1)}, 0);
    std::ostringstream out;
    printtwopoly(out, a);
    EXPECT_EQ(out.str(), "+(+1)+(+s^-1-s)t^2");
    EXPECT_EQ(sprinttwopoly(a), "(1) + (s<sup>-1</sup> - s) t<sup>2</sup>");
    std::ostringstream zero;
    // An empty term and a padded zero both count as nothing, yet the two-variable zero prints "0"
    // where the one-variable zero prints an empty string.
    printtwopoly(zero, T({poly{}, P({0, 0}, 1)}, -1));
    EXPECT_EQ(zero.str(), "0");
    EXPECT_EQ(sprinttwopoly(twopoly{}), "0");
    // a + a = 2a; a * t^-1 s shifts every term; a * (1 - t) has a in two places.
    const twopoly sum = addtwopoly(a, a);
    EXPECT_EQ(sprinttwopoly(sum), "(2) + (2s<sup>-1</sup> - 2s) t<sup>2</sup>");
    const twopoly prod = multtwopoly(a, T({P({1}, 0), P({-1}, 0)}, 0));
    std::ostringstream p;
    printtwopoly(p, prod);
    EXPECT_EQ(p.str(), "+(+1)+(-1)t+(+s^-1-s)t^2+(-s^-1+s)t^3");
    twopoly f = prod;
    freetwopoly(f);
    EXPECT_EQ(sprinttwopoly(f), "0");
}

TEST(TwoVariable, CompareUpToUnits) {
    const twopoly a = T({P({2, -1}, 0), poly{}, P({1, 0, -1}, -1)}, 0);
    const twopoly minusa = T({P({-2, 1}, 0), poly{}, P({-1, 0, 1}, -1)}, 0);
    // The first entry is 2s^2 - s^3 = s^2(2 - s) and the last s - s^3 = s^2(s^-1 - s): every term
    // carries the same factor, which is what lets it equal a.
    const twopoly shifted = T({P({0, 0, 2, -1}, 0), poly{}, P({1, 0, -1}, 1)}, 3); // s^2 t^3 a
    // One inner sign differs from a, which no overall sign or shift can undo.
    const twopoly other = T({P({2, -1}, 0), poly{}, P({1, 0, 1}, -1)}, 0);
    EXPECT_EQ(comparetwopoly(a, minusa), 0);
    EXPECT_EQ(comparetwopoly(a, shifted), 0);
    EXPECT_EQ(comparetwopoly(minusa, shifted), 0);
    EXPECT_NE(comparetwopoly(a, other), 0);
    EXPECT_EQ(comparetwopoly(a, other), -comparetwopoly(other, a));
    EXPECT_EQ(comparetwopoly(twopoly{}, twopoly{}), 0);
    EXPECT_EQ(comparetwopoly(twopoly{}, a), -1);
    EXPECT_EQ(comparetwopoly(a, twopoly{}), 1);
}

} // namespace
