// Progress lines of redukt: a meter that rate-limits them by an injected clock.
#include "reducer/redukt/progress.h"

#include <ostream>
#include <utility>

namespace redukt {

bool progressWanted(ProgressMode mode, bool stderrIsTerminal) {
    switch (mode) {
    case ProgressMode::On:
        return true;
    case ProgressMode::Off:
        return false;
    case ProgressMode::Auto:
        break;
    }
    return stderrIsTerminal;
}

std::string describeSearch(const reducer::SearchProgress& p) {
    return "class search at " + std::to_string(p.crossings) + " crossings: member " +
           std::to_string(p.member) + " of " + std::to_string(p.members) + " (at most " +
           std::to_string(p.limit) + ")";
}

ProgressMeter::ProgressMeter(std::ostream* out, Clock clock, std::chrono::milliseconds period)
    : out_(out), clock_(std::move(clock)), period_(period) {}

void ProgressMeter::start(std::string what) {
    what_ = std::move(what);
    // Without a stream the clock is never read, since tick returns before it would look at last_.
    if (out_ != nullptr)
        last_ = clock_();
}

void ProgressMeter::tick(const std::function<std::string()>& progress) {
    if (out_ == nullptr)
        return;
    const TimePoint now = clock_();
    if (now - last_ < period_)
        return;
    // The next period counts from this line, not from the time it was due: with ticks at 10000 and
    // 30000 ms and a period of 5000, the late tick writes one line, and another can follow from
    // 35000 on.
    last_ = now;
    *out_ << "redukt: " << what_ << ": " << progress() << std::endl;
}

} // namespace redukt
