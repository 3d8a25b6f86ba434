// The braid form of a diagram.
//
// The oriented smoothing of every crossing (incoming a-c strand at c to the b-d exit,
// incoming b-d strand to a) gives the Seifert circles, disjoint circles on the sphere;
// each crossing joins two different ones.  The faces of the diagram fall into the
// regions the circles cut the sphere into: the two faces between the two incoming and
// between the two outgoing branches of a crossing lie in one region, the region the
// crossing sits in.  A circle has a region on its left and one on its right.
//
// The diagram is a closed braid exactly when every region lies on the left of at most
// one circle and on the right of at most one: the regions then form a chain
//     R0 | C1 | R1 | C2 | ... | Cn | Rn,
// the circles run coherently around an axis through R0 and Rn, and a crossing of the
// region Ri is the generator i.  Otherwise some face touches two circles that leave it
// on the same side ("unnested" pairs); Vogel's move pushes an edge of one of them over
// an edge of the other across that face (a Reidemeister II move), which merges the two
// circles and splits off the small circle of the new bigon.  Each move is chosen to
// lower the count of unnested pairs.
//
// The word is read along the orientation: a path from R0 to Rn that crosses every
// circle once, through one face of each region, cuts the circles like a ray from the
// axis; each circle, walked from its cut, lists its crossings in angular order, and any
// order of the crossings that respects all these lists is the braid word (generators
// more than one apart commute).  Numbering the strands from R0 or from Rn gives words
// conjugate by the half twist, with the same closure.
#include "poly/braid.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace polycalc {

namespace {

// A diagram of any size, in the slot order of Diagram (0 = a, 1 = b, 2 = c, 3 = d,
// counterclockwise): half-edge h = 4x + s is branch s of crossing x and the side of its
// edge whose face lies left of the edge walked away from x.
struct Planar {
    std::vector<int> far;  // far[h]: the half-edge at the other end of h's edge
    std::vector<char> pos; // crossing sign
    int crossings() const { return static_cast<int>(pos.size()); }
    int exit_bd(int x) const { return pos[static_cast<std::size_t>(x)] != 0 ? 3 : 1; }
    bool is_exit(int h) const { return (h & 3) == 0 || (h & 3) == exit_bd(h >> 2); }
    void join(int h, int k) {
        far[static_cast<std::size_t>(h)] = k;
        far[static_cast<std::size_t>(k)] = h;
    }
};

// Half-edge 4x + s as an index.
std::size_t half(int x, int s) {
    return 4 * static_cast<std::size_t>(x) + static_cast<std::size_t>(s);
}

Planar planar_of(const Diagram& d) {
    Planar p;
    const auto n = static_cast<std::size_t>(d.ncross);
    p.far.resize(4 * n);
    p.pos.resize(n);
    for (int x = 0; x < d.ncross; ++x) {
        p.pos[static_cast<std::size_t>(x)] = is_positive(d.code(x)) ? 1 : 0;
        for (int s = 0; s < 4; ++s) {
            const Link l = d.at(x, 2 * s);
            p.far[half(x, s)] = 4 * l.nb + ((l.slot & 6) >> 1);
        }
    }
    return p;
}

// Circles, faces and regions of a Planar.
struct Layout {
    std::vector<int> circle; // per half-edge: the Seifert circle of its edge
    std::vector<int> face;   // per half-edge
    std::vector<int> region; // per face
    int circles = 0;
    int faces = 0;
    int regions = 0;
    std::vector<int> left, right; // per circle: its regions
    int unnested = 0;
};

int find(std::vector<int>& parent, int a) {
    while (parent[static_cast<std::size_t>(a)] != a) {
        const int up = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(a)])];
        parent[static_cast<std::size_t>(a)] = up;
        a = up;
    }
    return a;
}

// The exit branch that follows entry branch t of crossing y in the oriented smoothing.
int smooth_next(const Planar& p, int entry) {
    const int y = entry >> 2;
    return 4 * y + ((entry & 3) == 2 ? p.exit_bd(y) : 0);
}

