// Progress lines of redukt on standard error while a long class search runs.
//
// A line reads "redukt: <what>: <progress>", where <what> names the work (the
// input file, or the record of a batch) and <progress> says where the class
// search stands.  The first line comes only after the work has run one period
// (5 s), later ones at most one per period; short work prints nothing.
// Progress never goes to standard output.
#pragma once

#include "reducer/reducer.h"

#include <chrono>
#include <functional>
#include <iosfwd>
#include <string>

namespace redukt {

// --progress (On), --no-progress (Off), or neither (Auto: on when standard
// error is a terminal).
enum class ProgressMode { Auto, On, Off };

// Whether progress lines are written for `mode` when standard error is
// (`stderrIsTerminal`) or is not a terminal.
bool progressWanted(ProgressMode mode, bool stderrIsTerminal);

// "class search at <crossings> crossings: member <member> of <members> (at
// most <limit>)".
std::string describeSearch(const reducer::SearchProgress& p);

class ProgressMeter {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Clock = std::function<TimePoint()>;

    // Writes to `out` (nothing when it is null), timing with `clock`.
    explicit ProgressMeter(std::ostream* out, Clock clock = std::chrono::steady_clock::now,
                           std::chrono::milliseconds period = std::chrono::seconds(5));

    // Starts the clock of a new piece of work named `what`.
    void start(std::string what);

    // Writes one line with the text of `progress` when the work has run a
    // period and the last line is a period old; `progress` is called only then.
    void tick(const std::function<std::string()>& progress);

    [[nodiscard]] bool enabled() const { return out_ != nullptr; }

  private:
    std::ostream* out_;
    Clock clock_;
    std::chrono::milliseconds period_;
    std::string what_;
    // The time the work started, then the time of the last line written.
    TimePoint last_{};
};

} // namespace redukt
