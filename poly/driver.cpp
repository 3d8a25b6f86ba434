// The program: command line, the loop over knot files and blocks, result writing,
// checkpoints and the restart run.
#include "messages.h"
#include "poly.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace polycalc {

namespace {

constexpr const char* kResultsFile = "liss.out";

void append_or_fail(PolyIo& io, std::ostream& out, std::string_view text) {
    if (text.empty() || io.append_results(text)) {
        return;
    }
    const std::string why = io.append_error();
    if (why.empty()) {
        out << msg::kCannotCreateOutput;
    } else {
        out << msg::kCannotWriteOutput << why << "\n";
    }
    throw EndRun{-1};
}

// Writes the record of a finished diagram: rows and derived lines to standard output,
// the whole record to "liss.out" in one append.  When the derivation fails, the file
// still gets the rows.  Nothing is written unless the pending mark is set.
void write_record(PolyState& s, PolyIo& io, std::ostream& out) {
    if (s.branch_counts[0] == 0) {
        return;
    }
    if (s.mass >= kMaxMass) {
        throw LimitError("the coefficients may have left 128 bits"); // never printed wrapped
    }
    const std::string rows = format_rows(s);
    std::string record = highest_row(s) >= 0 ? s.title + "\n" + rows + "\n" : std::string();
    out << "H-polynomial\n" << rows << "\n";
    DerivedLines lines;
    int derived = 1;
    try {
        derived = vpoly(s, lines, out);
    } catch (const EndRun&) {
        append_or_fail(io, out, record);
        throw;
    }
    if (derived != 0) {
        append_or_fail(io, out, record);
        out << msg::kVpolyFailed;
        throw EndRun{1};
    }
    std::string text = "Jones    : " + lines.jones + "Alexander: " + lines.alexander + "vals:      ";
    for (std::size_t i = 0; i < lines.vals.size(); ++i) {
        if (i == 1) {
            text += coef_text(static_cast<Coef>(lines.jones_at_minus_one)) + "   ";
            continue;
        }
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d   ", static_cast<int>(lines.vals[i]));
        text += buf;
    }
    text += "\n\n";
    record += text;
    append_or_fail(io, out, record);
    out << text;
    s.branch_counts.fill(0);
}

void write_results(PolyState& s, PolyIo& io, std::ostream& out) {
    try {
        write_record(s, io, out);
    } catch (const std::bad_alloc&) {
        s.cache = {}; // gives memory back for the message
        out << msg::kOutOfMemoryNotSaved << "the evaluation had finished, its results could not be written"
            << msg::kRestartLeftAsItWas;
        throw EndRun{1};
    }
}

// After an allocation failed in the evaluation: frees the store of shared polynomials
// (not part of the saved state), brings the state to the top of a step and saves it as
// a checkpoint does, then ends the run with status 1.  Returns only when the evaluation
// turns out to be complete; the caller then writes the results before ending.
void save_after_exhaustion(PolyState& s, PolyIo& io, std::ostream& out) {
    s.cache = {};
    s.cached_bytes = 0;
    const char* why = nullptr;
    try {
        if (!settle_evaluation(s)) {
            return;
        }
        if (s.stack.size() > 0xFFFF) {
            why = "the diagram stack is larger than the restart file holds";
        } else if (!io.save_restart(write_restart(s))) {
            why = "the restart file could not be written";
        }
    } catch (const std::bad_alloc&) {
        why = "no memory was left to write it";
    }
    if (why == nullptr) {
        out << msg::kOutOfMemorySaved;
    } else {
        out << msg::kOutOfMemoryNotSaved << why << msg::kRestartLeftAsItWas;
    }
    throw EndRun{1};
}

// Evaluates until the stack is empty; false when a checkpoint was written instead.
bool evaluate_with_checkpoints(PolyState& s, PolyIo& io, std::ostream& out, CheckpointRequest* cp) {
    for (;;) {
        try {
            if (evaluate_diagram(s, cp) == EvalOutcome::Finished) {
                return true;
            }
            if (io.save_restart(write_restart(s))) {
                out << msg::kCheckpointWritten;
                return false;
            }
        } catch (const std::bad_alloc&) {
            save_after_exhaustion(s, io, out);
            write_results(s, io, out);
            out << msg::kOutOfMemoryNotSaved << "the evaluation had finished, its results are written"
                << msg::kRestartLeftAsItWas;
            throw EndRun{1};
        }
        out << msg::kCannotCreateRestart << msg::kRestartNotSaved << io.restart_error() << msg::kRestartLeftAsItWas;
        cp->clear();
    }
}

// Processes one knot file; false when the run has to end (a checkpoint was written).
bool process_file(PolyState& s, const std::string& name, PolyIo& io, std::ostream& out,
                  CheckpointRequest* cp) {
    std::optional<std::string> text = io.read_knot_file(name);
    if (!text) {
        out << msg::kCannotOpenPrefix << name << msg::kCannotOpenSuffix;
        return true;
    }
    s.file_name = name;
    KnotFileReader reader(std::move(*text));
    for (;;) {
        const BlockResult r = reader.next_block(s.cur, s.title);
        switch (r.status) {
        case BlockStatus::End:
            return true;
        case BlockStatus::Unreadable:
            out << msg::kUnreadable;
            return true;
        case BlockStatus::TooMany:
            out << msg::kTooManyCrossings;
            return true;
        case BlockStatus::Block:
            break;
        }
        if (r.at_end_of_text && s.cur.ncross < 2) {
            return true;
        }
        if (s.cur.ncross == 0) {
            out << msg::kNoCrossings;
            continue;
        }
        if (validate_knot(s.cur, s.mbase, out) != 0) {
            throw EndRun{0};
        }
        begin_evaluation(s);
        if (!evaluate_with_checkpoints(s, io, out, cp)) {
            return false;
        }
        write_results(s, io, out);
        if (r.at_end_of_text) {
            return true;
        }
    }
}

int run(const std::vector<std::string>& args, PolyIo& io, std::ostream& out, CheckpointRequest* cp,
        PolyState& s) {
    std::vector<std::string> files = args;
    if (args.size() == 2) {
        int value = 1;
        if (std::sscanf(args[1].c_str(), "%d", &value) == 1) {
            s.ncomp = value;
        }
        files.resize(1);
    }
    if (files.empty()) {
        out << msg::kUsage;
        return -1;
    }
    if (!io.ensure_results_file()) {
        out << msg::kCannotCreateOutput;
        return -1;
    }
    const bool restart = files.size() == 1 && files[0].compare(0, 2, "-r") == 0;
    if (restart) {
        std::optional<std::vector<std::uint8_t>> bytes = io.load_restart();
        if (!bytes) {
            out << msg::kNoRestartFile;
            return -1;
        }
        if (!read_restart(s, *bytes)) {
            out << msg::kBadRestartFile;
            return -1;
        }
        if (evaluate_with_checkpoints(s, io, out, cp)) {
            write_results(s, io, out);
            // Written: a second resume would only repeat the record.
            if (!io.remove_restart()) {
                out << msg::kCannotRemoveRestart << io.restart_error() << "\n";
                return 1;
            }
        }
        return 0;
    }
    for (const std::string& name : files) {
        if (!process_file(s, name, io, out, cp)) {
            return 0;
        }
    }
    return 0;
}

} // namespace

