// The H-polynomial in Regina's and KnotInfo's variables and the Jones polynomial in t:
// against Regina's homflyLM(), homflyAZ() and jones() on the census knots and on links,
// against the census Jones column and a bracket state sum of braid closures, and the
// KnotInfo variables through their Jones specialisation.
#include "poly/program.h"
#include "poly/tests/support.h"
#include "poly/variables.h"
#include "testsupport/census.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

using polycalc::HomflyVariables;

polycalc::HPolynomial from_column(const std::string& column) {
    polycalc::HPolynomial h;
    for (const auto& [lm, c] : polytest::parse_homfly_lm(column)) {
        h.terms.emplace_back(lm.first, lm.second, c);
    }
    return h;
}

polytest::Laurent as_laurent(const std::vector<polycalc::JonesTerm>& terms) {
    polytest::Laurent out;
    for (const polycalc::JonesTerm& t : terms) {
        out[t.halves] = static_cast<long long>(t.coef);
    }
    return out;
}

// A Jones polynomial in A as powers of x = t^(1/2): A^e = x^(-e/2).
polytest::Laurent a_to_x(const polytest::Laurent& a) {
    polytest::Laurent x;
    for (const auto& [e, c] : a) {
        EXPECT_EQ(e % 2, 0);
        x[-e / 2] = c;
    }
    return x;
}

// Regina's text of a Laurent polynomial in x ("2 x^10 - 4 x^8 + 3 - x^-4").
polytest::Laurent regina_x(const std::string& text) {
    polytest::Laurent terms;
    std::istringstream in(text);
    std::vector<std::string> tokens;
    for (std::string t; in >> t;) {
        tokens.push_back(t);
    }
    long long sign = 1;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        std::string t = tokens[i];
        if (t == "+" || t == "-") {
            sign = t == "-" ? -1 : 1;
            continue;
        }
        if (t[0] == '-') {
            sign = -1;
            t.erase(0, 1);
        }
        long long c = 1;
        if (t[0] != 'x') {
            c = std::stoll(t);
            t = i + 1 < tokens.size() && tokens[i + 1][0] == 'x' ? tokens[++i] : "";
        }
        const int e = t.empty() ? 0 : t == "x" ? 1 : std::stoi(t.substr(2));
        terms[e] = sign * c;
        sign = 1;
    }
    return terms;
}

// Arithmetic modulo the prime 2^61 - 1, for evaluating Laurent polynomials exactly.
constexpr std::uint64_t kPrime = (std::uint64_t{1} << 61) - 1;
std::uint64_t mulmod(std::uint64_t a, std::uint64_t b) {
    return static_cast<std::uint64_t>((static_cast<unsigned __int128>(a) * b) % kPrime);
}
std::uint64_t powmod(std::uint64_t a, long long e) {
    if (e < 0) {
        return powmod(powmod(a, kPrime - 2), -e);
    }
    std::uint64_t r = 1;
    for (; e > 0; e >>= 1, a = mulmod(a, a)) {
        if ((e & 1) != 0) {
            r = mulmod(r, a);
        }
    }
    return r;
}
std::uint64_t residue(polycalc::SCoef c) {
    const auto p = static_cast<polycalc::SCoef>(kPrime);
    return static_cast<std::uint64_t>(((c % p) + p) % p);
}

// KnotInfo's P(v, z) at v = t, z = t^(1/2) - t^(-1/2) is the Jones polynomial: both
// sides at t^(1/2) = x, modulo the prime, for a few x.
void expect_vz_specialises_to_jones(const polycalc::HPolynomial& h) {
    const auto vz = polycalc::homfly_terms(h, HomflyVariables::TablesVZ);
    const auto v = polycalc::jones_in_t(h);
    for (const std::uint64_t x : {3ULL, 10ULL, 123456789ULL}) {
        const std::uint64_t z = (x + kPrime - powmod(x, -1)) % kPrime;
        std::uint64_t lhs = 0;
        for (const polycalc::HomflyTerm& t : vz) {
            lhs = (lhs + mulmod(residue(t.coef), mulmod(powmod(x, 2LL * t.x), powmod(z, t.y)))) %
                  kPrime;
        }
        std::uint64_t rhs = 0;
        for (const polycalc::JonesTerm& t : v) {
            rhs = (rhs + mulmod(residue(t.coef), powmod(x, t.halves))) % kPrime;
        }
        EXPECT_EQ(lhs, rhs) << "x = " << x;
    }
}

