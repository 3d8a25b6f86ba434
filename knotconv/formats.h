// The text formats knotconv reads and writes, one code per line.
//
// | name            | example (the positive trefoil)               | read | written |
// |-----------------|----------------------------------------------|------|---------|
// | pd              | PD[X[1,5,2,4], X[3,1,4,6], X[5,3,6,2]]       | yes  | yes     |
// | pdlist          | [[1, 5, 2, 4], [3, 1, 4, 6], [5, 3, 6, 2]]   | yes  | yes     |
// | dt              | 4 6 2                                        | yes  | knots   |
// | dtalpha         | bca                                          | yes  | knots   |
// | redukt          | 3 0 4 6 2                                    | yes  | knots   |
// | gauss           | O1+U2+O3+U1+O2+U3+                           | yes  | yes     |
// | classical       | 1 -2 3 -1 2 -3                               | yes  | knots   |
// | classical-signs | 1 -2 3 -1 2 -3; + + +                        | yes  | yes     |
// | oriented        | +<1 ->2 +<3 ->1 +<2 ->3                      | yes  | knots   |
// | braid           | 1 1 1, {1,1,1}, 1,1,1                        | yes  | yes     |
// | poly            | the crossing lines of a poly knot file       | no   | yes     |
//
// The pd reader takes the pdlist form too (a line without PD[ or X[ that starts with
// "[").  Links: pd, pdlist and braid hold them as they are; gauss writes the components one
// after another, each followed by "/" (O1-U2-/U1-O2-/), and classical-signs separates
// them by " / " before the signs.  The DT forms, the classical Gauss code and Regina's
// oriented form are written for knots only.
//
// Conventions.  A positive DT entry puts the odd point over.  The alphabetical DT form
// writes entry 2k as the k-th letter, lower case when positive.  The classical Gauss code
// writes a passage over as +k and under as -k; classical-signs adds one sign per crossing
// number.  Regina's oriented form writes a passage as + (over) or - (under), < or > (the
// other strand passes from the traveller's right to left, or left to right), and the
// crossing number.  Braid generator i (i >= 1) crosses the strands at positions i and i+1
// with a positive crossing, the strand moving from i to i+1 over; -i is its inverse.  A
// diagram not read as a braid word is written as poly's braid form of it (Vogel's moves).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "knotconv/diagram.h"

namespace knotconv {

enum class Format {
    PD,
    PDList,
    DT,
    DTAlpha,
    Redukt,
    Gauss,
    Classical,
    ClassicalSigns,
    Oriented,
    Braid,
    Poly,
};

// The name of a format as the command line gives it, and back (nullopt for a name that
// is none).
const char* formatName(Format f);
std::optional<Format> formatByName(std::string_view name);
// Every format, in the order of the table above.
const std::vector<Format>& allFormats();

// Reads one code in the format f.  Throws ConvertError naming the defect.
Diagram readCode(std::string_view text, Format f);

// The format of a line: decided by its characters where they tell (PD[ or X[, [[, O/U
// passages, < or >, a ";", letters only); a line of numbers is read as each of dt,
// redukt, classical and braid (a braid word here must use every generator from 1 up to
// its largest, as the tables' words do) and takes the one format that reads it.  Throws
// ConvertError when none does, naming the defects, or when several do ("ambiguous").
Format detectFormat(std::string_view text);

// Writes d in the format f (no line end; the poly block has its lines joined by line
// ends, the title line first when `title` is not empty, and no empty line after it).
// Throws ConvertError when the format cannot hold d (a link in a knot format, more than
// 26 crossings in the alphabetical DT code).
std::string writeCode(const Diagram& d, Format f, std::string_view title = {});

} // namespace knotconv
