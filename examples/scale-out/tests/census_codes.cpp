// Prints the census as a batch table for the scale-out test: `name<TAB>pd` per knot.
#include "testsupport/census.h"

#include <exception>
#include <iostream>

int main() {
    try {
        for (const testsupport::CensusRow& row : testsupport::census())
            std::cout << row.name << '\t' << row.pd << '\n';
    } catch (const std::exception& e) {
        std::cerr << "census_codes: " << e.what() << '\n';
        return 2;
    }
    return std::cout.flush() ? 0 : 2;
}
