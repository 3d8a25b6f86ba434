// The program: command line, the loop over knot files and blocks, result writing,
// checkpoints and the restart run.
#include "messages.h"
#include "poly.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace polycalc {

namespace {

constexpr const char* kResultsFile = "liss.out";
constexpr const char* kRestartFile = "vardex.rst";

void append_or_fail(PolyIo& io, std::ostream& out, std::string_view text) {
    if (!io.append_results(text)) {
        out << msg::kCannotCreateOutput;
        throw EndRun{-1};
    }
}

// Writes the record of a finished diagram: rows to "liss.out" and standard output,
// then the derived lines.  Nothing is written unless the pending mark is set.
void write_results(PolyState& s, PolyIo& io, std::ostream& out) {
    if (s.branch_counts[0] == 0) {
        return;
    }
    if (s.mass >= kMaxMass) {
        throw LimitError("the coefficients may have left 128 bits"); // never printed wrapped
    }
    const std::string rows = format_rows(s);
    if (highest_row(s) >= 0) {
        append_or_fail(io, out, s.title + "\n" + rows + "\n");
    }
    out << "H-polynomial\n" << rows << "\n";
    DerivedLines lines;
    if (vpoly(s, lines, out) != 0) {
        out << msg::kVpolyFailed;
        throw EndRun{1};
    }
    std::string text = "Jones    : " + lines.jones + "Alexander: " + lines.alexander + "vals:      ";
    for (std::int16_t v : lines.vals) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d   ", static_cast<int>(v));
        text += buf;
    }
    text += "\n\n";
    append_or_fail(io, out, text);
    out << text;
    s.branch_counts.fill(0);
}

// Evaluates until the stack is empty; false when a checkpoint was written instead.
bool evaluate_with_checkpoints(PolyState& s, PolyIo& io, std::ostream& out, CheckpointRequest* cp) {
    for (;;) {
        if (evaluate_diagram(s, cp) == EvalOutcome::Finished) {
            return true;
        }
        if (io.save_restart(write_restart(s))) {
            out << msg::kCheckpointWritten;
            return false;
        }
        out << msg::kCannotCreateRestart;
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

FileIo::~FileIo() {
    if (results_fd_ >= 0) {
        ::close(results_fd_);
    }
}

bool FileIo::ensure_results_file() {
    if (results_fd_ >= 0) {
        return true;
    }
    results_fd_ = ::open(kResultsFile, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    return results_fd_ >= 0;
}

bool FileIo::append_results(std::string_view text) {
    if (!ensure_results_file()) {
        return false;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t w = ::write(results_fd_, text.data() + done, text.size() - done);
        if (w < 0 && errno == EINTR) {
            continue;
        }
        if (w <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(w);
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

bool FileIo::save_restart(std::span<const std::uint8_t> bytes) {
    const int fd = ::open(kRestartFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w <= 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(w);
    }
    return ::close(fd) == 0;
}

std::optional<std::vector<std::uint8_t>> FileIo::load_restart() {
    std::ifstream in(kRestartFile, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace polycalc