Layout layout_of(const Planar& p) {
    Layout L;
    const std::size_t halves = p.far.size();
    L.circle.assign(halves, -1);
    for (std::size_t h0 = 0; h0 < halves; ++h0) {
        if (!p.is_exit(static_cast<int>(h0)) || L.circle[h0] >= 0) {
            continue;
        }
        int h = static_cast<int>(h0);
        while (L.circle[static_cast<std::size_t>(h)] < 0) {
            const int e = p.far[static_cast<std::size_t>(h)];
            L.circle[static_cast<std::size_t>(h)] = L.circles;
            L.circle[static_cast<std::size_t>(e)] = L.circles;
            h = smooth_next(p, e);
        }
        ++L.circles;
    }
    L.face.assign(halves, -1);
    for (std::size_t h0 = 0; h0 < halves; ++h0) {
        if (L.face[h0] >= 0) {
            continue;
        }
        int h = static_cast<int>(h0);
        while (L.face[static_cast<std::size_t>(h)] < 0) {
            L.face[static_cast<std::size_t>(h)] = L.faces;
            const int e = p.far[static_cast<std::size_t>(h)];
            h = (e & ~3) | ((e + 3) & 3);
        }
        ++L.faces;
    }
    // The two faces of a crossing between its incoming and between its outgoing
    // branches: the corners after b and d at a positive crossing, after c and a at a
    // negative one.
    std::vector<int> parent(static_cast<std::size_t>(L.faces));
    for (int f = 0; f < L.faces; ++f) {
        parent[static_cast<std::size_t>(f)] = f;
    }
    for (int x = 0; x < p.crossings(); ++x) {
        const int in = p.pos[static_cast<std::size_t>(x)] != 0 ? 1 : 2;
        const int f1 = find(parent, L.face[half(x, in)]);
        const int f2 = find(parent, L.face[half(x, (in + 2) & 3)]);
        parent[static_cast<std::size_t>(f1)] = f2;
    }
    std::vector<int> number(static_cast<std::size_t>(L.faces), -1);
    L.region.resize(static_cast<std::size_t>(L.faces));
    for (int f = 0; f < L.faces; ++f) {
        const int root = find(parent, f);
        if (number[static_cast<std::size_t>(root)] < 0) {
            number[static_cast<std::size_t>(root)] = L.regions++;
        }
        L.region[static_cast<std::size_t>(f)] = number[static_cast<std::size_t>(root)];
    }
    L.left.assign(static_cast<std::size_t>(L.circles), -1);
    L.right.assign(static_cast<std::size_t>(L.circles), -1);
    for (std::size_t h = 0; h < halves; ++h) {
        const int r = L.region[static_cast<std::size_t>(L.face[h])];
        auto& side = p.is_exit(static_cast<int>(h)) ? L.left : L.right;
        side[static_cast<std::size_t>(L.circle[h])] = r;
    }
    std::vector<int> on_left(static_cast<std::size_t>(L.regions), 0);
    std::vector<int> on_right(static_cast<std::size_t>(L.regions), 0);
    for (int c = 0; c < L.circles; ++c) {
        ++on_left[static_cast<std::size_t>(L.left[static_cast<std::size_t>(c)])];
        ++on_right[static_cast<std::size_t>(L.right[static_cast<std::size_t>(c)])];
    }
    for (int r = 0; r < L.regions; ++r) {
        const int a = on_left[static_cast<std::size_t>(r)];
        const int b = on_right[static_cast<std::size_t>(r)];
        L.unnested += a * (a - 1) / 2 + b * (b - 1) / 2;
    }
    return L;
}

