// Diagrams beyond the compact layouts of 120 crossings: torus knots and links whose
// H-polynomial outgrows the restart file's coefficient triangle, against closed forms;
// knot files of more than 120 crossings; and the restart file, whose compact layout an
// earlier poly wrote byte for byte and whose wide layout resumes what it cannot hold.
#include "poly/evaluate.h"
#include "poly/messages.h"
#include "poly/tests/support.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <numeric>
#include <sstream>

namespace {

using polytest::Laurent;

// H by (l-power, m-power), with coefficients of up to 128 bits.
using Wide2 = std::map<std::pair<int, int>, __int128>;

// H(T(2,n)) from the skein relation at one crossing of the positive two-strand braid:
// H(T(2,n)) = -l^-2 H(T(2,n-2)) - l^-1 m H(T(2,n-1)), with T(2,1) the unknot and
// T(2,0) the two-component unlink, H = -(l + l^-1) m^-1.  (No cancellation: the two
// parts have different powers.)
Wide2 two_strand_torus(int n) {
    Wide2 before{{{1, -1}, -1}, {{-1, -1}, -1}};
    Wide2 last{{{0, 0}, 1}};
    for (int k = 2; k <= n; ++k) {
        Wide2 next;
        for (const auto& [lm, c] : before) {
            next[{lm.first - 2, lm.second}] -= c;
        }
        for (const auto& [lm, c] : last) {
            next[{lm.first - 1, lm.second + 1}] -= c;
        }
        before = std::move(last);
        last = std::move(next);
    }
    return n == 0 ? before : last;
}

// The Jones polynomial of the positive torus knot T(p,q) (p, q coprime):
// V = t^((p-1)(q-1)/2) (1 - t^(p+1) - t^(q+1) + t^(p+q)) / (1 - t^2), by powers of t.
Laurent torus_knot_jones(int p, int q) {
    Laurent num{{0, 1}, {p + 1, -1}, {q + 1, -1}, {p + q, 1}};
    Laurent quotient;
    for (int e = 0; e <= p + q; ++e) { // divide by 1 - t^2 from the low end
        const long long c = num[e];
        if (c != 0) {
            quotient[e] += c;
            num[e + 2] += c;
        }
    }
    polytest::trim(quotient);
    Laurent v;
    for (const auto& [e, c] : quotient) {
        v[e + (p - 1) * (q - 1) / 2] = c;
    }
    return v;
}

const polycalc::EvaluateOptions kSkeinTree{polycalc::Evaluator::SkeinTree, 1};

Wide2 as_map(const polycalc::HPolynomial& h) {
    Wide2 out;
    for (const polycalc::HTerm& t : h.terms) {
        out[{t.l, t.m}] = t.coef;
    }
    return out;
}

// T(2,n) beyond n = 61 and T(3,n) beyond 2n = 120 crossings, whose terms lie outside the
// 120 rows of the restart file's triangle (coefficients of up to 93 bits): H exactly
// (two strands), and the Jones line of the results (V(1/t) in x = t^(1/2)) against the
// closed form (knots).
TEST(Limits, TorusKnotsAndLinksBeyondTheFileTriangle) {
    const struct {
        int p;
        int q;
    } cases[] = {{2, 63}, {2, 100}, {2, 141}, {3, 50}, {3, 70}};
    for (const auto& c : cases) {
        SCOPED_TRACE("T(" + std::to_string(c.p) + "," + std::to_string(c.q) + ")");
        const std::string text = polytest::torus_knot_file(c.p, c.q);
        const int components = std::gcd(c.p, c.q);
        const polycalc::HPolynomial h = polycalc::evaluate_knot_text(text, kSkeinTree);
        EXPECT_EQ(h.components, components);
        EXPECT_EQ(polycalc::evaluate_knot_text(text), h); // whichever evaluator is chosen
        if (c.p == 2) {
            EXPECT_TRUE(as_map(h) == two_strand_torus(c.q));
        }
        const auto records = polytest::parse_results(polytest::run_on_text(text));
        ASSERT_EQ(records.size(), 1U);
        if (components == 1) {
            Laurent expected_x;
            for (const auto& [e, v] : torus_knot_jones(c.p, c.q)) {
                expected_x[-2 * e] = v;
            }
            EXPECT_EQ(polytest::text_to_poly(records[0].jones, 1), expected_x);
        }
    }
}

// The canonical code of a diagram of more than 120 crossings is written in three-byte
// symbols: each crossing is introduced once (0x4000xx), every other pass names its
// number, each component ends with 0xFFFFFF; so numbers of 128 and more stay numbers.
TEST(Limits, WideCanonicalCodesKeepEveryNumber) {
    for (const int q : {150, 300}) {
        std::vector<int> word(static_cast<std::size_t>(q));
        for (int k = 0; k < q; ++k) {
            word[static_cast<std::size_t>(k)] = k % 3 == 0 ? 2 : 1;
        }
        polycalc::Diagram d;
        std::string title;
        polycalc::KnotFileReader reader("b\n" + polytest::braid_closure(3, word).knot_file_block);
        ASSERT_EQ(reader.next_block(d, title).status, polycalc::BlockStatus::Block);
        const std::string key = polycalc::canonical_key(d);
        SCOPED_TRACE(q);
        ASSERT_EQ(key.size() % 3, 0U);
        int fresh = 0;
        int numbers = 0;
        int ends = 0;
        for (std::size_t i = 0; i < key.size(); i += 3) {
            const auto symbol =
                static_cast<std::uint32_t>((static_cast<std::uint8_t>(key[i]) << 16) |
                                           (static_cast<std::uint8_t>(key[i + 1]) << 8) |
                                           static_cast<std::uint8_t>(key[i + 2]));
            if (symbol == 0xFFFFFF) {
                ++ends;
            } else if ((symbol & 0xFFFFFC) == 0x400000) {
                ++fresh;
            } else {
                EXPECT_LT(symbol, static_cast<std::uint32_t>(fresh)) << "a number not yet given";
                ++numbers;
            }
        }
        EXPECT_EQ(fresh, d.ncross);
        EXPECT_EQ(numbers, d.ncross);
        EXPECT_GE(ends, 1);
    }
}

// Knot files of about a thousand crossings: Reidemeister II pairs around a trefoil and
// around nothing (two circles), read and evaluated as the small diagrams they reduce to.
TEST(Limits, ThousandCrossingFilesAreRead) {
    const struct {
        int pairs;
        int tail; // sigma_1^tail after the pairs
        Wide2 h;
    } cases[] = {
        {499, 3, two_strand_torus(3)},
        {500, 0, two_strand_torus(0)},
    };
    for (const auto& c : cases) {
        std::vector<int> word;
        for (int k = 0; k < c.pairs; ++k) {
            word.push_back(1);
            word.push_back(-1);
        }
        word.insert(word.end(), static_cast<std::size_t>(c.tail), 1);
        const std::string text = "long\n" + polytest::braid_closure(2, word).knot_file_block;
        SCOPED_TRACE(word.size());
        EXPECT_TRUE(as_map(polycalc::evaluate_knot_text(text, kSkeinTree)) == c.h);
        std::string out;
        const auto records = polytest::parse_results(polytest::run_on_text(text, &out));
        ASSERT_EQ(records.size(), 1U) << out;
        Wide2 rows;
        for (const auto& [lm, v] : polytest::rows_to_poly(records[0].rows, c.tail == 0 ? -1 : 0)) {
            rows[lm] = v;
        }
        EXPECT_TRUE(rows == c.h);
    }
}

std::string data_file(const char* name) {
    std::ifstream in(std::string(POLY_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct RunResult {
    int status = -99;
    std::string out;
    std::string results;
    std::optional<std::vector<std::uint8_t>> restart;
};

// poly on one knot file (at_step > 0: interrupted there), or resumed from `restart`.
RunResult run_once(const std::string& name, const std::string& text, long at_step,
                   const std::optional<std::vector<std::uint8_t>>& restart = std::nullopt) {
    polytest::MemoryIo io;
    io.knot_files[name] = text;
    io.restart = restart;
    polytest::StepCheckpoint cp(at_step);
    std::ostringstream out;
    RunResult r;
    r.status = polycalc::run_poly({restart ? "-r" : name}, io, out, &cp);
    r.out = out.str();
    r.results = io.results;
    r.restart = io.restart;
    return r;
}

// A state at the start of the first diagram of text, as the driver leaves it.
std::unique_ptr<polycalc::PolyState> started(const std::string& text) {
    auto s = std::make_unique<polycalc::PolyState>();
    polycalc::KnotFileReader reader(text);
    EXPECT_EQ(reader.next_block(s->cur, s->title).status, polycalc::BlockStatus::Block);
    std::ostringstream diagnostic;
    EXPECT_EQ(polycalc::validate_knot(s->cur, s->mbase, diagnostic), 0);
    polycalc::begin_evaluation(*s);
    return s;
}

// The closure of (s1 s2^-1)^2000, a 4000-crossing alternating knot: its Jones line runs
// to about 4000 terms of up to some 800 digits, far past the 32767 characters a derived
// text was once allowed.  The line's coefficients add up to V(1) = 1, and the values
// line holds V(-1), whose magnitude is the determinant L(4000) - 2 (L the Lucas numbers).
TEST(Limits, DerivedLinesOfAFourThousandCrossingKnot) {
    std::vector<int> word;
    for (int i = 0; i < 2000; ++i) {
        word.push_back(1);
        word.push_back(-2);
    }
    const RunResult r =
        run_once("long", "long\n" + polytest::braid_closure(3, word).knot_file_block, 0);
    ASSERT_EQ(r.status, 0) << r.out.substr(0, 400);
    const auto line_after = [&r](const std::string& prefix) {
        const std::size_t at = r.results.find("\n" + prefix);
        EXPECT_NE(at, std::string::npos) << prefix;
        const std::size_t from = at + 1 + prefix.size();
        return r.results.substr(from, r.results.find('\n', from) - from);
    };
    const std::string jones = line_after("Jones    : ");
    EXPECT_GT(jones.size(), 32767U);
    mpz_class sum = 0;
    std::istringstream terms(jones);
    for (std::string t; terms >> t;) {
        if (t.front() == '[') { // the marked term: [c] or [[c]]
            t = t.substr(t.find_first_not_of('['), t.find(']') - t.find_first_not_of('['));
        }
        sum += mpz_class(t);
    }
    EXPECT_EQ(sum, 1);
    std::istringstream vals(line_after("vals:"));
    std::string first;
    std::string at_minus_one;
    vals >> first >> at_minus_one;
    mpz_class lucas_prev = 2; // L(0)
    mpz_class lucas = 1;      // L(1)
    for (int n = 1; n < 4000; ++n) {
        const mpz_class next = lucas + lucas_prev;
        lucas_prev = lucas;
        lucas = next;
    }
    EXPECT_EQ(abs(mpz_class(at_minus_one)), lucas - 2);
}

// A checkpoint of braid31.poly after 50 steps of the skein tree, as an earlier poly
// wrote it (the compact layout with its trailer): today's checkpoint at that step is
// the same file, and the file resumes to the results of an uninterrupted run.
TEST(Limits, CompactRestartFileOfAnEarlierVersion) {
    const std::string text = data_file("braid31.poly");
    const std::string fixture = data_file("braid31-step50.rst");
    const std::vector<std::uint8_t> old_file(fixture.begin(), fixture.end());
    ASSERT_GT(old_file.size(), 58560U);
    auto s = started(text);
    s->file_name = "braid31.poly";
    polytest::StepCheckpoint cp(50);
    ASSERT_EQ(polycalc::evaluate_diagram(*s, &cp), polycalc::EvalOutcome::Checkpoint);
    EXPECT_EQ(polycalc::write_restart(*s), old_file);
    const RunResult whole = run_once("braid31.poly", text, -1);
    const RunResult resumed = run_once("braid31.poly", text, -1, old_file);
    EXPECT_EQ(resumed.status, 0);
    EXPECT_EQ(resumed.results, whole.results);
}

// Skein-tree evaluations the compact layout cannot hold (pending diagrams of more than
// 120 crossings; a triangle grown past 120 rows) are saved in the wide layout, which
// resumes to the uninterrupted polynomial, writes itself again byte for byte and is
// refused when damaged.
TEST(Limits, WideRestartFilesResume) {
    const struct {
        int q;
        double at; // the checkpoint, as a share of the steps
    } cases[] = {{141, 0.5}, {101, 0.9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.q);
        const std::string text = polytest::torus_knot_file(2, c.q);
        auto whole = started(text);
        polytest::StepCheckpoint never(-1);
        ASSERT_EQ(polycalc::evaluate_diagram(*whole, &never), polycalc::EvalOutcome::Finished);

        auto interrupted = started(text);
        polytest::StepCheckpoint cp(static_cast<long>(static_cast<double>(never.steps()) * c.at));
        ASSERT_EQ(polycalc::evaluate_diagram(*interrupted, &cp), polycalc::EvalOutcome::Checkpoint);
        const std::vector<std::uint8_t> file = polycalc::write_restart(*interrupted);
        ASSERT_GT(file.size(), 24U);
        EXPECT_EQ(std::string(file.end() - 24, file.end() - 16), "VDXSUM2\n");

        auto resumed = std::make_unique<polycalc::PolyState>();
        ASSERT_TRUE(polycalc::read_restart(*resumed, file));
        EXPECT_EQ(polycalc::write_restart(*resumed), file);
        ASSERT_EQ(polycalc::evaluate_diagram(*resumed, nullptr), polycalc::EvalOutcome::Finished);
        EXPECT_EQ(polycalc::format_rows(*resumed), polycalc::format_rows(*whole));
        for (const std::size_t at_byte : {std::size_t{100}, file.size() / 2, file.size() - 30}) {
            std::vector<std::uint8_t> damaged = file;
            damaged[at_byte] ^= 0x10;
            auto fresh = std::make_unique<polycalc::PolyState>();
            EXPECT_FALSE(polycalc::read_restart(*fresh, damaged)) << at_byte;
        }
    }
}

} // namespace
