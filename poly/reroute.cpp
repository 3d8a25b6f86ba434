// Rerouting an arc that lies above (or below) everything it meets.
//
// A descending run is a stretch of consecutive passes of one component, from the edge
// after crossing P to the edge before crossing Q, that passes over at every crossing it
// meets once and, at every crossing it meets twice, over the first time and under the
// second.  Such an arc can be lifted into a layer above the rest of the diagram with its
// height falling monotonically along it; any two such arcs with the same ends are
// isotopic there, so the run may be laid along any other path from P to Q that passes
// over everything it crosses.  An ascending run (under, respectively under first) is the
// same picture upside down.
//
//          P ____________ Q               P             Q
//           /  |    |    \                 \___________/
//          /   |    |     \      ==>         |    |
//       --+----+----+------+--            ---+----+----
//
// The move takes the run out (its crossings met once are dissolved, those met twice
// vanish with it), finds in the remaining planar map a path from the corner of P where
// the run left to the corner of Q where it came back that crosses the fewest edges (a
// breadth-first search in the dual graph), and lays the arc along it when that crosses
// fewer edges than the run had crossings.  Circles that only passed under (over) the run
// are split off and counted.  The new crossings follow the run's rule: over (under)
// the edge they cross, with the type that the side of approach gives.
//
// Every run whose start follows a pass of the other kind and that meets at least two
// crossings is a candidate; the largest are tried first.
#include "poly/moves.h"

#include "poly/engine.h"

#include <algorithm>

namespace polycalc {

namespace {

// Trivially constructible, so the candidate table of every step costs nothing to set up.
struct Candidate {
    std::int16_t start;    // first pass of the run
    std::int16_t length;   // passes in the run
    std::int16_t distinct; // crossings met
    std::int8_t side;      // 1: descending (over), 0: ascending (under)
};

inline int half(int x, int slot) {
    return 4 * x + (slot >> 1);
}

bool is_exit(const Diagram& d, int x, int slot) {
    return slot == kSlotA || (strand_of(slot) == 1 && slot == exit_slot(d.code(x)));
}

// Groups half-edges 0 .. halves-1 by face (a counting sort): the half-edges of face f
// are by_face[first[f] .. first[f+1]).  Half-edges with keep[h] false (when given) are
// left out.
void group_by_face(const std::int16_t* face, const bool* keep, int halves, int faces,
                   std::int16_t* first, std::int16_t* by_face) {
    std::fill_n(first, faces + 1, static_cast<std::int16_t>(0));
    for (int h = 0; h < halves; ++h) {
        if (keep == nullptr || keep[h]) {
            ++first[face[h] + 1];
        }
    }
    for (int f = 0; f < faces; ++f) {
        first[f + 1] = static_cast<std::int16_t>(first[f + 1] + first[f]);
    }
    PerHalf<std::int16_t> fill(static_cast<std::size_t>(faces));
    std::copy_n(first, faces, fill.begin());
    for (int h = 0; h < halves; ++h) {
        if (keep == nullptr || keep[h]) {
            by_face[fill[static_cast<std::size_t>(face[h])]++] = static_cast<std::int16_t>(h);
        }
    }
}

struct Rerouter {
    const Diagram& d;
    const PassTable& pt;
    int n;
    std::size_t halves; // 4n, the bound of every table per half-edge or per face
    PerCrossing<std::int16_t> inrun;
    PerHalf<bool> present;
    PerHalf<std::int16_t> partner;
    PerHalf<std::int16_t> face;
    PerCrossing<bool> used;

    // The faces of the whole diagram, for the quick test (see promising()).
    PerHalf<std::int16_t> dface;
    PerHalf<std::int16_t> dfirst;
    PerHalf<std::int16_t> dhalf;
    int dfaces = 0;
    PerHalf<std::int16_t> uf; // union-find over faces, identity outside `touched`
    PerHalf<std::int16_t> touched;
    int ntouched = 0;
    PerHalf<std::int16_t> seen; // BFS stamps per class root
    std::int16_t stamp = 0;

