// knotconv: converts knot and link codes between the formats of the tables, of Regina
// and of this suite's programs.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "jones/lines.h"
#include "knotconv/convert.h"
#include "knottools_version.h"

namespace {

constexpr const char* usageText =
    "usage: knotconv --to FORMAT [--from FORMAT] [--batch] [FILE ...]\n"
    "       knotconv --help | --version\n";

constexpr const char* helpText =
    "usage: knotconv --to FORMAT [--from FORMAT] [--batch] [FILE ...]\n"
    "       knotconv --help | --version\n"
    "\n"
    "Converts knot and link codes, one per line, from the FILEs (\"-\" or none: standard\n"
    "input) into FORMAT, one converted code per line.  Lines may be records \"id<TAB>code\";\n"
    "blank lines and lines starting with '#' are skipped.  Without --from the format of\n"
    "each line is recognised; a line of numbers that reads in two formats is refused.\n"
    "\n"
    "Formats (trefoil):\n"
    "  pd               PD[X[1,5,2,4], X[3,1,4,6], X[5,3,6,2]]    (pdjones)\n"
    "  pdlist           [[1, 5, 2, 4], [3, 1, 4, 6], [5, 3, 6, 2]] (Regina's pdData)\n"
    "  dt               4 6 2                      knots; DT code as the tables write it\n"
    "  dtalpha          bca                        knots, up to 26 crossings\n"
    "  redukt           3 0 4 6 2                  knots; redukt's input line\n"
    "  gauss            O1+U2+O3+U1+O2+U3+         (cabling); links: O1-U2-/U1-O2-/\n"
    "  classical        1 -2 3 -1 2 -3             knots; over +k, under -k, no signs\n"
    "  classical-signs  1 -2 3 -1 2 -3; + + +      links: components joined by \" / \"\n"
    "  oriented         +<1 ->2 +<3 ->1 +<2 ->3    knots; Regina's orientedGauss\n"
    "  braid            1 1 1, {1,1,1}, 1,1,1      closure of a braid word (genuscalc);\n"
    "                                              a diagram through poly's braid form\n"
    "  poly             poly's crossing lines, a block per code (written only)\n"
    "\n"
    "Codes without crossing signs (dt, dtalpha, redukt, classical) are realised in the\n"
    "plane; each prime factor as its own code would be, so a connected sum may come out\n"
    "with a factor mirrored against another realisation.  A code no planar diagram has is\n"
    "refused.\n"
    "\n"
    "  --to FORMAT      the format to write\n"
    "  --from FORMAT    the format of every line (default: recognised per line)\n"
    "  --batch          write \"id<TAB>code\" (the id: the record's, else the line number)\n"
    "  --help           this text;  --version: the version\n"
    "\n"
    "A line that cannot be converted gets \"knotconv: [FILE: ]line N: <message>\" on\n"
    "standard error and no output.  Status 0: every code converted; 1: at least one\n"
    "failed; 2: bad arguments, a FILE unreadable or standard output not written.\n";

// Returning the exit status lets main report a bad argument and leave in one statement. The
// message goes to standard error, so standard output stays free of anything but codes.
int usage(const std::string& message) {
    std::cerr << "knotconv: " << message << '\n' << usageText;
    return knotconv::convertTrouble;
}

} // namespace

int main(int argc, char** argv) {
    knotconv::Request request;
    bool haveTo = false;
    std::vector<std::string> files;
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Arguments are handled from left to right, so --help or --version takes effect when it is
        // reached, and an error in an earlier argument wins. The flush makes a failed write show
        // in the exit status.
        if (a == "--help") {
            std::cout << helpText;
            return std::cout.flush() ? 0 : knotconv::convertTrouble;
        }
        if (a == "--version") {
            // The version is joined to its neighbours as adjacent literals, so KNOTTOOLS_VERSION
            // has to be a string literal.
            std::cout << "knotconv (knottools) " KNOTTOOLS_VERSION "\n";
            return std::cout.flush() ? 0 : knotconv::convertTrouble;
        }
        if (a == "--to" || a == "--from") {
            if (i + 1 == args.size())
                return usage(a + " needs a format");
            // The increment consumes the format name, which would otherwise be taken for a file in
            // the next round; the test above guarantees that it exists. When an option is repeated
            // the last one counts.
            const auto f = knotconv::formatByName(args[++i]);
            if (!f)
                return usage("unknown format \"" + args[i] + "\"");
            if (a == "--to") {
                request.to = *f;
                // Request::to starts out as PD, so its value cannot tell whether --to was given;
                // this flag can.
                haveTo = true;
            } else if (*f == knotconv::Format::Poly) {
                return usage("the poly format is written, not read");
            } else {
                request.from = f;
            }
        } else if (a == "--batch") {
            request.batch = true;
        } else if (a.size() > 1 && a[0] == '-') {
            // The size test in this branch lets a lone "-" through to the file list, where it
            // stands for standard input. A file whose name starts with '-' needs a path such as
            // "./-x".
            return usage("unknown option " + a);
        } else {
            files.push_back(a);
        }
    }
    if (!haveTo)
        return usage("--to FORMAT is needed");
    if (files.empty())
        files.emplace_back("-");
    // One output buffer serves all the files, so codes come out in the order of the arguments and
    // a write error stays visible across files.
    FdOutBuf outbuf(1);
    std::ostream out(&outbuf);
    int status = knotconv::convertAllOk;
    for (const std::string& file : files) {
        const bool fromStdin = file == "-";
        const int fd = fromStdin ? 0 : ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            std::cerr << "knotconv: cannot open " << file << ": " << std::strerror(errno) << '\n';
            status = knotconv::convertTrouble;
            // A file that cannot be opened raises the status but does not stop the run; the
            // remaining files are still converted.
            continue;
        }
        FdInBuf inbuf(fd);
        std::istream in(&inbuf);
        // Starting from convertTrouble means that a ReadError, which skips the assignment below,
        // leaves the right status. It can arrive here because convertStream reads its lines
        // outside its own try block.
        int got = knotconv::convertTrouble;
        try {
            got = knotconv::convertStream(in, out, std::cerr, request, fromStdin ? "" : file);
        } catch (const ReadError& e) {
            std::cerr << "knotconv: cannot read " << (fromStdin ? "standard input" : file) << ": "
                      << e.what() << '\n';
        }
        if (!fromStdin)
            ::close(fd);
        // The statuses grow with severity, 0, 1, 2, so the maximum keeps the worst one: a file
        // with a failed record followed by a faultless file still gives 1.
        status = std::max(status, got);
        if (!out)
            break;
    }
    // The close is tested first so that it runs even when the stream has already failed. Text
    // still held in the buffer may fail to be written at this point, and that outranks whatever
    // status the files produced.
    if (!outbuf.close() || !out) {
        std::cerr << "knotconv: cannot write standard output: " << std::strerror(outbuf.error())
                  << '\n';
        return knotconv::convertTrouble;
    }
    return status;
}
