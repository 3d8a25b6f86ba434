// The progress meter of redukt: no line before the work has run a period, then at
// most one per period, timed afresh for each piece of work.
#include "reducer/redukt/progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>

namespace {

using std::chrono::milliseconds;

TEST(ProgressMeter, FirstLineAfterOnePeriodThenOnePerPeriod) {
    milliseconds now{0};
    const auto clock = [&now] { return redukt::ProgressMeter::TimePoint(now); };
    std::ostringstream out;
    redukt::ProgressMeter meter(&out, clock, milliseconds(5000));
    int calls = 0;
    const auto at = [&](int ms) {
        now = milliseconds(ms);
        meter.tick([&calls] { return "step " + std::to_string(++calls); });
    };
    meter.start("record 8n_1");
    // Each row: the time of a tick and the output expected after it.
    const struct {
        int ms;
        const char* total;
    } ticks[] = {
        {0, ""},
        {4999, ""},
        {5000, "redukt: record 8n_1: step 1\n"},
        {9999, "redukt: record 8n_1: step 1\n"},
        {10000, "redukt: record 8n_1: step 1\nredukt: record 8n_1: step 2\n"},
        {30000, "redukt: record 8n_1: step 1\nredukt: record 8n_1: step 2\n"
                "redukt: record 8n_1: step 3\n"},
        {34000, "redukt: record 8n_1: step 1\nredukt: record 8n_1: step 2\n"
                "redukt: record 8n_1: step 3\n"},
    };
    for (const auto& t : ticks) {
        SCOPED_TRACE(t.ms);
        at(t.ms);
        EXPECT_EQ(out.str(), t.total);
    }

    // A new piece of work starts its own clock: a long batch of short records
    // prints nothing.
    out.str("");
    meter.start("record 2");
    at(38000);
    EXPECT_EQ(out.str(), "");
    at(39000);
    EXPECT_EQ(out.str(), "redukt: record 2: step 4\n");
}

TEST(ProgressMeter, OnlyForcedOrOnATerminal) {
    const struct {
        redukt::ProgressMode mode;
        bool terminal;
        bool wanted;
    } rows[] = {
        {redukt::ProgressMode::Auto, true, true}, {redukt::ProgressMode::Auto, false, false},
        {redukt::ProgressMode::On, false, true},  {redukt::ProgressMode::On, true, true},
        {redukt::ProgressMode::Off, true, false}, {redukt::ProgressMode::Off, false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.mode) * 2 + static_cast<int>(r.terminal));
        EXPECT_EQ(redukt::progressWanted(r.mode, r.terminal), r.wanted);
    }
}

TEST(ProgressMeter, DescribesTheClassSearch) {
    EXPECT_EQ(redukt::describeSearch({13, 120, 340, 800}),
              "class search at 13 crossings: member 120 of 340 (at most 800)");
}

} // namespace
