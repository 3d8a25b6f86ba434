// Signed Gauss codes: how a knot (`code`) or a link (`link`) is held, the table that
// decodes a code element, the one-line text form, the writhe, and the conversion into a
// planar-diagram code so that the bracket state sum applies to Gauss codes.
//
// Encoding.  A code lists the passages met while travelling once along the knot.  One
// passage is one `codeelem` v = 6c + 3p + s + 1: crossing number c (0-based), position p
// (0 over, 1 under) and sign s (-1, 0 = no sign given, +1).  The text form writes each
// passage as "O"/"U", the crossing number plus one, and "+"/"-" (nothing for sign 0):
// the trefoil O1-U2-O3-U1-O2-U3-.
//
// Widths.  Elements are 32-bit and crossing counts 32-bit, so cables of real knots with
// hundreds of crossings and strands with hundreds of passages are held; the only bound is
// that an element value fits 32 bits (crossing numbers below 715,827,882).
//
// The name `link`.  POSIX <unistd.h> declares a function `link`, which hides a class of the
// same name wherever that header is seen (GoogleTest includes it).  Declarations here
// therefore write the elaborated form `struct link`; callers that see <unistd.h> do the same.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "jones/pd.h"

enum class position : std::uint8_t { O = 0, U = 1 };

using codeelem = std::uint32_t;

// Element value of crossing c (0-based), position p and sign s.
constexpr codeelem makeelem(std::uint32_t c, position p, int s) {
    return 6 * c + 3 * static_cast<std::uint32_t>(p) + static_cast<std::uint32_t>(s + 1);
}

// Largest crossing count a code may have: every element value stays within 32 bits.
constexpr std::int64_t maxcodecrossings = (std::int64_t{UINT32_MAX} - 5) / 6;

// One element value, decoded.
struct crossing {
    std::int32_t n = 0;       // crossing number, 0-based
    position p = position::O; // over or under
    std::int32_t s = 0;       // sign: -1, 0 or +1
    friend bool operator==(const crossing&, const crossing&) = default;
};

// The decoding table: entry 6i + j is (n = i, p = j / 3, s = j mod 3 - 1), for crossing
// numbers 0..crosssz-1.  Every code operation decodes through `at`, which refuses an
// element beyond the table (LimitError naming the caller), so a code may only use
// crossing numbers below crosssz.  Set up by initcrossings; it never shrinks.
struct CrossingTable {
    std::vector<crossing> table;
    std::int32_t crosssz = 0;

    void init(std::int32_t sz);
    const crossing& at(codeelem v, const char* where) const;
};
extern CrossingTable crossings;

// Makes `crossings` cover sz crossing numbers (nothing when it already does).
void initcrossings(std::int32_t sz);

// A knot's Gauss code: 2n elements, each crossing 0..n-1 once over and once under.
// Inside a `link` the same record holds one component, and there n is its element count
// (code.size() == n).
struct code {
    std::vector<codeelem> code;
    std::int32_t n = 0;
};

// A link: one `code` per component.  Invariant: n == codes.size().
struct link {
    std::vector<code> codes;
    std::int32_t n = 0;
};

// Reads a knot code in the text form: "O"/"o" or "U"/"u" starts a passage, a run of
// digits is its crossing number (1-based), "+" makes it positive, "-" or no sign leaves it
// negative (the parser never gives sign 0); every other character separates, and digits
// and signs before the first passage are ignored (a label in front of the code).  Throws
// BadInput when the text is not a knot code: digits or signs but no passage at all (a
// classical Gauss code "1 -2 3 -1 2 -3", a DT code), passages after a "/" that follows a
// passage (a link of several components, as printlink writes it; a "/" at the end is
// accepted), a passage without a crossing number
// or with two, a crossing number 0, two sign characters on one passage, an odd number of
// passages, a crossing number beyond n or missing, a crossing passed twice over or twice
// under; LimitError beyond maxcodecrossings.
code parsecode(std::string_view text);

// Checks that c is a knot code: 2n elements, every crossing 0..n-1 passed exactly once
// over and once under.  Throws BadInput naming `where` and the first defect.
void checkcode(const code& c, const char* where);

// The text form ("O1-U2-O3-U1-O2-U3-"), with and without the line end.
void printcode(const code& c);
void printcode(std::ostream& out, const code& c);
std::string sprintcode(const code& c);
// Every component in the text form followed by "/", then one line end.
void printlink(const struct link& l);
void printlink(std::ostream& out, const struct link& l);

// Sum over the crossings of their sign; a crossing whose two passages carry different
// signs counts with the later one.
std::int32_t writhe(const code& c);

// The PD code of a knot code: PD crossing c is code crossing c, edge e (0-based) runs
// from passage e to passage e+1 (edge 2n-1 back to passage 0).  An under passage has its
// incoming edge at position 0 and its outgoing edge at 2; an over passage of sign +1 or 0
// its incoming edge at 3 and outgoing at 1, of sign -1 incoming at 1 and outgoing at 3.
// Then pxsign gives back every crossing's code sign, components of one or two edges
// included: it reads directions from the under-passages (pdsigns), not from the labels.
// Throws BadInput when c is not a knot code.
PD code2PD(const code& c);
// The same for a link: edges numbered in one run over the components; within a component
// of m elements edge e runs from element j to element (j+1) mod m.  Throws BadInput
// unless every crossing 0..N-1 (N = half the elements) is passed once over and once under.
PD link2PD(const struct link& l);
