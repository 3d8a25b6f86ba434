// Triangles: a Reidemeister III move where it lets a curl or a bigon go.
//
// A triangle is a face bounded by three edges between three crossings X, Y, Z; the
// strands s1 (through X and Y), s2 (Y and Z) and s3 (Z and X) each cross the other two
// once.  Unless the three crossings are cyclic (s1 over s2 over s3 over s1, or the
// reverse) one strand lies above the other two and one below, and that strand can
// slide across the crossing of the other two:
//
//        s1    s2                s1    s2
//         \    /                  \    /
//      ----Y--Z----  s3            \  /
//           \/           ==>        X
//           X                      /\  .
//          / \               -----Z--Y-----  s3
//         /   \                  /    \  .
//
// (s3 passes over, or under, both others; X is the crossing of s1 and s2.)
//
// Combinatorially every strand meets its two triangle crossings in the opposite order:
// at each crossing the two branches that pointed into the triangle now point out, to
// where the partner crossing's outer branch led, and the two outer branches close the
// new triangle.  Each crossing keeps its type and the strand roles, so the diagram
// stays oriented and its H unchanged.
//
// The face next to the triangle across an edge loses that edge, so a neighbouring
// triangle becomes a bigon and the kink of a loop through the triangle becomes a curl.
// The move is made only when a curl or a removable bigon appears at one of the
// crossings it touched; the next step then removes it, so every such move pays for
// itself with at least one crossing.  Otherwise the move is undone (making it on the
// new triangle restores the old).
#include "poly/moves.h"

#include "poly/engine.h"

