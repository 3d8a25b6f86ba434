// poly [options] knotfile [knotfile ...] | poly [options] -r
// SIGINT and SIGTERM interrupt the run at any point after the handlers are installed:
// during an evaluation it stops at the top of its next step, saves "vardex.rst" and the
// program ends with status 0; while a knot file is waited for, the reading stops, nothing
// is saved and the status is 0 as well.  Under -o or --strict-status the status of an
// interrupted run is 128 + the signal's number instead (130, 143), and a skipped file or
// a refused diagram gives status 1.  The handlers are installed without SA_RESTART,
// so a read or a write that waits returns to poly when one arrives.
//
// Options (taken out of the arguments before the rest is read as always): --help and
// --version answer at once; -o FILE / --output FILE appends the results to FILE in place
// of "liss.out" and keeps the checkpoint in "FILE.rst" in place of "vardex.rst";
// --progress / --no-progress switch the progress lines of a long evaluation on standard
// error (by default on when standard error is a terminal); --variables adds to every
// record the Jones polynomial in t and the H-polynomial in Regina's and KnotInfo's
// variables (poly/variables.h); --pd reads the knot files as PD codes, one per line,
// converted to crossing lists (poly/pdinput.h); -j N / --threads N sets the number
// of threads of the skein tree (by default one per processor).
//
// Standard output goes through a buffer of its own over descriptor 1 that keeps the
// reason of a failed write; every record is flushed, and the final flush and the close
// of the descriptor are checked.  When standard output fails, the reason goes to standard
// error (with the progress lines, the only text poly writes there) and the status is 1.
#include "poly/messages.h"
#include "poly/pdinput.h"
#include "poly/program.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string_view>
#include <unistd.h>

#include "knottools_version.h"

namespace {

// The one piece of state a signal handler may touch: the number of the signal that
// asked for a checkpoint, 0 while none has.
volatile std::sig_atomic_t checkpoint_flag = 0;

extern "C" void request_checkpoint(int signo) {
    checkpoint_flag = signo;
}

std::int64_t now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Asked at the top of every step of the engine, which makes it the place to count the
// steps: with progress on, a line "poly: evaluation: N steps, S s" goes to standard
// error once the run has taken 5 s, and then at most every 5 s.
class SignalCheckpoint : public polycalc::CheckpointRequest {
  public:
    explicit SignalCheckpoint(bool progress)
        : progress_(progress), start_(now_ms()), last_(start_) {}
    bool requested() override {
        if (progress_ && (++steps_ & 0xfff) == 0) {
            report();
        }
        return checkpoint_flag != 0;
    }
    bool requested_after(std::uint64_t steps) override {
        steps_ += steps;
        if (progress_) {
            report();
        }
        return checkpoint_flag != 0;
    }
    void clear() override { checkpoint_flag = 0; }

