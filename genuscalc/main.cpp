// genuscalc [--] input-file [matrix-file]
// genuscalc --batch FILE
// genuscalc --help | --version
//
// Reads a link diagram in alpha-numeric pretzel notation or numerical braid
// notation from the first line of input-file ("-": standard input) and reports
// its components, Seifert matrix, genus and Alexander polynomial on standard
// error; the Seifert matrix also goes to matrix-file.  In batch mode every line
// of FILE is a diagram of its own and the findings go to standard output, one
// line per record.
//
// The report collects the matrix line in memory and this file writes it to the
// matrix file's descriptor at the end, so that every write and the close are
// checked with their reason.  A failed write there, or on standard error, ends
// the run with status 1 (the status of every failure to deliver the result).
#include "genuscalc/messages.h"
#include "genuscalc/report.h"

#include "knottools_version.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace msg = genuscalc::msg;

// A standard descriptor closed by the caller would be handed out again by the
// next open, and the report would land in the matrix file.  Each closed one is
// held by /dev/null opened read-only, so writes to it fail and are reported.
void holdStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int held = ::open("/dev/null", O_RDONLY);
            if (held >= 0 && held != fd) {
                ::dup2(held, fd);
                ::close(held);
            }
        }
    }
}

// True when both paths name one existing file (a hard link, "./f", a symbolic link).
bool isSameFile(const char* a, const char* b) {
    struct stat sa {};
    struct stat sb {};
    return ::stat(a, &sa) == 0 && ::stat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Writes all of `data` to `fd` and closes it; returns 0 or the errno of the
// first failure.
int writeAndClose(int fd, std::string_view data) {
    int error = 0;
    while (!data.empty()) {
        const ssize_t put = ::write(fd, data.data(), data.size());
        if (put < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            break;
        }
        data.remove_prefix(static_cast<std::size_t>(put));
    }
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

// Reads one line of `in` into `line` without its line end (and a carriage
// return before it).  Holds at most maxLineBytes and drops the rest of a longer
// line, setting `tooLong`.  False at the end of the input.
bool readRecordLine(std::istream& in, std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    std::streambuf* buf = in.rdbuf();
    bool any = false;
    for (;;) {
        const int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            break;
        }
        any = true;
        if (c == '\n')
            break;
        if (line.size() < msg::maxLineBytes)
            line.push_back(static_cast<char>(c));
        else
            tooLong = true;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return any;
}

bool isBlankLine(std::string_view line) {
    return line.find_first_not_of(" \t\r\f\v") == std::string_view::npos;
}

// Batch mode over the records of `path` ("-": standard input): one line
// "id<TAB>components<TAB>genus<TAB>Alexander polynomial<TAB>Seifert matrix" per
// complete record on standard output, "line N: ..." on standard error.
int runBatch(const std::string& path) {
    std::ifstream file;
    if (path != "-") {
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            std::cerr << msg::cannotOpenBatch << path << "\": " << std::strerror(EISDIR) << '.'
                      << std::endl;
            return msg::statusBatchRun;
        }
        file.open(path, std::ios::binary);
        if (!file) {
            std::cerr << msg::cannotOpenBatch << path << "\": " << std::strerror(errno) << '.'
                      << std::endl;
            return msg::statusBatchRun;
        }
    }
    std::istream& in = path == "-" ? std::cin : file;
    std::string line;
    bool tooLong = false;
    bool failed = false;
    long lineNumber = 0;
    std::vector<std::string> warnings;
    errno = 0;
    while (readRecordLine(in, line, tooLong)) {
        ++lineNumber;
        if (tooLong) {
            std::cerr << "line " << lineNumber << ": " << msg::lineTooLong << std::endl;
            failed = true;
            continue;
        }
        if (isBlankLine(line) || line[0] == '#')
            continue;
        const std::size_t tab = line.find('\t');
        const std::string id =
            tab == std::string::npos ? std::to_string(lineNumber) : line.substr(0, tab);
        const std::string_view code = tab == std::string::npos
                                          ? std::string_view(line)
                                          : std::string_view(line).substr(tab + 1);
        genuscalc::Summary summary;
        std::string failure;
        warnings.clear();
        const bool complete = genuscalc::runRecord(code, summary, failure, warnings);
        for (const std::string& w : warnings)
            std::cerr << "line " << lineNumber << ": " << w << '\n';
        if (complete) {
            std::cout << id << '\t' << summary.components << '\t' << summary.genus << '\t'
                      << summary.alexander << '\t' << summary.matrix << '\n';
        } else {
            std::cerr << "line " << lineNumber << ": " << failure << '\n';
            failed = true;
        }
        if (!std::cout)
            return msg::statusBatchRun;
    }
    if (in.bad()) {
        std::cerr << msg::cannotReadBatch << path
                  << "\": " << std::strerror(errno != 0 ? errno : EIO) << '.' << std::endl;
        return msg::statusBatchRun;
    }
    return failed ? msg::statusBatchRecord : msg::statusOk;
}

// Standard output, flushed and closed; false when a write failed.
bool closeStandardOutput() {
    std::cout.flush();
    return std::cout && ::close(STDOUT_FILENO) == 0;
}

} // namespace

