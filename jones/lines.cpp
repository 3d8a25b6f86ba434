// The line reader of pdjones and cabling, and their stream buffers over file descriptors.
//
// std::getline catches an allocation failure of the line itself and only sets badbit,
// after which the programs would stop as if the input had ended, and it holds a line of
// any length.  This reader takes the characters from the stream buffer, stops storing at
// the bound, and lets an allocation failure through to the reading loop, which reports it
// for that line and goes on with the next.
#include "jones/lines.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>
#include <istream>
#include <new>
#include <string>

#include <csignal>
#include <cstdio>
#include <sys/time.h>
#include <unistd.h>

namespace {

using traits = std::istream::traits_type;

// End of input ends a line just as a newline does, so the draining loops below stop at either; a
// caller that must tell them apart tests the character for eof again.
bool endsline(traits::int_type ch) {
    return traits::eq_int_type(ch, traits::eof()) || traits::to_char_type(ch) == '\n';
}

} // namespace

LineRead readline(std::istream& in, std::string& line, std::size_t maxbytes) {
    line.clear();
    // Reading from the buffer itself, not through the extraction functions of the stream, keeps an
    // exception such as ReadError from being caught there and turned into badbit.
    std::streambuf* buf = in.rdbuf();
    if (buf == nullptr)
        return LineRead::End;
    traits::int_type ch = buf->sbumpc();
    // End is returned only when no character at all could be read: "a\nb" gives Line, Line, End,
    // and the Line for "b" already leaves eofbit set.
    if (traits::eq_int_type(ch, traits::eof())) {
        in.setstate(std::ios::eofbit);
        return LineRead::End;
    }
    try {
        for (; !endsline(ch); ch = buf->sbumpc()) {
            // The test comes before the store, so a line of exactly maxbytes characters is
            // accepted: with a bound of 3, "abc" is a Line and "abcd" becomes TooLong at the 'd'.
            if (line.size() == maxbytes) {
                // Swapping with a fresh string gives the memory back, whereas clear() would keep
                // the capacity.
                std::string().swap(line);
                return LineRead::TooLong;
            }
            // Grown by doubling, but never past the bound.
            if (line.size() == line.capacity())
                line.reserve(std::min(maxbytes, std::max<std::size_t>(2 * line.capacity(), 64)));
            // The size is below maxbytes here, so the reserve has left room for this character and
            // push_back does not grow the string by its own policy.
            line.push_back(traits::to_char_type(ch));
        }
    } catch (const std::bad_alloc&) {
        // The partial line is released before the rest is drained; ch still holds the character
        // that could not be stored, so draining goes on from there to the line end.
        std::string().swap(line);
        while (!endsline(ch))
            ch = buf->sbumpc();
        throw;
    }
    if (traits::eq_int_type(ch, traits::eof()))
        in.setstate(std::ios::eofbit);
    return LineRead::Line;
}

// Must be called in the middle of a line, as after TooLong; at the start of a line it would
// swallow that whole line.
void skipline(std::istream& in) {
    std::streambuf* buf = in.rdbuf();
    if (buf == nullptr)
        return;
    traits::int_type ch = buf->sbumpc();
    while (!endsline(ch))
        ch = buf->sbumpc();
    if (traits::eq_int_type(ch, traits::eof()))
        in.setstate(std::ios::eofbit);
}

FdInBuf::int_type FdInBuf::underflow() {
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    for (;;) {
        const ssize_t got = ::read(fd_, buf_.data(), buf_.size());
        if (got > 0) {
            // The new block replaces the old one entirely, so characters cannot be put back across
            // a refill.
            setg(buf_.data(), buf_.data(), buf_.data() + got);
            return traits_type::to_int_type(*gptr());
        }
        if (got == 0)
            return traits_type::eof();
        // An interrupted read delivered nothing and is repeated; any other failure leaves through
        // readline, which catches only bad_alloc.
        if (errno != EINTR)
            throw ReadError(std::strerror(errno));
    }
}

FdOutBuf::FdOutBuf(int fd) : fd_(fd) {
    setp(buf_.data(), buf_.data() + buf_.size());
}

