// The simplifying moves of the engine and the tables they share: the passes of every
// component, the faces of the planar map, and the canonical traversal that steers the
// branching.
#pragma once

#include "poly/diagram.h"
#include "poly/local_array.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace polycalc {

struct PolyState;

// Which simplifying moves the engine uses.  `full` enables every move; with `full`
// false only curls and bigons are removed and the rest is left to branching, which
// gives the same polynomial more slowly (used to cross-check the moves).
struct MoveOptions {
    bool full = true;
};

// The passes of every component in walking order (a-c strands walked c -> a, b-d
// strands from entry to exit slot); pos[2x + strand] is the pass of that strand.
// build_passes sizes the tables (2 ncross cells, start one more).
struct PassTable {
    int passes = 0;
    int comps = 0;
    std::vector<std::int16_t> crossing;
    std::vector<std::int8_t> strand; // 0: a-c (under), 1: b-d (over)
    std::vector<std::int16_t> comp;
    std::vector<std::int16_t> pos;
    std::vector<std::int16_t> start;
};

// The canonical traversal that steers the branching.  The first component is the one
// through the b-d strand of crossing 0, read from that strand; every further
// component starts at the lowest crossing
// with a strand not yet read, on its b-d strand when both are free.  A crossing read
// first on its a-c (under) strand is bad.  A diagram without bad crossings is
// descending: an unlink of its components.
struct Traversal {
    int components = 0;
    int first_bad = -1;
    int bad_count = 0;
    // The bad crossings, in reading order (the first bad_count cells are set).
    PerCrossing<CrossingIndex> early_bad;
    explicit Traversal(int ncross) : early_bad(static_cast<std::size_t>(ncross)) {}
};
Traversal traverse(const Diagram& d, const PassTable& pt);

// The moves work on the current diagram of s and its factor counters; each returns 1
// when it changed the diagram.
int apply_moves(PolyState& s);
// A curl at crossing i (its a or c links to i itself).
bool has_curl(const Diagram& d, int i);
// A bigon of two a-c passes from i to j that Reidemeister II removes; j, or -1.
int bigon_partner(const Diagram& d, int i);
// A Reidemeister III move on a triangle that lets a curl or a bigon go; 1 when made.
int triangle_move(PolyState& s);
// Removes a circle that meets the rest at just two crossings (a clasp, or a split
// circle); 1 when one was removed.
int remove_two_crossing_loop(PolyState& s);
// Removes a component that is an unknot lying above or below the rest; 1 when removed.
int remove_split_component(PolyState& s);
// Removes a loop from a crossing back to it that passes only over or only under.
int remove_uniform_loop(PolyState& s);
// Lays a run that passes over (under) everything it meets along a path crossing fewer
// edges; 1 when the diagram lost crossings.
int reroute_arc(PolyState& s);
int choose_crossing(PolyState& s, const Traversal& t);
void delete_crossing(Diagram& d, int i);
void delete_two(Diagram& d, int i, int j);
// Removes crossing x keeping both strands through it; returns the circles closed.
int dissolve_crossing(Diagram& d, int x);
// Smooths crossing x in the oriented way (without deleting it); returns circles closed.
int smooth_crossing(Diagram& d, int x);

void build_passes(const Diagram& d, PassTable& pt);

// The faces of the diagram's planar map.  Half-edge h = 4x + slot/2 is one side of an
// edge; its face lies left of the edge walked away from x, and the next side of that
// face leaves the far crossing clockwise from where the edge arrives.  Writes face[h]
// for all 4 * ncross half-edges and, per face, a half-edge on it (start) and its number
// of sides (size, capped at 127); returns the number of faces.
// (Inline: it runs at every step of the moves.)
inline int trace_faces(const Diagram& d, std::int16_t* face, std::int16_t* start,
                       std::int8_t* size) {
    const int halves = 4 * d.ncross;
    std::fill_n(face, halves, static_cast<std::int16_t>(-1));
    int faces = 0;
    for (int h = 0; h < halves; ++h) {
        if (face[h] >= 0) {
            continue;
        }
        int sides = 0;
        int cur = h;
        do {
            face[cur] = static_cast<std::int16_t>(faces);
            ++sides;
            const Link l = d.at(cur >> 2, (cur & 3) << 1);
            cur = 4 * l.nb + (((l.slot - 2) & 6) >> 1);
        } while (cur != h);
        start[faces] = static_cast<std::int16_t>(h);
        size[faces] = static_cast<std::int8_t>(std::min(sides, 127));
        ++faces;
    }
    return faces;
}

} // namespace polycalc
