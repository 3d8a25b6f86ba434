// Class search: breadth-first exploration of the diagrams with the same
// crossing number reached from the representative by crossing-preserving
// moves and flypes, kept in the class list.  The search ends as soon as one
// diagram reduces or comes before the representative (it becomes the new
// representative), when the class is full, or when every member is processed.
//
// Membership is the hot path: up to `searchchange` (30) entries the class is
// searched linearly; beyond that a sorted index `xrinv` is built once by heap
// sort and kept sorted by insertion, and every lookup is a binary search.
#include "reducer/conway.h"
#include "reducer/flype.h"
#include "reducer/genpass.h"
#include "reducer/passmoves.h"
#include "reducer/state.h"

namespace reducer::detail {

void State::pollAbort() const {
    if (opts.abortCheck && opts.abortCheck()) {
        EndOfRun end;
        end.outcome.kind = OutcomeKind::Aborted;
        throw end;
    }
}

namespace {

// The Conway-sphere move runs only on the first class entries: the
// representative, and the entries the flypes of its first candidate put in.
bool conwayOnFirstEntries(State& s) {
    return (s.cknot <= s.lkt || s.cknot == 1) && conway(s);
}

// The crossing-preserving moves in their fixed order; true as soon as one of
// them replaced the representative.  Each hands in the diagrams it builds.
bool crossingPreservingMoves(State& s) {
    using Move = bool (*)(State&);
    // Order: pass, the Conway-sphere move (on the first class entries only),
    // t3s, pass3, gf1-gf3, gp1-gp6, the Perko move.
    static constexpr Move moves[] = {
        pass, conwayOnFirstEntries, t3s, pass3, gf1, gf2, gf3, gp1, gp2, gp3, gp4, gp5, gp6, perko};
    for (Move m : moves) {
        s.pollAbort();
        if (m(s))
            return true;
    }
    return false;
}

} // namespace

void State::setCurrent(Row& A, Row& G) {
    a = &A;
    g = &G;
    curA = &A;
    curG = &G;
    curNp = np;
}

bool State::fastcomp(const Row& A, const Row& GA, const Row& B, const Row& GB) const {
    for (int j = 1; j <= n; j += 2) {
        if (A[j] != B[j] || GA[j] != GB[j])
            return true;
    }
    return false;
}

int State::hcompare(int r, int s) const {
    return compare(xa[static_cast<std::size_t>(r)], xg[static_cast<std::size_t>(r)],
                   xa[static_cast<std::size_t>(s)], xg[static_cast<std::size_t>(s)], n);
}

bool State::xredundancy(const Row& A, const Row& G) {
    if (searchtype == 1) {
        for (int k = 1; k <= lknot; ++k) {
            if (!fastcomp(A, G, xa[static_cast<std::size_t>(k)], xg[static_cast<std::size_t>(k)]))
                return true;
        }
        return false;
    }
    auto row = [&](int pos) -> std::size_t {
        return static_cast<std::size_t>(xrinv[static_cast<std::size_t>(pos)]);
    };
    auto cmp = [&](int pos) { return compare(A, G, xa[row(pos)], xg[row(pos)], n); };
    if (cmp(1) == 1) {
        lbound = 0;
        return false;
    }
    if (cmp(lknot) == -1) {
        lbound = lknot;
        return false;
    }
    lbound = 1;
    rbound = lknot;
    while (rbound - lbound > 1) {
        const int mid = (lbound + rbound) / 2;
        const int c = cmp(mid);
        if (c == 0)
            return true;
        if (c == 1) {
            rbound = mid;
        } else {
            lbound = mid;
        }
    }
    return cmp(lbound) == 0 || cmp(rbound) == 0;
}

// Assumes the unsuccessful xredundancy of the same diagram came just before
// (in sorted mode lbound is the index position after which it belongs).
void State::xinsert(const Row& A, const Row& G) {
    ++lknot;
    xa[static_cast<std::size_t>(lknot)] = A;
    xg[static_cast<std::size_t>(lknot)] = G;
    if (searchtype == 2) {
        const int at = lbound + 1;
        for (int k = lknot; k > at; --k) {
            const int before = k - 1;
            xrinv[static_cast<std::size_t>(k)] = xrinv[static_cast<std::size_t>(before)];
        }
        xrinv[static_cast<std::size_t>(at)] = lknot;
    }
}

bool State::yredundancy() const {
    for (int k = 1; k <= npp; ++k) {
        if (!fastcomp(a2, g2, ya[static_cast<std::size_t>(k)], yg[static_cast<std::size_t>(k)]))
            return true;
    }
    return false;
}

// Heap sort of xrinv[1..lknot] into increasing order: the heap is built by
// sifting each new entry up while it comes after its parent, then the root
// (the latest entry) is swapped to the end and the new root sifted down.
void State::heapsort() {
    auto at = [&](int k) -> std::int32_t& { return xrinv[static_cast<std::size_t>(k)]; };
    for (int k = 2; k <= lknot; ++k) {
        int c = k;
        while (c > 1 && hcompare(at(c / 2), at(c)) == 1) {
            std::swap(at(c / 2), at(c));
            c /= 2;
        }
    }
    for (int last = lknot; last > 1; --last) {
        std::swap(at(1), at(last));
        int p = 1;
        for (;;) {
            int child = 2 * p;
            if (child >= last)
                break;
            if (child + 1 < last && hcompare(at(child), at(child + 1)) == 1)
                ++child;
            if (hcompare(at(p), at(child)) != 1)
                break;
            std::swap(at(p), at(child));
            p = child;
        }
    }
}

bool State::handIn(int procedure) {
    bugtest(a1, g1, procedure);
    rectify(a1, g1, a2, g2);
    const bool reduced = reduce(a2, g2);
    if (reduced || compare(a2, g2, a0, g0, n) == 1) {
        a0 = a2;
        g0 = g2;
        return true;
    }
    if (npp < memsize && !yredundancy() && !xredundancy(a2, g2)) {
        ++npp;
        ya[static_cast<std::size_t>(npp)] = a2;
        yg[static_cast<std::size_t>(npp)] = g2;
    }
    return false;
}

bool State::filter() {
    xa[1] = a0;
    xg[1] = g0;
    cknot = 1;
    lknot = 1;
    xrinv[1] = 1;
    searchtype = 1;
    while (cknot <= lknot && lknot <= classLimit()) {
        pollAbort();
        if (opts.searchProgress)
            opts.searchProgress({nc, cknot, lknot, classLimit()});
        Row& ca = xa[static_cast<std::size_t>(cknot)];
        Row& cg = xg[static_cast<std::size_t>(cknot)];
        rectify(ca, cg, a3, g3);
        ca = a3;
        cg = g3;
        setCurrent(ca, cg);
        incidence();
        ya[1] = ca;
        yg[1] = cg;
        npp = 1;
        if (opts.classMoves && crossingPreservingMoves(*this))
            return true;
        for (int i = 1; i <= npp; ++i) {
            setCurrent(ya[static_cast<std::size_t>(i)], yg[static_cast<std::size_t>(i)]);
            if (!xredundancy(*a, *g) || lknot == 1) {
                const int r = flype();
                if (r == 1)
                    return true;
                if (r == 2)
                    return false;
            }
            if (cknot == 1 && i == 1)
                lkt = lknot;
            if (searchtype == 1 && lknot > searchchange) {
                for (int j = 1; j <= lknot; ++j)
                    xrinv[static_cast<std::size_t>(j)] = j;
                heapsort();
                searchtype = 2;
            }
        }
        ++cknot;
    }
    return false;
}

} // namespace reducer::detail