// Writes the buffer out; after a failure the buffer is dropped and nothing more is written.
bool FdOutBuf::drain() {
    const char* at = pbase();
    // A write may take only part of the block, so `at` advances by what was accepted. Once error_
    // is set the loop is not entered again, which makes the first failure permanent.
    while (error_ == 0 && at < pptr()) {
        const ssize_t put = ::write(fd_, at, static_cast<std::size_t>(pptr() - at));
        if (put >= 0)
            at += put;
        else if (errno != EINTR)
            error_ = errno;
    }
    setp(buf_.data(), buf_.data() + buf_.size());
    return error_ == 0;
}

FdOutBuf::int_type FdOutBuf::overflow(int_type ch) {
    if (!drain())
        return traits_type::eof();
    // Called with eof, this is only a request to flush; not_eof turns the argument into a value
    // that signals success.
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return traits_type::not_eof(ch);
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
    return ch;
}

int FdOutBuf::sync() {
    return drain() ? 0 : -1;
}

bool FdOutBuf::close() {
    const bool drained = drain();
    // The test of error_ stands last so that the descriptor is closed even after a failed write,
    // while the errno of that earlier failure is kept.
    if (fd_ >= 0 && ::close(fd_) != 0 && error_ == 0)
        error_ = errno;
    fd_ = -1;
    return drained && error_ == 0;
}

namespace {

std::int64_t nowms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

constexpr std::int64_t progressquietms = 5000; // no report before, and none closer together

} // namespace

namespace {

// The state of the progress timer: all a signal handler may read or touch.
bool tickenabled = false;
// Only the pointer is kept, so the program name must outlive every use of the timer.
const char* tickprogram = "";
std::array<char, 160> tickprefix{}; // "<program>: <what>: ", written while the timer is off
std::size_t tickprefixlen = 0;
volatile std::sig_atomic_t ticking = 0;
volatile std::sig_atomic_t tickseconds = 0;
constexpr int tickinterval = 5;

// Runs inside a signal handler, so it formats by hand into a local array and calls write(2)
// directly; stdio, streams and allocation are not allowed here.
extern "C" void ontick(int /*signo*/) {
    if (ticking == 0)
        return;
    // The interrupted code may be about to examine errno, which the write below can change.
    const int saved = errno;
    tickseconds = tickseconds + tickinterval;
    std::array<char, 240> line{};
    std::size_t len = 0;
    // Text past the end of the array is cut off. The longest message fits: 159 prefix characters,
    // 20 of text, 12 digits and 3 at the end make 194 of 240.
    const auto put = [&line, &len](const char* text, std::size_t n) {
        for (std::size_t i = 0; i < n && len < line.size(); ++i)
            line[len++] = text[i];
    };
    put(tickprefix.data(), tickprefixlen);
    const char* still = "still summing after ";
    put(still, std::strlen(still));
    std::array<char, 12> digits{};
    std::size_t nd = 0;
    // Digits come out lowest first, 125 as '5', '2', '1', and the loop after this one reads them
    // backwards.
    for (long v = tickseconds; v > 0 && nd < digits.size(); v /= 10)
        digits[nd++] = static_cast<char>('0' + v % 10);
    while (nd > 0)
        put(&digits[--nd], 1);
    put(" s\n", 3);
    [[maybe_unused]] const ssize_t w = ::write(2, line.data(), len);
    errno = saved;
}

// Zero seconds disarms the timer; otherwise the interval makes it fire repeatedly.
void settimer(int seconds) {
    itimerval t{};
    t.it_value.tv_sec = seconds;
    t.it_interval.tv_sec = seconds;
    ::setitimer(ITIMER_REAL, &t, nullptr);
}

} // namespace

void progresstimer(const char* program, bool enabled) {
    tickprogram = program;
    tickenabled = enabled;
    if (!enabled)
        return;
    struct sigaction sa {};
    sa.sa_handler = ontick;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGALRM, &sa, nullptr);
}

