// Reader of alpha-numeric pretzel notation and numerical braid notation.
//
// Pretzel notation is read by a small state machine: a letter opens a pending
// region, the digits and minus signs after it collect into its number text, and
// the next letter (or the end of the line) completes it.  The `numberGiven` flag
// survives a letter on purpose, so a number written before the first letter makes
// that letter complete with an empty number text, which reads as 0 and is
// refused as even.  A number text must be one signed integer: "3-5" is refused
// rather than read as 3.
//
// Braid notation is a run of signed decimal integers, the way knot tables write
// braid words:
//   line := [ "{" ] ws* [ int { sep int } ] ws* [ "}" ] ws*     braces come in pairs
//   sep  := ws* [ "," ws* ]                                     empty before a sign: "2-3"
//   int  := [ "+" | "-" ] digit { digit }
// The whole line must match; reading that stops before the end refuses the line
// and names where it stopped, since the regions read up to there are a different
// diagram than the one written.
//
// The file is read through its descriptor, block by block, up to the first line
// end; the line held is bounded by maxLineBytes, and a directory or a failed read
// is named with its reason instead of reading as an empty line.
#include "genuscalc/reader.h"

#include "genuscalc/errors.h"
#include "genuscalc/messages.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace genuscalc {

ParseError::ParseError() : std::runtime_error(std::string(msg::parseError)) {}

void printTwistRegion(std::ostream& out, const TwistRegion& region) {
    out << '(' << region.level << ',' << region.twist << ')';
}

void printPretzel(std::ostream& out, const Pretzel& pretzel) {
    out << '[';
    for (std::size_t i = 0; i < pretzel.size(); ++i) {
        if (i > 0)
            out << ", ";
        printTwistRegion(out, pretzel[i]);
    }
    out << ']';
}

std::string sprintPretzel(const Pretzel& pretzel) {
    std::ostringstream out;
    printPretzel(out, pretzel);
    return out.str();
}

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

[[noreturn]] void throwOutOfRange(std::string_view text) {
    std::ostringstream out;
    out << msg::numberPrefix << text << msg::numberSuffix;
    throw LimitError(out.str());
}

// Reads an optional sign and the digits after it from text[pos...] as an integer.
// Returns false (and leaves pos) when no digit follows the sign; otherwise moves
// pos past the digits.  Throws LimitError when the value leaves the 32-bit range.
bool readInteger(std::string_view text, std::size_t& pos, std::int32_t& value) {
    std::size_t p = pos;
    bool negative = false;
    if (p < text.size() && (text[p] == '-' || text[p] == '+')) {
        negative = text[p] == '-';
        ++p;
    }
    const std::size_t digitsStart = p;
    // Accumulated as a negative number, so -2147483648 fits.
    std::int64_t acc = 0;
    bool outOfRange = false;
    while (p < text.size() && isDigit(text[p])) {
        if (!outOfRange) {
            acc = acc * 10 - (text[p] - '0');
            if (acc < -std::int64_t{1} - std::numeric_limits<std::int32_t>::max())
                outOfRange = true;
        }
        ++p;
    }
    if (p == digitsStart)
        return false;
    if (!negative && !outOfRange && -acc > std::numeric_limits<std::int32_t>::max())
        outOfRange = true;
    if (outOfRange)
        throwOutOfRange(text.substr(pos, p - pos));
    value = static_cast<std::int32_t>(negative ? acc : -acc);
    pos = p;
    return true;
}

// The number text of a pretzel region read as a decimal integer with an optional
// leading sign.  A text without digits after its sign ("-", "--3") reads as 0 and
// so is refused as even by the caller; a text holding more after its integer
// ("3-5", "3-") is refused here.
std::int32_t numberTextValue(std::string_view text) {
    std::size_t pos = 0;
    std::int32_t value = 0;
    if (!readInteger(text, pos, value))
        return 0;
    if (pos != text.size())
        throw ParseError();
    return value;
}

void checkLevel(std::uint32_t level) {
    if (level > msg::maxLevel) {
        std::ostringstream out;
        out << msg::levelPrefix << level << msg::levelMiddle << msg::maxLevel << '.';
        throw LimitError(out.str());
    }
}

void appendRegion(Pretzel& pretzel, TwistRegion region) {
    checkLevel(region.level);
    if (pretzel.size() >= msg::maxRegions) {
        std::ostringstream out;
        out << msg::regionsPrefix << msg::maxRegions << msg::regionsSuffix;
        throw LimitError(out.str());
    }
    pretzel.push_back(region);
}

void writeInterpreting(std::ostream& report, std::string_view line, std::string_view notation,
                       const Pretzel& pretzel) {
    report << msg::interpretingPrefix << line << notation;
    printPretzel(report, pretzel);
    report << std::endl;
}

// The state of the pretzel-notation reader between two characters.
struct PendingRegion {
    std::uint32_t level = 0;
    std::int32_t sign = 1;
    bool letterPending = false;
    bool numberGiven = false;
    std::string numberText;

    // The pending region with its twist; clears `numberGiven` when it was used.
    TwistRegion complete() {
        if (!numberGiven)
            return {level, sign};
        const std::int32_t number = numberTextValue(numberText);
        if (number % 2 != 1 && number % 2 != -1)
            throw ParseError();
        numberGiven = false;
        // An odd number is never -2^31, so its negation fits.
        return {level, number * sign};
    }
};

