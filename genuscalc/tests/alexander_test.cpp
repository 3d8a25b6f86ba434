// The Alexander polynomial, checked against known polynomials of torus knots and
// links and against an exact determinant written here (fraction-free Bareiss
// elimination over GMP integers), on whole reports of the program.
#include "genuscalc/alexander.h"
#include "genuscalc/report.h"
#include "genuscalc/seifert.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace genuscalc {
namespace {

using Poly = std::vector<mpz_class>; // coefficient of t^k at index k

// --- Independent arithmetic -------------------------------------------------

// det of a square integer matrix by Bareiss: after step k every entry below and
// right of the pivot is a (k+1) x (k+1) minor, and the division by the previous
// pivot is exact.
mpz_class bareissDeterminant(std::vector<std::vector<mpz_class>> a) {
    const std::size_t n = a.size();
    mpz_class previous = 1;
    int sign = 1;
    for (std::size_t k = 0; k < n; ++k) {
        if (a[k][k] == 0) {
            std::size_t p = k + 1;
            while (p < n && a[p][k] == 0)
                ++p;
            if (p == n)
                return 0;
            std::swap(a[p], a[k]);
            sign = -sign;
        }
        for (std::size_t i = k + 1; i < n; ++i) {
            for (std::size_t j = k + 1; j < n; ++j) {
                a[i][j] = a[i][j] * a[k][k] - a[i][k] * a[k][j];
                mpz_divexact(a[i][j].get_mpz_t(), a[i][j].get_mpz_t(), previous.get_mpz_t());
            }
        }
        previous = a[k][k];
    }
    return n == 0 ? mpz_class(1) : sign * a[n - 1][n - 1];
}

// det(M - t M^T) at an integer t.
mpz_class pencilDeterminant(const IntMatrix& m, long t) {
    const std::size_t d = m.size();
    std::vector<std::vector<mpz_class>> a(d, std::vector<mpz_class>(d));
    for (std::size_t i = 0; i < d; ++i)
        for (std::size_t j = 0; j < d; ++j)
            a[i][j] = mpz_class(m[i][j]) - mpz_class(t) * m[j][i];
    return bareissDeterminant(std::move(a));
}

mpz_class evaluate(const Poly& p, long t) {
    mpz_class v = 0;
    for (std::size_t k = p.size(); k-- > 0;)
        v = v * t + p[k];
    return v;
}

Poly multiply(const Poly& a, const Poly& b) {
    Poly c(a.size() + b.size() - 1, 0);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j)
            c[i + j] += a[i] * b[j];
    return c;
}

// a / b for a monic b that divides a.
Poly divideExactly(Poly a, const Poly& b) {
    const std::size_t db = b.size() - 1;
    Poly q(a.size() - db, 0);
    for (std::size_t k = q.size(); k-- > 0;) {
        q[k] = a[k + db];
        for (std::size_t j = 0; j <= db; ++j)
            a[k + j] -= q[k] * b[j];
    }
    for (const mpz_class& r : a)
        EXPECT_EQ(r, 0) << "division left a remainder";
    return q;
}

// t^n - 1
Poly powerMinusOne(std::size_t n) {
    Poly p(n + 1, 0);
    p[0] = -1;
    p[n] = 1;
    return p;
}

// Drops zero coefficients at both ends by dividing out t^k (the unit of the
// Laurent ring) and fixes the sign so that the top coefficient is positive.
Poly normalised(Poly p) {
    while (!p.empty() && p.back() == 0)
        p.pop_back();
    std::size_t low = 0;
    while (low < p.size() && p[low] == 0)
        ++low;
    p.erase(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(low));
    if (!p.empty() && p.back() < 0)
        for (mpz_class& c : p)
            c = -c;
    return p;
}

// Torus link T(p, q), with g = gcd(p, q): (t^(pq/g) - 1)^g (t - 1) / ((t^p - 1)(t^q - 1)),
// the characteristic polynomial of the monodromy of its fibre.
Poly torusAlexander(std::size_t p, std::size_t q) {
    std::size_t g = p, r = q;
    while (r != 0)
        g = std::exchange(r, g % r);
    Poly num = powerMinusOne(1);
    for (std::size_t k = 0; k < g; ++k)
        num = multiply(num, powerMinusOne(p * q / g));
    return divideExactly(divideExactly(num, powerMinusOne(p)), powerMinusOne(q));
}

// --- Reading the report back --------------------------------------------------

