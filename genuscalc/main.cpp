// genuscalc input-file [matrix-file]
//
// Reads a link diagram in alpha-numeric pretzel notation or numerical braid
// notation from the first line of input-file and reports its components, Seifert
// matrix, genus and Alexander polynomial on standard error; the Seifert matrix
// also goes to matrix-file.
#include "report.h"

#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

int main(int argc, char** argv) {
    // Every report line ends with std::endl, which flushes it; in between, the
    // stream collects the pieces of a line instead of writing each one at once.
    std::ios::sync_with_stdio(false);
    std::cerr.unsetf(std::ios::unitbuf);
    // Step 1: the matrix file is created (or emptied) before anything is read.
    // One that cannot be opened is silently left out.
    std::unique_ptr<std::ofstream> matrixFile;
    if (argc >= 3) {
        matrixFile = std::make_unique<std::ofstream>(argv[2], std::ios::out | std::ios::trunc);
        if (!*matrixFile)
            matrixFile.reset();
    }
    std::optional<std::string> input;
    if (argc >= 2)
        input = argv[1];
    return genuscalc::runGenuscalc(input, matrixFile.get(), std::cerr);
}
