// A program of another project on the installed Jones library: the Jones polynomial
// of the PD code in its argument, in the plain form pdjones prints.
#include "jones/bracket.h"
#include "jones/laurent.h"
#include "jones/pd.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    try {
        std::cout << plainpoly(pjonespoly(parsePD(argv[1]))) << '\n';
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