// Vogel's move on the half-edges h1, h2 of one face, both leaving their crossings along
// the orientation of their edges or both against it.  Edge e1 of h1 is pushed across the
// face over edge e2 of h2; the new crossings P (positive) and Q (negative) lie on e2.
// Drawn with h1 walked left to right along the bottom of the face, h2 right to left
// along the top, e1 bulging up over e2 (branches a..d counterclockwise at P and Q):
//   along:   P: a west, b south (from x1), c east, d north;  Q likewise (b to y1)
//   against: P: a east, b north, c west, d south (to x1);    Q likewise (d from y1)
void vogel_move(Planar& p, int h1, int h2) {
    const int y1 = p.far[static_cast<std::size_t>(h1)];
    const int y2 = p.far[static_cast<std::size_t>(h2)];
    const bool along = p.is_exit(h1);
    const int P = 4 * p.crossings();
    const int Q = P + 4;
    p.pos.push_back(1);
    p.pos.push_back(0);
    p.far.resize(p.far.size() + 8);
    constexpr int a = 0, b = 1, c = 2, d = 3;
    if (along) {
        p.join(P + a, y2);
        p.join(P + b, h1);
        p.join(P + c, Q + a);
        p.join(P + d, Q + d);
        p.join(Q + b, y1);
        p.join(Q + c, h2);
    } else {
        p.join(P + a, Q + c);
        p.join(P + b, Q + b);
        p.join(P + c, y2);
        p.join(P + d, h1);
        p.join(Q + a, h2);
        p.join(Q + d, y1);
    }
}

// Pairs of half-edges of one face whose circles differ and leave the face on the same
// side; at most `limit`, face by face.
std::vector<std::array<int, 2>> move_candidates(const Planar& p, const Layout& L,
                                                std::size_t limit) {
    std::vector<std::array<int, 2>> out;
    std::vector<int> first_h(2 * static_cast<std::size_t>(L.faces), -1);
    for (std::size_t h = 0; h < p.far.size() && out.size() < limit; ++h) {
        const auto slot =
            2 * static_cast<std::size_t>(L.face[h]) + (p.is_exit(static_cast<int>(h)) ? 1 : 0);
        const int k = first_h[slot];
        if (k < 0) {
            first_h[slot] = static_cast<int>(h);
        } else if (L.circle[static_cast<std::size_t>(k)] != L.circle[h]) {
            out.push_back({k, static_cast<int>(h)});
        }
    }
    return out;
}

// Vogel's moves until the diagram is a closed braid; false when they stop short.
bool make_braided(Planar& p, Layout& L) {
    const int max_moves = 4 * p.crossings() + 64;
    for (int moves = 0; L.unnested > 0; ++moves) {
        if (moves == max_moves) {
            return false;
        }
        const auto candidates = move_candidates(p, L, 16);
        if (candidates.empty()) {
            return false;
        }
        bool moved = false;
        for (const auto& hk : candidates) {
            Planar trial = p;
            vogel_move(trial, hk[0], hk[1]);
            Layout next = layout_of(trial);
            if (next.unnested < L.unnested) {
                p = std::move(trial);
                L = std::move(next);
                moved = true;
                break;
            }
        }
        if (!moved) { // none lowers the count here: take the first and go on
            vogel_move(p, candidates[0][0], candidates[0][1]);
            L = layout_of(p);
        }
    }
    return true;
}

