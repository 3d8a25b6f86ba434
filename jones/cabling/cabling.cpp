// The reading loop of cabling: parse, cable, sum, print, line by line.
#include "cabling.h"

#include <iostream>
#include <string>

#include "cable.h"
#include "errors.h"

std::optional<int> parsecablecount(std::string_view arg)
{
    if (arg.empty())
        return std::nullopt;
    long long v = 0;
    for (char ch : arg) {
        if (ch < '0' || ch > '9')
            return std::nullopt;
        v = v * 10 + (ch - '0');
        if (v > INT32_MAX)
            return std::nullopt;
    }
    if (v < 1)
        return std::nullopt;
    return static_cast<int>(v);
}

int cablingrun(std::istream& in, std::ostream& out, int n)
{
    std::string line;
    while (std::getline(in, line)) {
        try {
            printpoly(out, multijonespoly(parsecode(line), n));
        } catch (const JonesError& e) {
            out << "error: " << e.what();
        }
        out << '\n';
    }
    return cablingeof;
}
