// The braid form of a diagram: the number of strands and a braid word whose closure is
// the diagram's link, read off the Seifert circles once they are nested, after Vogel's
// moves where they are not.
#pragma once

#include "poly/diagram.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace polycalc {

// A braid on `strands` strands: generator +i is the positive crossing of the strands at
// positions i and i + 1 (1 <= i < strands), -i the negative one.  Invariant: every
// generator lies in that range.
struct BraidWord {
    int strands = 1;
    std::vector<int> word;
    friend bool operator==(const BraidWord&, const BraidWord&) = default;
};

// What the braid form of a diagram costs before any algebra: its Seifert circles, and
// the number of those pairs that Vogel's moves must resolve (0 for a closed braid).
struct SeifertCount {
    int circles = 0;
    int unnested_pairs = 0;
};

// Assumes d passed validate_knot.
SeifertCount count_seifert_circles(const Diagram& d);

// The braid form of d: a closed braid is read as it stands (in whatever order its
// crossings are numbered); otherwise Vogel's moves, each a Reidemeister II move of two
// edges of different Seifert circles across a face they share, make it one; each move
// adds two crossings and keeps the number of Seifert circles, so the braid has as many
// strands as d has Seifert circles.  The word has the crossings of d (each with its
// sign) and two more per move.  nullopt only if the moves stop without a braid, which
// the bound on their number guards against.  Assumes d passed validate_knot.
std::optional<BraidWord> braid_form(const Diagram& d);

} // namespace polycalc
