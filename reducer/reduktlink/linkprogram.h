// The MathLink program around the reducer: installation of `fReduktML`, the
// answer loop, call processing, and the refusal to act as a front end.
#pragma once

#include "reducer/reducer.h"
#include "reducer/reduktlink/mlink/mlink.h"

#include <csignal>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace reduktlink {

struct Config {
    // Diagnostic build: class-size table 50 (not 150) for 1..10 crossings, and
    // a failed consistency check prints its report on standard output and
    // ends the program with status 0 instead of answering "{-1}".
    bool diagnostic = false;
    // Asked along with *abort* by the reducer's abort check during a call;
    // true stops the reducer and the call answers Abort[].  Empty in the
    // programs; the fuzz harness bounds the work of one input with it.
    std::function<bool()> stopCall = {};
    // The signal mask while the program waits on the link.  The program
    // blocks SIGTERM and SIGINT and lets them through only in its waits, so
    // a signal is seen at a definite point: every byte the host sent before
    // it has been received by then (see MLSetWaitSignalMask).  Empty: the
    // waits keep the caller's mask.
    std::optional<sigset_t> waitSignalMask = {};
};

// What one call answers.
struct Answer {
    enum class Kind { Text, Failed, Abort, EndProgram };
    Kind kind = Kind::Failed;
    std::string text;   // Kind::Text: the result string
    std::string report; // Kind::EndProgram: the consistency report to print
};

// Maps a reducer outcome to the answer of the link program.
Answer answerFor(const reducer::Outcome& outcome, const Config& config);

// The reducer options of one call: the link program's class-size table.
reducer::Options callOptions(const Config& config);

// Runs the link loop with the program's arguments and returns the exit
// status: 0 when the link ended because *done* was set (terminate message or
// signal), else 1.  `signalled` is set by the program's SIGTERM/SIGINT
// handler; the yield function turns it into *done* and *abort*.  A link that
// cannot be opened or connected, or that refuses the definitions, is reported
// on standard error (texts.h) and ends the program with status 1.
int runLinkProgram(int argc, const char* const* argv, const Config& config,
                   const volatile std::sig_atomic_t& signalled);

// The same on a link opened by the caller (a memory link in the fuzz
// harness): from the handlers and the installation on; closes the link.
int runLinkProgram(MLLinkPtr link, const Config& config,
                   const volatile std::sig_atomic_t& signalled);

} // namespace reduktlink
