// The genuscalc report: reads one diagram and writes, line by line, what the
// program found out about it.
#pragma once

#include "genuscalc/reader.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace genuscalc {

// What a complete report found, in the printed forms of its lines: the
// component count, the genus of the whole surface, the Alexander polynomial's
// terms ("0" for a surface of several pieces) and the Seifert matrix.
struct Summary {
    std::int32_t components = 0;
    std::int32_t genus = 0;
    std::string alexander;
    std::string matrix;
};

// Steps 4 to 15 of the run for an already read pretzel: components, Seifert
// matrix (also written to `matrixFile` when it is not null), sub-pretzels, genus
// and Alexander polynomial.  Returns the exit status.
// `summary`, when not null, receives the findings of a complete report.
int reportPretzel(Pretzel pretzel, std::ostream* matrixFile, std::ostream& report,
                  Summary* summary = nullptr);

// Batch mode: one record, a line in either notation.  Returns true and fills
// `summary` after a complete report; otherwise false with the failure's lines
// joined by blanks in `failure`.  The "Skipping unrecognized character" lines
// go into `warnings`, one per entry, either way.
bool runRecord(std::string_view line, Summary& summary, std::string& failure,
               std::vector<std::string>& warnings);

// The whole run after the matrix file has been opened: refuses a missing input
// path, reads the input file and reports on it.  Returns the exit status.
int runGenuscalc(const std::optional<std::string>& inputPath, std::ostream* matrixFile,
                 std::ostream& report);

} // namespace genuscalc