// Every census knot: the LM text is Regina's own string (the census column), the
// Jones polynomial in t is the census Jones column (Regina's, from the same PD code),
// and KnotInfo's variables specialise to it.
TEST(Variables, CensusKnots) {
    for (const testsupport::CensusRow& row : testsupport::census()) {
        SCOPED_TRACE(row.name);
        const polycalc::HPolynomial h = from_column(row.homfly_lm);
        EXPECT_EQ(polycalc::homfly_text(h, HomflyVariables::ReginaLM), row.homfly_regina);
        EXPECT_EQ(as_laurent(polycalc::jones_in_t(h)),
                  a_to_x(polytest::parse_jones_a(row.jones_a)));
        expect_vz_specialises_to_jones(h);
    }
}

// Made by poly/tests/data/regina_homfly.py with regina-python: homflyAZ() of the census
// knots up to 9 crossings; homflyLM(), homflyAZ() and jones() of links (Hopf,
// Whitehead, Borromean, T(2,4), T(2,5), T(3,3), T(4,4), 2-cables of the trefoil and the
// figure-eight, mirrors), each as poly's crossing lines made from Regina's PD code.
TEST(Variables, AgreeWithRegina) {
    std::map<std::string, std::string> census_lm;
    for (const testsupport::CensusRow& row : testsupport::census()) {
        census_lm[row.name] = row.homfly_lm;
    }
    const auto path = std::filesystem::path(__FILE__).parent_path() / "data" / "regina-homfly.tsv";
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    int knots = 0;
    int links = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        SCOPED_TRACE(line);
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string s; std::getline(fields, s, '\t');) {
            f.push_back(s);
        }
        if (f[0] == "knot") {
            ASSERT_EQ(f.size(), 3U);
            const polycalc::HPolynomial h = from_column(census_lm.at(f[1]));
            EXPECT_EQ(polycalc::homfly_text(h, HomflyVariables::ReginaAZ), f[2]);
            ++knots;
            continue;
        }
        ASSERT_EQ(f.size(), 5U);
        std::string text = "link\n" + f[1] + "\n";
        std::replace(text.begin(), text.end(), ' ', '\n');
        const polycalc::HPolynomial h = polycalc::evaluate_knot_text(text);
        EXPECT_EQ(polycalc::homfly_text(h, HomflyVariables::ReginaLM), f[2]);
        EXPECT_EQ(polycalc::homfly_text(h, HomflyVariables::ReginaAZ), f[3]);
        EXPECT_EQ(as_laurent(polycalc::jones_in_t(h)), regina_x(f[4]));
        expect_vz_specialises_to_jones(h);
        ++links;
    }
    EXPECT_EQ(knots, 84);
    EXPECT_EQ(links, 13);
}

// Closures of braids of 2 to 5 components: the Jones polynomial in t from H equals a
// Kauffman bracket state sum of the same diagram (powers of m down to m^-4).
TEST(Variables, JonesOfBraidClosuresMatchesTheBracket) {
    const struct {
        int strands;
        std::vector<int> word;
    } cases[] = {
        {2, {1, 1}},
        {3, {1, -2, 1, -2, 1, -2}},
        {3, {1, 1, 2, 2}},
        {4, {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}},
        {5, {1, 1, 2, -2, 3, 3, 4, 4, -1, 2}},
        {4, {1, -2, 3, -1, 2, -3, 2, 2, 1}},
    };
    for (const auto& c : cases) {
        const polytest::BraidLink link = polytest::braid_closure(c.strands, c.word);
        SCOPED_TRACE(link.knot_file_block);
        const polycalc::HPolynomial h =
            polycalc::evaluate_knot_text("link\n" + link.knot_file_block);
        EXPECT_EQ(as_laurent(polycalc::jones_in_t(h)),
                  a_to_x(polytest::bracket_jones(link.pd, link.signs)));
        expect_vz_specialises_to_jones(h);
    }
}

