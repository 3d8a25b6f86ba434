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
#include "poly.h"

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
        d.rec[static_cast<std::size_t>(k)] = d.rec[static_cast<std::size_t>(k + 1)];
        d.crossing_code[static_cast<std::size_t>(k)] = d.crossing_code[static_cast<std::size_t>(k + 1)];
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
        d.crossing_code[static_cast<std::size_t>(write)] = d.crossing_code[static_cast<std::size_t>(k)];
        ++write;
    }
    d.ncross = write;
    for (int k = 0; k < d.ncross; ++k) {
        for (Link& link : d.rec[static_cast<std::size_t>(k)]) {
            if (link.nb == i || link.nb == j) {
                throw InternalError("delete_two: a link still leads to a deleted crossing");
            }
            link.nb = static_cast<std::int8_t>(link.nb - (link.nb > i) - (link.nb > j));
        }
    }
}

Traversal traverse(const Diagram& d, std::span<std::int8_t> first_strand) {
    Traversal t;
    std::array<bool, 2 * kMaxCrossings> walked{};
    const int n = d.ncross;
    for (int i = 0; i < n; ++i) {
        first_strand[static_cast<std::size_t>(i)] = -1;
    }
    int next = 0; // lowest crossing that may still have a free strand
    for (;;) {
        while (next < n && walked[static_cast<std::size_t>(2 * next)] &&
               walked[static_cast<std::size_t>(2 * next + 1)]) {
            ++next;
        }
        if (next >= n) {
            return t;
        }
        ++t.components;
        int x = next;
        const int strand = walked[static_cast<std::size_t>(2 * x + 1)] ? 0 : 1;
        walked[static_cast<std::size_t>(2 * x + strand)] = true;
        if (first_strand[static_cast<std::size_t>(x)] < 0) {
            first_strand[static_cast<std::size_t>(x)] = static_cast<std::int8_t>(strand);
        }
        int leave = strand == 0 ? kSlotA : exit_slot(d.code(x));
        for (;;) {
            const Link link = d.at(x, leave);
            const int j = link.nb;
            const int s = strand_of(link.slot);
            bool& w = walked[static_cast<std::size_t>(2 * j + s)];
            if (w) {
                break;
            }
            w = true;
            if (first_strand[static_cast<std::size_t>(j)] < 0) {
                first_strand[static_cast<std::size_t>(j)] = static_cast<std::int8_t>(s);
                if (s == 0) {
                    ++t.bad_count;
                    if (t.first_bad < 0) {
                        t.first_bad = j;
                    }
                }
            }
            x = j;
            leave = link.slot ^ 4;
        }
    }
}

namespace {

// Move 1 at crossing i: a curl on the a-c strand (its a or c links to i itself).
bool has_curl(const Diagram& d, int i) { return d.at(i, kSlotA).nb == i || d.at(i, kSlotC).nb == i; }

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

} // namespace

// Curls and bigons, visited from the last crossing down; one move per call.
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
    return 0;
}

// Any bad crossing of the canonical traversal keeps the recursion finite; the first
// one met is taken.  Assumes the diagram is not descending.
int choose_crossing(PolyState& s) {
    std::array<std::int8_t, kMaxCrossings> first{};
    const Traversal t = traverse(s.cur, first);
    if (t.first_bad < 0) {
        throw InternalError("choose_crossing: the diagram is descending");
    }
    return t.first_bad;
}

} // namespace polycalc
