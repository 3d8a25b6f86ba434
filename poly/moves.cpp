// Diagram moves and the choice of the branching crossing.
//
// Every move is built from two primitives on a crossing x:
//   * joining: the edge that arrives at an entry branch u of x is glued to the edge
//     that leaves an exit branch v, as if x were replaced by a little arc u -> v;
//     when the edge at u comes straight from v, arc and edge close into a circle,
//     which is counted;
//   * deleting: the records above x move down and neighbour indices are lowered.
// Dissolving x (both strands pass straight through, used by curls, bigons and arcs
// that lie above or below everything) joins c->a and the b-d entry->exit; smoothing x
// (the L0 of the skein relation) joins c->d, b->a at a positive and d->a, b->c at a
// negative crossing.  Joins keep the links symmetric and exit-to-entry, so every move
// keeps the Diagram invariant.
//
// Termination of the skein recursion rests on the canonical traversal (traverse):
// the first component starts at crossing 0 on its b-d strand, every further one at the
// lowest crossing with a strand not yet walked (on its b-d strand when both are free).
// A crossing met first on its a-c strand is bad.  Switching a bad crossing leaves the
// traversal geometrically the same and makes that crossing good, so each branching
// lowers (crossing count, bad crossings) lexicographically, and moves lower the count;
// a diagram without bad crossings is descending: an unlink of its components.
#include "poly/moves.h"

#include "poly/engine.h"

#include <algorithm>
#include <utility>