    Rerouter(const Diagram& diagram, const PassTable& passes)
        : d(diagram), pt(passes), n(diagram.ncross), halves(4 * static_cast<std::size_t>(n)),
          inrun(static_cast<std::size_t>(n)), present(halves), partner(halves), face(halves),
          used(static_cast<std::size_t>(n)), dface(halves), dfirst(halves + 1), dhalf(halves),
          uf(halves), touched(halves), seen(halves) {
        PerHalf<std::int16_t> starts(halves);
        PerHalf<std::int8_t> sizes(halves);
        dfaces = trace_faces(d, dface.data(), starts.data(), sizes.data());
        group_by_face(dface.data(), nullptr, 4 * n, dfaces, dfirst.data(), dhalf.data());
        for (int f = 0; f < dfaces; ++f) {
            uf[static_cast<std::size_t>(f)] = static_cast<std::int16_t>(f);
        }
        std::fill_n(seen.begin(), dfaces, static_cast<std::int16_t>(0));
    }

    int find(int f) {
        while (uf[static_cast<std::size_t>(f)] != f) {
            f = uf[static_cast<std::size_t>(f)];
        }
        return f;
    }
    void unite(int f, int g) {
        f = find(f);
        g = find(g);
        if (f != g) {
            uf[static_cast<std::size_t>(f)] = static_cast<std::int16_t>(g);
            touched[static_cast<std::size_t>(ntouched++)] = static_cast<std::int16_t>(f);
        }
    }
    int face_of_link(int x, int slot) const {
        return dface[static_cast<std::size_t>(half(x, slot))];
    }
    int far_face(int x, int slot) const {
        const Link l = d.at(x, slot);
        return dface[static_cast<std::size_t>(half(l.nb, l.slot))];
    }

    // A necessary test, cheap and local: taking the run out merges the two faces on
    // either side of each of its edges, and the remaining map's faces are exactly these
    // unions; a breadth-first search over them, no deeper than distinct - 1 edges, says
    // whether a shorter path can exist before attempt() builds anything.
    bool promising(const Candidate& c) {
        const int pp = prev_pass(c.start);
        int last = c.start;
        int q = c.start;
        for (int k = 0; k < c.length; ++k) {
            const int x = pt.crossing[static_cast<std::size_t>(q)];
            const int entry = pass_entry(q);
            unite(face_of_link(x, entry), far_face(x, entry));
            last = q;
            q = next_pass(q);
        }
        {
            const int x = pt.crossing[static_cast<std::size_t>(last)];
            const int exit = pass_exit(last);
            unite(face_of_link(x, exit), far_face(x, exit));
        }
        const int from =
            find(face_of_link(pt.crossing[static_cast<std::size_t>(pp)], pass_exit(pp)));
        const int to = find(face_of_link(pt.crossing[static_cast<std::size_t>(q)], pass_entry(q)));
        bool found = from == to;
        if (!found) {
            // Layered search from `from`; a class is expanded through every member face.
            PerHalf<std::int16_t> layer(halves);
            PerHalf<std::int16_t> next_layer(halves);
            int nl = 1;
            layer[0] = static_cast<std::int16_t>(from);
            if (++stamp == 0x7FFF) {
                std::fill_n(seen.begin(), dfaces, static_cast<std::int16_t>(0));
                stamp = 1;
            }
            seen[static_cast<std::size_t>(from)] = stamp;
            for (int depth = 1; depth < c.distinct && nl > 0 && !found; ++depth) {
                int nn = 0;
                for (int i = 0; i < nl && !found; ++i) {
                    const int root = layer[static_cast<std::size_t>(i)];
                    auto expand = [&](int f) {
                        for (int e = dfirst[static_cast<std::size_t>(f)];
                             e < dfirst[static_cast<std::size_t>(f) + 1]; ++e) {
                            const int h = dhalf[static_cast<std::size_t>(e)];
                            const Link l = d.at(h >> 2, (h & 3) << 1);
                            const int g = find(dface[static_cast<std::size_t>(half(l.nb, l.slot))]);
                            if (seen[static_cast<std::size_t>(g)] != stamp) {
                                seen[static_cast<std::size_t>(g)] = stamp;
                                found = found || g == to;
                                next_layer[static_cast<std::size_t>(nn++)] =
                                    static_cast<std::int16_t>(g);
                            }
                        }
                    };
                    expand(root);
                    for (int t = 0; t < ntouched; ++t) {
                        const int f = touched[static_cast<std::size_t>(t)];
                        if (find(f) == root) {
                            expand(f);
                        }
                    }
                }
                std::copy_n(next_layer.begin(), nn, layer.begin());
                nl = nn;
            }
        }
        for (int t = 0; t < ntouched; ++t) {
            const int f = touched[static_cast<std::size_t>(t)];
            uf[static_cast<std::size_t>(f)] = static_cast<std::int16_t>(f);
        }
        ntouched = 0;
        return found;
    }

