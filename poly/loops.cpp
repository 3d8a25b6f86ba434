// Moves that remove a whole circle or component: two-crossing loops and clasps, and
// components that lie above (or below) the rest of the diagram.
//
// Two-crossing loop: one strand of crossing i leaves it, passes a crossing j and
// comes straight back to i, so it is a circle C meeting the rest only at i and j.
//
//        \   C   /          C passes over at one crossing and under at the other:
//      ---i-----j---        a clasp around the strand through i and j.  One skein
//          \___/            step at i gives H(D) = F H(D - C), F+ = -l^-2 delta - l^-1 m
//                           (positive i), F- = -l^2 delta - l m (negative i):
// switching i frees C (delta H(D - C)), smoothing i merges C into the strand, which
// then just kinks at j.  When C passes over (or under) at both crossings it is a split
// circle: delta H(D - C).  Either way both crossings are dissolved; the clasp factor
// replaces the circle that dissolving closes.
//
// Split component: a component K whose crossings with the other components are all
// over passes (or all under passes) and whose self-crossings, read from a suitable base
// point, are met first over (respectively under), is an unknot above (below) the rest:
// a split circle.  For a self-crossing with over pass at position o and under pass at u
// along K, a base point b sees the over pass first when b lies in the cyclic interval
// (u, o]; K is descending from some base point when these intervals share a point.
#include "poly/moves.h"

#include "poly/engine.h"

#include <algorithm>
#include <span>

