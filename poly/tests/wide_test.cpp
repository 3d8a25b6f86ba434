// Results whose coefficients pass 128 bits: the braid path computes them exactly and
// every printer writes them in full.
#include "poly/evaluate.h"
#include "poly/variables.h"
#include "poly/wide.h"

#include "support.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using Wide = mpz_class;
using WidePoly = std::map<std::pair<int, int>, Wide>; // (l-power, m-power)

void drop_zeros(WidePoly& p) {
    std::erase_if(p, [](const auto& kv) { return kv.second == 0; });
}

WidePoly shifted(const WidePoly& p, int dl, int dm, long factor) {
    WidePoly out;
    for (const auto& [lm, c] : p) {
        out[{lm.first + dl, lm.second + dm}] = c * factor;
    }
    return out;
}

WidePoly plus(WidePoly a, const WidePoly& b) {
    for (const auto& [lm, c] : b) {
        a[lm] += c;
    }
    drop_zeros(a);
    return a;
}

// H(T(2,n)) for n = 0 .. top from l H(L+) + l^-1 H(L-) + m H(L0) = 0 at one crossing of
// σ1^n: H(n) = -l^-2 H(n-2) - l^-1 m H(n-1), H(1) = 1, H(0) = -(l + l^-1) m^-1.
std::vector<WidePoly> torus_2_by_skein(int top) {
    std::vector<WidePoly> h(static_cast<std::size_t>(top) + 1);
    h[0] = {{{1, -1}, Wide{-1}}, {{-1, -1}, Wide{-1}}};
    h[1] = {{{0, 0}, Wide{1}}};
    for (std::size_t n = 2; n < h.size(); ++n) {
        h[n] = plus(shifted(h[n - 2], -2, 0, -1), shifted(h[n - 1], -1, 1, -1));
    }
    return h;
}

WidePoly from_terms(const polycalc::HPolynomial& h) {
    WidePoly p;
    for (const polycalc::HTerm& t : h.terms) {
        const Wide c = t.digits.empty() ? polycalc::to_wide(t.coef) : Wide(t.digits, 10);
        EXPECT_EQ(t.digits.empty(), polycalc::fits_128(c)) << t.digits;
        EXPECT_EQ(t.coef, polycalc::low_128(c));
        p[{t.l, t.m}] = c;
    }
    return p;
}

// The rows of a record back to H: the row in outer brackets is m^0, the bracketed
// entry of each row l^0.
WidePoly rows_to_wide(const std::vector<std::string>& rows) {
    std::vector<std::vector<std::string>> cells;
    int zero_row = -1;
    for (std::string row : rows) {
        if (row.size() > 1 && row.front() == '[' && row.back() == ']' &&
            std::count(row.begin(), row.end(), '[') == 2) {
            zero_row = static_cast<int>(cells.size());
            row = row.substr(1, row.size() - 2);
        }
        std::istringstream in(row);
        cells.emplace_back();
        for (std::string cell; in >> cell;) {
            cells.back().push_back(cell);
        }
    }
    EXPECT_GE(zero_row, 0);
    WidePoly p;
    for (std::size_t r = 0; r < cells.size(); ++r) {
        int zero_cell = -1;
        for (std::size_t k = 0; k < cells[r].size(); ++k) {
            if (cells[r][k].front() == '[') {
                zero_cell = static_cast<int>(k);
                cells[r][k] = cells[r][k].substr(1, cells[r][k].size() - 2);
            }
        }
        EXPECT_GE(zero_cell, 0) << "row " << r;
        for (std::size_t k = 0; k < cells[r].size(); ++k) {
            p[{static_cast<int>(k) - zero_cell, static_cast<int>(r) - zero_row}] =
                Wide(cells[r][k], 10);
        }
    }
    drop_zeros(p);
    return p;
}

std::int64_t low16_signed(const Wide& v) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(polycalc::low_bits(v, 16)));
}

