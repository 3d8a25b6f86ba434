// cabling [cable-count]: reads signed Gauss codes of knots on standard input and prints
// the Jones polynomials of their zero-framed cables (2 strands unless told otherwise).
#include <cstring>
#include <iostream>
#include <new>

#include "jones/cabling/cabling.h"
#include "jones/gauss.h"
#include "jones/laurent.h"
#include "jones/lines.h"

namespace {

int run(int argc, char** argv, std::istream& in, std::ostream& out)
{
    const char* step = "initpascal";
    try {
        initpascal(5200);
        step = "initcrossings";
        initcrossings(5000);
    } catch (const std::bad_alloc&) {
        out << "error: " << step << ": " << cablingoutofmemory << '\n';
        return cablingnomemory;
    }
    int n = defaultcablecount;
    if (argc > 1) {
        const auto count = parsecablecount(argv[1]);
        if (!count) {
            out << cablingusagetext << '\n';
            return cablingusage;
        }
        n = *count;
    }
    try {
        return cablingrun(in, out, n);
    } catch (const ReadError& e) {
        std::cerr << "cabling: cannot read standard input: " << e.what() << '\n';
        return cablingioerror;
    }
}

} // namespace

int main(int argc, char** argv)
{
    FdInBuf inbuf(0);
    FdOutBuf outbuf(1);
    std::istream in(&inbuf);
    std::ostream out(&outbuf);
    int status = run(argc, argv, in, out);
    // Every line written so far is delivered, or the run fails.
    if (!outbuf.close()) {
        std::cerr << "cabling: cannot write standard output: " << std::strerror(outbuf.error()) << '\n';
        status = cablingioerror;
    }
    return status;
}
