// The in-process entry: census rows through a diagram in memory and through a knot
// file's text, the term order, the component count of links, and the diagnostics of
// texts the program would refuse.
#include "poly/evaluate.h"
#include "poly/tests/support.h"
#include "testsupport/census.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// Keys are (l, m), so two polynomials compare equal whatever order their terms come in. A repeated
// (l, m) would overwrite rather than add, and the cast keeps only coefficients that fit a long
// long.
polytest::Laurent2 as_laurent(const polycalc::HPolynomial& h) {
    polytest::Laurent2 out;
    for (const polycalc::HTerm& t : h.terms) {
        out[{t.l, t.m}] = static_cast<long long>(t.coef);
    }
    return out;
}

// Strict order by m, then l: the `>=` rejects a repeated power pair as well as a descending one,
// which as_laurent would hide. An empty polynomial passes.
bool sorted_and_nonzero(const polycalc::HPolynomial& h) {
    for (std::size_t i = 0; i < h.terms.size(); ++i) {
        if (h.terms[i].coef == 0) {
            return false;
        }
        if (i > 0 && std::pair(h.terms[i - 1].m, h.terms[i - 1].l) >=
                         std::pair(h.terms[i].m, h.terms[i].l)) {
            return false;
        }
    }
    return true;
}

// Every census knot, each block of the census knot file read into a Diagram and
// evaluated in memory; every 25th also through its text.
TEST(Evaluate, CensusRowsInMemoryAndFromText) {
    const std::vector<testsupport::CensusRow>& census = testsupport::census();
    std::ifstream in(std::string(KNOT_DATA_DIR) + "/knots-upto-11.poly", std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    polycalc::KnotFileReader reader(all.str());
    std::string title;
    for (std::size_t i = 0; i < census.size(); ++i) {
        SCOPED_TRACE(census[i].name);
        polycalc::Diagram d;
        // The reader only moves forward, so block i has to belong to row i; the fatal assertions
        // stop at the first mismatch instead of comparing every later row out of step.
        ASSERT_EQ(reader.next_block(d, title).status, polycalc::BlockStatus::Block);
        ASSERT_EQ(title, census[i].name);
        const polycalc::HPolynomial h = polycalc::evaluate(d);
        EXPECT_TRUE(sorted_and_nonzero(h));
        EXPECT_EQ(h.components, 1);
        EXPECT_EQ(as_laurent(h), polytest::parse_homfly_lm(census[i].homfly_lm));
        if (i % 25 == 0) {
            std::ostringstream text;
            text << title << "\n";
            // Crossings and neighbours count from 0 in the Diagram but from 1 in the text, and the
            // even slots 0, 2, 4, 6 become the letters a to d: a neighbour 2 at slot 6 is written
            // "3d".
            for (int x = 0; x < d.ncross; ++x) {
                text << x + 1 << (polycalc::is_positive(d.code(x)) ? '+' : '-');
                for (int slot = 0; slot < 8; slot += 2) {
                    text << d.at(x, slot).nb + 1 << static_cast<char>('a' + d.at(x, slot).slot / 2);
                }
                text << "\n";
            }
            EXPECT_EQ(polycalc::evaluate_knot_text(text.str()), h);
        }
    }
}

TEST(Evaluate, LinksCarryTheirComponentCount) {
    // Components are the cycles of the braid's permutation: sigma1 twice restores both strands,
    // giving 2; sigma1 sigma2^-1 cycles three strands, so its cube restores them all, giving 3.
    const struct {
        int strands;
        std::vector<int> word;
        int components;
    } cases[] = {{2, {1, 1}, 2}, {3, {1, -2, 1, -2, 1, -2}, 3}, {3, {1, 1, 2, 2}, 3}};
    for (const auto& c : cases) {
        const polytest::BraidLink link = polytest::braid_closure(c.strands, c.word);
        const std::string text = "link\n" + link.knot_file_block;
        const polycalc::HPolynomial h = polycalc::evaluate_knot_text(text);
        EXPECT_EQ(h.components, c.components);
        EXPECT_TRUE(sorted_and_nonzero(h));
        const auto records = polytest::parse_results(polytest::run_on_text(text));
        ASSERT_EQ(records.size(), 1U);
        // The lowest m power of a c-component link is 1 - c, here -1 or -2, and the result rows
        // are placed from there.
        EXPECT_EQ(as_laurent(h), polytest::rows_to_poly(records[0].rows, 1 - c.components));
    }
}

// In the last text 3d names 2c, but 2c names 1d. Other branches disagree there too; the expected
// message names just this pair.
TEST(Evaluate, RefusedTextsThrowTheProgramsDiagnostic) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "a knot without crossing lines, skipping it\n"},
        {"title\n1+3b2a2d3c\n2+1b3a3d1c\n3+2b1a1d2x\n",
         "the format of this knot is unreadable, skipping file\n"},
        // Crossing 2 is wired differently from what 1 and 3 say of it.
        {"1+3b2a2d3c\n2+3b3a1d1c\n3+2b1a1d2c\n",
         "the possible connection from branch 3d to branch 2c is inconsistent\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            (void)polycalc::evaluate_knot_text(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            // The match is exact, including the newline that ends each diagnostic.
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

} // namespace