namespace polycalc {

namespace {

// The three inner half-edges of a triangle, one edge (A.sa - B.sb) per entry.
struct Triangle {
    std::array<int, 3> a;
    std::array<int, 3> sa;
    std::array<int, 3> b;
    std::array<int, 3> sb;
};

void connect(Diagram& d, int x, int sx, Link to) {
    d.at(x, sx) = to;
    d.at(to.nb, to.slot) = Link{static_cast<CrossingIndex>(x), static_cast<std::uint8_t>(sx)};
}

// Makes the move on the triangle whose edges join a[k].sa[k] to b[k].sb[k].
void reidemeister3(Diagram& d, const Triangle& t) {
    std::array<Link, 3> outer_a;
    std::array<Link, 3> outer_b;
    for (std::size_t k = 0; k < 3; ++k) {
        outer_a[k] = d.at(t.a[k], t.sa[k] ^ 4);
        outer_b[k] = d.at(t.b[k], t.sb[k] ^ 4);
    }
    for (std::size_t k = 0; k < 3; ++k) {
        connect(d, t.a[k], t.sa[k], outer_b[k]);
        connect(d, t.b[k], t.sb[k], outer_a[k]);
        connect(d, t.a[k], t.sa[k] ^ 4,
                Link{static_cast<CrossingIndex>(t.b[k]), static_cast<std::uint8_t>(t.sb[k] ^ 4)});
    }
}

Triangle flipped(const Triangle& t) {
    Triangle u = t;
    for (std::size_t k = 0; k < 3; ++k) {
        u.sa[k] ^= 4;
        u.sb[k] ^= 4;
    }
    return u;
}

bool over(int slot) {
    return strand_of(slot) == 1;
}

// The next half-edge of a face: the far end of h's edge, turned clockwise.
int face_next(const Diagram& d, int x, int slot, int& nx) {
    const Link l = d.at(x, slot);
    nx = l.nb;
    return (l.slot - 2) & 6;
}

// Whether the move on t will leave a curl or a removable bigon, read off the faces
// across the triangle's edges before anything is changed.  Across edge k (a[k] to
// b[k]) lies the face F traced from b[k]; the vertex o = a[k+2] faces that edge.
//   * F a bigon: the strand through o leaves it, passes a[k] and b[k] along F and
//     comes back to o; the move takes that loop's crossings away, o becomes a curl.
//   * F a triangle with third vertex W: the strands s (through a[k] and o) and s'
//     (through b[k] and o) cross at o and at W, and after the move F is the bigon
//     between o and W; Reidemeister II removes it when s passes on the same level at
//     both.
bool predicts_reduction(const Diagram& d, const Triangle& t) {
    for (std::size_t k = 0; k < 3; ++k) {
        const std::size_t k2 = (k + 2) % 3;
        const int A = t.a[k];
        const int B = t.b[k];
        const int o = t.a[k2];
        int x = 0;
        int slot = face_next(d, B, t.sb[k], x); // arrives at A on edge k, turns clockwise
        if (x != A) {
            continue;
        }
        int w = 0;
        const Link out = d.at(A, slot); // F's edge from A, on the strand through A and o
        slot = face_next(d, A, slot, w);
        if (w == B && slot == t.sb[k]) {
            return true; // F is a bigon
        }
        if (w == A || w == B || w == o) {
            continue;
        }
        int y = 0;
        const int back = face_next(d, w, slot, y);
        if (y != B || back != t.sb[k]) {
            continue; // F has more than three sides
        }
        // s at o is the a[k2] end of edge k2; at W it is where F's edge from A arrives.
        if (over(t.sa[k2]) == over(out.slot)) {
            return true;
        }
    }
    return false;
}

} // namespace

int triangle_move(PolyState& s) {
    Diagram& d = s.cur;
    const int n = d.ncross;
    if (n < 3) {
        return 0;
    }
    const std::size_t halves = 4 * static_cast<std::size_t>(n);
    PerHalf<std::int16_t> face(halves);
    PerHalf<std::int16_t> face_start(halves);
    PerHalf<std::int8_t> face_size(halves);
    const int faces = trace_faces(d, face.data(), face_start.data(), face_size.data());
    for (int f = faces - 1; f >= 0; --f) {
        if (face_size[static_cast<std::size_t>(f)] != 3) {
            continue;
        }
        Triangle t{};
        int cur = face_start[static_cast<std::size_t>(f)];
        for (std::size_t k = 0; k < 3; ++k) {
            const Link l = d.at(cur >> 2, (cur & 3) << 1);
            t.a[k] = cur >> 2;
            t.sa[k] = (cur & 3) << 1;
            t.b[k] = l.nb;
            t.sb[k] = l.slot;
            cur = 4 * l.nb + (((l.slot - 2) & 6) >> 1);
        }
        const int X = t.a[0];
        const int Y = t.a[1];
        const int Z = t.a[2];
        if (X == Y || Y == Z || Z == X) {
            continue;
        }
        // Cyclic crossings admit no move: s1 over s2 at Y, s2 over s3 at Z, s3 over s1
        // at X (or all reversed); the first strand at each is the one arriving there.
        const bool o0 = over(t.sb[0]);
        if (o0 == over(t.sb[1]) && o0 == over(t.sb[2])) {
            continue;
        }
        bool outside = true;
        for (std::size_t k = 0; k < 3 && outside; ++k) {
            for (const Link l : {d.at(t.a[k], t.sa[k] ^ 4), d.at(t.b[k], t.sb[k] ^ 4)}) {
                outside = outside && l.nb != X && l.nb != Y && l.nb != Z;
            }
        }
        if (!outside) {
            continue;
        }
        if (!predicts_reduction(d, t)) {
            continue;
        }
        reidemeister3(d, t);
        bool pays = false;
        for (std::size_t k = 0; k < 3 && !pays; ++k) {
            const int x = t.a[k];
            pays = has_curl(d, x) || bigon_partner(d, x) >= 0;
            for (int slot = 0; slot < 8 && !pays; slot += 2) {
                const int y = d.at(x, slot).nb;
                pays = has_curl(d, y) || bigon_partner(d, y) >= 0;
            }
        }
        if (pays) {
            return 1;
        }
        reidemeister3(d, flipped(t));
    }
    return 0;
}

} // namespace polycalc
