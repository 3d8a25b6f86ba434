// Planar-diagram (PD) codes: the in-memory form, the text forms, and the sign of a crossing.
//
// A crossing lists the labels of the four edges that meet there, counterclockwise from
// position 0, the incoming edge of the under-strand; position 2 is the outgoing edge of
// the under-strand and positions 1 and 3 are the edges of the over-strand.  Along every
// component the labels rise by one in the direction of travel and wrap from the
// component's highest label to its lowest.
//
// Labels are held 0-based (text label minus one) in 32-bit integers, so codes of any size
// that fits in memory are held; the text forms add the one back.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

// Invariant: n == crossings.size().
struct PD {
    std::vector<std::array<std::int32_t, 4>> crossings;
    std::int32_t n = 0;
};

// Where the PD code starts in an input line: the offset of the text after "PD[" (any case
// of P and D), or 0 when the first qualifying "[" follows an "X"/"x" (the whole line is the
// code).  std::string_view::npos when the line holds no PD code.
std::size_t locatePD(std::string_view line);

// Reads the crossings X[a,b,c,d] of the text.  Separators are everything but digits
// (minus signs included); digits before the first crossing are ignored.  Throws BadInput
// for a crossing with other than four labels and for a label of 0 or beyond 32 bits.
PD parsePD(std::string_view s);

// Checks what the bracket state sum needs: every label in 1..2n (0..2n-1 held) and every
// label at exactly two positions.  Throws BadInput naming the first defect.
void checkPD(const PD& p);

// "X[1,4,2,5] X[3,6,4,1] " and a line end.
void printPD(const PD& p);
void printPD(std::ostream& out, const PD& p);
// "X[1,4,2,5], X[3,6,4,1]" (no brackets around the list, no line end).
std::string sprintPD(const PD& p);
// Releases the crossings; p has no crossings afterwards.
void freePD(PD& p);

// The sign of every crossing: +1 when its over-strand runs from position 3 to position 1,
// -1 when it runs from 1 to 3, 0 when both over-strand positions hold one label (an edge
// that leaves a crossing and comes back over it, which no planar code has).
//
// Directions are read from the code itself: an edge enters the crossing where it stands
// at position 0 and leaves the one where it stands at position 2, and along a component
// every edge enters the crossing that the next edge leaves.  Each component is walked
// once and takes the direction of its under-passages.  A component that never passes
// under has no direction in the code; it lies above everything else, so its linking
// number with the rest is 0 and the writhe and the Jones polynomial do not depend on its
// direction.  It is given the direction in which its lowest label L is followed by L+1
// when it has at least three edges and L+1 is a neighbour of L; otherwise edge L runs
// towards its end that comes first in the code (lower crossing, then lower position).
// Linear in the size of the code.  Throws BadInput for a code that breaks checkPD, and
// for one whose under-passages give a component both directions.
std::vector<std::int8_t> pdsigns(const PD& p);
// The sign of crossing i as pdsigns gives it.  On a code whose labels do not pair up
// (checkPD fails: a fragment, a single crossing) the sign is read from the over-strand's
// labels b (position 1) and d (position 3) alone: +1 when b - d == 1 or d - b > 1, -1 when
// d - b == 1 or b - d > 1, 0 when b == d.  Linear in the size of the code: for all
// crossings call pdsigns once.
int pxsign(const PD& p, std::int32_t i);
