// Crossing-preserving moves of the class search: pass moves, the move of a
// special ten-crossing polyhedron, generalised flypes, and the generalised pass
// moves.
//
// Every move reads the current class diagram s.a/s.g and its region tables
// (s.inc, filled by incidence), builds each new diagram with the shared
// relabelling into s.a1/s.g1 and hands it in (s.handIn) with its own
// consistency procedure number.  A move returns true as soon as one of its
// diagrams replaced the representative, false after its whole scan.  Region
// lookups that find nothing give 0, and a configuration naming region 0 is
// never a match.  The moves allocate nothing.
#pragma once

#include "reducer/state.h"

namespace reducer::detail {

// Consistency procedure numbers of the moves.
inline constexpr int procT3s = 5;
inline constexpr int procPass3 = 6;
inline constexpr int procGf1 = 7;
inline constexpr int procGf2 = 8;
inline constexpr int procGf3 = 9;
inline constexpr int procPass = 13;

// Bridge mark of each edge e: level(e) when both end points of e lie on one
// level (e is inside an over- or underpass), else 0.
void bridgeMarks(const State& s, Row& bridge);

// Basic-polyhedron test.  Regions bordered by fewer than 3 live edges are
// removed sweep after sweep (their edges die with them: bigons of twist
// regions collapse, and so do the regions they leave with fewer than three
// sides).  Returns 1 when every region goes (the diagram is algebraic), else
// the crossing count of the basic polyhedron left, nr - removed - 2, and
// writes the live-edge count of every region into `regvalence`.
int algtest(const State& s, Row& regvalence);

bool pass(State& s);
bool pass3(State& s);
bool t3s(State& s);
bool gf1(State& s);
bool gf2(State& s);
bool gf3(State& s);

} // namespace reducer::detail
