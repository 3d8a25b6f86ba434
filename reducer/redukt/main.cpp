// redukt input-file result-file: reads a DT code, writes the reduced code (or
// "unknot", or the two factors of a connected sum) into the result file.
#include "messages.h"
#include "reducer.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Reads whitespace-separated tokens up to the last one the code needs (the
// crossing count, the identifier and that many entries), so that nothing
// after the last entry is read.  A token longer than any number stops the
// reading there; the parser then reports it.
std::string readNeededText(std::istream& in) {
    constexpr std::size_t maxToken = 24;
    std::string text;
    std::size_t tokens = 0;
    std::size_t needed = 2;
    std::string token;
    auto endToken = [&] {
        if (tokens == 0) {
            int nc = 0;
            const char* first = token.data() + (token[0] == '+' ? 1 : 0);
            const auto [ptr, ec] = std::from_chars(first, token.data() + token.size(), nc);
            if (ec == std::errc() && ptr == token.data() + token.size() && nc >= reducer::minCrossings &&
                nc <= reducer::maxCrossings)
                needed = 2 + static_cast<std::size_t>(nc);
            else
                needed = 1;
        }
        text += token;
        text += ' ';
        token.clear();
        ++tokens;
    };
    for (int c; tokens < needed && (c = in.get()) != std::char_traits<char>::eof();) {
        if (std::isspace(c)) {
            if (!token.empty()) endToken();
            continue;
        }
        token += static_cast<char>(c);
        if (token.size() > maxToken) break;
    }
    if (!token.empty()) text += token;
    return text;
}

}  // namespace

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
    std::vector<std::int32_t> list;
    if (std::string err = reducer::readCodeText(readNeededText(in), list); !err.empty()) {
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