namespace polycalc {

namespace {

// Glues the edge arriving at entry u of x to the edge leaving exit v; returns 1 when
// they close into a circle.
int join(Diagram& d, int x, int u, int v) {
    const Link p = d.at(x, u);
    const Link q = d.at(x, v);
    if (p.nb == x && p.slot == v) {
        return 1;
    }
    d.at(p.nb, p.slot) = q;
    d.at(q.nb, q.slot) = p;
    return 0;
}

} // namespace

int dissolve_crossing(Diagram& d, int x) {
    const int code = d.code(x);
    int circles = join(d, x, kSlotC, kSlotA);
    circles += join(d, x, entry_slot(code), exit_slot(code));
    return circles;
}

int smooth_crossing(Diagram& d, int x) {
    if (is_positive(d.code(x))) {
        return join(d, x, kSlotC, kSlotD) + join(d, x, kSlotB, kSlotA);
    }
    return join(d, x, kSlotD, kSlotA) + join(d, x, kSlotB, kSlotC);
}

void delete_crossing(Diagram& d, int i) {
    for (int k = i; k + 1 < d.ncross; ++k) {
        d.rec[static_cast<std::size_t>(k)] = d.rec[static_cast<std::size_t>(k) + 1];
        d.crossing_code[static_cast<std::size_t>(k)] =
            d.crossing_code[static_cast<std::size_t>(k) + 1];
    }
    --d.ncross;
    for (int k = 0; k < d.ncross; ++k) {
        for (Link& link : d.rec[static_cast<std::size_t>(k)]) {
            if (link.nb == i) {
                throw InternalError("delete_crossing: a link still leads to the deleted crossing");
            }
            if (link.nb > i) {
                --link.nb;
            }
        }
    }
}

void delete_two(Diagram& d, int i, int j) {
    if (i < j) {
        std::swap(i, j);
    }
    // Assumes no remaining link leads to i or j; delete the higher one first so the
    // lower index stays valid.
    int write = 0;
    for (int k = 0; k < d.ncross; ++k) {
        if (k == i || k == j) {
            continue;
        }
        d.rec[static_cast<std::size_t>(write)] = d.rec[static_cast<std::size_t>(k)];
        d.crossing_code[static_cast<std::size_t>(write)] =
            d.crossing_code[static_cast<std::size_t>(k)];
        ++write;
    }
    d.ncross = write;
    for (int k = 0; k < d.ncross; ++k) {
        for (Link& link : d.rec[static_cast<std::size_t>(k)]) {
            if (link.nb == i || link.nb == j) {
                throw InternalError("delete_two: a link still leads to a deleted crossing");
            }
            link.nb = static_cast<CrossingIndex>(link.nb - (link.nb > i) - (link.nb > j));
        }
    }
}

void build_passes(const Diagram& d, PassTable& pt) {
    const int n = d.ncross;
    const std::size_t cells = 2 * static_cast<std::size_t>(n);
    if (pt.start.size() < cells + 1) { // grown, never shrunk
        pt.crossing.resize(cells);
        pt.strand.resize(cells);
        pt.comp.resize(cells);
        pt.pos.resize(cells);
        pt.start.resize(cells + 1);
    }
    std::fill_n(pt.pos.begin(), 2 * n, static_cast<std::int16_t>(-1));
    int passes = 0;
    int comps = 0;
    for (int x0 = 0; x0 < n; ++x0) {
        for (int st0 = 0; st0 < 2; ++st0) {
            if (pt.pos[strand_index(x0, st0)] >= 0) {
                continue;
            }
            pt.start[static_cast<std::size_t>(comps)] = static_cast<std::int16_t>(passes);
            int x = x0;
            int st = st0;
            do {
                const auto p = static_cast<std::size_t>(passes);
                pt.pos[strand_index(x, st)] = static_cast<std::int16_t>(passes);
                pt.crossing[p] = static_cast<std::int16_t>(x);
                pt.strand[p] = static_cast<std::int8_t>(st);
                pt.comp[p] = static_cast<std::int16_t>(comps);
                ++passes;
                const Link link = d.at(x, st == 0 ? kSlotA : exit_slot(d.code(x)));
                x = link.nb;
                st = strand_of(link.slot);
            } while (pt.pos[strand_index(x, st)] < 0);
            ++comps;
        }
    }
    pt.start[static_cast<std::size_t>(comps)] = static_cast<std::int16_t>(passes);
    pt.passes = passes;
    pt.comps = comps;
}

Traversal traverse(const Diagram& d, const PassTable& pt) {
    const int n = d.ncross;
    Traversal t(n);
    if (n == 0) {
        return t;
    }
    PerCrossing<bool> seen(static_cast<std::size_t>(n), false);
    PerStrand<bool> done(2 * static_cast<std::size_t>(n), false); // per component
    auto read_component = [&](int first_pass) {
        const int comp = pt.comp[static_cast<std::size_t>(first_pass)];
        const int begin = pt.start[static_cast<std::size_t>(comp)];
        const int len = pt.start[static_cast<std::size_t>(comp) + 1] - begin;
        done[static_cast<std::size_t>(comp)] = true;
        ++t.components;
        const int end = begin + len;
        for (int k = 0, p = first_pass; k < len; ++k, p = (p + 1 == end) ? begin : p + 1) {
            const int x = pt.crossing[static_cast<std::size_t>(p)];
            if (seen[static_cast<std::size_t>(x)]) {
                continue;
            }
            seen[static_cast<std::size_t>(x)] = true;
            if (pt.strand[static_cast<std::size_t>(p)] == 0) {
                ++t.bad_count;
                if (t.first_bad < 0) {
                    t.first_bad = x;
                }
                if (t.bad_count <= static_cast<int>(t.early_bad.size())) {
                    t.early_bad[static_cast<std::size_t>(t.bad_count - 1)] =
                        static_cast<CrossingIndex>(x);
                }
            }
        }
    };
    read_component(pt.pos[1]);
    for (int y = 0; y < n; ++y) {
        for (int st = 1; st >= 0; --st) {
            const int p = pt.pos[strand_index(y, st)];
            if (!done[static_cast<std::size_t>(pt.comp[static_cast<std::size_t>(p)])]) {
                read_component(p);
            }
        }
    }
    return t;
}

// Move 1 at crossing i: a curl on the a-c strand (its a or c links to i itself).
bool has_curl(const Diagram& d, int i) {
    return d.at(i, kSlotA).nb == i || d.at(i, kSlotC).nb == i;
}

// Move 1 at crossing i: a bigon of two a-c passes, i then j, closed by the d-d or
// b-b edge (Reidemeister II); returns j or -1.
int bigon_partner(const Diagram& d, int i) {
    const Link a = d.at(i, kSlotA);
    if (a.slot != kSlotC || a.nb == i) {
        return -1;
    }
    const int j = a.nb;
    const Link dl = d.at(i, kSlotD);
    const Link bl = d.at(i, kSlotB);
    if ((dl.nb == j && dl.slot == kSlotD) || (bl.nb == j && bl.slot == kSlotB)) {
        return j;
    }
    return -1;
}

// Curls and bigons, visited from the last crossing down, then (with every move on)
// two-crossing loops and split components; one move per call.
int apply_moves(PolyState& s) {
    Diagram& d = s.cur;
    for (int i = d.ncross - 1; i >= 0; --i) {
        if (has_curl(d, i)) {
            // Reidemeister I: the strand passes through i twice; dissolving i closes
            // the loop and, for a crossing whose a and c both return to it, the circle.
            s.unknots += dissolve_crossing(d, i);
            delete_crossing(d, i);
            return 1;
        }
        const int j = bigon_partner(d, i);
        if (j >= 0) {
            s.unknots += dissolve_crossing(d, i);
            s.unknots += dissolve_crossing(d, j);
            delete_two(d, i, j);
            return 1;
        }
    }
    if (s.options.full && remove_two_crossing_loop(s) != 0) {
        return 1;
    }
    build_passes(d, s.passes);
    return (s.options.full && (remove_split_component(s) != 0 || remove_uniform_loop(s) != 0 ||
                               reroute_arc(s) != 0 || triangle_move(s) != 0))
               ? 1
               : 0;
}

namespace {

// Whether switching x would let a bigon at x or at one of its neighbours go.
bool switch_opens_bigon(Diagram& d, int x) {
    switch_crossing(d, x);
    bool found = bigon_partner(d, x) >= 0;
    for (int slot = 0; slot < 8 && !found; slot += 2) {
        found = bigon_partner(d, d.at(x, slot).nb) >= 0;
    }
    switch_crossing(d, x);
    return found;
}

} // namespace

// Any bad crossing of the canonical traversal keeps the recursion finite.  The first
// one read whose switch opens a bigon is taken (the switched diagram then loses two
// crossings at once), else the first one read.  Assumes t is the
// traversal of the current diagram and that the diagram is not descending.
int choose_crossing(PolyState& s, const Traversal& t) {
    if (t.first_bad < 0 || t.first_bad >= s.cur.ncross) {
        throw InternalError("choose_crossing: the diagram is descending");
    }
    if (s.options.full) {
        const int early = std::min<int>(t.bad_count, static_cast<int>(t.early_bad.size()));
        for (int k = 0; k < early; ++k) {
            if (switch_opens_bigon(s.cur, t.early_bad[static_cast<std::size_t>(k)])) {
                return t.early_bad[static_cast<std::size_t>(k)];
            }
        }
    }
    return t.first_bad;
}

} // namespace polycalc