int run_poly(const std::vector<std::string>& args, PolyIo& io, std::ostream& out, CheckpointRequest* cp,
             MoveOptions options) {
    std::unique_ptr<PolyState> state;
    try {
        state = std::make_unique<PolyState>();
    } catch (const std::bad_alloc&) {
        out << msg::kAllocFailure;
        return 1;
    }
    state->options = options;
    try {
        return run(args, io, out, cp, *state);
    } catch (const std::bad_alloc&) {
        // Outside an evaluation (reading a knot file, writing results): nothing to resume.
        state.reset(); // gives the memory back for the message
        out << msg::kOutOfMemoryNotSaved << "no evaluation was in progress" << msg::kRestartLeftAsItWas;
        return 1;
    } catch (const EndRun& end) {
        return end.status;
    } catch (const LimitError&) {
        out << msg::kLimitExceeded;
        return 1;
    } catch (const InternalError& e) {
        out << msg::kInternalErrorPrefix << e.what() << "\n";
        return 1;
    }
}

namespace {

// Writes all of bytes to fd; false (errno set) on failure.
bool write_all(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t w = ::write(fd, p + done, size - done);
        if (w < 0 && errno == EINTR) {
            continue;
        }
        if (w <= 0) {
            if (w == 0) {
                errno = EIO;
            }
            return false;
        }
        done += static_cast<std::size_t>(w);
    }
    return true;
}

} // namespace

bool FileIo::ensure_results_file() {
    const int fd = ::open(kResultsFile, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    return fd >= 0 && ::close(fd) == 0;
}

bool FileIo::append_results(std::string_view text) {
    append_error_.clear();
    const int fd = ::open(kResultsFile, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const bool written = write_all(fd, text.data(), text.size());
    const int write_errno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        append_error_ = std::strerror(written ? errno : write_errno);
        return false;
    }
    return true;
}

std::optional<std::string> FileIo::read_knot_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

} // namespace polycalc
