#include "reducer/tests/movetest_util.h"

#include "jones/bracket.h"
#include "jones/laurent.h"
#include "jones/pd.h"
#include "reducer/flype.h"

#include <cstdlib>
#include <new>

namespace {
long newCalls = 0;
} // namespace

// Counting replacement of the global allocation functions of this test binary
// (single-threaded); the array and sized forms come to these by default.
void* operator new(std::size_t n) {
    ++newCalls;
    if (void* p = std::malloc(n != 0 ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace movetest {

using namespace reducer::detail;

long allocationCount() {
    return newCalls;
}

namespace {

// Makes `list` (in canonical form) the only class member and the current
// diagram, with its region tables.
std::unique_ptr<State> prepare(const std::vector<std::int32_t>& list,
                               const reducer::Options& opts) {
    auto st = setUp(list, opts);
    State& s = *st;
    s.rectify(s.a0, s.g0, s.a1, s.g1);
    s.a0 = s.a1;
    s.g0 = s.g1;
    s.xa[1] = s.a0;
    s.xg[1] = s.g0;
    s.cknot = s.lknot = 1;
    s.xrinv[1] = 1;
    s.searchtype = 1;
    s.setCurrent(s.xa[1], s.xg[1]);
    s.incidence();
    return st;
}

bool levelsOpposite(const Row& A, const Row& G, int np) {
    for (int x = 1; x <= np; ++x)
        if (G[static_cast<std::size_t>(x)] !=
            -G[static_cast<std::size_t>(A[static_cast<std::size_t>(x)])])
            return false;
    return true;
}

} // namespace

std::vector<MoveResult> runMoves(const std::vector<std::int32_t>& list, std::span<const Move> moves,
                                 bool collectAll) {
    std::vector<MoveResult> out;
    // Candidates keep the crossing count of the member they came from, also
    // when a later result reduced (and lowered the state's count).
    const int crossings = list[0];
    reducer::Options opts;
    std::unique_ptr<State> st;
    for (Move move : moves) {
        MoveResult& res = out.emplace_back();
        try {
            if (!st)
                st = prepare(list, opts);
            State& s = *st;
            s.ya[1] = s.xa[1];
            s.yg[1] = s.xg[1];
            s.npp = 1;
            if (collectAll) {
                s.a0.fill(0); // partner(1) = 0: every diagram comes after it
                s.g0.fill(0);
            } else {
                s.a0 = s.xa[1];
                s.g0 = s.xg[1];
            }
            const long before = newCalls;
            res.replaced = move(s);
            res.allocations = newCalls - before;
        } catch (EndOfRun& e) {
            res.failed = true;
            res.failure = e.outcome.report.empty() ? e.outcome.resultText + e.outcome.message
                                                   : e.outcome.report;
            st.reset();
            continue;
        }
        State& s = *st;
        if (res.replaced) {
            res.newRep = toCode(s.a0, s.g0, s.nc);
            res.levelsOpposite = levelsOpposite(s.a0, s.g0, s.np);
        }
        for (int k = 2; k <= s.npp; ++k) {
            const Row& A = s.ya[static_cast<std::size_t>(k)];
            const Row& G = s.yg[static_cast<std::size_t>(k)];
            res.handedIn.push_back(toCode(A, G, crossings));
            if (!levelsOpposite(A, G, 2 * crossings))
                res.levelsOpposite = false;
        }
        if (res.replaced)
            st.reset(); // the state now holds the reduced diagram
    }
    return out;
}

MoveResult runMove(const std::vector<std::int32_t>& list, Move move, bool collectAll) {
    const Move one[] = {move};
    return std::move(runMoves(list, one, collectAll).front());
}

std::string pdOf(const reducer::Code& c) {
    reducer::Options opts;
    State s(opts);
    s.setmod(c.crossings);
    Row A{}, G{}, side{};
    for (int k = 0; k < c.crossings; ++k) {
        const int i = 2 * k + 1;
        const int e = c.entries[static_cast<std::size_t>(k)];
        const int p = std::abs(e);
        A[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(p);
        A[static_cast<std::size_t>(p)] = static_cast<std::int8_t>(i);
        G[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(e > 0 ? 1 : -1);
        G[static_cast<std::size_t>(p)] = static_cast<std::int8_t>(e > 0 ? -1 : 1);
    }
    if (!orient(s, A, side))
        return {};
    // Edge x runs from point x to point x+1.  At a crossing the under point u
    // (level -1) has incoming edge u-1 and outgoing edge u; side(u) = +1 means
    // the other strand passes from the right of the walk to its left, so its
    // incoming edge comes next counterclockwise after u-1.
    std::string out = "PD[";
    for (int u = 1; u <= s.np; ++u) {
        if (G[static_cast<std::size_t>(u)] != -1)
            continue;
        const int o = A[static_cast<std::size_t>(u)];
        const int uin = s.q(u - 1), oin = s.q(o - 1);
        const int b = side[static_cast<std::size_t>(u)] > 0 ? oin : o;
        const int d = side[static_cast<std::size_t>(u)] > 0 ? o : oin;
        if (out.size() > 3)
            out += ", ";
        out += "X[" + std::to_string(uin) + "," + std::to_string(b) + "," + std::to_string(u) +
               "," + std::to_string(d) + "]";
    }
    return out + "]";
}

std::string jonesOf(const reducer::Code& c, std::string* mirrorJones) {
    static const bool ready = [] {
        initpascal(200);
        return true;
    }();
    (void)ready;
    const std::string pd = pdOf(c);
    const PD p = parsePD(std::string_view(pd).substr(locatePD(pd)));
    const poly v = pjonespoly(p);
    if (mirrorJones)
        *mirrorJones = plainpoly(jonesmirror(v));
    return plainpoly(v);
}

bool sameKnot(const reducer::Code& c, const std::string& jones) {
    std::string mirror;
    const std::string j = jonesOf(c, &mirror);
    return j == jones || mirror == jones;
}

} // namespace movetest
