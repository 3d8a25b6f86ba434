// pdjones: reads PD codes on standard input and prints their Jones polynomials.
#include <cstring>
#include <iostream>
#include <new>

#include "jones/laurent.h"
#include "jones/lines.h"
#include "jones/pdjones/pdjones.h"

namespace {

int run(std::istream& in, std::ostream& out)
{
    try {
        initpascal(5200);
    } catch (const std::bad_alloc&) {
        out << "error: initpascal: " << pdjonesoutofmemory << '\n';
        return pdjonesnomemory;
    }
    try {
        return pdjonesrun(in, out);
    } catch (const ReadError& e) {
        std::cerr << "pdjones: cannot read standard input: " << e.what() << '\n';
        return pdjonesioerror;
    }
}

} // namespace

int main()
{
    FdInBuf inbuf(0);
    FdOutBuf outbuf(1);
    std::istream in(&inbuf);
    std::ostream out(&outbuf);
    int status = run(in, out);
    // Every line written so far is delivered, or the run fails.
    if (!outbuf.close()) {
        std::cerr << "pdjones: cannot write standard output: " << std::strerror(outbuf.error()) << '\n';
        status = pdjonesioerror;
    }
    return status;
}