// poly --variables on the whole census: every record is the record of the run without
// the option (the same bytes) with the four lines of the census H-polynomial after its
// vals line.
TEST(Variables, RecordsOfTheOption) {
    std::ifstream in(std::string(KNOT_DATA_DIR) + "/knots-upto-11.poly", std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    std::string records[2];
    for (const bool variables : {false, true}) {
        polytest::MemoryIo io;
        io.knot_files["census"] = all.str();
        std::ostringstream out;
        ASSERT_EQ(polycalc::run_poly({"census"}, io, out, nullptr, {}, false, variables), 0);
        records[variables ? 1 : 0] = io.results;
    }
    std::string expected;
    std::size_t row = 0;
    std::istringstream plain(records[0]);
    for (std::string line; std::getline(plain, line);) {
        expected += line + "\n";
        if (line.rfind("vals:", 0) == 0) {
            ASSERT_LT(row, testsupport::census().size());
            const testsupport::CensusRow& r = testsupport::census()[row++];
            expected += polycalc::variable_lines(from_column(r.homfly_lm));
        }
    }
    EXPECT_EQ(row, testsupport::census().size());
    EXPECT_EQ(records[1], expected);
}

// The texts on hand-worked polynomials.  KnotInfo's 3_1 and 5_1 are (2v^2 - v^4) +
// v^2 z^2 and (3v^4 - 2v^6) + (4v^4 - v^6) z^2 + v^4 z^4, with Jones t + t^3 - t^4 and
// t^2 + t^4 - t^5 + t^6 - t^7.
TEST(Variables, Texts) {
    const struct {
        const char* name;
        const char* lm; // poly's terms, the census column form
        const char* az;
        const char* vz;
        const char* jones;
    } cases[] = {
        {"3_1", "-1:-4:0 -2:-2:0 1:-2:2", "a^-2 z^2 + 2 a^-2 - a^-4", "-v^4 + v^2 z^2 + 2 v^2",
         "+t+t^3-t^4"},
        {"5_1", "2:-6:0 3:-4:0 -1:-6:2 -4:-4:2 1:-4:4",
         "a^-4 z^4 + 4 a^-4 z^2 + 3 a^-4 - a^-6 z^2 - 2 a^-6",
         "-v^6 z^2 - 2 v^6 + v^4 z^4 + 4 v^4 z^2 + 3 v^4", "+t^2+t^4-t^5+t^6-t^7"},
        // The Hopf link with writhe +2 (Regina: a^-1 z + a^-1 z^-1 - a^-3 z^-1, -x^5 - x).
        {"hopf", "-1:-1:1 1:-1:-1 1:-3:-1", "a^-1 z + a^-1 z^-1 - a^-3 z^-1",
         "-v^3 z^-1 + v z + v z^-1", "-t^(1/2)-t^(5/2)"},
        // 3 - 2m^2: a constant beside a power of m alone, coefficients above 1.
        {"constants", "3:0:0 -2:0:2", "2 z^2 + 3", "2 z^2 + 3", "+2t^-1-1+2t"},
        {"unknot", "1:0:0", "1", "1", "+1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const polycalc::HPolynomial h = from_column(c.lm);
        EXPECT_EQ(polycalc::homfly_text(h, HomflyVariables::ReginaAZ), c.az);
        EXPECT_EQ(polycalc::homfly_text(h, HomflyVariables::TablesVZ), c.vz);
        EXPECT_EQ(polycalc::jones_t_text(h), c.jones);
    }
    EXPECT_EQ(polycalc::homfly_text({}, HomflyVariables::ReginaLM), "0");
    EXPECT_EQ(polycalc::jones_t_text({}), "");
}

// What no link has is refused, not printed: exponents of different parity, a power of
// m^-1 that does not divide out, coefficients past 128 bits.
TEST(Variables, Refusals) {
    const polycalc::HPolynomial odd{{{1, 0, 1}}, 1};
    EXPECT_THROW(polycalc::homfly_terms(odd, HomflyVariables::ReginaAZ), polycalc::InternalError);
    EXPECT_THROW(polycalc::jones_in_t(odd), polycalc::InternalError);
    const polycalc::HPolynomial inexact{{{1, -1, 1}}, 2};
    EXPECT_THROW(polycalc::jones_in_t(inexact), polycalc::InternalError);
    const polycalc::HPolynomial huge{{{0, 4, polycalc::SCoef{1} << 125}}, 1};
    EXPECT_THROW(polycalc::jones_in_t(huge), polycalc::LimitError);
}

} // namespace
