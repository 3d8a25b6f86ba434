// Results: the rows of the H-polynomial and the derived Jones and Alexander texts with
// the six values.
#pragma once

#include "poly/coef.h"
#include "poly/engine.h"

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

namespace polycalc {

// MXT, the longest derived text (newline included).  Once 199 characters, which a Jones
// line of a 100-crossing diagram exceeds, then 32767, which the Jones line of a
// 4000-crossing 3-strand closure exceeds now that the triangle grows with the diagram.
// 64 Mi characters is beyond the lines of any diagram a knot file can hold (at most
// 8191 crossings: some 33,000 terms of a few thousand digits at most), so the limit
// only guards memory.
constexpr int kMaxText = 1 << 26;

// The top nonzero row of the result (hpoly or the wide form), -1 when it is all zero.
int highest_row(const PolyState& s);
std::string format_rows(const PolyState& s);
struct DerivedLines {
    std::string jones;     // without the "Jones    : " prefix, newline included
    std::string alexander; // likewise
    std::array<std::int16_t, 6> vals{};
    // V(-1) exactly, as a signed decimal number (vals[1] is its low 16 bits): the
    // determinant up to sign, which passes 128 bits on large diagrams of wide results.
    std::string jones_at_minus_one;
};
// 0 on success; 1 when a text would exceed MXT (the message is written to out).
// Throws EndOfRun{1} after "ERROR in vpoly (divide)\n" on an inexact division.
int vpoly(PolyState& s, DerivedLines& lines, std::ostream& out);

} // namespace polycalc
