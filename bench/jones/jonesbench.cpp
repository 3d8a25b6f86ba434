// Times the Jones library's core calls alone, the way peer.py times Regina's:
//   jonesbench FILE [CABLES]
// With CABLES omitted every line is a PD code and gets pjonespoly; with CABLES = n every
// line is a signed Gauss code and gets multijonespoly(code, n).  Prints each result in
// the plain form, a tab and the seconds spent so far in those calls; then repeats the
// whole file until half a second has passed and prints "pass-seconds S", the mean
// time of one pass over the file.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "jones/bracket.h"
#include "jones/cable.h"
#include "jones/errors.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string evaluate(const std::string& line, int cables) {
    try {
        if (cables == 0)
            return plainpoly(pjonespoly(parsePD(std::string_view(line).substr(locatePD(line)))));
        return plainpoly(multijonespoly(parsecode(line), cables));
    } catch (const JonesError& e) {
        return std::string("error: ") + e.what();
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: jonesbench FILE [CABLES]\n";
        return 2;
    }
    initpascal(5200);
    initcrossings(5000);
    const int cables = argc > 2 ? std::atoi(argv[2]) : 0;
    std::ifstream in(argv[1]);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    double spent = 0;
    for (const std::string& line : lines) {
        const auto t0 = Clock::now();
        const std::string text = evaluate(line, cables);
        spent += std::chrono::duration<double>(Clock::now() - t0).count();
        std::cout << text << '\t' << spent << std::endl;
    }
    int passes = 1;
    while (spent < 0.5 && !lines.empty()) {
        const auto t0 = Clock::now();
        for (const std::string& line : lines)
            evaluate(line, cables);
        spent += std::chrono::duration<double>(Clock::now() - t0).count();
        ++passes;
    }
    std::cout << "pass-seconds " << spent / passes << '\n';
    return 0;
}
