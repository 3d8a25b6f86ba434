// The reading loop of pdjones: locate, parse, sum, print, line by line.
#include "pdjones.h"

#include <iostream>
#include <string>

#include "bracket.h"
#include "errors.h"

int pdjonesrun(std::istream& in, std::ostream& out)
{
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t at = locatePD(line);
        if (at == std::string::npos)
            return pdjonesstopped;
        try {
            printpoly(out, pjonespoly(parsePD(std::string_view(line).substr(at))));
        } catch (const JonesError& e) {
            out << "error: " << e.what();
        }
        out << '\n';
    }
    return pdjoneseof;
}