// The timer state is global, so only one SlowStep may be alive at a time.
SlowStep::SlowStep(std::string_view what) {
    if (!tickenabled)
        return;
    const int n = std::snprintf(tickprefix.data(), tickprefix.size(), "%s: %.*s: ", tickprogram,
                                static_cast<int>(what.size()), what.data());
    // snprintf returns the length the full text would have had, so a cut prefix is clamped to the
    // 159 characters stored.
    tickprefixlen = n < 0 ? 0 : std::min(static_cast<std::size_t>(n), tickprefix.size() - 1);
    tickseconds = 0;
    // Set after the prefix and the seconds are ready, and before the timer is armed, so the
    // handler sees complete state.
    ticking = 1;
    settimer(tickinterval);
}

SlowStep::~SlowStep() {
    if (!tickenabled)
        return;
    settimer(0);
    ticking = 0;
}

Progress::Progress(const char* program, bool enabled)
    : program_(program), enabled_(enabled), start_(nowms()) {}

bool Progress::due() const {
    if (!enabled_)
        return false;
    const std::int64_t now = nowms();
    // With a start at 0 ms and a first report at 7000 ms, the next one is due at 12000 ms.
    return now - start_ >= progressquietms && (last_ == 0 || now - last_ >= progressquietms);
}

void Progress::report(std::string_view what, std::string_view progress) {
    if (!due())
        return;
    last_ = nowms();
    std::cerr << program_ << ": " << what << ": " << progress << std::endl;
}

bool progresswanted(int asked) {
    return asked < 0 ? ::isatty(2) == 1 : asked == 1;
}

// record.code is a view into `line` and is valid only while that text stays unchanged.
bool splitrecord(std::string_view line, long long lineno, BatchRecord& record) {
    // '#' counts only as the first character, and '\r' counts as blank, so an empty line with a
    // CRLF end is skipped.
    if (line.empty() || line.front() == '#' ||
        line.find_first_not_of(" \t\r") == std::string_view::npos)
        return false;
    // Only the first tab separates; later tabs stay in the code, and a line that begins with a tab
    // has an empty id.
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) {
        record.id = std::to_string(lineno);
        record.code = line;
    } else {
        record.id = std::string(line.substr(0, tab));
        record.code = line.substr(tab + 1);
    }
    return true;
}

int runbatch(std::istream& in, std::ostream& out, std::ostream& err,
             const std::function<BatchAnswer(std::string_view)>& answer, Progress& progress,
             std::size_t maxbytes) {
    std::string line;
    int status = batchallok;
    long long answered = 0;
    // lineno advances on skipped and failed lines too, so ids and messages match the lines of the
    // input.
    for (long long lineno = 1;; ++lineno) {
        if (progress.due())
            progress.report("batch", std::to_string(answered) + " records answered, at line " +
                                         std::to_string(lineno));
        LineRead got = LineRead::End;
        try {
            got = readline(in, line, maxbytes);
        } catch (const std::bad_alloc&) {
            err << "line " << lineno << ": readline: out of memory\n";
            status = batchfailed;
            continue;
        }
        if (got == LineRead::End)
            break;
        if (got == LineRead::TooLong) {
            err << "line " << lineno << ": readline: the line is longer than " << maxbytes
                << " bytes\n";
            status = batchfailed;
            // Without this the next readline would take the tail of the long line for a new
            // record.
            skipline(in);
            continue;
        }
        BatchRecord record;
        if (!splitrecord(line, lineno, record))
            continue;
        std::array<char, 32> what{};
        std::snprintf(what.data(), what.size(), "line %lld", lineno);
        BatchAnswer a;
        {
            // The inner block ends the timer before the answer is written; `a` is declared outside
            // it to survive.
            const SlowStep slow(what.data());
            a = answer(record.code);
        }
        if (a.ok) {
            out << record.id << '\t' << a.text << '\n';
        } else {
            err << "line " << lineno << ": " << a.text << '\n';
            status = batchfailed;
        }
        // Failed records count as answered; blank, comment and unreadable lines do not.
        ++answered;
        if (!out)
            return batchtrouble;
    }
    // Output may still be buffered, and a write error can first show at this flush, so the stream
    // is tested once more before the status is returned.
    out.flush();
    return out ? status : batchtrouble;
}
