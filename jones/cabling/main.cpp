// cabling [cable-count]: reads signed Gauss codes of knots on standard input and prints
// the Jones polynomials of their zero-framed cables (2 strands unless told otherwise).
#include <iostream>
#include <new>

#include "cabling.h"
#include "gauss.h"
#include "laurent.h"

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    const char* step = "initpascal";
    try {
        initpascal(5200);
        step = "initcrossings";
        initcrossings(5000);
    } catch (const std::bad_alloc&) {
        std::cout << "error: " << step << ": " << cablingoutofmemory << '\n';
        return cablingnomemory;
    }
    int n = defaultcablecount;
    if (argc > 1) {
        const auto count = parsecablecount(argv[1]);
        if (!count) {
            std::cout << cablingusagetext << '\n';
            return cablingusage;
        }
        n = *count;
    }
    return cablingrun(std::cin, std::cout, n);
}
