// The census of prime knots with 3 to 11 crossings (data/knots-upto-11.tsv, made with
// Regina; see data/README.md), read once for every test and benchmark, and tables of
// diagrams in the same layout.
//
// A table is tab-separated, one row per knot, optionally headed by a line starting
// "name<tab>": the name, the census crossing count and a DT input line, then either
// nothing more (a table of other diagrams of the census knots) or the six invariant
// columns of the census.  Every field is checked as it is read, so a cut or shifted row
// stops the test that reads it instead of giving it fewer or wrong cases.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace testsupport {

// One row; the fields are named after the columns of the table.
struct CensusRow {
    std::string name; // census label, "8ah_01 (DT: 8a_11)"
    int crossings = 0;
    // The DT input line: crossing count of this diagram, identifier 0, then the signed
    // even partners of the odd points 1, 3, ...  (its first entry need not equal
    // `crossings` in a table of enlarged diagrams).
    std::vector<std::int32_t> dt;
    // The invariant columns (empty in a table without them).
    std::string pd;             // PD[X[1,5,2,4], ...]
    std::string gauss;          // O1+U2+O3+...
    std::string jones_a;        // Jones polynomial in A, plain form
    std::string cable2_jones_a; // the same for the zero-framed 2-cable
    std::string homfly_lm;      // H-polynomial as coef:lpow:mpow terms
    std::string homfly_regina;  // the same as Regina prints it
};

// Reads a table in the layout above.  Throws std::runtime_error naming the file and
// the line when the file cannot be read or a row is malformed: a field count other
// than 3 or 9, a crossing count that is not a positive number, a DT line that is not a
// list of numbers or whose length is not its crossing count + 2.
std::vector<CensusRow> readCensusTable(const std::string& path);

// The whole census (801 rows, ordered by crossing number), read on the first call.
// Throws as readCensusTable does, and when a row lacks the invariant columns.
const std::vector<CensusRow>& census();

// The leading rows of the census: those with at most `maxCrossings` crossings.
std::span<const CensusRow> censusUpTo(int maxCrossings);

} // namespace testsupport
