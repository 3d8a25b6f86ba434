// PD codes as knot files (poly --pd).
//
// A PD file holds one code per line: "PD[X[1,5,2,4], X[3,1,4,6], X[5,3,6,2]]", the
// crossings alone ("X[1,5,2,4] X[3,1,4,6] ..."), or lists of four labels ("[[1, 5, 2, 4],
// ...]", tuples too, as Regina's pdData() prints them).  A line may be a record
// "id<TAB>code"; a bare code's id is its line number.  Blank lines and lines starting
// with '#' are skipped.
//
// X[i, j, k, l] lists a crossing's four edge labels counterclockwise from the incoming
// under-strand i (k is the outgoing one); each label joins two crossing positions.  The
// over-strand's direction is read off its component (each component walked from an
// under-passage), a component that only passes over taking the direction from j to l at
// its first crossing (such a component can be lifted off the rest, so its direction does
// not change the H-polynomial).  The crossing is positive when the over-strand runs from
// l to j.  In crossing-list terms branches a, b, c, d are positions k, l, i, j (2, 3, 0,
// 1), and the type letter is the sign.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace polycalc {

// The crossing lines of one PD code (no title, one line per crossing, each ending in a
// newline).  Throws std::invalid_argument naming what is wrong: a text that is no PD
// code, labels that do not pair the positions, a component passing under in two
// directions, or a code without a planar diagram.
std::string pd_crossing_lines(std::string_view code);

// The knot-file text of a PD file: a block per record, titled with its id and followed by
// an empty line.  A line that is no PD code gets "poly: NAME: line N: <why>" on
// `messages` and is left out; returns false when one was.
bool pd_file_text(std::string_view text, std::string_view name, std::string& blocks,
                  std::ostream& messages);

} // namespace polycalc
