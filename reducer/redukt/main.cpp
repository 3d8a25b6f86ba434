// redukt [options] input-file result-file: reads a DT code, writes the reduced
// code (or "unknot", or the two factors of a connected sum) into the result
// file.  redukt [options] --batch FILE: many codes, one per line, each reduced
// by its own run of the reducer (all state set up afresh), the results on
// standard output as "id<TAB>result".
//
// The result file is written through its descriptor, so that a failed write or
// close is reported with its reason; standard output is flushed and closed at
// the end and a failure there is reported on standard error.
#include "reducer/dtinput.h"
#include "reducer/reducer.h"
#include "reducer/redukt/messages.h"
#include "reducer/redukt/progress.h"

#include "knottools_version.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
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
    return ::stat(a, &sa) == 0 && ::stat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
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

// Flushes and closes standard output (std::cout writes through stdio's stdout);
// a failure is named on standard error and turns a status of 0 into statusFile.
// In batch mode a failure there is statusBatchRun, whatever the records did.
int finish(int status, bool batch = false) {
    std::cout.flush();
    int error = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0)
        error = errno != 0 ? errno : EIO;
    else if (::close(STDOUT_FILENO) != 0)
        error = errno;
    if (error == 0)
        return status;
    std::fprintf(stderr, "%s%s\n", redukt::cannotWriteOutput, std::strerror(error));
    if (batch)
        return redukt::statusBatchRun;
    return status == redukt::statusOk ? redukt::statusFile : status;
}

// The reducer's options for one run: the class search reports to `meter`.
reducer::Options runOptions(redukt::ProgressMeter& meter) {
    reducer::Options options;
    if (meter.enabled())
        options.searchProgress = [&meter](const reducer::SearchProgress& p) {
            meter.tick([&p] { return redukt::describeSearch(p); });
        };
    return options;
}

int run(const char* inputPath, const char* resultPath, redukt::ProgressMeter& meter) {
    const bool fromStdin = std::string_view(inputPath) == "-";
    if (!fromStdin && isSameFile(inputPath, resultPath)) {
        // Emptying the result file first would destroy the input before it is read.
        std::cout << redukt::sameFilePrefix << resultPath << redukt::sameFileMiddle << inputPath
                  << '\n';
        return redukt::statusUsage;
    }
    std::ifstream file;
    if (!fromStdin) {
        file.open(inputPath, std::ios::binary);
        if (!file) {
            std::cout << redukt::cannotOpenInput << inputPath << '\n';
            return redukt::statusFile;
        }
        if (isDirectory(inputPath)) {
            std::cout << redukt::cannotOpenInput << inputPath << ": " << std::strerror(EISDIR)
                      << '\n';
            return redukt::statusFile;
        }
    }
    std::istream& in = fromStdin ? std::cin : file;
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
        std::cout << redukt::cannotReadInput << inputPath << ": " << std::strerror(readError)
                  << '\n';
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
        meter.start(inputPath);
        const reducer::Outcome o = reducer::runReducer(list, runOptions(meter));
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
        std::cout << redukt::cannotWriteResult << resultPath << ": " << std::strerror(error)
                  << '\n';
        if (status == redukt::statusOk)
            status = redukt::statusFile;
    }
    return status;
}

// Reads one line of `in` into `line` without its line end (and a carriage
// return before it).  Holds at most maxRecordBytes and drops the rest of a
// longer line, setting `tooLong`.  False at the end of the input.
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
        if (line.size() < redukt::maxRecordBytes)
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

// The words of `code` after the crossing count, the identifier and the
// entries, or an empty view.
std::string_view wordsAfterCode(std::string_view code, std::size_t codeWords) {
    std::size_t pos = 0;
    for (std::size_t k = 0; k <= codeWords; ++k) {
        pos = code.find_first_not_of(" \t\r\f\v", pos);
        if (pos == std::string_view::npos || k == codeWords)
            break;
        pos = code.find_first_of(" \t\r\f\v", pos);
    }
    if (pos == std::string_view::npos)
        return {};
    return code.substr(pos);
}

