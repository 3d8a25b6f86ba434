// genuscalc input-file [matrix-file]
//
// Reads a link diagram in alpha-numeric pretzel notation or numerical braid
// notation from the first line of input-file and reports its components, Seifert
// matrix, genus and Alexander polynomial on standard error; the Seifert matrix
// also goes to matrix-file.
//
// The report collects the matrix line in memory and this file writes it to the
// matrix file's descriptor at the end, so that every write and the close are
// checked with their reason.  A failed write there, or on standard error, ends
// the run with status 1 (the status of every failure to deliver the result).
#include "genuscalc/messages.h"
#include "genuscalc/report.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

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

} // namespace

int main(int argc, char** argv) {
    holdStandardDescriptors();
    // Every report line ends with std::endl, which flushes it; in between, the
    // stream collects the pieces of a line instead of writing each one at once.
    std::ios::sync_with_stdio(false);
    std::cerr.unsetf(std::ios::unitbuf);
    int status = msg::statusOk;
    if (argc >= 3 && isSameFile(argv[1], argv[2])) {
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
