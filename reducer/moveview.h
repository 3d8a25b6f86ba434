// Read-only view of the current class diagram and its region tables, shared by
// the crossing-preserving moves (passmoves.cpp, genpass.cpp).
#pragma once

#include "reducer/flype.h"

#include <cstdint>
#include <initializer_list>

namespace reducer::detail {

struct MoveView {
    State& s;
    const Row& A; // partners
    const Row& G; // levels
    const Row& side;
    const IncidenceTables& t;
    int np, n, nr;

    explicit MoveView(State& st)
        : s(st), A(*st.a), G(*st.g), side(st.inc->reg.side), t(*st.inc), np(st.np), n(st.n),
          nr(st.nr) {}

    [[nodiscard]] int q(int i) const { return s.q(i); }
    [[nodiscard]] int eb(int e, int sign) const { return s.eb(e, sign); }
    [[nodiscard]] int be(int x, int sign) const { return s.be(x, sign); }
    [[nodiscard]] int partner(int x) const { return A[static_cast<std::size_t>(x)]; }
    [[nodiscard]] int level(int x) const { return G[static_cast<std::size_t>(x)]; }
    [[nodiscard]] int sd(int x) const { return side[static_cast<std::size_t>(x)]; }
    // The strand edge of x on side `sign`: the edge ending (-1) or starting
    // (+1) at the partner of x.
    [[nodiscard]] int strand(int x, int sign) const { return be(partner(x), sign); }

    [[nodiscard]] int er(int e1, int e2) const {
        return t.reg.er[static_cast<std::size_t>(e1)][static_cast<std::size_t>(e2)];
    }
    [[nodiscard]] int rm(int r1, int r2) const {
        return t.reg.rm[static_cast<std::size_t>(r1)][static_cast<std::size_t>(r2)];
    }
    [[nodiscard]] int opp(int r, int e) const {
        return t.opp[static_cast<std::size_t>(r)][static_cast<std::size_t>(e)];
    }
    [[nodiscard]] int cop(int r, int x) const {
        return t.cop[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)];
    }
    [[nodiscard]] int kf(int r, int x) const {
        return t.kf[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)];
    }
    [[nodiscard]] int c3(int x, int k) const {
        return t.reg.c3[static_cast<std::size_t>(x)][static_cast<std::size_t>(k)];
    }
    [[nodiscard]] int c4(int e1, int e2) const {
        return t.c4[static_cast<std::size_t>(e1)][static_cast<std::size_t>(e2)];
    }
    [[nodiscard]] bool borders(int e, int r) const {
        return t.reg.c2[static_cast<std::size_t>(r)][static_cast<std::size_t>(e)] != 0;
    }
    [[nodiscard]] bool adjacent(int r1, int r2) const { return rm(r1, r2) != 0; }

    // The first region (from region 1) bordering both edges; 0 when none.
    [[nodiscard]] int firstRegion(int e1, int e2) const {
        for (int r = 1; r <= nr; ++r)
            if (borders(e1, r) && borders(e2, r))
                return r;
        return 0;
    }

    // True when the regions are pairwise different real regions (a 0 among
    // them, a lookup that found nothing, is never a match).
    [[nodiscard]] bool allDifferent(std::initializer_list<int> regions) const {
        std::uint64_t seen = 0; // nr <= 51
        for (int r : regions) {
            if (r < 1 || r > nr)
                return false;
            const std::uint64_t bit = std::uint64_t{1} << r;
            if (seen & bit)
                return false;
            seen |= bit;
        }
        return true;
    }
};

// Partner and levels of a new crossing in a rebuilt diagram.
inline void setPair(Row& A1, Row& G1, int x, int y, int levelX) {
    A1[static_cast<std::size_t>(x)] = static_cast<std::int8_t>(y);
    A1[static_cast<std::size_t>(y)] = static_cast<std::int8_t>(x);
    G1[static_cast<std::size_t>(x)] = static_cast<std::int8_t>(levelX);
    G1[static_cast<std::size_t>(y)] = static_cast<std::int8_t>(-levelX);
}

} // namespace reducer::detail
