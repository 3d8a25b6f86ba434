// The Jones polynomial in t = A^-4: the t-form text on hand-worked cases, and the
// polynomials of knots, links and 2-cables against Regina's jones() (whose variable is
// x = t^(1/2)), which fixes the orientation convention of the tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "jones/bracket.h"
#include "jones/cable.h"
#include "jones/gauss.h"
#include "jones/pd.h"
#include "jones/tform.h"
#include "testsupport/census.h"

namespace {

TEST(TForm, PowersAndText) {
    struct Case {
        const char* name;
        std::vector<coeff> coeffs;
        std::int32_t m;
        const char* text;
    };
    // Worked by hand from c A^e = c t^(-e/4).
    const Case cases[] = {
        // The right-handed trefoil: t + t^3 - t^4 in the tables.
        {"trefoil", {-1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1}, -16, "+t+t^3-t^4"},
        // The Hopf link with writhe +2: Regina's -x^5 - x.
        {"hopf", {-1, 0, 0, 0, 0, 0, 0, 0, -1}, -10, "-t^(1/2)-t^(5/2)"},
        {"constants", {1}, 0, "+1"},
        {"minus one", {-1}, 0, "-1"},
        {"five", {5}, 0, "+5"},
        {"coefficient sizes", {-2, 0, 3}, -2, "+3-2t^(1/2)"},
        {"negative powers", {1, 0, 0, 0, 0, 0, -7}, 0, "-7t^(-3/2)+1"},
        {"t^-1", {0, 0, 0, 0, 1}, 0, "+t^-1"},
        {"quarters", {1, 1}, 1, "+t^(-1/2)+t^(-1/4)"},
        {"zeros at the ends", {0, 0, -1, 0, 0}, -6, "-t"},
        {"zero", {0, 0, 0}, -4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const poly p(c.coeffs, c.m);
        EXPECT_EQ(plaintpoly(p), c.text);
        EXPECT_EQ(jonestext(p, JonesVariable::T), c.text);
        std::ostringstream out;
        printtpoly(out, p);
        EXPECT_EQ(out.str(), c.text);
    }
    EXPECT_EQ(tpower(-2), (TPower{1, 2}));
    EXPECT_EQ(tpower(6), (TPower{-3, 2}));
    EXPECT_EQ(tpower(-1), (TPower{1, 4}));
    EXPECT_EQ(tpower(0), (TPower{0, 1}));
    EXPECT_EQ(tpower(8), (TPower{-2, 1}));
}

TEST(TForm, WideCoefficientsAndVariableNames) {
    // 2^128 A^4 - A^-4 in the wide form: -t + 2^128 t^-1.
    poly p({0, 0, 0, 0, 0, 0, 0, 0, 0}, -4);
    p.wide = {"-1", "0", "0", "0", "0", "0", "0", "0", "340282366920938463463374607431768211456"};
    EXPECT_EQ(plaintpoly(p), "+340282366920938463463374607431768211456t^-1-t");
    const std::vector<TTerm> expected = {{{-1, 1}, "340282366920938463463374607431768211456"},
                                         {{1, 1}, "-1"}};
    EXPECT_EQ(tterms(p), expected);

    EXPECT_EQ(parsejonesvariable("t"), JonesVariable::T);
    EXPECT_EQ(parsejonesvariable("A"), JonesVariable::A);
    for (const char* bad : {"", "T", "a", "q", "tt"})
        EXPECT_FALSE(parsejonesvariable(bad)) << bad;
    EXPECT_EQ(jonestext(poly({-1, 0, 0, 0, 1}, -16), JonesVariable::A), "-A^-16+A^-12");
}

// Regina's text of a Laurent polynomial in x ("2 x^10 - 4 x^8 + 3 - x^-4") as
// {exponent: coefficient}.
std::map<std::int64_t, std::string> reginaterms(const std::string& text) {
    std::map<std::int64_t, std::string> terms;
    std::istringstream in(text);
    std::vector<std::string> tokens;
    for (std::string t; in >> t;)
        tokens.push_back(t);
    bool negative = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        std::string t = tokens[i];
        if (t == "+" || t == "-") {
            negative = t == "-";
            continue;
        }
        if (t[0] == '-') {
            negative = true;
            t.erase(0, 1);
        }
        std::string coef = "1";
        if (t[0] != 'x') {
            coef = t;
            t = i + 1 < tokens.size() && tokens[i + 1][0] == 'x' ? tokens[++i] : "";
        }
        std::int64_t e = 0;
        if (!t.empty())
            e = t == "x" ? 1 : std::stoll(t.substr(2));
        terms[e] = (negative ? "-" : "") + coef;
        negative = false;
    }
    return terms;
}

// The terms in t as Regina's terms in x = t^(1/2); a quarter power fails the test.
std::map<std::int64_t, std::string> asx(const std::vector<TTerm>& terms) {
    std::map<std::int64_t, std::string> x;
    for (const TTerm& t : terms) {
        EXPECT_NE(t.power.den, 4) << "a power of t in quarters";
        x[t.power.num * (2 / t.power.den)] = t.coef;
    }
    return x;
}

TEST(TForm, AgreesWithRegina) {
    // Made by jones/tests/data/regina_jones.py: census knots of up to 9 crossings
    // (pdjones on the census PD code), their 2-cables up to 7 crossings (cabling on the
    // census Gauss code, Regina on parallel(2) with the Seifert framing), and links:
    // Hopf, Whitehead, Borromean, T(2,4), T(3,3), T(4,4), cables, and mirrors.
    const auto path = std::filesystem::path(__FILE__).parent_path() / "data" / "regina-jones.tsv";
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    initpascal(5200);
    initcrossings(5000);
    int rows = 0;
    int halves = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string kind, code, regina;
        std::getline(fields, kind, '\t');
        std::getline(fields, code, '\t');
        std::getline(fields, regina);
        SCOPED_TRACE(line);
        const poly v =
            kind == "pd" ? pjonespoly(parsePD(code.substr(3))) : multijonespoly(parsecode(code), 2);
        const std::vector<TTerm> terms = tterms(v);
        EXPECT_EQ(asx(terms), reginaterms(regina));
        halves += terms.front().power.den == 2 ? 1 : 0;
        ++rows;
    }
    EXPECT_EQ(rows, 110);
    EXPECT_EQ(halves, 22); // the 2-cables and the links of 2 and 4 components
}

TEST(TForm, CensusKnotsHaveWholePowersAndValueOne) {
    // V(1) = 1 for every knot, with whole powers of t only.
    for (const testsupport::CensusRow& row : testsupport::census()) {
        SCOPED_TRACE(row.name);
        const std::vector<TTerm> terms = tterms(pjonespoly(parsePD(row.pd.substr(3))));
        long long sum = 0;
        for (const TTerm& t : terms) {
            EXPECT_EQ(t.power.den, 1);
            sum += std::stoll(t.coef);
        }
        EXPECT_EQ(sum, 1);
    }
}

} // namespace
