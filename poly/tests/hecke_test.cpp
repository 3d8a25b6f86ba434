// The Hecke-algebra trace on braid words: hand-worked closures, and the invariance a
// trace of a link must have (Markov moves, conjugation), checked on random words.
#include "poly/hecke.h"
#include "poly/wide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using polycalc::BraidWord;
using polycalc::HPolynomial;
using polycalc::HTerm;

HPolynomial homfly(const BraidWord& b) {
    auto h = polycalc::hecke_homfly(b);
    if (!h) {
        throw std::logic_error("stopped without a stop request");
    }
    return *h;
}

// Hand-worked in poly's convention l H(L+) + l^-1 H(L-) + m H(L0) = 0; terms sorted
// by (m, l).
TEST(Hecke, HandWorkedClosures) {
    struct Case {
        const char* name;
        int strands;
        std::vector<int> word;
        std::vector<HTerm> terms;
        int components;
    };
    const std::vector<Case> cases = {
        {"unknot, one strand", 1, {}, {{0, 0, 1}}, 1},
        {"unknot, sigma1", 2, {1}, {{0, 0, 1}}, 1},
        // delta = -(l + l^-1) m^-1
        {"two free strands", 2, {}, {{-1, -1, -1}, {1, -1, -1}}, 2},
        {"unknot, sigma1 sigma2^-1", 3, {1, -2}, {{0, 0, 1}}, 1},
        {"positive Hopf link", 2, {1, 1}, {{-3, -1, 1}, {-1, -1, 1}, {-1, 1, -1}}, 2},
        {"negative Hopf link", 2, {-1, -1}, {{1, -1, 1}, {3, -1, 1}, {1, 1, -1}}, 2},
        {"positive trefoil", 2, {1, 1, 1}, {{-4, 0, -1}, {-2, 0, -2}, {-2, 2, 1}}, 1},
        {"negative trefoil", 2, {-1, -1, -1}, {{2, 0, -2}, {4, 0, -1}, {2, 2, 1}}, 1},
        {"figure-eight", 3, {1, -2, 1, -2}, {{-2, 0, -1}, {0, 0, -1}, {2, 0, -1}, {0, 2, 1}}, 1},
        // Split union of a positive Hopf link and a free strand: its H times delta.
        {"Hopf link and a circle",
         3,
         {1, 1},
         {{-4, -2, -1}, {-2, -2, -2}, {0, -2, -1}, {-2, 0, 1}, {0, 0, 1}},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HPolynomial h = homfly(BraidWord{c.strands, c.word});
        EXPECT_EQ(h.terms, c.terms);
        EXPECT_EQ(h.components, c.components);
    }
}

BraidWord random_braid(std::mt19937& rng, int strands, int length) {
    BraidWord b{strands, {}};
    std::uniform_int_distribution<int> gen(1, strands - 1);
    std::bernoulli_distribution sign(0.5);
    for (int i = 0; i < length; ++i) {
        b.word.push_back(sign(rng) ? gen(rng) : -gen(rng));
    }
    return b;
}

// Moves that keep the closure: a conjugation (rotating the word), the stabilisation
// beta -> beta sigma_n^+-1 on one more strand, and the shift of every generator by
// one onto strands 2..n+1 of n+1 strands, which adds a free strand (times delta).
TEST(Hecke, ClosureInvariantUnderMarkovMoves) {
    std::mt19937 rng(7);
    for (int strands = 2; strands <= 6; ++strands) {
        for (int round = 0; round < 3; ++round) {
            const BraidWord b = random_braid(rng, strands, 4 + 3 * strands + round);
            SCOPED_TRACE(std::to_string(strands) + " strands, round " + std::to_string(round));
            const HPolynomial h = homfly(b);

            BraidWord rotated = b;
            std::rotate(rotated.word.begin(), rotated.word.begin() + 3, rotated.word.end());
            EXPECT_EQ(homfly(rotated), h);

            for (const int sign : {1, -1}) {
                BraidWord stabilised{strands + 1, b.word};
                stabilised.word.insert(stabilised.word.begin() + 2, sign * strands);
                EXPECT_EQ(homfly(stabilised), h);
            }

            BraidWord shifted{strands + 1, {}};
            for (const int g : b.word) {
                shifted.word.push_back(g > 0 ? g + 1 : g - 1);
            }
            HPolynomial times_delta;
            times_delta.components = h.components + 1;
            std::map<std::pair<int, int>, polycalc::SCoef> sum;
            for (const HTerm& t : h.terms) {
                sum[{t.m - 1, t.l - 1}] -= t.coef;
                sum[{t.m - 1, t.l + 1}] -= t.coef;
            }
            for (const auto& [ml, c] : sum) {
                if (c != 0) {
                    times_delta.terms.emplace_back(ml.second, ml.first, c);
                }
            }
            EXPECT_EQ(homfly(shifted), times_delta);
        }
    }
}

// The skein relation itself, at one place of a random word: l H(.. s ..) +
// l^-1 H(.. s^-1 ..) + m H(.. ..) = 0.
TEST(Hecke, SkeinRelationAtAnyPlace) {
    std::mt19937 rng(11);
    for (int strands = 2; strands <= 7; ++strands) {
        BraidWord b = random_braid(rng, strands, 5 + 2 * strands);
        const std::size_t at = b.word.size() / 2;
        const int g = std::abs(b.word[at]);
        std::map<std::pair<int, int>, polycalc::SCoef> sum;
        const auto add = [&](const BraidWord& w, int dl, int dm) {
            for (const HTerm& t : homfly(w).terms) {
                sum[{t.l + dl, t.m + dm}] += t.coef;
            }
        };
        BraidWord plus = b, minus = b, zero = b;
        plus.word[at] = g;
        minus.word[at] = -g;
        zero.word.erase(zero.word.begin() + static_cast<std::ptrdiff_t>(at));
        add(plus, 1, 0);
        add(minus, -1, 0);
        add(zero, 0, 1);
        SCOPED_TRACE(std::to_string(strands) + " strands");
        for (const auto& [lm, c] : sum) {
            EXPECT_EQ(static_cast<long long>(c), 0) << "l^" << lm.first << " m^" << lm.second;
        }
    }
}

// A stop request between generators ends the evaluation without a result; a word too
// long for 128-bit coefficients is done again with unbounded ones, not wrapped.
TEST(Hecke, StopsWhenAskedAndGoesWidePast128Bits) {
    int asked = 0;
    EXPECT_FALSE(polycalc::hecke_homfly({3, {1, 2, 1, 2, 1, 2}}, [&] { return ++asked == 4; }));
    EXPECT_EQ(asked, 4);
    // T(2, 401): coefficients far beyond 128 bits (wide_test.cpp checks them all against
    // the skein recurrence); each wide term carries its digits and its low 128 bits.
    const std::optional<HPolynomial> h = polycalc::hecke_homfly({2, std::vector<int>(401, 1)});
    ASSERT_TRUE(h);
    std::size_t wide = 0;
    for (const HTerm& t : h->terms) {
        if (!t.digits.empty()) {
            ++wide;
            const mpz_class c(t.digits, 10);
            EXPECT_FALSE(polycalc::fits_128(c));
            EXPECT_EQ(polycalc::low_128(c), t.coef);
        }
    }
    EXPECT_GT(wide, 0U);
}

} // namespace
