// Conway-sphere and Perko moves of the class search.
//
//   conway / conwayprocess (11)  two crossings cr1, cr2 on one level, in
//        different twist regions, whose corner regions pair up by adjacency,
//        together with a third pair of crossings p1, p2 cut the sphere into
//        an outside (group 0) and five tangles (groups 1..5).  The knot is
//        walked again with the tangles reconnected in another order; the
//        crossings stay the same, only the order of the walk changes and the
//        tangles of groups 1, 4 and 5 are turned over (their levels negated).
//   perko / transform (12)  an over-pass and an under-pass that meet at a
//        crossing: seven points around them are removed and seven new ones
//        put in, the crossings of the neighbourhood are rebuilt and the part
//        between six cut edges is turned over.  `plaitcheck` keeps the move
//        off diagrams where a two-point pass has adjacent end corners.
//
// Like every move of the class search they read the current class diagram
// s.a/s.g and its region tables (s.inc), build each result into s.a1/s.g1 and
// hand it in (s.handIn); they return true as soon as one result replaced the
// representative.  Every region or edge lookup that finds nothing (0) means
// "no match".  Nothing is allocated.
#pragma once

#include "reducer/state.h"

#include <vector>

namespace reducer::detail {

inline constexpr int procConway = 11;
inline constexpr int procTransform = 12;

// What one conwayprocess result was built from, for inspection: the old point
// that became point t of the result (order[1..np]), the group (0..5) of
// every old point, and the result as built (before its canonical form).
struct ConwayTrace {
    Row order{};
    Row group{};
    Row a{}, g{};
};

// Runs incidence, then (only when the diagram has more than six twist regions
// and lone crossings, necirc > 6) conwayprocess on every ordered pair of
// different odd points on one level in different twist regions.
bool conway(State& s);
// The same; `traces`, when given, receives the trace of every result built.
bool conway(State& s, std::vector<ConwayTrace>* traces);
// The scan of conway on the region tables already built for s.a/s.g.
bool conwaypairs(State& s, std::vector<ConwayTrace>* traces);
// The Conway-sphere rerouting for the crossing pair cr1, cr2 (odd points).
bool conwayprocess(State& s, int cr1, int cr2, std::vector<ConwayTrace>* traces = nullptr);

// True when some two-point pass k, k+1 has its end corners adjacent: the
// corners before k (3 and 4) and after k+1 (1 and 2, taken crosswise when the
// two crossings turn the same way) share an edge.
bool plaitcheck(const State& s);
// Only when necirc > 5 and plaitcheck is false: transform on every pair of
// bridge edges ej1 < ej2 - 2 of opposite level that meet at a crossing.
bool perko(State& s);
// The Perko rebuilding for the bridge edges ej1, ej2.
bool transform(State& s, int ej1, int ej2);

} // namespace reducer::detail
