// Every knot of the census (Regina 7.3's prime knots up to 11 crossings): the rows that
// poly writes give the table's H-polynomial, the Jones line is the table's Jones
// polynomial with t -> 1/t, the Alexander line is H(l = i, m = i(x - 1/x)) of the
// table's H, and the six values are those of the table's Jones polynomial.
#include "poly/tests/support.h"
#include "testsupport/census.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <sstream>

namespace {

using polytest::Laurent;
using polytest::Laurent2;

using testsupport::CensusRow;

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Alexander(x) = sum c (-1)^((k+f)/2) (x - 1/x)^f over the terms c l^k m^f (f >= 0).
Laurent alexander_of(const Laurent2& h) {
    Laurent out;
    for (const auto& [km, c] : h) {
        const auto [k, f] = km;
        Laurent term{{0, ((k + f) / 2) % 2 == 0 ? c : -c}};
        for (int i = 0; i < f; ++i) {
            Laurent next;
            for (const auto& [e, v] : term) {
                next[e + 1] += v;
                next[e - 1] -= v;
            }
            term = next;
        }
        for (const auto& [e, v] : term) {
            out[e] += v;
        }
    }
    polytest::trim(out);
    return out;
}

TEST(Census, EveryKnotMatchesItsRow) {
    const std::vector<CensusRow>& census = testsupport::census();
    ASSERT_EQ(census.size(), 801U);
    std::string out;
    int status = -99;
    const std::string results = polytest::run_on_text(
        read_file(std::string(KNOT_DATA_DIR) + "/knots-upto-11.poly"), &out, {}, &status);
    EXPECT_EQ(status, 0);
    const std::vector<polytest::Record> records = polytest::parse_results(results);
    ASSERT_EQ(records.size(), census.size());
    for (std::size_t i = 0; i < census.size(); ++i) {
        const CensusRow& row = census[i];
        const polytest::Record& rec = records[i];
        SCOPED_TRACE(row.name);
        ASSERT_EQ(rec.title, row.name);
        const Laurent2 h = polytest::rows_to_poly(rec.rows);
        EXPECT_EQ(h, polytest::parse_homfly_lm(row.homfly_lm));

        // Ours is V(1/t) in t = A^-4: the coefficient of t^q is the table's at A^(4q).
        const Laurent table = polytest::parse_jones_a(row.jones_a);
        Laurent expected_x; // in x = t^(1/2)
        for (const auto& [e, c] : table) {
            ASSERT_EQ(e % 4, 0);
            expected_x[e / 2] = c;
        }
        EXPECT_EQ(polytest::text_to_poly(rec.jones, 1), expected_x);
        EXPECT_EQ(polytest::text_to_poly(rec.alexander, 1),
                  alexander_of(polytest::parse_homfly_lm(row.homfly_lm)));

        // The values of V(t) = sum v_q t^q at t = 1 (second derivative), -1, i, e^(i pi/3).
        long long d2 = 0;
        std::complex<double> at_minus1, at_i, at_w;
        const double pi = std::acos(-1.0);
        for (const auto& [e, v] : table) {
            const int q = e / 4;
            d2 += static_cast<long long>(q) * (q - 1) * v;
            at_minus1 += std::pow(std::complex<double>(-1, 0), q) * static_cast<double>(v);
            at_i += std::pow(std::complex<double>(0, 1), q) * static_cast<double>(v);
            at_w += std::polar(1.0, pi * q / 3) * static_cast<double>(v);
        }
        long long coefficient_sum = 0;
        for (const auto& [km, c] : polytest::parse_homfly_lm(row.homfly_lm)) {
            coefficient_sum += c;
        }
        ASSERT_EQ(rec.vals.size(), 6U);
        EXPECT_EQ(rec.vals[0], d2);
        EXPECT_EQ(rec.vals[1], std::lround(at_minus1.real()));
        EXPECT_EQ(rec.vals[2], std::lround(at_i.real()));
        EXPECT_EQ(rec.vals[3], std::lround(at_w.real()));
        EXPECT_EQ(rec.vals[4], std::lround(at_w.imag() / std::sqrt(3.0)));
        EXPECT_EQ(rec.vals[5], coefficient_sum);
    }
    // Standard output carries the same rows and lines, without titles.
    std::size_t headers = 0;
    for (std::size_t at = out.find("H-polynomial\n"); at != std::string::npos;
         at = out.find("H-polynomial\n", at + 1)) {
        ++headers;
    }
    EXPECT_EQ(headers, census.size());
}

// The bracket state sum of the test agrees with the census Jones column on the PD
// codes of the table, so it can stand in for links, which the census lacks.
TEST(Census, BracketOfTheTestAgreesWithTheTable) {
    const std::vector<CensusRow>& census = testsupport::census();
    int checked = 0;
    for (const CensusRow& row : census) {
        std::vector<std::array<int, 4>> pd;
        std::string s = row.pd;
        std::size_t pos = 0;
        while ((pos = s.find("X[", pos)) != std::string::npos) {
            std::array<int, 4> x{};
            std::sscanf(s.c_str() + pos, "X[%d,%d,%d,%d]", &x[0], &x[1], &x[2], &x[3]);
            pd.push_back(x);
            pos += 2;
        }
        if (pd.size() > 9) {
            continue;
        }
        // Positive when the over strand runs from the fourth entry to the second.
        std::vector<int> signs;
        signs.reserve(pd.size());
        const int edges = static_cast<int>(2 * pd.size());
        for (const auto& x : pd) {
            signs.push_back((x[1] - x[3] == 1 || x[3] - x[1] == edges - 1) ? 1 : -1);
        }
        SCOPED_TRACE(row.name);
        EXPECT_EQ(polytest::bracket_jones(pd, signs), polytest::parse_jones_a(row.jones_a));
        ++checked;
    }
    EXPECT_GT(checked, 30);
}

} // namespace
