// redukt input-file result-file: reads a DT code, writes the reduced code (or
// "unknot", or the two factors of a connected sum) into the result file.
//
// The result file is written through its descriptor, so that a failed write or
// close is reported with its reason; standard output is flushed and closed at
// the end and a failure there is reported on standard error.
#include "reducer/dtinput.h"
#include "reducer/reducer.h"
#include "reducer/redukt/messages.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A standard descriptor closed by the caller would be handed out again by the
// next open, and messages would land in the result file.  Each closed one is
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
    return ::stat(a, &sa) == 0 && ::stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool isDirectory(const char* path) {
    struct stat s {};
    return ::stat(path, &s) == 0 && S_ISDIR(s.st_mode);
}

// Writes all of `data` to `fd` and closes it; returns 0 or the errno of the
// first failure.
int writeAndClose(int fd, std::string_view data) {
    int error = 0;
    while (!data.empty()) {
        const ssize_t put = ::write(fd, data.data(), data.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        data.remove_prefix(static_cast<std::size_t>(put));
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

// Flushes and closes standard output (std::cout writes through stdio's stdout);
// a failure is named on standard error and turns a status of 0 into statusFile.
int finish(int status) {
    std::cout.flush();
    int error = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0)
        error = errno != 0 ? errno : EIO;
    else if (::close(STDOUT_FILENO) != 0)
        error = errno;
    if (error == 0) return status;
    std::fprintf(stderr, "%s%s\n", redukt::cannotWriteOutput, std::strerror(error));
    return status == redukt::statusOk ? redukt::statusFile : status;
}

int run(const char* inputPath, const char* resultPath) {
    if (isSameFile(inputPath, resultPath)) {
        // Emptying the result file first would destroy the input before it is read.
        std::cout << redukt::sameFilePrefix << resultPath << redukt::sameFileMiddle << inputPath << '\n';
        return redukt::statusUsage;
    }
    std::ifstream in(inputPath, std::ios::binary);
    if (!in) {
        std::cout << redukt::cannotOpenInput << inputPath << '\n';
        return redukt::statusFile;
    }
    if (isDirectory(inputPath)) {
        std::cout << redukt::cannotOpenInput << inputPath << ": " << std::strerror(EISDIR) << '\n';
        return redukt::statusFile;
    }
    // The result file is created (or emptied) before the input is read, and
    // written in one piece at the end, so a failed run leaves it empty.
    const int out = ::open(resultPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0) {
        std::cout << redukt::cannotCreateResult << resultPath << '\n';
        return redukt::statusFile;
    }
    std::vector<std::int32_t> list;
    errno = 0;
    const reducer::CodeReading reading = reducer::readCodeStream(in, list);
    const int readError = errno != 0 ? errno : EIO;
    std::string resultText;
    int status = redukt::statusOk;
    switch (reading.result) {
    case reducer::ReadResult::StreamFailed:
        std::cout << redukt::cannotReadInput << inputPath << ": " << std::strerror(readError) << '\n';
        status = redukt::statusFile;
        break;
    case reducer::ReadResult::WordTooLong:
        std::cout << redukt::cannotReadInput << inputPath << ": " << reading.message << '\n';
        status = redukt::statusFile;
        break;
    case reducer::ReadResult::BadInput:
        std::cout << redukt::badInput << reading.message << '\n';
        status = redukt::statusInput;
        break;
    case reducer::ReadResult::Read: {
        const reducer::Outcome o = reducer::runReducer(list);
        switch (o.kind) {
        case reducer::OutcomeKind::InputError:
            std::cout << redukt::badInput << o.message << '\n';
            status = redukt::statusInput;
            break;
        case reducer::OutcomeKind::NoPlanarRealisation:
            std::cout << redukt::notPlanar << o.message << '\n';
            status = redukt::statusNotPlanar;
            break;
        case reducer::OutcomeKind::ConsistencyFailure:
            std::cout << o.report;
            break;
        default:
            resultText = o.resultText;
            break;
        }
        break;
    }
    }
    if (const int error = writeAndClose(out, resultText); error != 0) {
        std::cout << redukt::cannotWriteResult << resultPath << ": " << std::strerror(error) << '\n';
        if (status == redukt::statusOk) status = redukt::statusFile;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    holdStandardDescriptors();
    if (argc != 3) {
        std::cout << redukt::usageText << '\n';
        return finish(redukt::statusUsage);
    }
    return finish(run(argv[1], argv[2]));
}
