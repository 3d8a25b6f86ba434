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
// line of a 100-crossing diagram exceeds; now beyond any text the coefficient triangle
// can produce (at most 481 terms of at most 41 characters), so the limit only guards.
constexpr int kMaxText = 32767;

// The top nonzero row of the result (hpoly or the wide form), -1 when it is all zero.
int highest_row(const PolyState& s);
std::string format_rows(const PolyState& s);
struct DerivedLines {
    std::string jones;     // without the "Jones    : " prefix, newline included
    std::string alexander; // likewise
    std::array<std::int16_t, 6> vals{};
    // V(-1) exactly (vals[1] is its low 16 bits): the determinant up to sign, at most
    // the number of spanning trees of a checkerboard graph, below 2^120.
    SCoef jones_at_minus_one = 0;
};
// 0 on success; 1 when a text would exceed MXT (the message is written to out).
// Throws EndOfRun{1} after "ERROR in vpoly (divide)\n" on an inexact division.
int vpoly(PolyState& s, DerivedLines& lines, std::ostream& out);

} // namespace polycalc
