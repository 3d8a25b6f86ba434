// The Jones polynomial of the zero-framed n-strand cable of a knot given by its signed
// Gauss code.
#pragma once

#include <cstdint>

#include "jones/gauss.h"
#include "jones/laurent.h"
#include "jones/pd.h"

// The cable as a link of n components, one per strand: every passage of c becomes n
// passages of each strand through an n x n grid of crossings, and |w| full twists
// (w the writhe of c, of the opposite handedness) follow, so that the cable's framing is
// zero.  Cable crossings n^2 x .. n^2 x + n^2 - 1 come from crossing x of the knot, the
// twist crossings follow from n^2 N on.  Throws BadInput when c is not a knot code or
// n < 1, LimitError when the cable is too large: its crossing numbers do not fit a code
// element, or it would take more memory than a state sum may (the sizes are found
// without overflow, before anything is built).
struct link cablelink(const code& c, std::int32_t n);

// The PD code of cablelink(c, n) with its crossings renumbered so that the greedy order
// of the bracket state sum keeps few edge-ends open: the knot's crossings (and the twist
// block) are ordered to keep few knot edges open, and each one's cable crossings follow
// together.  The cable's own numbering is kept for one strand, for knots of more than 16
// crossings (15 when the writhe is not 0), for cables too small to gain, and whenever the
// renumbered code would not be cheaper to sum.  Throws as cablelink.
PD cablePD(const code& c, std::int32_t n);

// The most strands of a cable of a knot with crossings that the state sum can hold.
constexpr std::int32_t maxcablestrands = 130;

// The Jones polynomial in A of the zero-framed n-cable of c; for n = 1 the Jones
// polynomial of c itself, for a code without crossings that of n separate circles.
// Throws LimitError for a cable of more than maxcablestrands strands of a knot with
// crossings (it opens more than 256 edge-ends at once) and what cablelink and bracket2
// throw.  Assumes initpascal has run.
poly multijonespoly(const code& c, std::int32_t n);