Pretzel readPretzelNotation(std::string_view line, std::ostream& report) {
    Pretzel pretzel;
    PendingRegion pending;
    for (const char c : line) {
        const bool upper = c >= 'A' && c <= 'Z';
        const bool lower = c >= 'a' && c <= 'z';
        if (upper || lower) {
            if (pending.letterPending) {
                appendRegion(pretzel, pending.complete());
                pending.sign = 1;
            }
            if (upper) {
                pending.level = static_cast<std::uint32_t>(c - 'A' + 1);
            } else {
                pending.level = static_cast<std::uint32_t>(c - 'a' + 1);
                pending.sign = -1;
            }
            pending.numberText.clear();
            pending.letterPending = true;
        } else if (isDigit(c) || c == '-') {
            pending.numberText.push_back(c);
            pending.numberGiven = true;
        } else if (c != ' ') {
            report << msg::skippingPrefix << c << msg::skippingSuffix << std::endl;
        }
    }
    if (pending.letterPending)
        appendRegion(pretzel, pending.complete());
    writeInterpreting(report, line, msg::asPretzelNotation, pretzel);
    return pretzel;
}

bool isSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::size_t skipSpace(std::string_view line, std::size_t pos) {
    while (pos < line.size() && isSpace(line[pos]))
        ++pos;
    return pos;
}

[[noreturn]] void throwUnread(std::string_view line, std::size_t pos) {
    std::ostringstream out;
    out << msg::unreadPrefix << pos + 1 << msg::unreadMiddle << line.substr(pos)
        << msg::unreadSuffix;
    throw IncompleteReadError(out.str());
}

// An opening brace selects braid notation only when a braid word follows it, so
// "{A3}" stays pretzel notation with two skipped characters.
bool opensBracedBraid(std::string_view line) {
    if (line.empty() || line[0] != '{')
        return false;
    const std::size_t pos = skipSpace(line, 1);
    return pos < line.size() && (isDigit(line[pos]) || line[pos] == '-');
}

Pretzel readBraidNotation(std::string_view line, std::ostream& report) {
    Pretzel pretzel;
    const bool braced = opensBracedBraid(line);
    std::size_t pos = braced ? 1 : 0;
    // Where the last comma stood while no integer has followed it yet.
    std::optional<std::size_t> openComma;
    for (;;) {
        pos = skipSpace(line, pos);
        std::int32_t x = 0;
        if (!readInteger(line, pos, x))
            break;
        openComma.reset();
        const std::uint32_t level = x < 0 ? std::uint32_t{0} - static_cast<std::uint32_t>(x)
                                          : static_cast<std::uint32_t>(x);
        appendRegion(pretzel, {level, (x > 0) - (x < 0)});
        pos = skipSpace(line, pos);
        if (pos < line.size() && line[pos] == ',')
            openComma = pos++;
    }
    if (openComma)
        throwUnread(line, *openComma);
    if (braced) {
        if (pos == line.size())
            throw IncompleteReadError(std::string(msg::noClosingBrace));
        if (line[pos] == '}')
            pos = skipSpace(line, pos + 1);
    }
    if (pos != line.size())
        throwUnread(line, pos);
    writeInterpreting(report, line, msg::asBraidNotation, pretzel);
    return pretzel;
}

} // namespace

Pretzel readInputLine(std::string_view line, std::ostream& report) {
    if (!line.empty() && (isDigit(line[0]) || line[0] == '-' || opensBracedBraid(line)))
        return readBraidNotation(line, report);
    return readPretzelNotation(line, report);
}

namespace {

// An open file descriptor, closed when it goes out of scope.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    [[nodiscard]] int get() const { return fd_; }

  private:
    int fd_;
};

[[noreturn]] void throwFileError(std::string_view prefix, const std::string& path, int error) {
    std::ostringstream out;
    out << prefix << path << "\": " << std::strerror(error) << '.';
    throw InputFileError(out.str());
}

// The bytes of the file before its first line end, read in blocks straight from
// the descriptor so that a failed read keeps its reason and the line never grows
// past maxLineBytes (an endless file such as /dev/zero is refused at that point).
std::string readFirstLine(const std::string& path, int fd) {
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode))
        throwFileError(msg::cannotOpenPrefix, path, EISDIR);
    std::string line;
    char block[4096];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throwFileError(msg::cannotReadPrefix, path, errno);
        }
        if (got == 0)
            return line;
        const std::string_view bytes(block, static_cast<std::size_t>(got));
        const std::size_t end = bytes.find('\n');
        line.append(bytes.substr(0, end));
        if (line.size() > msg::maxLineBytes)
            throw LimitError(std::string(msg::lineTooLong));
        if (end != std::string_view::npos)
            return line;
    }
}

} // namespace

Pretzel readInputFile(const std::string& path, std::ostream& report) {
    std::string line;
    if (path == "-")
        return readInputLine(readFirstLine(path, STDIN_FILENO), report);
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        report << msg::unableToOpen << std::endl;
    } else {
        line = readFirstLine(path, fd.get());
    }
    return readInputLine(line, report);
}

} // namespace genuscalc
