// cabling [cable-count]: reads signed Gauss codes of knots on standard input and prints
// the Jones polynomials of their zero-framed cables (2 strands unless told otherwise).
#include <iostream>

#include "cabling.h"
#include "gauss.h"
#include "laurent.h"

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    initpascal(5200);
    initcrossings(5000);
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
