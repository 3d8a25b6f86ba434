// The skein tree on several threads: the rows equal one thread's, byte for byte, on the
// census and on random braid closures (knots and links) with work handed over from the
// first step; a checkpoint taken while several workers run resumes, on any number of
// threads, to the rows of an uninterrupted run; and the program's record is the same.
#include "poly/evaluate.h"
#include "poly/tests/support.h"
#include "poly/threads.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <memory>
#include <random>
#include <sstream>

namespace {

// A checkpoint once `at` steps have been made, counted by the single thread or by the
// workers together.
class AfterSteps : public polycalc::CheckpointRequest {
  public:
    explicit AfterSteps(std::uint64_t at) : at_(at) {}
    bool requested() override { return ++steps_ >= at_; }
    bool requested_after(std::uint64_t steps) override {
        steps_ += steps;
        polled_on_threads = true;
        return steps_ >= at_;
    }
    void clear() override { at_ = std::numeric_limits<std::uint64_t>::max(); }
    bool polled_on_threads = false;

  private:
    std::uint64_t at_;
    std::uint64_t steps_ = 0;
};

std::unique_ptr<polycalc::PolyState> state_of(const std::string& block, unsigned threads) {
    auto s = std::make_unique<polycalc::PolyState>();
    polycalc::KnotFileReader reader{block};
    EXPECT_EQ(reader.next_block(s->cur, s->title).status, polycalc::BlockStatus::Block);
    std::ostringstream diagnostic;
    EXPECT_EQ(polycalc::validate_knot(s->cur, s->mbase, diagnostic), 0) << diagnostic.str();
    polycalc::begin_evaluation(*s);
    // Work is handed over from the first step, whatever its size, so small diagrams
    // run through the pool too.
    s->threads = threads;
    s->solo_steps = 0;
    s->share_min = 1;
    return s;
}

std::string rows_on(const std::string& block, unsigned threads) {
    auto s = state_of(block, threads);
    EXPECT_EQ(polycalc::evaluate_on_threads(*s, nullptr), polycalc::EvalOutcome::Finished);
    EXPECT_LT(s->mass, polycalc::kMaxMass);
    return polycalc::format_rows(*s);
}

std::string random_closure(std::mt19937& rng, int strands, int length) {
    std::uniform_int_distribution<int> gen(1, strands - 1);
    std::vector<int> word;
    word.reserve(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) {
        word.push_back((rng() & 1) != 0 ? gen(rng) : -gen(rng));
    }
    return "closure\n" + polytest::braid_closure(strands, word).knot_file_block;
}

TEST(Threads, CensusRowsEqualOneThread) {
    std::ifstream in(std::string(KNOT_DATA_DIR) + "/knots-upto-11.poly", std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    polycalc::KnotFileReader reader(all.str());
    polycalc::Diagram d;
    std::string title;
    int knots = 0;
    for (;;) {
        const polycalc::BlockResult r = reader.next_block(d, title);
        if (r.status != polycalc::BlockStatus::Block || d.ncross == 0) {
            break;
        }
        std::ostringstream block;
        block << title << "\n";
        for (int x = 0; x < d.ncross; ++x) {
            block << x + 1 << (polycalc::is_positive(d.code(x)) ? '+' : '-');
            for (int slot = 0; slot < 8; slot += 2) {
                block << d.at(x, slot).nb + 1 << static_cast<char>('a' + d.at(x, slot).slot / 2);
            }
            block << "\n";
        }
        SCOPED_TRACE(title);
        ASSERT_EQ(rows_on(block.str(), 3), rows_on(block.str(), 1));
        ++knots;
        if (r.at_end_of_text) {
            break;
        }
    }
    EXPECT_EQ(knots, 801);
}

// Knots and links of 3 to 7 strands; the longer ones have subtrees worth sharing.
TEST(Threads, RandomClosuresEqualOneThread) {
    std::mt19937 rng(20261231);
    const struct {
        int strands;
        int length;
        unsigned threads;
    } sets[] = {{3, 24, 2}, {4, 30, 4}, {5, 36, 3}, {6, 40, 6}, {7, 44, 5}, {5, 50, 6}};
    for (const auto& set : sets) {
        for (int i = 0; i < 4; ++i) {
            const std::string block = random_closure(rng, set.strands, set.length);
            SCOPED_TRACE(block);
            EXPECT_EQ(rows_on(block, set.threads), rows_on(block, 1));
        }
    }
}

// Interrupted while the workers run, saved, resumed on another number of threads and
// interrupted again: the rows at the end are those of one uninterrupted thread.
TEST(Threads, CheckpointsWhileSharingResumeOnAnyThreadCount) {
    std::mt19937 rng(11);
    const std::string block = random_closure(rng, 6, 64); // about 11000 steps
    const std::string plain = rows_on(block, 1);
    const struct {
        unsigned first;
        unsigned second;
        unsigned last;
    } runs[] = {{4, 1, 3}, {3, 5, 1}, {6, 2, 2}};
    for (const auto& run : runs) {
        SCOPED_TRACE(testing::Message() << run.first << " " << run.second << " " << run.last);
        auto s = state_of(block, run.first);
        AfterSteps first(300);
        ASSERT_EQ(polycalc::evaluate_on_threads(*s, &first), polycalc::EvalOutcome::Checkpoint);
        EXPECT_TRUE(first.polled_on_threads);
        std::vector<std::uint8_t> saved = polycalc::write_restart(*s);

        auto resumed = std::make_unique<polycalc::PolyState>();
        ASSERT_TRUE(polycalc::read_restart(*resumed, saved));
        resumed->threads = run.second;
        resumed->solo_steps = 0;
        resumed->share_min = 1;
        AfterSteps second(300);
        ASSERT_EQ(polycalc::evaluate_on_threads(*resumed, &second),
                  polycalc::EvalOutcome::Checkpoint);
        saved = polycalc::write_restart(*resumed);

        auto last = std::make_unique<polycalc::PolyState>();
        ASSERT_TRUE(polycalc::read_restart(*last, saved));
        last->threads = run.last;
        last->solo_steps = 0;
        last->share_min = 1;
        ASSERT_EQ(polycalc::evaluate_on_threads(*last, nullptr), polycalc::EvalOutcome::Finished);
        EXPECT_EQ(polycalc::format_rows(*last), plain);
    }
}

// The program with its default thresholds on a diagram for the skein tree that outgrows
// the first part on one thread: the record, and the record after a checkpoint taken on three
// threads and a resume on two, equal the one-thread run's; so does the in-process entry.
TEST(Threads, TheProgramWritesTheRecordOfOneThread) {
    // Eleven strands, more than the braid evaluator takes: about 25000 steps.
    std::mt19937 rng(12);
    const std::string block = random_closure(rng, 11, 90);
    polytest::MemoryIo plain;
    plain.knot_files["k"] = block;
    std::ostringstream plain_out;
    ASSERT_EQ(polycalc::run_poly({"k"}, plain, plain_out, nullptr), 0);

    polytest::MemoryIo io;
    io.knot_files["k"] = block;
    std::ostringstream out;
    AfterSteps cp(3 * 4096);
    ASSERT_EQ(polycalc::run_poly({"k"}, io, out, &cp, {}, false, false, 3), 0);
    EXPECT_TRUE(cp.polled_on_threads);
    EXPECT_NE(out.str().find("evaluation interrupted"), std::string::npos);
    EXPECT_EQ(io.results, "");
    std::ostringstream resumed;
    ASSERT_EQ(polycalc::run_poly({"-r"}, io, resumed, nullptr, {}, false, false, 2), 0);
    EXPECT_EQ(io.results, plain.results);
    EXPECT_EQ(resumed.str(), plain_out.str());

    polycalc::EvaluateOptions options;
    options.threads = 4;
    EXPECT_EQ(polycalc::evaluate_knot_text(block, options), polycalc::evaluate_knot_text(block));
}

} // namespace