struct Report {
    std::vector<std::string> lines;
    int status = -1;
};

Report runReport(const std::string& line) {
    std::ostringstream out;
    Report r;
    r.status = reportPretzel(readInputLine(line, out), nullptr, out);
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);)
        r.lines.push_back(l);
    return r;
}

std::string afterPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const std::string& l : lines)
        if (l.rfind(prefix, 0) == 0)
            return l.substr(prefix.size());
    ADD_FAILURE() << "no line starting with " << prefix;
    return {};
}

// "[[a, b][c, d]]"
IntMatrix parseMatrix(const std::string& text) {
    IntMatrix m;
    std::size_t pos = 1;
    while (pos < text.size() && text[pos] == '[') {
        const std::size_t end = text.find(']', pos);
        std::vector<std::int32_t> row;
        std::istringstream entries(text.substr(pos + 1, end - pos - 1));
        for (std::string e; std::getline(entries, e, ',');)
            row.push_back(std::stoi(e));
        m.push_back(row);
        pos = end + 1;
    }
    return m;
}

// "c * t^k + c * t + c." (terms may be missing), or "0."
Poly parsePolynomial(std::string text, std::size_t degree) {
    Poly p(degree + 1, 0);
    EXPECT_EQ(text.back(), '.');
    text.pop_back();
    if (text == "0")
        return p;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find(" + ", pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string term = text.substr(pos, end - pos);
        const std::size_t star = term.find(" * t");
        std::size_t k = 0;
        if (star != std::string::npos)
            k = term.size() == star + 4 ? 1 : std::stoul(term.substr(star + 5));
        EXPECT_LE(k, degree) << term;
        if (k <= degree)
            p[k] = mpz_class(term.substr(0, star));
        pos = end + 3;
    }
    return p;
}

struct Printed {
    IntMatrix matrix;
    Poly polynomial;
};

Printed printedResult(const std::string& line) {
    const Report r = runReport(line);
    EXPECT_EQ(r.status, 0);
    Printed out;
    out.matrix = parseMatrix(afterPrefix(r.lines, "The Seifert matrix is: "));
    out.polynomial = parsePolynomial(afterPrefix(r.lines, "The Alexander polynomial is p(t) = "),
                                     out.matrix.size());
    return out;
}

std::string repeated(const std::string& word, std::size_t times) {
    std::string s;
    for (std::size_t k = 0; k < times; ++k) {
        if (k > 0)
            s += ' ';
        s += word;
    }
    return s;
}

// --- Tests ---------------------------------------------------------------------

TEST(Alexander, TorusKnotsAndLinksOfTwoStrands) {
    // The braid sigma_1^n closes to T(2, n); its surface has n - 1 loops.
    for (std::size_t n = 1; n <= 45; ++n) {
        for (const char* word : {"1", "-1"}) {
            SCOPED_TRACE(std::string(word) + " times " + std::to_string(n));
            const Printed p = printedResult(repeated(word, n));
            ASSERT_EQ(p.matrix.size(), n - 1);
            EXPECT_EQ(normalised(p.polynomial), torusAlexander(2, n));
        }
    }
}

TEST(Alexander, TorusKnotsAndLinksOfThreeStrands) {
    // (sigma_1 sigma_2)^n closes to T(3, n); 2n regions on two levels give 2n - 2
    // loops, so n = 22 has a 42-row matrix.
    for (std::size_t n = 1; n <= 22; ++n) {
        SCOPED_TRACE("T(3, " + std::to_string(n) + ")");
        const Printed p = printedResult(repeated("1 2", n));
        ASSERT_EQ(p.matrix.size(), 2 * n - 2);
        EXPECT_EQ(normalised(p.polynomial), torusAlexander(3, n));
    }
}

// Every level from 1 to the largest occurs, so the diagram is one piece.
std::vector<std::uint32_t> coveringLevels(std::mt19937& rng, std::size_t count,
                                          std::uint32_t levels) {
    std::vector<std::uint32_t> out(count);
    for (std::size_t k = 0; k < count; ++k)
        out[k] = k < levels ? static_cast<std::uint32_t>(k + 1)
                            : std::uniform_int_distribution<std::uint32_t>(1, levels)(rng);
    std::shuffle(out.begin(), out.end(), rng);
    return out;
}

