// pdjones: reads PD codes on standard input and prints their Jones polynomials.
#include <iostream>

#include "laurent.h"
#include "pdjones.h"

int main()
{
    std::ios::sync_with_stdio(false);
    initpascal(5200);
    return pdjonesrun(std::cin, std::cout);
}
