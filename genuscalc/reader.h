// The parsed diagram of genuscalc (TwistRegion, Pretzel) and its reader (reader.cpp) of
// the two line notations.
//
// A diagram is a list of twist regions stacked in reading order; a region joins
// the strand positions `level` and `level`+1 (positions count from 1) with a
// signed number of half-twists.  Alpha-numeric pretzel notation writes a region
// as a letter (its alphabet position is the level) and an optional odd twist
// number, the letter's case giving the sign; numerical braid notation writes one
// crossing as a signed integer whose absolute value is the level.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace genuscalc {

// One region: between positions `level` and `level`+1, `twist` half-twists.
struct TwistRegion {
    std::uint32_t level = 0;
    std::int32_t twist = 0;

    friend bool operator==(const TwistRegion&, const TwistRegion&) = default;
};

// The regions in reading order; the order matters for every later computation.
using Pretzel = std::vector<TwistRegion>;

// "(level,twist)" with no spaces.
void printTwistRegion(std::ostream& out, const TwistRegion& region);
// "[]", or "[" regions separated by ", " "]".
void printPretzel(std::ostream& out, const Pretzel& pretzel);
std::string sprintPretzel(const Pretzel& pretzel);

// Parses one input line in the notation chosen by its start (a digit, a minus
// sign, or an opening brace before a digit or minus sign: braid notation;
// anything else: pretzel notation), writes the "Skipping unrecognized character"
// lines and the "Interpreting your input" line to `report`, and returns the
// regions.  Throws ParseError for a twist number that is not odd or not a single
// integer, IncompleteReadError for a braid line not read to its end, LimitError
// for a number outside the signed 32-bit range, a level above maxLevel or more
// than maxRegions regions.
Pretzel readInputLine(std::string_view line, std::ostream& report);

// Reads the first line of the file at `path` (without its line end) and parses
// it with readInputLine.  A file that cannot be opened is reported with the line
// "Unable to open file" and reads as an empty line.  The path "-" is standard
// input (left open).  Throws InputFileError for a
// directory or a failed read, LimitError for a first line over maxLineBytes.
Pretzel readInputFile(const std::string& path, std::ostream& report);

} // namespace genuscalc