  private:
    static constexpr std::int64_t kQuietMs = 5000;
    void report() {
        const std::int64_t now = now_ms();
        if (now - last_ < kQuietMs) {
            return;
        }
        last_ = now;
        std::cerr << "poly: evaluation: " << steps_ << " steps, " << (now - start_) / 1000 << " s"
                  << std::endl;
    }
    bool progress_;
    std::uint64_t steps_ = 0;
    std::int64_t start_;
    std::int64_t last_; // of the last report; the start before the first
};

constexpr const char* kHelp =
    "usage:  poly [options] knotfile [knotfile ...]\n"
    "        poly [options] -r\n"
    "\n"
    "Computes for every diagram of the knot files (crossing lists, blocks separated by an\n"
    "empty line, \"-\" for standard input) its H-polynomial, the Jones and Alexander\n"
    "polynomials derived from it and six integer values.  The records are appended to\n"
    "'liss.out' (each begins with its diagram's title line) and shown on standard\n"
    "output.  SIGINT or SIGTERM during an evaluation saves it in 'vardex.rst'; poly -r\n"
    "resumes it.\n"
    "\n"
    "  -o FILE, --output FILE   results to FILE in place of 'liss.out', the checkpoint in\n"
    "                           FILE.rst (resume with: poly -o FILE -r); implies\n"
    "                           --strict-status\n"
    "  --strict-status          status 1 when a knot file is skipped or a diagram refused,\n"
    "                           128 + the signal number (130, 143) when interrupted\n"
    "                           (otherwise 0 for both)\n"
    "  -j N, --threads N        N threads for the skein tree (default: one per processor;\n"
    "                           -j 1: a single thread)\n"
    "  --pd                     the knot files hold PD codes, one per line (or records\n"
    "                           \"id<TAB>code\"; blank and '#' lines skipped), each read as a\n"
    "                           diagram titled by its id (the line number when it has\n"
    "                           none); a line that is no PD code is named and left out\n"
    "  --progress               progress of a long evaluation on standard error every 5 s\n"
    "                           (default: only when standard error is a terminal);\n"
    "                           --no-progress: never\n"
    "  --variables              every record also gets the Jones polynomial in t as the\n"
    "                           knot tables write it and the H-polynomial in Regina's\n"
    "                           (l, m) and (a, z) and KnotInfo's (v, z) variables: the\n"
    "                           lines 'Jones t  : ', 'HOMFLY lm: ', 'HOMFLY az: ' and\n"
    "                           'HOMFLY vz: ' after the vals line\n"
    "  --help                   this text;  --version: the version\n";

// What the options of the command line ask for; the other arguments stay in files.
struct Options {
    std::vector<std::string> files;
    std::string results = polycalc::kDefaultResultsFile;
    std::string restart = polycalc::kDefaultRestartFile;
    bool strict = false;
    bool variables = false; // --variables
    bool pd = false;        // --pd: the knot files hold PD codes
    int progress = -1;      // 1 --progress, 0 --no-progress, -1 as standard error is a terminal
    const char* answer = nullptr;   // the text of --help or --version, answered at once
    bool bad = false;               // an option without its file name
    const char* bad_text = nullptr; // what was wrong with it
    unsigned threads = 0;           // 0: one per processor
};

Options read_options(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help") {
            o.answer = kHelp;
            return o;
        }
        if (a == "--version") {
            o.answer = "poly (knottools) " KNOTTOOLS_VERSION "\n";
            return o;
        }
        if (a == "-j" || a == "--threads") {
            // A whole positive decimal number, at most 1024.
            const std::string_view n = i + 1 < argc ? argv[i + 1] : "";
            unsigned v = 0;
            bool ok = !n.empty() && n.size() <= 4;
            for (const char c : n) {
                ok = ok && c >= '0' && c <= '9';
                v = 10 * v + static_cast<unsigned>(c - '0');
            }
            if (!ok || v == 0 || v > 1024) {
                o.bad = true;
                o.bad_text = "poly: -j needs a number of threads from 1 to 1024\n";
                return o;
            }
            o.threads = v;
            ++i;
            continue;
        }
        if (a == "-o" || a == "--output") {
            if (i + 1 == argc || argv[i + 1][0] == '\0') {
                o.bad = true;
                o.bad_text = "poly: -o needs a file name\n";
                return o;
            }
            o.results = argv[++i];
            o.restart = o.results + ".rst";
            o.strict = true;
        } else if (a == "--strict-status") {
            o.strict = true;
        } else if (a == "--variables") {
            o.variables = true;
        } else if (a == "--pd") {
            o.pd = true;
        } else if (a == "--progress" || a == "--no-progress") {
            o.progress = a == "--progress" ? 1 : 0;
        } else {
            o.files.emplace_back(a);
        }
    }
    return o;
}

// A write buffer over a descriptor.  A failed write makes every later one fail too and
// keeps its errno; an interrupted write is retried unless an interrupt was requested
// (a blocked pipe then gives up with EINTR instead of holding the run).
class DescriptorBuf : public std::streambuf {
  public:
    explicit DescriptorBuf(int fd) : fd_(fd) { setp(buf_.data(), buf_.data() + buf_.size()); }
    // 0, or the errno of the first failed write.
    int error() const { return error_; }