// T(2,n) across the 128-bit boundary (T(2,143) is the last below 2^124 on the way,
// T(2,201) has coefficients of 136 bits, T(2,401) of 274), knots and two-component links: the terms
// of evaluate, the rows of the results text and the values read from them.
TEST(WideCoefficients, TorusLinksOfTwoStrandsMatchTheSkeinRecurrence) {
    const std::vector<WidePoly> expected = torus_2_by_skein(401);
    for (const int n : {7, 120, 143, 144, 145, 146, 200, 201, 401}) {
        SCOPED_TRACE("T(2," + std::to_string(n) + ")");
        const std::string text =
            "T2\n" + polytest::braid_closure(2, std::vector<int>(static_cast<std::size_t>(n), 1))
                         .knot_file_block;
        const WidePoly& want = expected[static_cast<std::size_t>(n)];
        EXPECT_EQ(from_terms(polycalc::evaluate_knot_text(text)), want);

        const std::vector<polytest::Record> records =
            polytest::parse_results(polytest::run_on_text(text));
        ASSERT_EQ(records.size(), 1U);
        EXPECT_EQ(rows_to_wide(records[0].rows), want);
        ASSERT_EQ(records[0].vals.size(), 6U);
        // |V(-1)| is the determinant; the values sum even x-powers only, none for a link.
        EXPECT_EQ(std::abs(records[0].vals[1]), n % 2 == 1 ? n : 0);
        Wide sum = 0;
        for (const auto& kv : want) {
            sum += kv.second;
        }
        EXPECT_EQ(records[0].vals[5], low16_signed(sum));
        // V(t) = -t^((n-1)/2) (t^(n+1) - t^n + ... +- t^2 ... ) has unit coefficients.
        for (const auto& [power, c] :
             polytest::text_to_poly(records[0].jones, n % 2 == 0 ? 2 : 1)) {
            EXPECT_EQ(std::abs(c), 1) << "x^" << power;
        }
    }
    std::size_t bits = 0;
    for (const auto& kv : expected[201]) {
        bits = std::max(bits, mpz_sizeinbase(kv.second.get_mpz_t(), 2));
    }
    EXPECT_EQ(bits, 136U);

    // --variables writes the coefficients in full, 136-bit ones too.
    const polycalc::HPolynomial h = polycalc::evaluate_knot_text(
        "T2\n" + polytest::braid_closure(2, std::vector<int>(201, 1)).knot_file_block);
    const std::string lines = polycalc::variable_lines(h);
    for (const auto& [lm, c] : expected[201]) {
        if (mpz_sizeinbase(c.get_mpz_t(), 2) == 136) {
            const Wide size = abs(c);
            const std::string lm_term = size.get_str() + " l^" + std::to_string(lm.first) + " m^" +
                                        std::to_string(lm.second);
            EXPECT_NE(lines.find(lm_term), std::string::npos) << lm_term;
        }
    }
}

// Jones(T(p,q)) = t^((p-1)(q-1)/2) (1 - t^(p+1) - t^(q+1) + t^(p+q)) / (1 - t^2) for
// the positive torus knot, in x = t^(1/2) as the Jones line holds it, whose t is the
// inverse (the positive trefoil is t^-1 + t^-3 - t^-4 there).
polytest::Laurent torus_jones(int p, int q) {
    std::map<int, long long> numerator{{0, 1}, {p + 1, -1}, {q + 1, -1}, {p + q, 1}};
    std::vector<long long> quotient(static_cast<std::size_t>(p + q - 1), 0);
    for (std::size_t k = 0; k < quotient.size(); ++k) { // q_k = n_k + q_(k-2)
        quotient[k] = numerator[static_cast<int>(k)] + (k >= 2 ? quotient[k - 2] : 0);
    }
    polytest::Laurent v;
    const int shift = (p - 1) * (q - 1) / 2;
    for (std::size_t k = 0; k < quotient.size(); ++k) {
        if (quotient[k] != 0) {
            v[-2 * (static_cast<int>(k) + shift)] = quotient[k];
        }
    }
    return v;
}