namespace polycalc {

namespace {

// Dissolves the listed crossings (all of them first, so indices stay valid), then
// deletes them all at once; returns the circles closed.
int remove_listed(Diagram& d, std::span<const int> list) {
    int circles = 0;
    for (int x : list) {
        circles += dissolve_crossing(d, x);
    }
    PerCrossing<CrossingIndex> new_index(static_cast<std::size_t>(d.ncross), 0);
    PerCrossing<bool> gone(static_cast<std::size_t>(d.ncross), false);
    for (int x : list) {
        gone[static_cast<std::size_t>(x)] = true;
    }
    int write = 0;
    for (int k = 0; k < d.ncross; ++k) {
        new_index[static_cast<std::size_t>(k)] =
            static_cast<CrossingIndex>(gone[static_cast<std::size_t>(k)] ? -1 : write++);
    }
    write = 0;
    for (int k = 0; k < d.ncross; ++k) {
        if (gone[static_cast<std::size_t>(k)]) {
            continue;
        }
        auto rec = d.rec[static_cast<std::size_t>(k)];
        for (Link& link : rec) {
            link.nb = new_index[static_cast<std::size_t>(link.nb)];
            if (link.nb < 0) {
                throw InternalError("remove_listed: a link still leads to a removed crossing");
            }
        }
        d.rec[static_cast<std::size_t>(write)] = rec;
        d.crossing_code[static_cast<std::size_t>(write)] =
            d.crossing_code[static_cast<std::size_t>(k)];
        ++write;
    }
    d.ncross = write;
    return circles;
}

} // namespace

int remove_two_crossing_loop(PolyState& s) {
    Diagram& d = s.cur;
    for (int i = d.ncross - 1; i >= 0; --i) {
        for (int strand = 0; strand < 2; ++strand) {
            const int exit = strand == 0 ? kSlotA : exit_slot(d.code(i));
            const Link out = d.at(i, exit);
            const int j = out.nb;
            if (j == i) {
                continue;
            }
            const Link back = d.at(j, out.slot ^ 4);
            if (back.nb != i || back.slot != (exit ^ 4)) {
                continue;
            }
            const bool over_at_i = strand == 1;
            const bool over_at_j = strand_of(out.slot) == 1;
            const bool positive = is_positive(d.code(i));
            std::array<int, 2> list{i, j};
            const int circles = remove_listed(d, list);
            if (over_at_i != over_at_j) {
                if (positive) {
                    ++s.pos_clasps;
                } else {
                    ++s.neg_clasps;
                }
                s.unknots += circles - 1;
            } else {
                s.unknots += circles;
            }
            return 1;
        }
    }
    return 0;
}

int remove_split_component(PolyState& s) {
    Diagram& d = s.cur;
    if (d.ncross == 0) {
        return 0;
    }
    const PassTable& pt = s.passes;
    const auto& pass_crossing = pt.crossing;
    const auto& pass_strand = pt.strand;
    const auto& comp_of_pass = pt.comp;
    const auto& pos = pt.pos;
    const auto& comp_start = pt.start;
    const int comps = pt.comps;
    PerStrand<std::int16_t> cover(2 * static_cast<std::size_t>(d.ncross) + 1);
    PerCrossing<int> list(static_cast<std::size_t>(d.ncross));
    for (int k = 0; k < comps; ++k) {
        const int begin = comp_start[static_cast<std::size_t>(k)];
        const int len = comp_start[static_cast<std::size_t>(k) + 1] - begin;
        for (int side = 1; side >= 0; --side) { // 1: K above the rest, 0: below
            bool ok = true;
            int self = 0;
            std::fill_n(cover.begin(), len + 1, 0);
            for (int p = 0; p < len && ok; ++p) {
                const int x =
                    pass_crossing[static_cast<std::size_t>(begin) + static_cast<std::size_t>(p)];
                const int st =
                    pass_strand[static_cast<std::size_t>(begin) + static_cast<std::size_t>(p)];
                const int q = pos[strand_index(x, 1 - st)];
                if (comp_of_pass[static_cast<std::size_t>(q)] != k) {
                    ok = (st == 1) == (side == 1);
                    continue;
                }
                if (st != side) {
                    continue; // each self-crossing once, from the pass that must come first
                }
                ++self;
                // Base points b in the cyclic interval (u, o], o = p, u = q - begin.
                const int o = p;
                const int u = q - begin;
                if (u < o) {
                    ++cover[static_cast<std::size_t>(u) + 1];
                    --cover[static_cast<std::size_t>(o) + 1];
                } else {
                    ++cover[static_cast<std::size_t>(u) + 1];
                    --cover[static_cast<std::size_t>(len)];
                    ++cover[0];
                    --cover[static_cast<std::size_t>(o) + 1];
                }
            }
            if (!ok) {
                continue;
            }
            bool descending = self == 0;
            int running = 0;
            for (int b = 0; b < len && !descending; ++b) {
                running += cover[static_cast<std::size_t>(b)];
                descending = running == self;
            }
            if (!descending) {
                continue;
            }
            // K is a split unknot: dissolve every crossing it passes.
            int count = 0;
            for (int p = 0; p < len; ++p) {
                const int x =
                    pass_crossing[static_cast<std::size_t>(begin) + static_cast<std::size_t>(p)];
                if (std::find(list.begin(), list.begin() + count, x) == list.begin() + count) {
                    list[static_cast<std::size_t>(count++)] = x;
                }
            }
            s.unknots += remove_listed(
                d, std::span<const int>(list.data(), static_cast<std::size_t>(count)));
            return 1;
        }
    }
    return 0;
}

// Generalised curl: the walk leaves crossing x, passes only over (or only under) every
// crossing it meets, and comes back to x on x's other strand.  Such a loop lies above
// (below) everything it crosses, so it shrinks to a kink at x:
//
//        ____          the loop, over all the strands across it,
//       /    \         slides off them; x is then a curl.
//   ---x------)---
//       \____/
//
// x and the crossings on the loop are dissolved.  Prefix counts of over passes along
// each component make the test O(1) per crossing.
int remove_uniform_loop(PolyState& s) {
    Diagram& d = s.cur;
    const PassTable& pt = s.passes;
    PerStrand<std::int16_t> over_before(2 * static_cast<std::size_t>(d.ncross) + 1);
    over_before[0] = 0;
    for (int p = 0; p < pt.passes; ++p) {
        over_before[static_cast<std::size_t>(p) + 1] = static_cast<std::int16_t>(
            over_before[static_cast<std::size_t>(p)] + pt.strand[static_cast<std::size_t>(p)]);
    }
    auto over_in = [&](int from, int to) { // passes from .. to-1, from <= to
        return over_before[static_cast<std::size_t>(to)] -
               over_before[static_cast<std::size_t>(from)];
    };
    PerCrossing<int> list(static_cast<std::size_t>(d.ncross));
    for (int x = d.ncross - 1; x >= 0; --x) {
        const int p0 = pt.pos[strand_index(x, 0)];
        const int p1 = pt.pos[strand_index(x, 1)];
        const int comp = pt.comp[static_cast<std::size_t>(p0)];
        if (pt.comp[static_cast<std::size_t>(p1)] != comp) {
            continue;
        }
        const int begin = pt.start[static_cast<std::size_t>(comp)];
        const int end = pt.start[static_cast<std::size_t>(comp) + 1];
        for (int side = 0; side < 2; ++side) {
            const int p = side == 0 ? p0 : p1;
            const int q = side == 0 ? p1 : p0;
            int length = 0;
            int over = 0;
            if (p < q) {
                length = q - p - 1;
                over = over_in(p + 1, q);
            } else {
                length = (end - p - 1) + (q - begin);
                over = over_in(p + 1, end) + over_in(begin, q);
            }
            if (length == 0 || (over != 0 && over != length)) {
                continue;
            }
            int count = 0;
            list[static_cast<std::size_t>(count++)] = x;
            for (int k = 0, r = (p + 1 == end) ? begin : p + 1; k < length;
                 ++k, r = (r + 1 == end) ? begin : r + 1) {
                list[static_cast<std::size_t>(count++)] = pt.crossing[static_cast<std::size_t>(r)];
            }
            s.unknots += remove_listed(
                d, std::span<const int>(list.data(), static_cast<std::size_t>(count)));
            return 1;
        }
    }
    return 0;
}

} // namespace polycalc
