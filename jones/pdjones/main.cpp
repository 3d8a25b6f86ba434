// pdjones: reads PD codes on standard input and prints their Jones polynomials.
#include <iostream>
#include <new>

#include "laurent.h"
#include "pdjones.h"

int main()
{
    std::ios::sync_with_stdio(false);
    try {
        initpascal(5200);
    } catch (const std::bad_alloc&) {
        std::cout << "error: initpascal: " << pdjonesoutofmemory << '\n';
        return pdjonesnomemory;
    }
    return pdjonesrun(std::cin, std::cout);
}