// The Jones line of T(3,100) (200 crossings, H-coefficients past 128 bits) against the
// closed formula; T(3,4) fixes the orientation with coefficients that fit.
TEST(WideCoefficients, JonesLineOfTorusKnotsMatchesTheClosedFormula) {
    for (const auto& [p, q, wide] : {std::tuple{3, 4, false}, std::tuple{3, 100, true}}) {
        SCOPED_TRACE("T(" + std::to_string(p) + "," + std::to_string(q) + ")");
        std::vector<int> word;
        for (int k = 0; k < q; ++k) {
            word.insert(word.end(), {1, 2});
        }
        const std::string text = "T3\n" + polytest::braid_closure(p, word).knot_file_block;
        const polycalc::HPolynomial h = polycalc::evaluate_knot_text(text);
        EXPECT_EQ(std::any_of(h.terms.begin(), h.terms.end(),
                              [](const polycalc::HTerm& t) { return !t.digits.empty(); }),
                  wide);
        const std::vector<polytest::Record> records =
            polytest::parse_results(polytest::run_on_text(text));
        ASSERT_EQ(records.size(), 1U);
        EXPECT_EQ(polytest::text_to_poly(records[0].jones, 1), torus_jones(p, q));
        // --variables: the Jones polynomial in t in the tables' orientation.
        polytest::Laurent in_t;
        for (const polycalc::JonesTerm& t : polycalc::jones_in_t(h)) {
            in_t[-t.halves] = static_cast<long long>(t.coef);
        }
        EXPECT_EQ(in_t, torus_jones(p, q));
        ASSERT_EQ(records[0].vals.size(), 6U);
        EXPECT_EQ(std::abs(records[0].vals[1]), q % 2 == 0 ? 3 : 1); // det T(3,q)
    }
}

// A 240-crossing closure of a positive 4-strand braid whose coefficients reach 166
// bits, against Regina's homflyLM() (data/regina-wide.tsv, made by regina_wide.py).
TEST(WideCoefficients, LongFourStrandClosureAgreesWithRegina) {
    const auto path = std::filesystem::path(__FILE__).parent_path() / "data" / "regina-wide.tsv";
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    int rows = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string s; std::getline(fields, s, '\t');) {
            f.push_back(s);
        }
        ASSERT_EQ(f.size(), 3U);
        SCOPED_TRACE(f[0]);
        WidePoly want;
        std::istringstream terms(f[2]);
        for (std::string t; terms >> t;) {
            const auto a = t.find(',');
            const auto b = t.find(',', a + 1);
            want[{std::stoi(t.substr(0, a)), std::stoi(t.substr(a + 1, b - a - 1))}] =
                Wide(t.substr(b + 1), 10);
        }
        std::string lines = f[1] + "\n";
        std::replace(lines.begin(), lines.end(), ' ', '\n');
        const std::string text = "closure\n" + lines;
        const polycalc::HPolynomial h = polycalc::evaluate_knot_text(text);
        EXPECT_EQ(from_terms(h), want);
        const std::vector<polytest::Record> records =
            polytest::parse_results(polytest::run_on_text(text));
        ASSERT_EQ(records.size(), 1U);
        EXPECT_EQ(rows_to_wide(records[0].rows), want);
        ++rows;
    }
    EXPECT_EQ(rows, 1);
}

// The skein tree keeps its 128-bit guard: T(2,150) there is refused as a matter of the
// coefficients (CoefficientLimitError, whose message the driver names), while the
// braid path gives it exactly.
TEST(WideCoefficients, SkeinTreeRefusesAndNamesTheCoefficients) {
    const std::string text =
        "T2\n" + polytest::braid_closure(2, std::vector<int>(150, 1)).knot_file_block;
    EXPECT_THROW(polycalc::evaluate_knot_text(text, {polycalc::Evaluator::SkeinTree, 1}),
                 polycalc::CoefficientLimitError);
    EXPECT_EQ(from_terms(polycalc::evaluate_knot_text(text, {polycalc::Evaluator::Braid, 1})),
              torus_2_by_skein(150)[150]);
}

} // namespace
