// pdjones: reads PD codes on standard input and prints their Jones polynomials.
// pdjones --batch FILE answers the records of FILE ("-": standard input) as "id<TAB>result".
// --variable t prints the polynomials in t = A^-4 (jones/tform.h) instead of A.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <new>
#include <string_view>
#include <unistd.h>

#include "jones/laurent.h"
#include "jones/lines.h"
#include "jones/pdjones/pdjones.h"
#include "jones/tform.h"
#include "knottools_version.h"

namespace {

// Goes to standard error with status 2 when an argument is not accepted, while helptext goes to
// standard output with status 0.
constexpr const char* usagetext =
    "usage: pdjones [--batch FILE] [--variable A|t] [--progress | --no-progress]\n"
    "       pdjones --help | --version\n";

constexpr const char* helptext =
    "usage: pdjones [--batch FILE] [--variable A|t] [--progress | --no-progress]\n"
    "       pdjones --help | --version\n"
    "\n"
    "Reads planar-diagram (PD) codes from standard input, one per line, and prints the\n"
    "Jones polynomial of each in the bracket variable A (t = A^-4), one line per code.\n"
    "An error line \"error: <function>: <what is wrong>\" stands in for a code that cannot\n"
    "be summed.  A line without a PD code ends the run with status 0; the end of the\n"
    "input ends it with status 1.\n"
    "\n"
    "  --batch FILE    read records from FILE (\"-\": standard input): lines \"id<TAB>code\"\n"
    "                  or a bare code (its id is its line number); blank lines and lines\n"
    "                  starting with '#' are skipped.  Prints \"id<TAB>polynomial\" per\n"
    "                  record in input order; a failed record gets \"line N: <message>\"\n"
    "                  on standard error and no output line.  Status 0: every record\n"
    "                  answered; 1: at least one failed; 2: bad arguments, FILE\n"
    "                  unreadable or standard output not written.\n"
    "  --variable t    print the polynomials in t = A^-4, ascending powers, as the knot\n"
    "                  tables write them (+t+t^3-t^4; t^(1/2) for the half-integer\n"
    "                  powers of a link of an even number of components); --variable A:\n"
    "                  in A (the default)\n"
    "  --progress      progress on standard error every 5 s of a long batch (default:\n"
    "                  only when standard error is a terminal); --no-progress: never\n"
    "  --help          this text;  --version: the version\n"
    "\n"
    "Status 3: the start-up table did not fit in memory; 4: standard input could not be\n"
    "read or standard output written.\n";

// Filled by main in one pass over the arguments; a repeated option overwrites the earlier value.
// batch points into argv and owns nothing.
struct Options {
    const char* batch = nullptr; // the batch file, or null for the normal run
    int progress = -1;           // 1 --progress, 0 --no-progress, -1 not given
    JonesVariable variable = JonesVariable::A;
};

// Normal run: the codes of standard input, one answer line each.
int runlines(const Options& opt, std::ostream& out) {
    FdInBuf inbuf(0);
    std::istream in(&inbuf);
    try {
        return pdjonesrun(in, out, maxlinebytes, opt.variable);
    } catch (const ReadError& e) {
        // A failed read gets its own status, so a caller can tell it from the end of the input (1)
        // or a line without a code (0). Answers written before the failure stay in out, and main
        // still delivers them when it closes the buffer.
        std::cerr << "pdjones: cannot read standard input: " << e.what() << '\n';
        return pdjonesioerror;
    }
}

// Batch run: opens the file or takes descriptor 0 for "-", then lets runbatch answer each record
// through pdjonesanswer, which reports a bad code or exhausted memory as a failed BatchAnswer
// instead of throwing.
int runrecords(const Options& opt, std::ostream& out) {
    const bool fromstdin = std::string_view(opt.batch) == "-";
    const int fd = fromstdin ? 0 : ::open(opt.batch, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::cerr << "pdjones: cannot open " << opt.batch << ": " << std::strerror(errno) << '\n';
        return batchtrouble;
    }
    FdInBuf inbuf(fd);
    std::istream in(&inbuf);
    Progress progress("pdjones", progresswanted(opt.progress));
    // Holds the failure status beforehand: when runbatch throws ReadError the assignment below
    // never happens, and 2 is returned.
    int status = batchtrouble;
    try {
        status = runbatch(
            in, out, std::cerr,
            [&opt](std::string_view code) { return pdjonesanswer(code, opt.variable); }, progress);
    } catch (const ReadError& e) {
        std::cerr << "pdjones: cannot read " << (fromstdin ? "standard input" : opt.batch) << ": "
                  << e.what() << '\n';
    }
    // Reached after a ReadError too, since that is caught above. Descriptor 0 was not opened here
    // and is left open.
    if (!fromstdin)
        ::close(fd);
    return status;
}

} // namespace

// Arguments are handled strictly left to right, so --help or --version acts as soon as it is met,
// but an unknown word before it ends the run with the usage text.
int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help") {
            std::cout << helptext;
            // The flush forces the text out now, so a failed write shows in the stream state and
            // becomes status 4 instead of 0.
            return std::cout.flush() ? 0 : pdjonesioerror;
        }
        if (a == "--version") {
            std::cout << "pdjones (knottools) " KNOTTOOLS_VERSION "\n";
            return std::cout.flush() ? 0 : pdjonesioerror;
        }
        if (a == "--batch" && i + 1 < argc) {
            // Takes the next word whatever it looks like: "--batch --help" names a file called
            // --help. A final --batch with nothing after it fails the i + 1 test and ends in the
            // usage branch.
            opt.batch = argv[++i];
        } else if (a == "--progress" || a == "--no-progress") {
            opt.progress = a == "--progress" ? 1 : 0;
        } else if (a == "--variable" && i + 1 < argc && parsejonesvariable(argv[i + 1])) {
            // The condition parsed the same word without moving i, so the optional is known to
            // hold a value here; an unknown variable name falls through to the usage branch.
            opt.variable = *parsejonesvariable(argv[++i]);
        } else {
            std::cerr << usagetext;
            return batchtrouble;
        }
    }
    progresstimer("pdjones", progresswanted(opt.progress));
    FdOutBuf outbuf(1);
    std::ostream out(&outbuf);
    // Stays at 3 unless a run replaces it, which happens only once the table is built.
    int status = pdjonesnomemory;
    bool ready = false;
    try {
        // Must come before either run, because pdjonesrun and pdjonesanswer both assume the table
        // exists.
        initpascal(5200);
        ready = true;
    } catch (const std::bad_alloc&) {
        out << "error: initpascal: " << pdjonesoutofmemory << '\n';
    }
    // The runs stand outside the try block, so the initpascal message can only mean that the table
    // failed.
    if (ready)
        status = opt.batch != nullptr ? runrecords(opt, out) : runlines(opt, out);
    // Every line written so far is delivered, or the run fails.
    if (!outbuf.close()) {
        std::cerr << "pdjones: cannot write standard output: " << std::strerror(outbuf.error())
                  << '\n';
        // Replaces whatever the run returned: a batch with every record answered turns from 0 into
        // 2, and a normal run that reached the end of its input from 1 into 4.
        status = opt.batch != nullptr ? batchtrouble : pdjonesioerror;
    }
    return status;
}