// One record of a batch: reduces its code and prints "id<TAB>result", or
// writes "line N: <defect>" on standard error.  True when it succeeded.
bool runRecord(std::string_view line, long lineNumber, redukt::ProgressMeter& meter) {
    const std::size_t tab = line.find('\t');
    const std::string id = tab == std::string_view::npos ? std::to_string(lineNumber)
                                                         : std::string(line.substr(0, tab));
    const std::string_view code = tab == std::string_view::npos ? line : line.substr(tab + 1);
    auto fail = [lineNumber](std::string_view prefix, std::string_view message) {
        std::cerr << "line " << lineNumber << ": " << prefix << message << '\n';
        return false;
    };
    std::vector<std::int32_t> list;
    if (const std::string defect = reducer::readCodeText(code, list); !defect.empty())
        return fail(redukt::recordBadInput, defect);
    if (const std::string_view rest = wordsAfterCode(code, list.size()); !rest.empty())
        return fail(redukt::recordBadInput,
                    std::string(redukt::trailingWords) + "\"" + std::string(rest) + "\"");
    meter.start("record " + id);
    const reducer::Outcome o = reducer::runReducer(list, runOptions(meter));
    switch (o.kind) {
    case reducer::OutcomeKind::Reduced:
    case reducer::OutcomeKind::Unknot:
    case reducer::OutcomeKind::ConnectedSum: {
        std::string_view result = o.resultText;
        if (!result.empty() && result.back() == '\n')
            result.remove_suffix(1);
        std::cout << id << '\t' << result << '\n';
        return true;
    }
    case reducer::OutcomeKind::InputError:
        return fail(redukt::recordBadInput, o.message);
    case reducer::OutcomeKind::NoPlanarRealisation:
        return fail(redukt::recordNotPlanar, o.message);
    case reducer::OutcomeKind::ConsistencyFailure:
        return fail("", std::string_view(o.report).substr(0, o.report.find('\n')));
    case reducer::OutcomeKind::Aborted:
        break;
    }
    return fail("", "the run was stopped");
}

// Batch mode over the records of `path` ("-": standard input).
int runBatch(const std::string& path, redukt::ProgressMeter& meter) {
    std::ifstream file;
    if (path != "-") {
        if (isDirectory(path.c_str())) {
            std::cerr << redukt::cannotOpenBatch << path << ": " << std::strerror(EISDIR) << '\n';
            return redukt::statusBatchRun;
        }
        file.open(path, std::ios::binary);
        if (!file) {
            std::cerr << redukt::cannotOpenBatch << path << ": " << std::strerror(errno) << '\n';
            return redukt::statusBatchRun;
        }
    }
    std::istream& in = path == "-" ? std::cin : file;
    std::string line;
    bool tooLong = false;
    bool failed = false;
    long lineNumber = 0;
    errno = 0;
    while (readRecordLine(in, line, tooLong)) {
        ++lineNumber;
        if (tooLong) {
            std::cerr << "line " << lineNumber << ": " << redukt::recordTooLong << '\n';
            failed = true;
            continue;
        }
        if (isBlankLine(line) || line[0] == '#')
            continue;
        if (!runRecord(line, lineNumber, meter))
            failed = true;
        if (!std::cout)
            return redukt::statusBatchRun;
    }
    if (in.bad()) {
        std::cerr << redukt::cannotReadBatch << path << ": "
                  << std::strerror(errno != 0 ? errno : EIO) << '\n';
        return redukt::statusBatchRun;
    }
    return failed ? redukt::statusBatchRecord : redukt::statusBatchOk;
}

// The options before the file arguments; `--` ends them.
struct Arguments {
    bool help = false;
    bool version = false;
    std::optional<std::string> batch;
    redukt::ProgressMode progress = redukt::ProgressMode::Auto;
    std::vector<const char*> files;
    // Empty, or the message of a bad option.
    std::string error;
};

Arguments parseArguments(int argc, char** argv) {
    Arguments args;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a.size() < 2 || a.substr(0, 2) != "--")
            break;
        if (a == "--") {
            ++i;
            break;
        }
        if (a == "--help") {
            args.help = true;
        } else if (a == "--version") {
            args.version = true;
        } else if (a == "--progress") {
            args.progress = redukt::ProgressMode::On;
        } else if (a == "--no-progress") {
            args.progress = redukt::ProgressMode::Off;
        } else if (a == "--batch") {
            if (i + 1 >= argc) {
                args.batch = "";
                args.error = redukt::batchNeedsFile;
                return args;
            }
            args.batch = argv[++i];
        } else {
            args.error = std::string(redukt::unknownOption) + std::string(a);
            return args;
        }
    }
    for (; i < argc; ++i)
        args.files.push_back(argv[i]);
    return args;
}

} // namespace

int main(int argc, char** argv) {
    holdStandardDescriptors();
    const Arguments args = parseArguments(argc, argv);
    if (args.help && args.error.empty()) {
        std::cout << redukt::helpText;
        return finish(redukt::statusOk);
    }
    if (args.version && args.error.empty()) {
        std::cout << "redukt (knottools) " << KNOTTOOLS_VERSION << '\n';
        return finish(redukt::statusOk);
    }
    const bool progress = redukt::progressWanted(args.progress, ::isatty(STDERR_FILENO) == 1);
    redukt::ProgressMeter meter(progress ? &std::cerr : nullptr);
    if (args.batch) {
        if (!args.error.empty() || !args.files.empty()) {
            std::cerr << (args.error.empty() ? redukt::batchOperands : args.error) << '\n'
                      << redukt::batchUsage << '\n';
            return redukt::statusBatchRun;
        }
        return finish(runBatch(*args.batch, meter), true);
    }
    if (!args.error.empty()) {
        std::cout << args.error << '\n';
        std::cout << redukt::usageText << '\n';
        return finish(redukt::statusUsage);
    }
    if (args.files.size() != 2) {
        std::cout << redukt::usageText << '\n';
        return finish(redukt::statusUsage);
    }
    return finish(run(args.files[0], args.files[1], meter));
}
