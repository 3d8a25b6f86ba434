// Derived tables, canonical form and consistency check of a DT-code diagram.
//
// The canonical form of a diagram is the least, in the order of `compare`, of
// its np rotations and np reversals, with all levels negated when level(1) is
// then -1.  `rectify` runs on every diagram any move builds, so it never builds
// a candidate that cannot win: each candidate is compared with the best so far
// straight from the source row through the cyclic index table, and only a
// winner is written out.
#include "reducer/flype.h"
#include "reducer/state.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace reducer::detail {

State::State(const Options& options)
    : opts(options), inc(std::make_unique<IncidenceTables>()),
      fly(std::make_unique<FlypeTables>()) {
    fly->dist = std::make_unique_for_overwrite<std::array<std::int8_t, maxPlaces + 1>[]>(
        static_cast<std::size_t>(maxCircles + 1) * (maxDistributions + 1));
}

State::~State() = default;

void State::allocateLists(int rows) {
    memsize = rows;
    const auto count = static_cast<std::size_t>(rows) + 1;
    xa = std::make_unique_for_overwrite<Row[]>(count);
    xg = std::make_unique_for_overwrite<Row[]>(count);
    ya = std::make_unique_for_overwrite<Row[]>(count);
    yg = std::make_unique_for_overwrite<Row[]>(count);
    xrinv = std::make_unique_for_overwrite<std::int32_t[]>(count);
}

namespace {

// The remainder of i by np moved into 1..np.
int mod0(int i, int np) {
    const int r = i % np;
    return r <= 0 ? r + np : r;
}

} // namespace

void State::setmod(int crossings) {
    nc = crossings;
    np = 2 * nc;
    n = np - 1;
    nr = nc + 2;
    for (int i = -2 * nc; i <= 3 * np; ++i) {
        const int slot = i + qOffset;
        md[static_cast<std::size_t>(slot)] = static_cast<std::int16_t>(mod0(i, np));
    }
    for (auto& row : cm)
        row.fill(0);
    for (int e = 1; e < np; ++e) {
        cm[e][e + 1] = static_cast<std::int8_t>(e + 1);
        cm[e + 1][e] = static_cast<std::int8_t>(e + 1);
    }
    cm[np][1] = 1;
    cm[1][np] = 1;
}

// Key: partners of the odd points 1, 3, ..., n-2 (the last follows from the
// others), then level(j)*level(1) for odd j = 3..n, -1 before +1.  Mirror
// images compare equal.  Returns 1 when A/GA comes first, -1 when B/GB does.
int State::compare(const Row& A, const Row& GA, const Row& B, const Row& GB, int n) {
    for (int j = 1; j <= n - 2; j += 2) {
        if (A[j] != B[j])
            return A[j] < B[j] ? 1 : -1;
    }
    const int la = GA[1];
    const int lb = GB[1];
    for (int j = 3; j <= n; j += 2) {
        const int x = GA[j] * la;
        const int y = GB[j] * lb;
        if (x != y)
            return x < y ? 1 : -1;
    }
    return 0;
}

namespace {

// Old point that becomes point j of a rotated (point len+1 becomes 1) or
// reversed (point len-1 becomes 1, walking backwards) copy, and the partner
// row of that copy.  `Rev` selects the reversal.
template <bool Rev> struct View {
    const State& s;
    const Row& A;
    const Row& G;
    int len;
    int old(int j) const { return Rev ? s.q(len - j) : s.q(j + len); }
    int partner(int j) const { return Rev ? s.q(len - A[old(j)]) : s.q(A[old(j)] - len); }
    int level(int j) const { return G[old(j)]; }
};

// True when the copy described by v comes strictly before best.
template <bool Rev> bool before(const View<Rev>& v, const Row& bestA, const Row& bestG, int n) {
    for (int j = 1; j <= n - 2; j += 2) {
        const int p = v.partner(j);
        if (p != bestA[j])
            return p < bestA[j];
    }
    const int l1 = v.level(1);
    const int b1 = bestG[1];
    for (int j = 3; j <= n; j += 2) {
        const int x = v.level(j) * l1;
        const int y = bestG[j] * b1;
        if (x != y)
            return x < y;
    }
    return false;
}

template <bool Rev> void materialise(const View<Rev>& v, Row& bestA, Row& bestG, int np) {
    for (int j = 1; j <= np; ++j) {
        bestA[j] = static_cast<std::int8_t>(v.partner(j));
        bestG[j] = static_cast<std::int8_t>(v.level(j));
    }
}

} // namespace

