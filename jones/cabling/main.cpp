// cabling [cable-count]: reads signed Gauss codes of knots on standard input and prints
// the Jones polynomials of their zero-framed cables (2 strands unless told otherwise).
// cabling --batch FILE [cable-count] answers the records of FILE ("-": standard input)
// as "id<TAB>result".  --variable t prints the polynomials in t = A^-4 (jones/tform.h)
// instead of A.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <new>
#include <string_view>
#include <unistd.h>

#include "jones/cabling/cabling.h"
#include "jones/gauss.h"
#include "jones/laurent.h"
#include "jones/lines.h"
#include "jones/tform.h"
#include "knottools_version.h"

namespace {

// Adjacent literals join into one string, so every line needs its own \n. The statuses and the
// default count are spelled out as text here: a change to cablingeof, cablingusage,
// cablingnomemory, cablingioerror or defaultcablecount must be repeated by hand.
constexpr const char* helptext =
    "usage: cabling [--batch FILE] [--variable A|t] [--progress | --no-progress]\n"
    "               [cable-count]\n"
    "       cabling --help | --version\n"
    "\n"
    "Reads signed Gauss codes of knots from standard input, one per line (O/U, the\n"
    "crossing number, the sign: O1+U2+O3+U1+O2+U3+), and prints for each the Jones\n"
    "polynomial, in A (t = A^-4), of its zero-framed n-strand cable, one line per code;\n"
    "an empty line is the unknot.  cable-count: a whole number, at least 1; default 2.\n"
    "An error line \"error: <function>: <what is wrong>\" stands in for a code that cannot\n"
    "be cabled.  The end of the input ends the run with status 1.\n"
    "\n"
    "  --batch FILE    read records from FILE (\"-\": standard input): lines \"id<TAB>code\"\n"
    "                  or a bare code (its id is its line number); blank lines and lines\n"
    "                  starting with '#' are skipped (\"id<TAB>\" is the unknot).  Prints\n"
    "                  \"id<TAB>polynomial\" per record in input order; a failed record\n"
    "                  gets \"line N: <message>\" on standard error and no output line.\n"
    "                  Status 0: every record answered; 1: at least one failed; 2: bad\n"
    "                  arguments, FILE unreadable or standard output not written.\n"
    "  --variable t    print the polynomials in t = A^-4, ascending powers, as the knot\n"
    "                  tables write them (t^(1/2) for the half-integer powers of a cable\n"
    "                  of an even number of strands); --variable A: in A (the default)\n"
    "  --progress      progress on standard error every 5 s of a long batch (default:\n"
    "                  only when standard error is a terminal); --no-progress: never\n"
    "  --help          this text;  --version: the version\n"
    "\n"
    "Status 2: a bad cable count; 3: the start-up tables did not fit in memory; 4:\n"
    "standard input could not be read or standard output written.\n";

// The pointers borrow from argv and own nothing, which holds because argv lasts as long as main.
struct Options {
    const char* batch = nullptr; // the batch file, or null for the normal run
    // Three values, so that progresswanted can tell an explicit choice from none; if both options
    // are given, the later one wins.
    int progress = -1;           // 1 --progress, 0 --no-progress, -1 not given
    const char* count = nullptr; // the cable-count argument, if any
    JonesVariable variable = JonesVariable::A;
};

// The line-by-line run. A ReadError passes through cablingrun and becomes status 4 here; answers
// written before it stay in out, and main still delivers them when it closes the buffer.
int runlines(const Options& opt, std::ostream& out, int n) {
    FdInBuf inbuf(0);
    std::istream in(&inbuf);
    try {
        return cablingrun(in, out, n, maxlinebytes, opt.variable);
    } catch (const ReadError& e) {
        std::cerr << "cabling: cannot read standard input: " << e.what() << '\n';
        return cablingioerror;
    }
}

int runrecords(const Options& opt, std::ostream& out, int n) {
    const bool fromstdin = std::string_view(opt.batch) == "-";
    // "-" selects descriptor 0, which this function did not open and so does not close at the end.
    const int fd = fromstdin ? 0 : ::open(opt.batch, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::cerr << "cabling: cannot open " << opt.batch << ": " << std::strerror(errno) << '\n';
        return batchtrouble;
    }
    FdInBuf inbuf(fd);
    std::istream in(&inbuf);
    Progress progress("cabling", progresswanted(opt.progress));
    // This value stands unless runbatch returns: after a ReadError the function falls through to
    // the close and reports batchtrouble.
    int status = batchtrouble;
    try {
        // The lambda holds opt by reference, which is sound because opt outlives this call.
        // cablinganswer turns a JonesError or exhausted memory into a failed answer, so such a
        // record does not end the batch.
        status = runbatch(
            in, out, std::cerr,
            [n, &opt](std::string_view text) { return cablinganswer(text, n, opt.variable); },
            progress);
    } catch (const ReadError& e) {
        std::cerr << "cabling: cannot read " << (fromstdin ? "standard input" : opt.batch) << ": "
                  << e.what() << '\n';
    }
    if (!fromstdin)
        ::close(fd);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    Options opt;
    bool usage = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Acts as soon as it is met, before the tables are built and whatever arguments surround
        // it. The flush makes a failed write show up as status 4.
        if (a == "--help") {
            std::cout << helptext;
            return std::cout.flush() ? 0 : cablingioerror;
        }
        if (a == "--version") {
            std::cout << "cabling (knottools) " KNOTTOOLS_VERSION "\n";
            return std::cout.flush() ? 0 : cablingioerror;
        }
        // A final --batch with no FILE does not match here. It falls through to become the cable
        // count, which parsecablecount refuses, or, if a count is already set, to set usage.
        if (a == "--batch" && i + 1 < argc) {
            opt.batch = argv[++i];
        } else if (a == "--progress" || a == "--no-progress") {
            opt.progress = a == "--progress" ? 1 : 0;
        } else if (a == "--variable") {
            // The index advances only when a value follows; a missing value gives nullopt and ends
            // in the usage line like an unknown one.
            const auto v = i + 1 < argc ? parsejonesvariable(argv[++i]) : std::nullopt;
            if (v)
                opt.variable = *v;
            else
                usage = true;
        } else if (opt.count == nullptr) {
            opt.count = argv[i]; // a wrong one (an unknown option too) is refused below
        } else {
            usage = true;
        }
    }
    progresstimer("cabling", progresswanted(opt.progress));
    FdOutBuf outbuf(1);
    std::ostream out(&outbuf);
    // Holds if a table allocation throws; otherwise one of the branches below replaces it.
    int status = cablingnomemory;
    const char* step = "initpascal";
    bool ready = false;
    try {
        initpascal(5200);
        step = "initcrossings";
        // Covers crossing numbers 1 to 5000 with six entries each, 30000 in all; crossings.at
        // answers a larger number with a LimitError.
        initcrossings(5000);
        ready = true;
    } catch (const std::bad_alloc&) {
        out << "error: " << step << ": " << cablingoutofmemory << '\n';
    }
    if (ready) {
        // Examined only once the tables stand, so running out of memory takes precedence over a
        // bad count. No argument gives 2, while "0" or "2x" gives nullopt.
        const auto count = opt.count != nullptr ? parsecablecount(opt.count)
                                                : std::optional<int>(defaultcablecount);
        if (!count || usage) {
            out << cablingusagetext << '\n';
            status = cablingusage;
        } else {
            status =
                opt.batch != nullptr ? runrecords(opt, out, *count) : runlines(opt, out, *count);
        }
    }
    // Every line written so far is delivered, or the run fails.
    if (!outbuf.close()) {
        std::cerr << "cabling: cannot write standard output: " << std::strerror(outbuf.error())
                  << '\n';
        // Replaces whatever the run returned: a line run that ended normally with 1 reports 4 if
        // its output could not be written.
        status = opt.batch != nullptr ? batchtrouble : cablingioerror;
    }
    return status;
}
