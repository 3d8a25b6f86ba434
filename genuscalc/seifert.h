// The Seifert matrix of a diagram's surface.
//
// Two regions that follow each other on the same level bound a loop through the
// two discs of that level; the loops are a basis of the surface's first homology,
// and the Seifert matrix holds the linking numbers of each loop with the push-off
// of every other.
#pragma once

#include "genuscalc/reader.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace genuscalc {

// A list of rows of 32-bit integers.  The Seifert matrix is square.
using IntMatrix = std::vector<std::vector<std::int32_t>>;

// One entry per region but the last: entry i is the 1-based number of the next
// region on the level of region i, or 0 when there is none.  Entry i != 0 opens
// the loop from region i to its closing region hom[i] - 1.
using Hom = std::vector<std::uint32_t>;

Hom buildHom(const Pretzel& pretzel);

// The square matrix with one row and column per loop, in the order of the
// regions that open the loops (possibly with no rows).
IntMatrix buildSeifertMatrix(const Pretzel& pretzel);

// "[" rows "]", each row "[" entries separated by ", " "]"; "[]" for no rows.
void printIntMatrix(std::ostream& out, const IntMatrix& matrix);
std::string sprintIntMatrix(const IntMatrix& matrix);

} // namespace genuscalc