  protected:
    int_type overflow(int_type ch) override {
        if (!drain()) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }
    int sync() override { return drain() ? 0 : -1; }

  private:
    bool drain() {
        const char* p = pbase();
        const char* end = pptr();
        while (error_ == 0 && p < end) {
            const ssize_t w = ::write(fd_, p, static_cast<std::size_t>(end - p));
            if (w > 0) {
                p += w;
            } else if (w < 0 && errno == EINTR && checkpoint_flag == 0) {
                continue;
            } else {
                error_ = w < 0 ? errno : EIO;
            }
        }
        setp(buf_.data(), buf_.data() + buf_.size());
        return error_ == 0;
    }

    int fd_;
    int error_ = 0;
    std::array<char, 1 << 16> buf_{};
};

// The files of a run; under --pd a knot file's PD codes become the knot text of their
// crossing lists (poly/pdinput.h: branches a, b, c, d at PD positions 2, 3, 0, 1, the
// type letter the crossing's sign), a block per code titled with the record's id.  A line
// that is no PD code gets "poly: NAME: line N: <why>" on standard output and is left
// out; under --strict-status the run then ends with status 1.
class RunIo : public polycalc::FileIo {
  public:
    RunIo(const volatile std::sig_atomic_t* interrupt, std::string results, std::string restart,
          bool pd, std::ostream& out)
        : FileIo(interrupt, std::move(results), std::move(restart)), pd_(pd), out_(out) {}
    OpenedKnotFile open_knot_file(const std::string& name) override {
        OpenedKnotFile file = FileIo::open_knot_file(name);
        if (!pd_ || !file.source) {
            return file;
        }
        std::string text;
        std::array<char, 1 << 16> piece{};
        for (;;) {
            const auto got = file.source->read(piece);
            if (got.status == polycalc::KnotSource::ReadStatus::Data) {
                text.append(piece.data(), got.size);
            } else if (got.status == polycalc::KnotSource::ReadStatus::End) {
                break;
            } else {
                return {nullptr, got.status == polycalc::KnotSource::ReadStatus::Error
                                     ? file.source->error()
                                     : "interrupted"};
            }
        }
        std::string blocks;
        if (!polycalc::pd_file_text(text, name, blocks, out_)) {
            refused_ = true;
        }
        return {std::make_unique<polycalc::StringKnotSource>(std::move(blocks)), {}};
    }
    // Whether a line of a PD file was left out.
    bool refused() const { return refused_; }

  private:
    bool pd_;
    std::ostream& out_;
    bool refused_ = false;
};

} // namespace

int main(int argc, char** argv) {
    struct sigaction sa {};
    sa.sa_handler = request_checkpoint;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    DescriptorBuf stdout_buf(STDOUT_FILENO);
    std::ostream out(&stdout_buf);
    const Options opt = read_options(argc, argv);
    int status = 0;
    if (opt.answer != nullptr) {
        out << opt.answer;
    } else if (opt.bad) {
        out << opt.bad_text << polycalc::msg::kUsage;
        status = 2;
    } else {
        RunIo io(&checkpoint_flag, opt.results, opt.restart, opt.pd, out);
        SignalCheckpoint checkpoint(opt.progress < 0 ? ::isatty(STDERR_FILENO) == 1
                                                     : opt.progress == 1);
        status = polycalc::run_poly(opt.files, io, out, &checkpoint, {}, opt.strict, opt.variables,
                                    opt.threads);
        if (opt.strict && io.refused() && status == 0) {
            status = 1;
        }
        const int signo = checkpoint_flag;
        if (opt.strict && signo != 0) {
            status = 128 + signo;
        }
    }
    out.flush();
    int why = stdout_buf.error();
    if (::close(STDOUT_FILENO) != 0 && why == 0 && errno != EINTR) {
        why = errno;
    }
    if (why != 0) {
        std::cerr << polycalc::msg::kCannotWriteStdout << std::strerror(why) << "\n";
        if (status == 0) {
            status = 1;
        }
    }
    return status;
}
