// Enumeration and canonical forms of Gauss codes: every unsigned code of a given crossing
// count, one per class, the signed codes reached from them by choosing signs, a total
// order with binary search, the canonical form under renumbering, rotation and reversal,
// and the removal of one-crossing loops.
//
// What counts as the same code is set by two options (both off unless a caller sets them):
// `cyclic` makes codes that differ only by the starting passage equal (and makes the first
// and last passages neighbours, so that a crossing met first and last is a loop);
// `reversible` makes codes that differ only by the direction of travel equal.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "jones/gauss.h"

// Most codes gencodes keeps; beyond it the enumeration stops with the message
// "Array space exhausted\n" on its error stream, keeping the codes found so far.  The list
// grows as codes are found; it is not allocated at this size.
constexpr std::size_t maxgencodes = 16777216;

struct CodeOptions {
    std::int32_t cyclic = 0;
    std::int32_t reversible = 0;
    std::size_t maxcodes = maxgencodes; // the cap of gencodes

    void reset() { *this = CodeOptions{}; }
};
extern CodeOptions codeoptions;

// A signed code in a list of genallcodes: list entry k >> sz with sign bits k mod 2^sz
// (sz the list's largest crossing count).  64-bit, so lists of millions of codes with
// many sign bits are addressed.
using knot = std::uint64_t;

// Order: fewer crossings first; then element by element by crossing and position
// (element / 3); then, with a non-zero flag, element by element by sign (element mod 3).
int compare2(const code& a, const code& b, int flag);
// compare2 with the flag 1.
int compare(const code& a, const code& b);

// Renumbers the crossings in order of first passage; each passage keeps position and sign.
void fixnums(code& c);
// The code started one passage later (the first passage moves to the end), renumbered.
code rotate(const code& c);
// The least of the input and its successive rotations; the input when nothing is
// strictly smaller.
code firstrot(const code& c);
// The canonical form under the options: the input with neither; its least rotation with
// `cyclic`; with `reversible` the reversal (passages in reverse order, renumbered, least
// rotation under `cyclic`) when it is strictly smaller.
code first(const code& c);
// Removes one-crossing loops (a crossing whose two passages are neighbours) until none
// is left, then renumbers and takes the canonical form; the input when nothing changes.
code simplify(const code& c);

// Every canonical unsigned code with sz crossings and no loop, in increasing order
// (compare2 without signs).  count receives the number found.  Builds the crossing table
// for sz crossing numbers.  Messages go to `err`.
std::vector<code> gencodes(std::int32_t sz, std::size_t& count, std::ostream& err);
std::vector<code> gencodes(std::int32_t sz, std::size_t& count);

// The recursive step of gencodes.  `avail` holds the 2sz unsigned elements crossing 0
// over, crossing 0 under, crossing 1 over, ...; the first `navail` of them are open, and
// used[e] marks those in `building`, whose first `depth` elements are placed.  Choosing one
// of the two most recently opened elements opens the next crossing.  Complete codes with
// no loop that `first` leaves unchanged are appended to `codes`.  Returns false once the
// list holds codeoptions.maxcodes codes (after writing the message, once), which ends
// the enumeration.
bool addcode(std::vector<code>& codes, const std::vector<codeelem>& avail, std::vector<char>& used,
             code& building, std::int32_t sz, std::int32_t navail, std::int32_t depth,
             std::ostream& err);

// The lists of gencodes for 0, 1, ..., sz crossings, one after the other; range receives
// the number of indices: (number of codes) x 2^sz.  Throws LimitError when that does
// not fit a `knot`.
std::vector<code> genallcodes(std::int32_t sz, knot& range);
std::vector<code> genallcodes(std::int32_t sz, knot& range, std::ostream& err);

// The signed code named by k: every passage of crossing x positive when bit n-x-1 of the
// sign bits is set, negative when clear.  When the sign bits reach 2^n (no such code) the
// list entry itself is returned with n = -1.  Throws BadInput when k >> sz is beyond the
// list.
code getcode(const std::vector<code>& list, std::int32_t sz, knot k);
// The sign bits of a signed code: bit n-x-1 set for every crossing x with a positive passage.
knot getsigns(const code& c);

// Index of c in list[start, end), sorted by compare2 without signs, or -1.
std::int64_t find(const code& c, const std::vector<code>& list, std::int64_t start,
                  std::int64_t end);