    int next_pass(int p) const {
        const int comp = pt.comp[static_cast<std::size_t>(p)];
        return p + 1 == pt.start[static_cast<std::size_t>(comp) + 1]
                   ? pt.start[static_cast<std::size_t>(comp)]
                   : p + 1;
    }
    int prev_pass(int p) const {
        const int comp = pt.comp[static_cast<std::size_t>(p)];
        return p == pt.start[static_cast<std::size_t>(comp)]
                   ? pt.start[static_cast<std::size_t>(comp) + 1] - 1
                   : p - 1;
    }
    int pass_exit(int p) const {
        const int x = pt.crossing[static_cast<std::size_t>(p)];
        return pt.strand[static_cast<std::size_t>(p)] == 0 ? kSlotA : exit_slot(d.code(x));
    }
    int pass_entry(int p) const {
        const int x = pt.crossing[static_cast<std::size_t>(p)];
        return pt.strand[static_cast<std::size_t>(p)] == 0 ? kSlotC : entry_slot(d.code(x));
    }
    // The present half-edge met first clockwise from slot at x (slot itself excluded).
    int cw(int x, int slot) const {
        for (int k = 1; k < 4; ++k) {
            const int t = (slot - 2 * k) & 6;
            if (present[static_cast<std::size_t>(half(x, t))]) {
                return t;
            }
        }
        throw InternalError("reroute: a crossing without branches");
    }