void State::shift(const Row& A, const Row& G, Row& A1, Row& G1, int len) const {
    for (int x = 1; x <= np; ++x) {
        A1[q(x - len)] = static_cast<std::int8_t>(q(A[x] - len));
        G1[q(x - len)] = G[x];
    }
}

void State::antishift(const Row& A, const Row& G, Row& A1, Row& G1, int len) const {
    for (int x = 1; x <= np; ++x) {
        A1[q(len - x)] = static_cast<std::int8_t>(q(len - A[x]));
        G1[q(len - x)] = G[x];
    }
}

// The candidates are the results of shift(len = i - 1) and antishift(len =
// i + 1), read through a View instead of being built.
void State::rectify(const Row& A, const Row& G, Row& Ao, Row& Go) {
    Row bestA = A;
    Row bestG = G;
    // A candidate whose point 1 lies farther than `bound` from its partner has a
    // larger first entry than the best so far and cannot win.
    int bound = std::min(A[1] - 1, np - (A[1] - 1));
    for (int i = 1; i <= np; ++i) {
        const int d = q(A[i] - i); // forward distance from i to its partner
        if (d <= bound) {
            const View<false> v{*this, A, G, i - 1};
            if (before(v, bestA, bestG, n))
                materialise(v, bestA, bestG, np);
        }
        if (np - d <= bound) {
            const View<true> v{*this, A, G, i + 1};
            if (before(v, bestA, bestG, n))
                materialise(v, bestA, bestG, np);
        }
        bound = std::min({bound, d, np - d});
    }
    if (bestG[1] == -1) {
        for (int j = 1; j <= np; ++j)
            bestG[j] = static_cast<std::int8_t>(-bestG[j]);
    }
    Ao = bestA;
    Go = bestG;
    bugtest(Ao, Go, 16);
}

namespace {

void appendf(std::string& out, const char* format, int value) {
    char buf[32];
    const int len = std::snprintf(buf, sizeof buf, format, value);
    out.append(buf, static_cast<std::size_t>(len));
}

} // namespace

// A diagram passes when every point has a partner in 1..np of the other
// parity, every point is somebody's partner, partners pair up (an involution),
// and every level is +1 or -1, opposite at the two points of a crossing.  All
// conditions are evaluated before anything is reported.
void State::bugtest(const Row& A, const Row& G, int procedure) {
    bool ok = true;
    std::array<bool, rowLength> seen{};
    for (int x = 1; x <= np; ++x) {
        const int p = A[x];
        if (p < 1 || p > np || (p + x) % 2 == 0) {
            ok = false;
            continue;
        }
        seen[static_cast<std::size_t>(p)] = true;
        if (A[p] != x)
            ok = false;
        if (std::abs(G[x]) != 1 || G[p] != -G[x])
            ok = false;
    }
    for (int x = 1; x <= np; ++x) {
        if (!seen[static_cast<std::size_t>(x)])
            ok = false;
        if (std::abs(G[x]) != 1)
            ok = false;
    }
    if (ok)
        return;

    EndOfRun end;
    end.outcome.kind = OutcomeKind::ConsistencyFailure;
    end.outcome.procedure = procedure;
    std::string& r = end.outcome.report;
    char head[96];
    const int len =
        std::snprintf(head, sizeof head, "bug found; procedure %3d, cknot=%5d, lknot=%5d\n",
                      procedure, cknot, lknot);
    r.append(head, static_cast<std::size_t>(len));
    for (int x = 1; x <= np; ++x)
        appendf(r, "%4d", A[x]);
    r += '\n';
    for (int x = 1; x <= np; ++x)
        appendf(r, "%4d", G[x]);
    r += '\n';
    r += "ag\n";
    if (curA != nullptr) {
        for (int i = 1; i < curNp; i += 2)
            appendf(r, "%4d", (*curA)[i] * (*curG)[i]);
    }
    r += '\n';
    throw end;
}

std::string sprintCode(const Row& A, const Row& G, int nc) {
    std::string out;
    appendf(out, "{%2d  ", nc);
    for (int i = 1; i < 2 * nc; i += 2)
        appendf(out, "%4d", A[i] * G[i]);
    out += '}';
    return out;
}

Code toCode(const Row& A, const Row& G, int nc) {
    Code c;
    c.crossings = nc;
    for (int i = 1; i < 2 * nc; i += 2)
        c.entries.push_back(A[i] * G[i]);
    return c;
}

} // namespace reducer::detail
