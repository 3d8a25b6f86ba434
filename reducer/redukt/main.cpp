// redukt input-file result-file: reads a DT code, writes the reduced code (or
// "unknot", or the two factors of a connected sum) into the result file.
#include "messages.h"
#include "reducer.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cout << redukt::usageText << '\n';
        return redukt::statusUsage;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cout << redukt::cannotOpenInput << argv[1] << '\n';
        return redukt::statusFile;
    }
    // The result file is created (or emptied) before the input is read, and
    // written in one piece at the end, so a failed run leaves it empty.
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    if (!out) {
        std::cout << redukt::cannotCreateResult << argv[2] << '\n';
        return redukt::statusFile;
    }
    std::ostringstream text;
    text << in.rdbuf();

    std::vector<std::int32_t> list;
    if (std::string err = reducer::readCodeText(text.str(), list); !err.empty()) {
        std::cout << redukt::badInput << err << '\n';
        return redukt::statusInput;
    }
    const reducer::Outcome o = reducer::runReducer(list);
    switch (o.kind) {
    case reducer::OutcomeKind::InputError:
        std::cout << redukt::badInput << o.message << '\n';
        return redukt::statusInput;
    case reducer::OutcomeKind::NoPlanarRealisation:
        std::cout << redukt::notPlanar << o.message << '\n';
        return redukt::statusNotPlanar;
    case reducer::OutcomeKind::ConsistencyFailure:
        std::cout << o.report;
        return redukt::statusOk;
    default:
        break;
    }
    out << o.resultText;
    out.close();
    if (!out) {
        std::cout << redukt::cannotWriteResult << argv[2] << '\n';
        return redukt::statusFile;
    }
    return redukt::statusOk;
}