void expectPrintedPolynomialIsDeterminant(const std::string& line) {
    SCOPED_TRACE(line);
    const Printed p = printedResult(line);
    for (const long t : {-3L, -1L, 0L, 1L, 2L, 1000L})
        EXPECT_EQ(evaluate(p.polynomial, t), pencilDeterminant(p.matrix, t)) << "t = " << t;
}

TEST(Alexander, RandomBraidWordsAgreeWithExactDeterminant) {
    std::mt19937 rng(20261231);
    for (int round = 0; round < 30; ++round) {
        const std::size_t count = std::uniform_int_distribution<std::size_t>(2, 60)(rng);
        const auto levels = std::uniform_int_distribution<std::uint32_t>(1, 5)(rng);
        std::string line;
        for (const std::uint32_t l : coveringLevels(rng, count, levels)) {
            const bool negative = std::bernoulli_distribution(0.5)(rng);
            if (!line.empty())
                line += ' ';
            if (negative)
                line += '-';
            line += std::to_string(l);
        }
        expectPrintedPolynomialIsDeterminant(line);
    }
}

TEST(Alexander, RandomPretzelsAgreeWithExactDeterminant) {
    // Twists up to 10^5 make coefficients of well over 64 bits.
    std::mt19937 rng(7);
    for (int round = 0; round < 30; ++round) {
        const std::size_t count = std::uniform_int_distribution<std::size_t>(2, 60)(rng);
        const auto levels = std::uniform_int_distribution<std::uint32_t>(1, 6)(rng);
        const std::int32_t largest = round % 2 == 0 ? 9 : 99999;
        std::string line;
        for (const std::uint32_t l : coveringLevels(rng, count, levels)) {
            const std::int32_t twist = 2 * std::uniform_int_distribution<std::int32_t>(
                                               -largest / 2 - 1, largest / 2)(rng) +
                                       1;
            const bool lower = std::bernoulli_distribution(0.5)(rng);
            line += static_cast<char>((lower ? 'a' : 'A') + l - 1);
            line += std::to_string(twist);
        }
        expectPrintedPolynomialIsDeterminant(line);
    }
}

TEST(Alexander, RealInterpolationMatchesExactOnSmallMatrices) {
    const char* lines[] = {"1 1 1", "A3A3A3",      "a3A-1", "1 -2 1 -2", "A3B-1A3b5A1",
                           "A1A-1", "1 2 1 2 1 2", "A3B3",  "A3",        "1 -2 3 -2 1 2 -3 2 1"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        std::ostringstream ignored;
        const IntMatrix m = buildSeifertMatrix(readInputLine(line, ignored));
        const AlexanderPolynomial exact = alexanderPolynomial(m);
        const std::vector<std::int32_t> real = alexanderPolynomialReal(m);
        ASSERT_EQ(real.size(), exact.size());
        for (std::size_t k = 0; k < real.size(); ++k)
            EXPECT_EQ(exact[k], real[k]) << "t^" << k;
    }
}

TEST(Alexander, SmallestMatrices) {
    EXPECT_EQ(alexanderPolynomial({}), (AlexanderPolynomial{1}));
    EXPECT_EQ(alexanderPolynomial({{0}}), (AlexanderPolynomial{0, 0}));
    // [[2]]: 2 - 2t.
    EXPECT_EQ(alexanderPolynomial({{2}}), (AlexanderPolynomial{2, -2}));
}

TEST(Alexander, PrintedForm) {
    struct PrintCase {
        AlexanderPolynomial p;
        const char* line;
    };
    const PrintCase cases[] = {
        {{1, -1, 1}, "The Alexander polynomial is p(t) = 1 * t^2 + -1 * t + 1.\n"},
        {{2, -2}, "The Alexander polynomial is p(t) = -2 * t + 2.\n"},
        {{1, 0, 0, -3}, "The Alexander polynomial is p(t) = -3 * t^3 + 1.\n"},
        {{0, 5}, "The Alexander polynomial is p(t) = 5 * t.\n"},
        {{0, 0}, "The Alexander polynomial is p(t) = 0.\n"},
        {{1}, "The Alexander polynomial is p(t) = 1.\n"},
        {{mpz_class("-123456789012345678901234567890")},
         "The Alexander polynomial is p(t) = -123456789012345678901234567890.\n"},
    };
    for (const PrintCase& c : cases) {
        std::ostringstream out;
        printAlexanderPolynomial(out, c.p);
        EXPECT_EQ(out.str(), c.line);
    }
}

} // namespace
} // namespace genuscalc
