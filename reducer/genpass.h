// Generalised pass moves of the class search.  Each search finds two passes
// (or a level change with two neighbouring passes) around a ring of regions;
// the shared rebuilding `newtransform` moves four crossings at once: the kept
// points x1..x4 lose their partners and cross the edges e1..e4 instead.  The
// results are handed in like those of every move (see passmoves.h).
#pragma once

#include "reducer/state.h"

namespace reducer::detail {

inline constexpr int procNewtransform = 10;

struct GenPass {
    int x[5]{}; // x[1..4]
    int e[5]{}; // e[1..4]
    int gpnumber = 0;
};
bool newtransform(State& s, const GenPass& gp);
bool gp1(State& s);
bool gp2(State& s);
bool gp3(State& s);
bool gp4(State& s);
bool gp5(State& s);
bool gp6(State& s);

} // namespace reducer::detail
