// The program: command line, the loop over knot files and blocks, result writing,
// checkpoints and the restart run.
#include "poly/braid_choice.h"
#include "poly/messages.h"
#include "poly/program.h"
#include "poly/restart.h"
#include "poly/results.h"
#include "poly/threads.h"
#include "poly/variables.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace polycalc {

namespace {

// A fixed text with the names of this run's files in place of 'liss.out' and
// 'vardex.rst' (and "poly -o FILE -r" for "poly -r"); the text itself without -o.
// Written piece by piece, without building a string: it is also said after the memory
// has run out.
struct Named {
    const char* text;
    const PolyIo& io;
};

std::ostream& operator<<(std::ostream& out, const Named& n) {
    std::string_view t = n.text;
    const std::string_view results = n.io.results_name();
    if (results == kDefaultResultsFile) {
        return out << t;
    }
    const std::string_view patterns[] = {"'liss.out'", "'vardex.rst'", "poly -r"};
    for (;;) {
        std::size_t at = std::string_view::npos;
        std::size_t which = 0;
        for (std::size_t i = 0; i < std::size(patterns); ++i) {
            const std::size_t found = t.find(patterns[i]);
            if (found < at) {
                at = found;
                which = i;
            }
        }
        if (at == std::string_view::npos) {
            return out << t;
        }
        out << t.substr(0, at);
        switch (which) {
        case 0:
            out << '\'' << results << '\'';
            break;
        case 1:
            out << '\'' << n.io.restart_name() << '\'';
            break;
        default:
            out << "poly -o " << results << " -r";
            break;
        }
        t.remove_prefix(at + patterns[which].size());
    }
}

void append_or_fail(PolyIo& io, std::ostream& out, std::string_view text) {
    if (text.empty() || io.append_results(text)) {
        return;
    }
    const std::string why = io.append_error();
    if (why.empty()) {
        out << Named{msg::kCannotCreateOutput, io};
    } else {
        out << Named{msg::kCannotWriteOutput, io} << why << "\n";
    }
    throw EndOfRun{-1};
}

// Writes the record of a finished diagram: rows and derived lines to standard output,
// the whole record to "liss.out" in one append.  When the derivation fails, the file
// still gets the rows.  Nothing is written unless the pending mark is set.
void write_record(PolyState& s, PolyIo& io, std::ostream& out) {
    if (s.branch_counts[0] == 0) {
        return;
    }
    if (s.mass >= kMaxMass) {
        // never printed wrapped
        throw CoefficientLimitError("the coefficients may have left 128 bits");
    }
    const std::string rows = format_rows(s);
    std::string record = highest_row(s) >= 0 ? s.title + "\n" + rows + "\n" : std::string();
    out << "H-polynomial\n" << rows << "\n";
    DerivedLines lines;
    int derived = 1;
    try {
        derived = vpoly(s, lines, out);
    } catch (const EndOfRun&) {
        append_or_fail(io, out, record);
        throw;
    }
    if (derived != 0) {
        append_or_fail(io, out, record);
        out << msg::kVpolyFailed;
        throw EndOfRun{1};
    }
    std::string text =
        "Jones    : " + lines.jones + "Alexander: " + lines.alexander + "vals:      ";
    for (std::size_t i = 0; i < lines.vals.size(); ++i) {
        if (i == 1) {
            text += lines.jones_at_minus_one + "   ";
            continue;
        }
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d   ", static_cast<int>(lines.vals[i]));
        text += buf;
    }
    text += "\n";
    if (s.table_variables) {
        text += variable_lines(read_result(s));
    }
    text += "\n";
    record += text;
    append_or_fail(io, out, record);
    out << text;
    std::fill(s.branch_counts.begin(), s.branch_counts.end(), 0);
}

void write_results(PolyState& s, PolyIo& io, std::ostream& out) {
    try {
        write_record(s, io, out);
    } catch (const std::bad_alloc&) {
        s.store->clear(); // gives memory back for the message
        out << msg::kOutOfMemoryNotSaved
            << "the evaluation had finished, its results could not be written"
            << Named{msg::kRestartLeftAsItWas, io};
        throw EndOfRun{1};
    }
}

// After an allocation failed in the evaluation: frees the store of shared polynomials
// (not part of the saved state), brings the state to the top of a step and saves it as
// a checkpoint does, then ends the run with status 1.  Returns only when the evaluation
// turns out to be complete; the caller then writes the results before ending.
void save_after_exhaustion(PolyState& s, PolyIo& io, std::ostream& out) {
    s.store->clear();
    const char* why = nullptr;
    try {
        if (!settle_evaluation(s)) {
            return;
        }
        if (!io.save_restart(write_restart(s))) {
            why = "the restart file could not be written";
        }
    } catch (const std::bad_alloc&) {
        why = "no memory was left to write it";
    }
    if (why == nullptr) {
        out << Named{msg::kOutOfMemorySaved, io};
    } else {
        out << msg::kOutOfMemoryNotSaved << why << Named{msg::kRestartLeftAsItWas, io};
    }
    throw EndOfRun{1};
}

// Evaluates until the stack is empty; false when a checkpoint was written instead.
bool evaluate_with_checkpoints(PolyState& s, PolyIo& io, std::ostream& out, CheckpointRequest* cp) {
    for (;;) {
        try {
            if (evaluate_chosen(s, Evaluator::Auto, cp) == EvalOutcome::Finished) {
                return true;
            }
            if (io.save_restart(write_restart(s))) {
                out << Named{msg::kCheckpointWritten, io};
                return false;
            }
        } catch (const std::bad_alloc&) {
            save_after_exhaustion(s, io, out);
            write_results(s, io, out);
            out << msg::kOutOfMemoryNotSaved
                << "the evaluation had finished, its results are written"
                << Named{msg::kRestartLeftAsItWas, io};
            throw EndOfRun{1};
        }
        // Shown now: the evaluation goes on, perhaps for hours.
        out << Named{msg::kCannotCreateRestart, io} << msg::kRestartNotSaved << io.restart_error()
            << Named{msg::kRestartLeftAsItWas, io} << std::flush;
        cp->clear();
    }
}

// Ends the run with status 1 once standard output has failed: the text is flushed at
// the end of every record, so a full device or a closed pipe is noticed at the record
// it cut, not hours later.  (The edge reports the reason.)
void check_output(std::ostream& out) {
    if (!out.flush()) {
        throw EndOfRun{1};
    }
}

enum class FileOutcome { Done, Failed, Checkpoint };

// The message of a reading that stopped before the end of the file; Failed, or throws
// EndOfRun{0} for an interrupt while waiting for text.
FileOutcome reading_stopped(BlockStatus status, const KnotFileReader& reader,
                            const std::string& name, const PolyIo& io, std::ostream& out) {
    switch (status) {
    case BlockStatus::LineTooLong:
        out << msg::kLinePrefix << reader.line_number() << msg::kLineOf << name
            << msg::kLineTooLongSuffix;
        return FileOutcome::Failed;
    case BlockStatus::ReadError:
        out << msg::kCannotReadPrefix << name << ": " << reader.read_error()
            << msg::kSkippingFileSuffix;
        return FileOutcome::Failed;
    case BlockStatus::Interrupted:
        out << msg::kInterruptedReadingPrefix << name << Named{msg::kInterruptedReadingSuffix, io};
        throw EndOfRun{0};
    default:
        throw InternalError("reading_stopped: not a stop of the reading");
    }
}

// Processes one knot file.  Failed: its reading stopped at an over-long line or a read
// error, or, when strict, the file was skipped (the run goes on and ends with status 1);
// Checkpoint: the run has to end.
FileOutcome process_file(PolyState& s, const std::string& name, PolyIo& io, std::ostream& out,
                         CheckpointRequest* cp, bool strict) {
    const FileOutcome skipped = strict ? FileOutcome::Failed : FileOutcome::Done;
    check_output(out); // what was said so far is shown before a FIFO is waited for
    PolyIo::OpenedKnotFile file = io.open_knot_file(name);
    if (!file.source) {
        out << msg::kCannotOpenPrefix << name;
        if (!file.error.empty()) {
            out << ": " << file.error;
        }
        out << msg::kCannotOpenSuffix;
        return skipped;
    }
    s.file_name = name;
    KnotFileReader reader(std::move(file.source));
    for (;;) {
        const BlockResult r = reader.next_block(s.cur, s.title);
        switch (r.status) {
        case BlockStatus::End:
            return FileOutcome::Done;
        case BlockStatus::Unreadable:
            out << msg::kUnreadable;
            return skipped;
        case BlockStatus::TooMany:
            out << msg::kTooManyCrossings;
            return skipped;
        case BlockStatus::LineTooLong:
        case BlockStatus::ReadError:
        case BlockStatus::Interrupted:
            return reading_stopped(r.status, reader, name, io, out);
        case BlockStatus::Block:
            break;
        }
        if (r.at_end_of_text && s.cur.ncross < 2) {
            return FileOutcome::Done;
        }
        if (s.cur.ncross == 0) {
            out << msg::kNoCrossings;
            continue;
        }
        if (validate_knot(s.cur, s.mbase, out) != 0) {
            throw EndOfRun{strict ? 1 : 0};
        }
        check_output(out); // and before an evaluation that may take hours
        begin_evaluation(s);
        if (!evaluate_with_checkpoints(s, io, out, cp)) {
            return FileOutcome::Checkpoint;
        }
        write_results(s, io, out);
        check_output(out);
        if (r.at_end_of_text) {
            return FileOutcome::Done;
        }
    }
}

int run(const std::vector<std::string>& args, PolyIo& io, std::ostream& out, CheckpointRequest* cp,
        PolyState& s, bool strict) {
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
        out << Named{msg::kCannotCreateOutput, io};
        return -1;
    }
    const bool restart = files.size() == 1 && files[0].compare(0, 2, "-r") == 0;
    if (restart) {
        std::optional<std::vector<std::uint8_t>> bytes = io.load_restart();
        if (!bytes) {
            out << Named{msg::kNoRestartFile, io};
            return -1;
        }
        if (!read_restart(s, *bytes)) {
            out << Named{msg::kBadRestartFile, io};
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
    int status = 0;
    for (const std::string& name : files) {
        const FileOutcome outcome = process_file(s, name, io, out, cp, strict);
        if (outcome == FileOutcome::Checkpoint) {
            return status;
        }
        if (outcome == FileOutcome::Failed) {
            status = 1;
        }
    }
    return status;
}

} // namespace

int run_poly(const std::vector<std::string>& args, PolyIo& io, std::ostream& out,
             CheckpointRequest* cp, MoveOptions options, bool strict, bool table_variables,
             unsigned threads) {
    std::unique_ptr<PolyState> state;
    try {
        state = std::make_unique<PolyState>();
    } catch (const std::bad_alloc&) {
        out << msg::kAllocFailure;
        return 1;
    }
    state->options = options;
    state->table_variables = table_variables;
    state->threads = thread_count(threads);
    try {
        return run(args, io, out, cp, *state, strict);
    } catch (const std::bad_alloc&) {
        // Outside an evaluation (reading a knot file, writing results): nothing to resume.
        state.reset(); // gives the memory back for the message
        out << msg::kOutOfMemoryNotSaved << "no evaluation was in progress"
            << Named{msg::kRestartLeftAsItWas, io};
        return 1;
    } catch (const EndOfRun& end) {
        return end.status;
    } catch (const CoefficientLimitError&) {
        out << msg::kCoefficientsTooWide;
        return 1;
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
    const int fd = ::open(results_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    return fd >= 0 && ::close(fd) == 0;
}

bool FileIo::append_results(std::string_view text) {
    append_error_.clear();
    const int fd = ::open(results_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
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

PolyIo::OpenedKnotFile PolyIo::open_knot_file(const std::string& name) {
    std::optional<std::string> text = read_knot_file(name);
    if (!text) {
        return {};
    }
    return {std::make_unique<StringKnotSource>(std::move(*text)), {}};
}

namespace {

// A knot file read through its descriptor, opened without blocking so that a FIFO
// without a writer does not hold the open.  Each read first waits in ppoll for text
// with SIGINT and SIGTERM blocked everywhere but inside the wait, and gives up when
// the interrupt flag is set, before or during the wait.
class FdKnotSource : public KnotSource {
  public:
    FdKnotSource(int fd, const volatile std::sig_atomic_t* interrupt)
        : fd_(fd), interrupt_(interrupt) {}
    FdKnotSource(const FdKnotSource&) = delete;
    FdKnotSource& operator=(const FdKnotSource&) = delete;
    ~FdKnotSource() override { ::close(fd_); }

    ReadResult read(std::span<char> into) override {
        for (;;) {
            const int ready = wait_for_text();
            if (ready == 0) {
                return {ReadStatus::Interrupted, 0};
            }
            if (ready < 0) {
                return failed(errno);
            }
            const ssize_t n = ::read(fd_, into.data(), into.size());
            if (n > 0) {
                return {ReadStatus::Data, static_cast<std::size_t>(n)};
            }
            if (n == 0) {
                return {ReadStatus::End, 0};
            }
            if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
                return failed(errno);
            }
        }
    }
    std::string error() const override { return error_; }

  private:
    // 1 when the descriptor is ready (text, its end or an error to read), 0 when an
    // interrupt was requested, -1 (errno set) when the wait itself failed.
    int wait_for_text() {
        pollfd p{fd_, POLLIN, 0};
        if (interrupt_ == nullptr) {
            while (::poll(&p, 1, -1) < 0) {
                if (errno != EINTR) {
                    return -1;
                }
            }
            return 1;
        }
        sigset_t interrupts;
        sigset_t old;
        sigemptyset(&interrupts);
        sigaddset(&interrupts, SIGINT);
        sigaddset(&interrupts, SIGTERM);
        for (;;) {
            sigprocmask(SIG_BLOCK, &interrupts, &old);
            if (*interrupt_ != 0) {
                sigprocmask(SIG_SETMASK, &old, nullptr);
                return 0;
            }
            const int r = ::ppoll(&p, 1, nullptr, &old);
            const int why = errno;
            sigprocmask(SIG_SETMASK, &old, nullptr);
            if (r > 0) {
                return 1;
            }
            if (why != EINTR) {
                errno = why;
                return -1;
            }
        }
    }
    ReadResult failed(int why) {
        error_ = std::strerror(why);
        return {ReadStatus::Error, 0};
    }

    int fd_;
    const volatile std::sig_atomic_t* interrupt_;
    std::string error_;
};

} // namespace

PolyIo::OpenedKnotFile FileIo::open_knot_file(const std::string& name) {
    // Standard input is read through a descriptor of its own, flags untouched: every
    // read waits in ppoll first, so it never blocks.
    const int fd = name == "-" ? ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0)
                               : ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int why = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        return {nullptr, std::strerror(why)};
    }
    return {std::make_unique<FdKnotSource>(fd, interrupt_), {}};
}

} // namespace polycalc
