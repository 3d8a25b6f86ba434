// The program: the files of a run (results, knot files, the restart file) behind one
// interface so a run can be driven in memory, the real files, and the whole run.
#pragma once

#include "poly/engine.h"
#include "poly/knotfile.h"
#include "poly/moves.h"

#include <csignal>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace polycalc {

// The files of a run without -o, in the current directory.
inline constexpr const char* kDefaultResultsFile = "liss.out";
inline constexpr const char* kDefaultRestartFile = "vardex.rst";

// The files of a run: results, knot files and the restart file, all in one place so
// the program can be driven in memory.
class PolyIo {
  public:
    virtual ~PolyIo() = default;
    virtual bool ensure_results_file() = 0;
    virtual bool append_results(std::string_view text) = 0;
    // After a failed append: why the text could not be written once the file was open
    // (empty when it could not be opened or created at all).
    virtual std::string append_error() const { return {}; }
    // A knot file's whole text, or nullopt when it cannot be opened.
    virtual std::optional<std::string> read_knot_file(const std::string& /*name*/) {
        return std::nullopt;
    }
    // A knot file opened for reading.  source is null when it cannot be opened; error
    // then names the reason when there is one to name (a directory, say).  By default
    // the text of read_knot_file.
    struct OpenedKnotFile {
        std::unique_ptr<KnotSource> source;
        std::string error;
    };
    virtual OpenedKnotFile open_knot_file(const std::string& name);
    // Replaces the restart file by bytes, or leaves the old one as it was (false).
    virtual bool save_restart(std::span<const std::uint8_t> bytes) = 0;
    virtual std::optional<std::vector<std::uint8_t>> load_restart() = 0;
    // After a failed save or removal: what failed and why (empty when unknown).
    virtual std::string restart_error() const { return {}; }
    // Removes the restart file once the evaluation it held is written (true when it is
    // gone, or there was none).
    virtual bool remove_restart() { return true; }
    // The names of the results and the restart file, for the messages that name them.
    virtual std::string_view results_name() const { return kDefaultResultsFile; }
    virtual std::string_view restart_name() const { return kDefaultRestartFile; }
};

// Real files in the current directory: "liss.out", "vardex.rst" and the knot files.
// "liss.out" is opened (appending, created 0644 if missing) for each append and closed
// again, so a file that was rotated or removed during the run gets the later results;
// an append is one write, checked together with the close.  A checkpoint is written to
// "vardex.rst.tmp" and renamed over "vardex.rst" only when complete, so a failed save
// leaves the old restart file.  Knot files are read in pieces as the reader asks for
// them; given an interrupt flag (set by the handlers of SIGINT and SIGTERM), a read
// that waits for text (a FIFO, a terminal) gives up when the flag is set: the two
// signals are let through only inside ppoll, so one that comes just before the wait
// is not missed.
// The knot file "-" is standard input.  Another results file (poly -o FILE) takes its
// restart file along: "FILE.rst", so that runs into different files in one folder keep
// their checkpoints apart.
class FileIo : public PolyIo {
  public:
    explicit FileIo(const volatile std::sig_atomic_t* interrupt = nullptr,
                    std::string results = kDefaultResultsFile,
                    std::string restart = kDefaultRestartFile)
        : interrupt_(interrupt), results_(std::move(results)), restart_(std::move(restart)) {}
    bool ensure_results_file() override;
    bool append_results(std::string_view text) override;
    OpenedKnotFile open_knot_file(const std::string& name) override;
    // Atomic: see replace_file in restart_file.h.
    bool save_restart(std::span<const std::uint8_t> bytes) override;
    std::optional<std::vector<std::uint8_t>> load_restart() override;
    bool remove_restart() override;
    // Why the last append failed (an errno text), empty when it could not be opened.
    std::string append_error() const override { return append_error_; }
    std::string restart_error() const override { return restart_error_; }
    std::string_view results_name() const override { return results_; }
    std::string_view restart_name() const override { return restart_; }

  private:
    const volatile std::sig_atomic_t* interrupt_;
    std::string results_;
    std::string restart_;
    std::string append_error_;
    std::string restart_error_;
};

// The whole program: args without the program name and without the options main
// takes; returns the exit status.  strict (poly -o, --strict-status): a knot file that
// cannot be opened or is skipped as unreadable or too large, and a diagram refused by
// the consistency check, give status 1 where the default is 0.  table_variables
// (--variables): every record ends with the lines of variable_lines (poly/variables.h).
// threads: the workers of the skein tree (0: one per processor; threads.h).
int run_poly(const std::vector<std::string>& args, PolyIo& io, std::ostream& out,
             CheckpointRequest* checkpoint, MoveOptions options = {}, bool strict = false,
             bool table_variables = false, unsigned threads = 1);

} // namespace polycalc
