// Helpers of the move tests: running one crossing-preserving move on a diagram
// and collecting what it hands in, and the Jones polynomial of a diagram through
// a planar-diagram code, to tell the knot type of what a move built.
#pragma once

#include "reducer/state.h"
#include "reducer/tests/dtlist.h"
#include "testsupport/census.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace movetest {

using reducertest::asList;
using reducertest::listText;
using testsupport::census;
using testsupport::CensusRow;

using Move = bool (*)(reducer::detail::State&);

// What one move did on one diagram.
struct MoveResult {
    bool failed = false;                 // an early end (consistency report etc.)
    std::string failure;                 // its report
    bool replaced = false;               // the move returned true
    reducer::Code newRep;                // the representative it installed
    std::vector<reducer::Code> handedIn; // distinct candidates it appended
    bool levelsOpposite = true;          // every handed-in crossing has opposite levels
    long allocations = 0;                // operator new calls during the move
};

// Calls of the global operator new so far (counted by this test binary's
// replacement of it).
long allocationCount();

// Runs `move` with `code` (canonical form taken first) as the only class
// member.  With `collectAll` the representative is replaced by a row that
// every diagram comes after, so no result replaces it and every distinct
// result lands in the candidate list.
MoveResult runMove(const std::vector<std::int32_t>& list, Move move, bool collectAll);
// The same for several moves in turn, each on the same class member, with one
// state set up for all of them (set up again after a move that reduced).
std::vector<MoveResult> runMoves(const std::vector<std::int32_t>& list, std::span<const Move> moves,
                                 bool collectAll);

// PD code of a diagram, crossings oriented by the reducer's side row
// (the planar embedding the code describes, up to reflection).
std::string pdOf(const reducer::Code& c);
// Jones polynomial (plain form in A) of the diagram and of its mirror image.
std::string jonesOf(const reducer::Code& c, std::string* mirrorJones = nullptr);
// Whether the diagram has the Jones polynomial `jones` (plain form in A), or its
// mirror image has.
bool sameKnot(const reducer::Code& c, const std::string& jones);

} // namespace movetest
