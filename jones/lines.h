// Reading the input and writing the output of the line-by-line programs.
//
// Lines.  Every line the programs read is held in memory whole, so the reader bounds what
// it holds: a line longer than the bound is not stored; the reader says so as soon as the
// bound is passed, and the caller skips the rest of the line (`skipline`), which stores
// nothing, so a line of any length, even an endless one, takes at most the bound.
//
// Standard streams.  The programs' own stream buffers over the file descriptors record the
// system's error, which the standard streams drop: a read error (standard input is a
// directory) is thrown as ReadError from the buffer, so that the reader cannot take it for
// the end of input, and a write error (a full device) puts the output stream in a failed
// state and keeps the error for the message.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>

// The longest line read: far above any real code (the 4001-crossing PD code of the tests
// is 80 KiB), far below the memory of a machine.
constexpr std::size_t maxlinebytes = std::size_t{64} << 20;

// What readline found.
enum class LineRead {
    Line,    // a whole line is in `line`
    End,     // the input has run out; `line` is empty
    TooLong, // the line passed the bound; `line` is empty, the rest of the line is unread
};

// Reads the next line of `in` into `line`, without its line end; a last line without one
// counts.  A line of more than `maxbytes` characters is TooLong as soon as its character
// maxbytes + 1 is read: nothing of it is kept and the rest of it (after that character)
// is left for skipline.
// When the line does not fit in memory, throws std::bad_alloc after releasing the partial
// line and consuming the rest of it, so the next call reads the next line.  Lets
// through what the stream buffer throws (ReadError).
LineRead readline(std::istream& in, std::string& line, std::size_t maxbytes = maxlinebytes);
// Consumes the rest of the current line, its line end included, storing nothing.
void skipline(std::istream& in);

// The system could not read an input stream; what() is the reason (strerror).
class ReadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Input from a file descriptor.  A failed read(2) (other than an interrupted one) throws
// ReadError; end of file is end of input.
class FdInBuf : public std::streambuf {
  public:
    explicit FdInBuf(int fd) : fd_(fd) {}

  protected:
    int_type underflow() override;

  private:
    int fd_;
    std::array<char, 1 << 16> buf_{};
};

// Output to a file descriptor, written in blocks.  A failed write(2) (other than an
// interrupted one) makes every later write fail too and keeps errno for `error`.
class FdOutBuf : public std::streambuf {
  public:
    explicit FdOutBuf(int fd);
    // The errno of the first failed write, 0 while every write has succeeded.
    int error() const { return error_; }
    // Writes what is buffered and closes the descriptor; false (and error() set) when
    // either fails.  Nothing can be written afterwards.
    bool close();

  protected:
    int_type overflow(int_type ch) override;
    int sync() override;

  private:
    bool drain();
    int fd_;
    int error_ = 0;
    std::array<char, 1 << 16> buf_{};
};

// Batch mode of the line-by-line programs.  Each line of the input is a record:
// "id<TAB>code", or a bare code whose id is then its line number (from 1); blank lines
// and lines starting with '#' are skipped.  For every record the answer goes to `out` as
// "id<TAB>result"; a record that fails gets no output line and "line N: <message>" on
// `err`.  Records are answered in input order.

// Exit statuses of a batch run.
constexpr int batchallok = 0;   // every record was answered
constexpr int batchfailed = 1;  // at least one record failed
constexpr int batchtrouble = 2; // bad arguments, the batch file unreadable, or a write failed

// The answer to one record: its result text when ok, else the message of what went wrong.
struct BatchAnswer {
    bool ok = false;
    std::string text;
};

// Progress reports on standard error: none during the first 5 seconds of the run, then
// at most one line every 5 seconds, "<program>: <what>: <progress>".
class Progress {
  public:
    Progress(const char* program, bool enabled);
    // Whether a report is due now (so that the caller builds its text only then).
    bool due() const;
    // Writes the report if one is due.
    void report(std::string_view what, std::string_view progress);

  private:
    const char* program_;
    bool enabled_;
    std::int64_t start_;    // steady clock at the start, in milliseconds
    std::int64_t last_ = 0; // of the last report, 0 before the first
};

// Progress of one long piece of work (a code whose sum takes long), for which no loop of
// the caller's comes round: after 5 s, and then every 5 s, a SIGALRM timer writes
// "<program>: <what>: still summing after S s" on standard error; the work itself runs
// on undisturbed (the handler is installed with SA_RESTART).  Nothing happens unless
// progresstimer has switched it on.  Allocates nothing.
void progresstimer(const char* program, bool enabled);
class SlowStep {
  public:
    explicit SlowStep(std::string_view what);
    ~SlowStep();
    SlowStep(const SlowStep&) = delete;
    SlowStep& operator=(const SlowStep&) = delete;
};

// Whether progress is on: --progress (1) or --no-progress (0) as asked, else (-1) only
// when standard error is a terminal.
bool progresswanted(int asked);

// The record of one input line: false for a blank or '#' line.  lineno is the id of a
// record without one.
struct BatchRecord {
    std::string id;
    std::string_view code;
};
bool splitrecord(std::string_view line, long long lineno, BatchRecord& record);

// Reads the records of `in` and answers each with `answer`, which reports every failure
// of the record in its BatchAnswer.  Returns batchallok or batchfailed, or batchtrouble
// as soon as `out` has failed (nothing more can be delivered).  Lets ReadError through.
int runbatch(std::istream& in, std::ostream& out, std::ostream& err,
             const std::function<BatchAnswer(std::string_view)>& answer, Progress& progress,
             std::size_t maxbytes = maxlinebytes);