int main(int argc, char** argv) {
    holdStandardDescriptors();
    // Every report line ends with std::endl, which flushes it; in between, the
    // stream collects the pieces of a line instead of writing each one at once.
    std::ios::sync_with_stdio(false);
    std::cerr.unsetf(std::ios::unitbuf);
    // The options come before the file arguments; "--" ends them.
    int first = 1;
    if (first < argc) {
        const std::string_view a = argv[first];
        if (a == "--help") {
            std::cout << msg::helpText;
            return closeStandardOutput() ? msg::statusOk : msg::statusInput;
        }
        if (a == "--version") {
            std::cout << "genuscalc (knottools) " << KNOTTOOLS_VERSION << '\n';
            return closeStandardOutput() ? msg::statusOk : msg::statusInput;
        }
        if (a == "--batch") {
            if (argc != 3) {
                std::cerr << msg::batchUsage << std::endl;
                return msg::statusBatchRun;
            }
            int status = runBatch(argv[2]);
            if (!closeStandardOutput()) {
                std::cerr << msg::cannotWriteOutput << std::endl;
                status = msg::statusBatchRun;
            }
            std::cerr.flush();
            return status;
        }
        if (a == "--") {
            ++first;
        } else if (a.size() > 2 && a.substr(0, 2) == "--") {
            std::cerr << msg::unknownOption << a << std::endl << msg::usage << std::endl;
            return msg::statusInput;
        }
    }
    argc -= first - 1;
    argv += first - 1;
    int status = msg::statusOk;
    if (argc >= 3 && std::string_view(argv[1]) != "-" && isSameFile(argv[1], argv[2])) {
        // Emptying the matrix file first would destroy the input before it is read.
        std::cerr << msg::sameFilePrefix << argv[2] << msg::sameFileMiddle << argv[1] << "\"."
                  << std::endl
                  << msg::goodbye << std::endl;
        status = msg::statusInput;
    } else {
        // Step 1: the matrix file is created (or emptied) before anything is read.
        // One that cannot be opened is silently left out.
        const int matrixFd =
            argc >= 3 ? ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666) : -1;
        std::ostringstream matrix;
        std::optional<std::string> input;
        if (argc >= 2)
            input = argv[1];
        status = genuscalc::runGenuscalc(input, matrixFd >= 0 ? &matrix : nullptr, std::cerr);
        if (matrixFd >= 0) {
            if (const int error = writeAndClose(matrixFd, matrix.str()); error != 0) {
                std::cerr << msg::cannotWritePrefix << argv[2] << "\": " << std::strerror(error)
                          << '.' << std::endl;
                if (status == msg::statusOk)
                    status = msg::statusInput;
            }
        }
    }
    // Nothing is left to report a failed standard error on; the status says it.
    std::cerr.flush();
    if ((!std::cerr || ::close(STDERR_FILENO) != 0) && status == msg::statusOk)
        status = msg::statusInput;
    return status;
}