    // Tries the candidate; on success writes the new diagram into out and returns the
    // number of circles split off (>= 0), else -1.
    int attempt(const Candidate& c, Diagram& out) {
        std::fill_n(inrun.begin(), n, 0);
        for (int k = 0, p = c.start; k < c.length; ++k, p = next_pass(p)) {
            ++inrun[static_cast<std::size_t>(pt.crossing[static_cast<std::size_t>(p)])];
        }
        const int pp = prev_pass(c.start);
        int qp = c.start;
        for (int k = 0; k < c.length; ++k) {
            qp = next_pass(qp);
        }
        const int P = pt.crossing[static_cast<std::size_t>(pp)];
        const int Q = pt.crossing[static_cast<std::size_t>(qp)];
        const int sP = pass_exit(pp);
        const int sQ = pass_entry(qp);
        if (inrun[static_cast<std::size_t>(P)] != 0 || inrun[static_cast<std::size_t>(Q)] != 0) {
            return -1;
        }
        // The remaining planar map: crossings off the run, every edge followed straight
        // through the dissolved crossings.
        std::fill_n(used.begin(), n, false);
        for (int x = 0; x < n; ++x) {
            for (int t = 0; t < 8; t += 2) {
                present[static_cast<std::size_t>(half(x, t))] =
                    inrun[static_cast<std::size_t>(x)] == 0;
            }
        }
        present[static_cast<std::size_t>(half(P, sP))] = false;
        present[static_cast<std::size_t>(half(Q, sQ))] = false;
        for (int x = 0; x < n; ++x) {
            if (inrun[static_cast<std::size_t>(x)] != 0) {
                continue;
            }
            for (int t = 0; t < 8; t += 2) {
                const int h = half(x, t);
                if (!present[static_cast<std::size_t>(h)]) {
                    continue;
                }
                Link l = d.at(x, t);
                for (int guard = 0; inrun[static_cast<std::size_t>(l.nb)] != 0; ++guard) {
                    if (inrun[static_cast<std::size_t>(l.nb)] != 1 || strand_of(l.slot) == c.side ||
                        guard > n) {
                        throw InternalError("reroute: an edge off the run leads into the run");
                    }
                    used[static_cast<std::size_t>(l.nb)] = true;
                    l = d.at(l.nb, l.slot ^ 4);
                }
                partner[static_cast<std::size_t>(h)] =
                    static_cast<std::int16_t>(half(l.nb, l.slot));
            }
        }
        int circles = 0;
        for (int y = 0; y < n; ++y) {
            if (inrun[static_cast<std::size_t>(y)] != 1 || used[static_cast<std::size_t>(y)]) {
                continue;
            }
            // A circle that meets nothing but the run: follow it round.
            ++circles;
            int x = y;
            int t = c.side == 1 ? kSlotA : exit_slot(d.code(y));
            int guard = 0;
            do {
                used[static_cast<std::size_t>(x)] = true;
                const Link l = d.at(x, t);
                x = l.nb;
                t = l.slot ^ 4;
                if (++guard > n || inrun[static_cast<std::size_t>(x)] != 1 ||
                    strand_of(t) == c.side) {
                    throw InternalError("reroute: a circle under the run does not close");
                }
            } while (x != y);
        }
        // Faces: the face of half-edge h lies left of the edge walked away from h.
        int faces = 0;
        for (int h = 0; h < 4 * n; ++h) {
            face[static_cast<std::size_t>(h)] = -1;
        }
        for (int h = 0; h < 4 * n; ++h) {
            if (!present[static_cast<std::size_t>(h)] || face[static_cast<std::size_t>(h)] >= 0) {
                continue;
            }
            int cur = h;
            do {
                face[static_cast<std::size_t>(cur)] = static_cast<std::int16_t>(faces);
                const int o = partner[static_cast<std::size_t>(cur)];
                cur = half(o >> 2, cw(o >> 2, (o & 3) << 1));
            } while (cur != h);
            ++faces;
        }
        const int fP = face[static_cast<std::size_t>(half(P, cw(P, sP)))];
        const int fQ = face[static_cast<std::size_t>(half(Q, cw(Q, sQ)))];
        // Breadth-first search over the faces, no deeper than distinct - 1 edges; the
        // half-edges are grouped by face first (counting sort).
        PerHalf<std::int16_t> first(halves + 1);
        PerHalf<std::int16_t> by_face(halves);
        group_by_face(face.data(), present.data(), 4 * n, faces, first.data(), by_face.data());
        PerHalf<std::int16_t> dist(halves);
        PerHalf<std::int16_t> via(halves);
        PerHalf<std::int16_t> queue(halves);
        std::fill_n(dist.begin(), faces, static_cast<std::int16_t>(-1));
        int head = 0;
        int tail = 0;
        dist[static_cast<std::size_t>(fP)] = 0;
        queue[static_cast<std::size_t>(tail++)] = static_cast<std::int16_t>(fP);
        const int limit = c.distinct - 1;
        while (head < tail && dist[static_cast<std::size_t>(fQ)] < 0) {
            const int f = queue[static_cast<std::size_t>(head++)];
            if (dist[static_cast<std::size_t>(f)] >= limit) {
                break;
            }
            for (int e = first[static_cast<std::size_t>(f)];
                 e < first[static_cast<std::size_t>(f) + 1]; ++e) {
                const int h = by_face[static_cast<std::size_t>(e)];
                const int g = face[static_cast<std::size_t>(partner[static_cast<std::size_t>(h)])];
                if (dist[static_cast<std::size_t>(g)] < 0) {
                    dist[static_cast<std::size_t>(g)] =
                        static_cast<std::int16_t>(dist[static_cast<std::size_t>(f)] + 1);
                    via[static_cast<std::size_t>(g)] = static_cast<std::int16_t>(h);
                    queue[static_cast<std::size_t>(tail++)] = static_cast<std::int16_t>(g);
                }
            }
        }
        const int len = dist[static_cast<std::size_t>(fQ)];
        if (len < 0 || len >= c.distinct) {
            return -1;
        }
        PerCrossing<std::int16_t> path(
            static_cast<std::size_t>(n)); // crossed half-edges, from P's side
        for (int f = fQ, k = len - 1; k >= 0; --k) {
            const int h = via[static_cast<std::size_t>(f)];
            path[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(h);
            f = face[static_cast<std::size_t>(h)];
        }
        build(out, c, len, path, P, sP, Q, sQ);
        return circles;
    }

    void build(Diagram& out, const Candidate& c, int len, const PerCrossing<std::int16_t>& path,
               int P, int sP, int Q, int sQ) const {
        // Numbering: the crossings that stay keep their order; the new ones follow, or
        // come first when crossing 0 (where the canonical traversal starts) left with
        // the run, so that the traversal starts on the new arc.
        PerCrossing<CrossingIndex> idx(static_cast<std::size_t>(n), 0);
        int kept = 0;
        for (int x = 0; x < n; ++x) {
            kept += inrun[static_cast<std::size_t>(x)] == 0;
        }
        const bool new_first = inrun[0] != 0 && len > 0 && c.side == 1;
        int next = new_first ? len : 0;
        for (int x = 0; x < n; ++x) {
            idx[static_cast<std::size_t>(x)] =
                static_cast<CrossingIndex>(inrun[static_cast<std::size_t>(x)] == 0 ? next++ : -1);
        }
        const int first_new = new_first ? 0 : kept;
        out.make_room(kept + len);
        out.ncross = kept + len;
        auto set = [&out](int x, int sx, int y, int sy) {
            out.at(x, sx) = Link{static_cast<CrossingIndex>(y), static_cast<std::uint8_t>(sy)};
            out.at(y, sy) = Link{static_cast<CrossingIndex>(x), static_cast<std::uint8_t>(sx)};
        };
        for (int x = 0; x < n; ++x) {
            const int nx = idx[static_cast<std::size_t>(x)];
            if (nx < 0) {
                continue;
            }
            out.crossing_code[static_cast<std::size_t>(nx)] =
                d.crossing_code[static_cast<std::size_t>(x)];
            for (int t = 0; t < 8; t += 2) {
                const int h = half(x, t);
                if (present[static_cast<std::size_t>(h)]) {
                    const int o = partner[static_cast<std::size_t>(h)];
                    out.at(nx, t) = Link{idx[static_cast<std::size_t>(o >> 2)],
                                         static_cast<std::uint8_t>((o & 3) << 1)};
                }
            }
        }
        int ax = idx[static_cast<std::size_t>(P)];
        int as = sP;
        for (int k = 0; k < len; ++k) {
            const int h = path[static_cast<std::size_t>(k)];
            const int o = partner[static_cast<std::size_t>(h)];
            const int hx = h >> 2;
            const int hs = (h & 3) << 1;
            const bool left_to_right = is_exit(d, hx, hs);
            const int ex = left_to_right ? hx : o >> 2; // the edge's exit end ...
            const int es = left_to_right ? hs : (o & 3) << 1;
            const int nx = left_to_right ? o >> 2 : hx; // ... and its entry end
            const int ns = left_to_right ? (o & 3) << 1 : hs;
            const int N = first_new + k;
            int arc_in = 0;
            int arc_out = 0;
            if (c.side == 1) { // the arc is the b-d strand, the edge passes under from c to a
                const int code = left_to_right ? 6 : 2;
                out.crossing_code[static_cast<std::size_t>(N)] = static_cast<std::int8_t>(code);
                set(idx[static_cast<std::size_t>(ex)], es, N, kSlotC);
                set(N, kSlotA, idx[static_cast<std::size_t>(nx)], ns);
                arc_in = entry_slot(code);
                arc_out = exit_slot(code);
            } else { // the arc is the a-c strand, the edge passes over on b-d
                const int code = left_to_right ? 2 : 6;
                out.crossing_code[static_cast<std::size_t>(N)] = static_cast<std::int8_t>(code);
                set(idx[static_cast<std::size_t>(ex)], es, N, entry_slot(code));
                set(N, exit_slot(code), idx[static_cast<std::size_t>(nx)], ns);
                arc_in = kSlotC;
                arc_out = kSlotA;
            }
            set(ax, as, N, arc_in);
            ax = N;
            as = arc_out;
        }
        set(ax, as, idx[static_cast<std::size_t>(Q)], sQ);
    }
};

} // namespace

int reroute_arc(PolyState& s) {
    const Diagram& d = s.cur;
    const PassTable& pt = s.passes;
    const int n = d.ncross;
    if (n < 3 || (s.branched && !s.reroute_in_tree)) {
        return 0;
    }
    PerStrand<Candidate> cands(2 * static_cast<std::size_t>(n));
    int count = 0;
    PerCrossing<std::int16_t> stamp(static_cast<std::size_t>(n));
    std::fill_n(stamp.begin(), n, static_cast<std::int16_t>(0));
    int mark = 0;
    for (int comp = 0; comp < pt.comps; ++comp) {
        const int begin = pt.start[static_cast<std::size_t>(comp)];
        const int end = pt.start[static_cast<std::size_t>(comp) + 1];
        const int clen = end - begin;
        for (int p = begin; p < end; ++p) {
            const int prev = p == begin ? end - 1 : p - 1;
            const int side = pt.strand[static_cast<std::size_t>(p)];
            if (pt.strand[static_cast<std::size_t>(prev)] == side) {
                continue; // not the start of a maximal run
            }
            ++mark;
            int length = 0;
            int distinct = 0;
            bool whole = true;
            for (int q = p; length < clen; q = q + 1 == end ? begin : q + 1) {
                const int x = pt.crossing[static_cast<std::size_t>(q)];
                if (stamp[static_cast<std::size_t>(x)] != mark) {
                    if (pt.strand[static_cast<std::size_t>(q)] != side) {
                        whole = false;
                        break;
                    }
                    stamp[static_cast<std::size_t>(x)] = static_cast<std::int16_t>(mark);
                    ++distinct;
                }
                ++length;
            }
            if (whole || distinct < 2 ||
                stamp[static_cast<std::size_t>(pt.crossing[static_cast<std::size_t>(prev)])] ==
                    mark) {
                continue;
            }
            cands[static_cast<std::size_t>(count++)] =
                Candidate{static_cast<std::int16_t>(p), static_cast<std::int16_t>(length),
                          static_cast<std::int16_t>(distinct), static_cast<std::int8_t>(side)};
        }
    }
    if (count == 0) {
        return 0;
    }
    std::sort(cands.begin(), cands.begin() + count,
              [](const Candidate& a, const Candidate& b) { return a.distinct > b.distinct; });
    Rerouter r(d, pt);
    for (int k = 0; k < count; ++k) {
        if (!r.promising(cands[static_cast<std::size_t>(k)])) {
            continue;
        }
        const int circles = r.attempt(cands[static_cast<std::size_t>(k)], s.scratch);
        if (circles >= 0) {
            s.cur = s.scratch;
            s.unknots += circles;
            ++s.reroutes;
            return 1;
        }
    }
    return 0;
}

} // namespace polycalc
