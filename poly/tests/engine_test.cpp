// The skein engine on links and on diagrams the census lacks, checked against an
// independent Kauffman bracket state sum, and the checkpoint / resume cycle.
#include "poly/messages.h"
#include "poly/tests/support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

namespace {

using polytest::file_text;
using polytest::in_temporary_directory;

using polytest::Laurent;

// The Jones line of poly is V(1/t) in x = t^(1/2); the bracket gives V in A, t = A^-4,
// so the coefficient of x^p is the bracket's at A^(2p).
Laurent expected_jones_x(const polytest::BraidLink& link) {
    Laurent out;
    for (const auto& [e, c] : polytest::bracket_jones(link.pd, link.signs)) {
        EXPECT_EQ(e % 2, 0);
        out[e / 2] = c;
    }
    return out;
}

struct BraidCase {
    const char* name;
    int strands;
    std::vector<int> word;
    int components;
};

const std::vector<BraidCase> kLinks = {
    {"positive Hopf link", 2, {1, 1}, 2},
    {"negative Hopf link", 2, {-1, -1}, 2},
    {"torus link T(2,4)", 2, {1, 1, 1, 1}, 2},
    {"two circles, one bigon", 2, {1, -1}, 2},
    {"torus link T(2,6)", 2, {1, 1, 1, 1, 1, 1}, 2},
    {"Whitehead link", 3, {1, 1, -2, 1, -2}, 2},
    {"chain of three circles", 3, {1, 1, 2, 2}, 3},
    {"chain of three, mixed signs", 3, {1, 1, -2, -2}, 3},
    {"Borromean rings", 3, {1, -2, 1, -2, 1, -2}, 3},
    {"torus link T(3,3)", 3, {1, 2, 1, 2, 1, 2}, 3},
    {"three strands, two components", 3, {1, 2, 2, 1, -2, 1, 1}, 2},
    {"torus link T(4,4)", 4, {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}, 4},
    {"four strands, mixed", 4, {1, -2, 3, 3, -2, 1, 2, -3}, 2},
};

TEST(Links, JonesLineIsTheTrueSubstitution) {
    for (const BraidCase& c : kLinks) {
        SCOPED_TRACE(c.name);
        const polytest::BraidLink link = polytest::braid_closure(c.strands, c.word);
        ASSERT_EQ(link.components, c.components);
        const auto records =
            polytest::parse_results(polytest::run_on_text("link\n" + link.knot_file_block));
        ASSERT_EQ(records.size(), 1U);
        EXPECT_EQ(polytest::text_to_poly(records[0].jones, c.components), expected_jones_x(link));
    }
}

// Knots from braids larger than the census diagrams, against the same state sum.
TEST(Knots, RandomBraidClosuresMatchTheBracket) {
    std::mt19937 rng(20261231);
    int knots = 0;
    while (knots < 12) {
        const int strands = 3 + static_cast<int>(rng() % 2);
        const int length = 9 + static_cast<int>(rng() % 6);
        std::vector<int> word;
        for (int i = 0; i < length; ++i) {
            const int g = 1 + static_cast<int>(rng() % static_cast<unsigned>(strands - 1));
            word.push_back((rng() % 2) ? g : -g);
        }
        const polytest::BraidLink link = polytest::braid_closure(strands, word);
        bool every_generator = true;
        for (int g = 1; g < strands; ++g) {
            every_generator = every_generator && (std::count(word.begin(), word.end(), g) +
                                                  std::count(word.begin(), word.end(), -g)) > 0;
        }
        if (!every_generator) {
            continue;
        }
        SCOPED_TRACE(::testing::PrintToString(word));
        const auto records =
            polytest::parse_results(polytest::run_on_text("k\n" + link.knot_file_block));
        ASSERT_EQ(records.size(), 1U);
        EXPECT_EQ(polytest::text_to_poly(records[0].jones, link.components),
                  expected_jones_x(link));
        knots += link.components == 1;
    }
}

// H of small diagrams worked out by hand with the skein relation.
TEST(Engine, SmallDiagramsByHand) {
    using polytest::Laurent2;
    struct Case {
        const char* name;
        const char* block;
        Laurent2 h;
    };
    const std::vector<Case> cases = {
        // One curl: H = 1.
        {"curl", "1+1b1a1d1c\n\n", {{{0, 0}, 1}}},
        // Two circles drawn with a removable bigon: delta = -l m^-1 - l^-1 m^-1.
        {"two circles", "c\n1+2c2b2a2d\n2-1c1b1a1d\n\n", {{{1, -1}, -1}, {{-1, -1}, -1}}},
        // Positive Hopf link: l^-1 m^-1 + l^-3 m^-1 - l^-1 m.
        {"Hopf +", "h\n1+2b2a2d2c\n2+1b1a1d1c\n\n", {{{-1, -1}, 1}, {{-3, -1}, 1}, {{-1, 1}, -1}}},
        // Negative Hopf link: l <-> l^-1.
        {"Hopf -", "h\n1-2d2c2b2a\n2-1d1c1b1a\n\n", {{{1, -1}, 1}, {{3, -1}, 1}, {{1, 1}, -1}}},
        // Negative trefoil: -l^4 - 2 l^2 + l^2 m^2.
        {"trefoil -",
         "t\n1-2d2c3b3a\n2-3d3c1b1a\n3-1d1c2b2a\n\n",
         {{{4, 0}, -1}, {{2, 0}, -2}, {{2, 2}, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto records = polytest::parse_results(polytest::run_on_text(c.block));
        ASSERT_EQ(records.size(), 1U);
        const int m_first = c.h.begin()->first.second;
        EXPECT_EQ(polytest::rows_to_poly(records[0].rows, m_first), c.h);
    }
}

// An interruption at any step, then "poly -r", writes exactly what an uninterrupted
// run writes.
TEST(Checkpoint, ResumeGivesTheUninterruptedResults) {
    struct Case {
        std::string text;
        bool wide; // some partial sums leave 32 bits: the restart file carries the high words
    };
    std::vector<Case> cases;
    {
        // The torus knot T(3,7): large enough that shared subdiagrams nest several deep.
        std::vector<int> word;
        for (int i = 0; i < 7; ++i) {
            word.insert(word.end(), {1, 2});
        }
        cases.push_back({"T(3,7)\n" + polytest::braid_closure(3, word).knot_file_block, false});
    }
    {
        // T(2,7) beside forty separate circles: delta^40 has coefficients up to C(40,20).
        std::string block = polytest::braid_closure(2, {1, 1, 1, 1, 1, 1, 1}).knot_file_block;
        for (int k = 8; k < 48; ++k) {
            const std::string c = std::to_string(k);
            for (const char* part : {"+", "b", "a", "d", "c"}) { // the record "k+kbkakdkc"
                block += c;
                block += part;
            }
            block += '\n';
        }
        cases.push_back({"T(2,7) and forty circles\n" + block + "\n", true});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, c.text.find('\n')));
        const std::string plain = polytest::run_on_text(c.text);
        ASSERT_FALSE(plain.empty());
        long total_steps = 0;
        {
            polytest::MemoryIo io;
            io.knot_files["k"] = c.text;
            polytest::StepCheckpoint never(-1);
            std::ostringstream out;
            ASSERT_EQ(polycalc::run_poly({"k"}, io, out, &never), 0);
            total_steps = never.steps();
        }
        ASSERT_GT(total_steps, 40);
        bool saw_wide = false;
        for (long at = 1; at < total_steps; at += 1 + at / 40) {
            SCOPED_TRACE(at);
            polytest::MemoryIo io;
            io.knot_files["k"] = c.text;
            polytest::StepCheckpoint cp(at);
            std::ostringstream out;
            ASSERT_EQ(polycalc::run_poly({"k"}, io, out, &cp), 0);
            EXPECT_EQ(out.str(), polycalc::msg::kCheckpointWritten);
            EXPECT_TRUE(io.results.empty());
            ASSERT_TRUE(io.restart.has_value());
            // Header of 100 bytes (crossing count at 94), records, mbase, reserved, the
            // stack with its size, counters and coefficients, then the high words; the
            // stored polynomials and the trailer follow this body.
            const std::vector<std::uint8_t> r = polytest::restart_body(*io.restart);
            const std::size_t records_end = 100 + 8 * static_cast<std::size_t>(r[94]);
            const std::size_t stack =
                r[records_end + 6] | (static_cast<std::size_t>(r[records_end + 7]) << 8);
            const std::size_t plain_size = records_end + 8 + stack + 4 * 120 + 4 * 14640;
            ASSERT_TRUE(r.size() == plain_size || r.size() == plain_size + 12 * 14640);
            saw_wide = saw_wide || r.size() != plain_size;
            std::ostringstream resumed;
            ASSERT_EQ(polycalc::run_poly({"-r"}, io, resumed, nullptr), 0);
            EXPECT_EQ(io.results, plain);
        }
        EXPECT_EQ(saw_wide, c.wide);
    }
}

// Coefficients beyond 32 bits are printed exactly: forty separate circles give
// delta^39 = (-1)^39 (l + 1/l)^39 m^-39, whose middle coefficients are C(39, 19).
TEST(Engine, CoefficientsBeyondThirtyTwoBits) {
    std::string block = "forty circles\n";
    for (int k = 1; k <= 40; ++k) {
        const std::string c = std::to_string(k);
        for (const char* part : {"+", "b", "a", "d", "c"}) { // the record "k+kbkakdkc"
            block += c;
            block += part;
        }
        block += '\n';
    }
    const auto records = polytest::parse_results(polytest::run_on_text(block + "\n"));
    ASSERT_EQ(records.size(), 1U);
    const polytest::Laurent2 h = polytest::rows_to_poly(records[0].rows, -39);
    polytest::Laurent2 expected;
    long long binom = 1;
    for (int i = 0; i <= 39; ++i) {
        expected[{39 - 2 * i, -39}] = -binom;
        binom = binom * (39 - i) / (i + 1);
    }
    EXPECT_EQ(h, expected);
    EXPECT_EQ(h.at({1, -39}), -68923264410LL);
}

TEST(Engine, JonesAtMinusOneIsPrintedExactly) {
    // The closure of (s1 s2^-1)^11: |V(-1)| = det = L_22 - 2 = 39601 (Lucas number), and
    // Regina 7.3 gives V(-1) = +39601; its low 16 bits would read -25935.
    std::vector<int> word;
    for (int i = 0; i < 11; ++i) {
        word.insert(word.end(), {1, -2});
    }
    const auto records = polytest::parse_results(
        polytest::run_on_text("alt\n" + polytest::braid_closure(3, word).knot_file_block + "\n"));
    ASSERT_EQ(records.size(), 1U);
    EXPECT_EQ(records[0].vals[1], 39601);
}

// An output stream over a fixed buffer, so that what poly writes never allocates (a
// string stream would swallow an injected failure as a bad stream state).
class FixedOut : public std::streambuf {
  public:
    FixedOut() : buf_(1 << 20) { setp(buf_.data(), buf_.data() + buf_.size()); }
    std::string text() const { return std::string(pbase(), pptr()); }

  private:
    std::vector<char> buf_;
};

// A failed allocation anywhere in a run ends it with an out-of-memory message and
// status 1; a restart file is saved only when it resumes to exactly the uninterrupted
// results, otherwise the old one is left alone.  Every allocation of a run of a trefoil
// and T(3,7) (frames, shared subdiagrams, leaf factors) fails in turn, alone or with
// the next ones failing too (memory still short while the state is saved).
TEST(Memory, EveryFailedAllocationEndsCleanly) {
    std::vector<int> t37;
    for (int i = 0; i < 7; ++i) {
        t37.insert(t37.end(), {1, 2});
    }
    const std::string text = "trefoil\n1+3b2a2d3c\n2+1b3a3d1c\n3+2b1a1d2c\n\nT(3,7)\n" +
                             polytest::braid_closure(3, t37).knot_file_block + "\n";
    const std::vector<std::uint8_t> old_restart{'o', 'l', 'd'};
    polytest::MemoryIo plain;
    plain.knot_files["k"] = text;
    FixedOut plain_buf;
    std::ostream plain_out(&plain_buf);
    const std::vector<std::string> plain_args{"k"};
    polytest::fail_allocations(0);
    ASSERT_EQ(polycalc::run_poly(plain_args, plain, plain_out, nullptr), 0);
    const long total = polytest::allocations_counted();
    ASSERT_GT(total, 100);
    const std::string saved = polycalc::msg::kOutOfMemorySaved;
    const std::string not_saved = polycalc::msg::kOutOfMemoryNotSaved;
    int saves = 0;
    int refusals = 0;
    for (long burst : {1L, 3L}) {
        for (long n = 1; n <= total; n += 1 + total / 120) {
            SCOPED_TRACE("allocation " + std::to_string(n) + ", burst " + std::to_string(burst));
            polytest::MemoryIo io;
            io.knot_files["k"] = text;
            io.restart = old_restart;
            FixedOut buf;
            std::ostream out(&buf);
            const std::vector<std::string> args{"k"};
            polytest::fail_allocations(n, burst);
            const int status = polycalc::run_poly(args, io, out, nullptr);
            polytest::fail_allocations(0);
            EXPECT_EQ(status, 1);
            const std::string o = buf.text();
            if (o == polycalc::msg::kAllocFailure) {
                continue; // the state itself could not be allocated
            }
            const std::size_t last = o.rfind("ERROR: out of memory");
            ASSERT_NE(last, std::string::npos) << o;
            const std::string message = o.substr(last);
            if (message == saved) {
                ++saves;
                std::ostringstream resumed;
                ASSERT_EQ(polycalc::run_poly({"-r"}, io, resumed, nullptr), 0);
                // The diagrams after the interrupted one are not resumed.
                EXPECT_EQ(io.results, plain.results.substr(0, io.results.size()));
                EXPECT_FALSE(io.results.empty());
            } else {
                ++refusals;
                EXPECT_EQ(message.rfind(not_saved, 0), 0U) << message;
                EXPECT_EQ(io.restart, old_restart);
                EXPECT_EQ(io.results, plain.results.substr(0, io.results.size()));
            }
        }
    }
    EXPECT_GT(saves, 0);
    EXPECT_GT(refusals, 0);
}

TEST(ResultsFile, EachRecordGoesToTheFileOfThatMoment) {
    in_temporary_directory([] {
        polycalc::FileIo io;
        ASSERT_TRUE(io.ensure_results_file());
        ASSERT_TRUE(io.append_results("first\n"));
        ASSERT_EQ(std::rename("liss.out", "liss.out.1"), 0); // rotated
        ASSERT_TRUE(io.append_results("second\n"));
        ASSERT_EQ(std::remove("liss.out"), 0); // removed
        ASSERT_TRUE(io.append_results("third\n"));
        EXPECT_EQ(file_text("liss.out.1"), "first\n");
        EXPECT_EQ(file_text("liss.out"), "third\n");
    });
}

TEST(ResultsFile, AFailedWriteEndsTheRun) {
    in_temporary_directory([] {
        // A results file on a full device: it opens, the write fails.
        std::filesystem::create_symlink("/dev/full", "liss.out");
        std::ofstream("k") << "trefoil\n1+3b2a2d3c\n2+1b3a3d1c\n3+2b1a1d2c\n\n";
        polycalc::FileIo io;
        std::ostringstream out;
        EXPECT_EQ(polycalc::run_poly({"k"}, io, out, nullptr), -1);
        const std::string o = out.str();
        EXPECT_EQ(o.substr(o.rfind("fatal:")),
                  std::string(polycalc::msg::kCannotWriteOutput) + std::strerror(ENOSPC) + "\n");
    });
}

TEST(Checkpoint, DamagedRestartFilesAreRefused) {
    const polytest::BraidLink link = polytest::braid_closure(3, {1, -2, 1, -2, 1, 2, 2, -1, 2});
    // A checkpoint whose current diagram still has crossings.
    std::vector<std::uint8_t> good;
    for (long at = 1; at < 100 && (good.empty() || good[94] < 2); ++at) {
        polytest::MemoryIo io;
        io.knot_files["k"] = "t\n" + link.knot_file_block;
        polytest::StepCheckpoint cp(at);
        std::ostringstream out;
        ASSERT_EQ(polycalc::run_poly({"k"}, io, out, &cp), 0);
        ASSERT_TRUE(io.restart.has_value());
        good = *io.restart;
    }
    ASSERT_GE(good[94], 2);
    // The fields themselves are checked, as in a file of the original format (the body
    // alone, without the digest that would refuse every case below anyway).
    good = polytest::restart_body(good);
    const std::size_t records = 82 + 12 + 6;
    struct Damage {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Damage> cases;
    cases.push_back({"empty", {}});
    cases.push_back(
        {"cut in the header", std::vector<std::uint8_t>(good.begin(), good.begin() + 50)});
    cases.push_back(
        {"cut in the triangle", std::vector<std::uint8_t>(good.begin(), good.end() - 7)});
    cases.push_back({"one byte too many", good});
    cases.back().bytes.push_back(0);
    cases.push_back({"neighbour out of range", good});
    cases.back().bytes[records] = 119;
    cases.push_back({"one-sided link", good});
    cases.back().bytes[records + 2] =
        static_cast<std::uint8_t>((cases.back().bytes[records + 2] + 1) % good[94]);
    cases.push_back({"reserved field set", good});
    cases.back().bytes[records + 8 * good[94] + 3] = 1;
    // Factor counters (unknots, clasps) beyond what any evaluation of 120 crossings makes.
    cases.push_back({"factor counters too large", good});
    cases.back().bytes[82 + 12 + 3] = 200;
    cases.back().bytes[82 + 12 + 4] = 100;
    cases.push_back({"title without terminator", good});
    std::fill_n(cases.back().bytes.begin(), 82, 'x');
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.name);
        polytest::MemoryIo again;
        again.restart = d.bytes;
        std::ostringstream o;
        EXPECT_EQ(polycalc::run_poly({"-r"}, again, o, nullptr), -1);
        EXPECT_EQ(o.str(), polycalc::msg::kBadRestartFile);
        EXPECT_TRUE(again.results.empty());
    }
    // The untouched file still resumes.
    polytest::MemoryIo fine;
    fine.restart = good;
    std::ostringstream o;
    EXPECT_EQ(polycalc::run_poly({"-r"}, fine, o, nullptr), 0);
    EXPECT_FALSE(fine.results.empty());
}

} // namespace
