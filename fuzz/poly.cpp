// Fuzz harness for poly's knot files: the text is walked block by block with the
// knot-file reader and every block is checked by validate_knot; when every block is
// small, the whole program runs on it as a knot file (results and restart file in
// memory).  The first byte chooses the extras:
//   bit 0: a second argument (the component count) from the second byte;
//   bit 1: a checkpoint after a number of steps given by the third byte, then a
//          restart run from the saved state.
// Properties checked beyond "no crash": the status is one the program documents,
// and the interrupted run followed by the restart run writes results that begin
// the results of the uninterrupted run (the restart file holds the whole state).
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "fuzzcheck.h"
#include "poly/poly.h"
#include "testsupport/polyio.h"

using fuzzing::fuzzcheck;

namespace {

constexpr int maxEvaluated = 9; // crossings of the largest block the engine runs on

// Walks the blocks as the driver does; false when a block is too large to evaluate.
bool smallBlocks(const std::string& text) {
    polycalc::KnotFileReader reader(text);
    polycalc::Diagram d;
    std::string title;
    bool small = true;
    for (int blocks = 0; blocks < 1000; ++blocks) {
        const polycalc::BlockResult r = reader.next_block(d, title);
        if (r.status != polycalc::BlockStatus::Block)
            return small;
        fuzzcheck(d.ncross >= 0 && d.ncross <= polycalc::kMaxCrossings,
                  "block crossing count in range");
        if (d.ncross > 0) {
            std::ostringstream sink;
            int mbase = 0;
            if (polycalc::validate_knot(d, mbase, sink) == 0)
                fuzzcheck(mbase <= 0 && mbase > -2 * polycalc::kMaxCrossings,
                          "mbase of a valid diagram");
        }
        if (d.ncross > maxEvaluated)
            small = false;
        if (r.at_end_of_text)
            return small;
    }
    return small;
}

bool documentedStatus(int status) {
    return status == 0 || status == 1 || status == -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Bytes bytes(data, size);
    const std::uint8_t mode = bytes.byte();
    const std::uint8_t ncomp = bytes.byte();
    const std::uint8_t steps = bytes.byte();
    const std::string text(bytes.rest());
    if (!smallBlocks(text))
        return 0;

    std::vector<std::string> args{"knots.poly"};
    if (mode & 1)
        args.push_back(std::to_string(static_cast<int>(ncomp) - 128));
    testsupport::MemoryIo whole;
    whole.knot_files[args[0]] = text;
    std::ostringstream out;
    const int status = polycalc::run_poly(args, whole, out, nullptr);
    fuzzcheck(documentedStatus(status), "run_poly status", std::to_string(status));
    fuzzcheck(!whole.restart, "no restart file without a checkpoint");

    if ((mode & 2) && !(mode & 1)) {
        testsupport::MemoryIo cut;
        cut.knot_files[args[0]] = text;
        // Requested once `steps` steps have run; served at once, it ends the run.
        testsupport::StepCheckpoint checkpoint(steps + 1L);
        std::ostringstream out1;
        const int status1 = polycalc::run_poly(args, cut, out1, &checkpoint);
        if (!cut.restart) {
            fuzzcheck(status1 == status && cut.results == whole.results,
                      "a run without checkpoint is the same run");
            return 0;
        }
        fuzzcheck(status1 == 0, "status after a checkpoint", std::to_string(status1));
        std::ostringstream out2;
        const std::string before = cut.results;
        polycalc::run_poly({"-r"}, cut, out2, nullptr);
        fuzzcheck(whole.results.compare(0, cut.results.size(), cut.results) == 0,
                  "interrupted + restarted results begin the uninterrupted ones",
                  "whole:\n" + whole.results + "\ninterrupted:\n" + before + "\nrestarted:\n" +
                      cut.results.substr(before.size()));
    }
    return 0;
}
