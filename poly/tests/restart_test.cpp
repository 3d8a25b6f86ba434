// The restart file: atomic replacement under failing system calls, the digest that
// refuses damaged copies, old files without it, the store of shared polynomials that
// makes a resume cost the rest of the run, and the file's removal after a resume.
#include "poly/messages.h"
#include "poly/restart_file.h"
#include "poly/tests/support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

namespace {

using polytest::file_text;
using polytest::in_temporary_directory;

void write_file(const char* name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// The steps of an uninterrupted evaluation of `text`.
long count_steps(const std::string& text) {
    polytest::MemoryIo io;
    io.knot_files["k"] = text;
    polytest::StepCheckpoint never(-1);
    std::ostringstream out;
    EXPECT_EQ(polycalc::run_poly({"k"}, io, out, &never), 0);
    return never.steps();
}

// The restart file of `text` interrupted at step `at`, in memory.
std::vector<std::uint8_t> checkpoint_at(const std::string& text, long at) {
    polytest::MemoryIo io;
    io.knot_files["k"] = text;
    polytest::StepCheckpoint cp(at);
    std::ostringstream out;
    EXPECT_EQ(polycalc::run_poly({"k"}, io, out, &cp), 0);
    EXPECT_EQ(out.str(), polycalc::msg::kCheckpointWritten);
    return io.restart.value_or(std::vector<std::uint8_t>{});
}

// Records every call of a replacement and fails the n-th (from 1) with ENOSPC.
class FailNth : public polycalc::FileCallHook {
  public:
    explicit FailNth(int n) : n_(n) {}
    int fail(polycalc::FileCall call) override {
        calls.push_back(call);
        return static_cast<int>(calls.size()) == n_ ? ENOSPC : 0;
    }
    std::vector<polycalc::FileCall> calls;

  private:
    int n_;
};

// The new file is synced before it replaces the old one and the directory after, and a
// failure at any call before the rename leaves the old file and no temporary.
TEST(RestartFile, EveryFailedCallKeepsTheOldFile) {
    using polycalc::FileCall;
    in_temporary_directory([] {
        const std::vector<std::uint8_t> old_bytes{'o', 'l', 'd'};
        write_file("f", old_bytes);
        std::vector<std::uint8_t> fresh(2 * polycalc::kReplaceChunk + 100);
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            fresh[i] = static_cast<std::uint8_t>(i * 7);
        }
        const std::string old_text(old_bytes.begin(), old_bytes.end());
        const std::string fresh_text(fresh.begin(), fresh.end());
        FailNth none(0);
        std::string error;
        const std::vector<FileCall> order{
            FileCall::Open,   FileCall::Write,         FileCall::Write,
            FileCall::Write,  FileCall::Sync,          FileCall::Close,
            FileCall::Rename, FileCall::OpenDirectory, FileCall::SyncDirectory};
        {
            // The order of the calls, on a copy that is thrown away.
            ASSERT_TRUE(polycalc::replace_file("g", fresh, error, &none));
            EXPECT_EQ(none.calls, order);
            EXPECT_EQ(file_text("g"), fresh_text);
        }
        const std::vector<std::string> names{"creating",
                                             "writing",
                                             "writing",
                                             "writing",
                                             "syncing",
                                             "closing",
                                             "renaming",
                                             "opening the directory of",
                                             "syncing the directory of"};
        for (std::size_t n = 1; n <= order.size(); ++n) {
            SCOPED_TRACE(n);
            write_file("f", old_bytes);
            FailNth hook(static_cast<int>(n));
            error.clear();
            EXPECT_FALSE(polycalc::replace_file("f", fresh, error, &hook));
            const char* about = order[n - 1] > FileCall::Rename ? " 'f': " : " 'f.tmp': ";
            EXPECT_EQ(error, names[n - 1] + about + std::strerror(ENOSPC));
            EXPECT_FALSE(std::filesystem::exists("f.tmp"));
            // Once renamed, the new content is in place; before, the old one stays.
            EXPECT_EQ(file_text("f"), order[n - 1] > FileCall::Rename ? fresh_text : old_text);
        }
    });
}

// A checkpoint that cannot be saved says why, keeps the old restart file, and the
// evaluation goes on to its results; the old file then still resumes.
TEST(RestartFile, AFailedCheckpointKeepsTheOldFileAndSaysSo) {
    const std::string old_knot = polytest::torus_knot_file(3, 7);
    const std::string knot = polytest::torus_knot_file(3, 5);
    const std::vector<std::uint8_t> old_file = checkpoint_at(old_knot, 40);
    const std::string old_results = polytest::run_on_text(old_knot);
    const std::string results = polytest::run_on_text(knot);
    in_temporary_directory([&] {
        write_file("vardex.rst", old_file);
        std::filesystem::create_directory("vardex.rst.tmp"); // the temporary cannot be created
        std::ofstream("k") << knot;
        polycalc::FileIo io;
        polytest::StepCheckpoint cp(5);
        std::ostringstream out;
        EXPECT_EQ(polycalc::run_poly({"k"}, io, out, &cp), 0);
        const std::string expected_message = std::string(polycalc::msg::kCannotCreateRestart) +
                                             polycalc::msg::kRestartNotSaved +
                                             "creating 'vardex.rst.tmp': " + std::strerror(EISDIR) +
                                             polycalc::msg::kRestartLeftAsItWas;
        EXPECT_EQ(out.str().substr(0, expected_message.size()), expected_message);
        EXPECT_EQ(file_text("liss.out"), results);
        EXPECT_EQ(file_text("vardex.rst"), std::string(old_file.begin(), old_file.end()));
        std::filesystem::remove("vardex.rst.tmp");
        std::filesystem::remove("liss.out");
        std::ostringstream resumed;
        EXPECT_EQ(polycalc::run_poly({"-r"}, io, resumed, nullptr), 0);
        EXPECT_EQ(file_text("liss.out"), old_results);
    });
}

// Once the resumed diagram is written the restart file is gone, so a second "poly -r"
// finds none instead of appending the record again.
TEST(RestartFile, ASecondResumeFindsNoFile) {
    const std::string knot = polytest::torus_knot_file(3, 7);
    const std::string plain = polytest::run_on_text(knot);
    in_temporary_directory([&] {
        std::ofstream("k") << knot;
        polycalc::FileIo io;
        polytest::StepCheckpoint cp(40);
        std::ostringstream out;
        ASSERT_EQ(polycalc::run_poly({"k"}, io, out, &cp), 0);
        ASSERT_TRUE(std::filesystem::exists("vardex.rst"));
        std::ostringstream first;
        EXPECT_EQ(polycalc::run_poly({"-r"}, io, first, nullptr), 0);
        EXPECT_EQ(file_text("liss.out"), plain);
        EXPECT_FALSE(std::filesystem::exists("vardex.rst"));
        std::ostringstream second;
        EXPECT_EQ(polycalc::run_poly({"-r"}, io, second, nullptr), -1);
        EXPECT_EQ(second.str(), polycalc::msg::kNoRestartFile);
        EXPECT_EQ(file_text("liss.out"), plain);
    });
}

// Copies of one real checkpoint with one to four bytes changed, in every part of the
// file (head, records, stack, counters, triangle, stored polynomials, trailer), are all
// refused: the digest covers every byte.  So is a checkpoint with a stray tail of high
// coefficient words appended, which a bare body of the original format would take for
// its wide form (and read -19 as 4294967277).
TEST(RestartIntegrity, DamagedCopiesAreRefused) {
    const std::string knot = polytest::torus_knot_file(5, 8);
    const std::string plain = polytest::run_on_text(knot);
    const std::vector<std::uint8_t> good = checkpoint_at(knot, count_steps(knot) / 2);
    const std::vector<std::uint8_t> body = polytest::restart_body(good);
    ASSERT_GT(good.size(), body.size() + 24 + 100)
        << "the checkpoint should carry stored polynomials";
    const std::size_t records = 100;
    const std::size_t stack = records + 8 * body[94] + 8;
    const std::size_t counters = body.size() - 4 * 14640 - 480;
    const std::vector<std::pair<std::size_t, std::size_t>> parts{{0, records},
                                                                 {records, stack},
                                                                 {stack, counters},
                                                                 {counters, counters + 480},
                                                                 {counters + 480, body.size()},
                                                                 {body.size(), good.size() - 24},
                                                                 {good.size() - 24, good.size()}};
    std::mt19937 rng(2024);
    auto resume = [](const std::vector<std::uint8_t>& bytes, std::string& results) {
        polytest::MemoryIo io;
        io.restart = bytes;
        std::ostringstream out;
        const int status = polycalc::run_poly({"-r"}, io, out, nullptr);
        results = io.results;
        return status == -1 && out.str() == polycalc::msg::kBadRestartFile;
    };
    for (int copy = 0; copy < 350; ++copy) {
        std::vector<std::uint8_t> bad = good;
        const auto [lo, hi] = parts[static_cast<std::size_t>(copy) % parts.size()];
        const int flips = 1 + copy % 4;
        std::string where;
        for (int f = 0; f < flips; ++f) {
            const std::size_t at = f == 0 ? lo + rng() % (hi - lo) : rng() % bad.size();
            bad[at] ^= static_cast<std::uint8_t>(1 + rng() % 255);
            where += " " + std::to_string(at);
        }
        SCOPED_TRACE("bytes changed at" + where);
        std::string results;
        EXPECT_TRUE(resume(bad, results));
        EXPECT_TRUE(results.empty());
    }
    std::vector<std::uint8_t> tail = good;
    tail.resize(good.size() + 12 * 14640);
    std::string results;
    EXPECT_TRUE(resume(tail, results));
    // The untouched checkpoint, and its body alone (a file of the original format,
    // without stored polynomials or digest), resume to the uninterrupted results.
    EXPECT_FALSE(resume(good, results));
    EXPECT_EQ(results, plain);
    EXPECT_FALSE(resume(body, results));
    EXPECT_EQ(results, plain);
}

// A resume costs about what the rest of the uninterrupted run costs: the restart file
// carries the shared polynomials computed so far and the rerouting policy, so the
// steps before and after the interruption add up to the steps of one run (a few more
// for the subdiagrams that were open, which are not shared).  Without them T(5,8)
// resumed at half way took more steps than the whole run.
TEST(RestartSharing, AResumeTakesTheRestOfTheSteps) {
    const std::string knot = polytest::torus_knot_file(5, 8);
    const std::string plain = polytest::run_on_text(knot);
    const long total = count_steps(knot);
    ASSERT_GT(total, 200);
    for (long at : {total / 10, total / 2, total - total / 10}) {
        SCOPED_TRACE(at);
        polytest::MemoryIo io;
        io.restart = checkpoint_at(knot, at);
        polytest::StepCheckpoint count(-1);
        std::ostringstream out;
        ASSERT_EQ(polycalc::run_poly({"-r"}, io, out, &count), 0);
        EXPECT_EQ(io.results, plain);
        EXPECT_LE(at + count.steps(), total + total / 20) << "uninterrupted: " << total << " steps";
    }
}

// A stack of pending diagrams beyond the 65535 bytes the body's size field counts is
// split: its top entries in the body, the rest in the extension (its size in the
// reserved field), so a checkpoint is never postponed.  The state comes back whole and
// evaluates to the same polynomial as the state that was saved; the body alone is
// refused, since it lacks the bottom of the stack.
TEST(RestartFile, AStackBeyondTheSizeFieldIsSavedWhole) {
    const std::string knot = polytest::torus_knot_file(5, 8);
    const std::vector<std::uint8_t> file = checkpoint_at(knot, count_steps(knot) / 2);
    // The saved state, its pending diagrams repeated until they outgrow the field.
    auto enlarged = [&](polycalc::PolyState& s) {
        ASSERT_TRUE(polycalc::read_restart(s, file));
        ASSERT_FALSE(s.stack.empty());
        const std::vector<std::uint8_t> once = s.stack;
        while (s.stack.size() <= 70000) {
            s.stack.insert(s.stack.end(), once.begin(), once.end());
        }
    };
    auto saved = std::make_unique<polycalc::PolyState>();
    enlarged(*saved);
    const std::vector<std::uint8_t> big = polycalc::write_restart(*saved);
    const std::vector<std::uint8_t> body = polytest::restart_body(big);
    const std::size_t after_records = 100 + 8 * static_cast<std::size_t>(body[94]);
    const std::size_t in_body =
        body[after_records + 6] | (static_cast<std::size_t>(body[after_records + 7]) << 8);
    EXPECT_LT(in_body, saved->stack.size());
    EXPECT_NE(body[after_records + 2] | body[after_records + 3] | body[after_records + 4], 0);

    auto resumed = std::make_unique<polycalc::PolyState>();
    ASSERT_TRUE(polycalc::read_restart(*resumed, big));
    EXPECT_EQ(resumed->stack, saved->stack);
    EXPECT_EQ(polycalc::write_restart(*resumed), big);
    auto reference = std::make_unique<polycalc::PolyState>();
    enlarged(*reference);
    ASSERT_EQ(polycalc::evaluate_diagram(*resumed, nullptr), polycalc::EvalOutcome::Finished);
    ASSERT_EQ(polycalc::evaluate_diagram(*reference, nullptr), polycalc::EvalOutcome::Finished);
    EXPECT_EQ(polycalc::format_rows(*resumed), polycalc::format_rows(*reference));

    auto bare = std::make_unique<polycalc::PolyState>();
    EXPECT_FALSE(polycalc::read_restart(*bare, body));
}

} // namespace