// The word of a closed braid (L.unnested == 0).
std::optional<BraidWord> read_braid(const Planar& p, const Layout& L) {
    // 1. The chain of regions and circles, from an end region.
    std::vector<int> degree(static_cast<std::size_t>(L.regions), 0);
    for (int c = 0; c < L.circles; ++c) {
        ++degree[static_cast<std::size_t>(L.left[static_cast<std::size_t>(c)])];
        ++degree[static_cast<std::size_t>(L.right[static_cast<std::size_t>(c)])];
    }
    int r = static_cast<int>(std::find(degree.begin(), degree.end(), 1) - degree.begin());
    if (r == L.regions) {
        return std::nullopt;
    }
    std::vector<int> level(static_cast<std::size_t>(L.circles), 0);
    std::vector<int> chain;      // circles from R0 outwards
    std::vector<char> from_left; // whether the chain reaches the circle from its left region
    while (static_cast<int>(chain.size()) < L.circles) {
        int next = -1;
        for (int c = 0; c < L.circles; ++c) {
            const auto cu = static_cast<std::size_t>(c);
            if (level[cu] == 0 && (L.left[cu] == r || L.right[cu] == r)) {
                next = c;
                break;
            }
        }
        if (next < 0) {
            return std::nullopt;
        }
        const auto nu = static_cast<std::size_t>(next);
        chain.push_back(next);
        level[nu] = static_cast<int>(chain.size());
        from_left.push_back(L.left[nu] == r ? 1 : 0);
        r = L.left[nu] == r ? L.right[nu] : L.left[nu];
    }
    // 2. The cut: a half-edge of C1 on the side of R0, then in the face across it a
    // half-edge of C2, and so on.
    std::vector<std::vector<int>> face_sides(static_cast<std::size_t>(L.faces));
    for (std::size_t h = 0; h < p.far.size(); ++h) {
        face_sides[static_cast<std::size_t>(L.face[h])].push_back(static_cast<int>(h));
    }
    std::vector<int> cut(chain.size(), -1); // per chain position: the cut edge's exit half
    int face = -1;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        int side = -1;
        if (i == 0) {
            for (std::size_t h = 0; h < p.far.size() && side < 0; ++h) {
                if (L.circle[h] == chain[0] &&
                    p.is_exit(static_cast<int>(h)) == (from_left[0] != 0)) {
                    side = static_cast<int>(h);
                }
            }
        } else {
            for (const int h : face_sides[static_cast<std::size_t>(face)]) {
                if (L.circle[static_cast<std::size_t>(h)] == chain[i]) {
                    side = h;
                    break;
                }
            }
        }
        if (side < 0) {
            return std::nullopt;
        }
        const int other = p.far[static_cast<std::size_t>(side)];
        cut[i] = p.is_exit(side) ? side : other;
        face = L.face[static_cast<std::size_t>(other)];
    }
    // 3. Each circle's crossings from its cut, as constraints of one order.
    const auto n = static_cast<std::size_t>(p.crossings());
    std::vector<std::vector<int>> after(n);
    std::vector<int> before_count(n, 0);
    for (std::size_t i = 0; i < chain.size(); ++i) {
        int h = cut[i];
        int prev = -1;
        do {
            const int e = p.far[static_cast<std::size_t>(h)];
            const int y = e >> 2;
            if (prev >= 0) {
                after[static_cast<std::size_t>(prev)].push_back(y);
                ++before_count[static_cast<std::size_t>(y)];
            }
            prev = y;
            h = smooth_next(p, e);
        } while (h != cut[i]);
    }
    // 4. The word, in an order that respects every circle.
    BraidWord bw;
    bw.strands = L.circles;
    bw.word.reserve(n);
    std::vector<int> ready;
    for (std::size_t x = 0; x < n; ++x) {
        if (before_count[x] == 0) {
            ready.push_back(static_cast<int>(x));
        }
    }
    while (!ready.empty()) {
        const int x = ready.back();
        ready.pop_back();
        const int c1 = level[static_cast<std::size_t>(L.circle[half(x, 0)])];
        const int c2 = level[static_cast<std::size_t>(L.circle[half(x, p.exit_bd(x))])];
        if (c1 - c2 != 1 && c2 - c1 != 1) {
            return std::nullopt;
        }
        const int g = std::min(c1, c2);
        bw.word.push_back(p.pos[static_cast<std::size_t>(x)] != 0 ? g : -g);
        for (const int y : after[static_cast<std::size_t>(x)]) {
            if (--before_count[static_cast<std::size_t>(y)] == 0) {
                ready.push_back(y);
            }
        }
    }
    if (bw.word.size() != n) {
        return std::nullopt;
    }
    return bw;
}

} // namespace

SeifertCount count_seifert_circles(const Diagram& d) {
    const Layout L = layout_of(planar_of(d));
    return {L.circles, L.unnested};
}

std::optional<BraidWord> braid_form(const Diagram& d) {
    Planar p = planar_of(d);
    Layout L = layout_of(p);
    if (!make_braided(p, L)) {
        return std::nullopt;
    }
    return read_braid(p, L);
}

} // namespace polycalc
