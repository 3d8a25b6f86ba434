// The genuscalc report: reads one diagram and writes, line by line, what the
// program found out about it.
#pragma once

#include "genuscalc/reader.h"

#include <iosfwd>
#include <optional>
#include <string>

namespace genuscalc {

// Steps 4 to 15 of the run for an already read pretzel: components, Seifert
// matrix (also written to `matrixFile` when it is not null), sub-pretzels, genus
// and Alexander polynomial.  Returns the exit status.
int reportPretzel(Pretzel pretzel, std::ostream* matrixFile, std::ostream& report);

// The whole run after the matrix file has been opened: refuses a missing input
// path, reads the input file and reports on it.  Returns the exit status.
int runGenuscalc(const std::optional<std::string>& inputPath, std::ostream* matrixFile,
                 std::ostream& report);

} // namespace genuscalc
