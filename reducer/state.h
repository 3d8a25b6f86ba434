// The reducer's working state: one diagram representation, its derived tables,
// the class and candidate lists and the counters of one run, held in one struct
// that a run creates afresh.
//
// Encoding.  A diagram with `nc` crossings is walked once along the knot; the
// walk meets points 1..np (np = 2*nc) in order, cyclically.  Edge x runs from
// point x to point x+1 (edge np from np to 1).  A diagram is a pair of rows
// indexed by point (slot 0 unused): the partner row (the point met at the same
// crossing; an involution without fixed points, one partner odd and one even)
// and the level row (+1 or -1, opposite at the two points of a crossing).
// Which level is "over" is immaterial: the canonical form identifies a diagram
// with its mirror image.
#pragma once

#include "reducer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace reducer::detail {

constexpr int rowLength = 100;  // points 1..99
using Row = std::array<std::int8_t, rowLength>;
// A 100 x 100 byte table indexed from 1 (row and column 0 stay 0, so a lookup
// with a missing region or edge 0 reads 0).
using Matrix = std::array<std::array<std::int8_t, rowLength>, rowLength>;

// Region tables of one diagram.
//   side[x]  +1/-1: the direction the walk turns when it leaves the crossing
//            of x along the other strand; side[partner(x)] = -side[x].
//   c2[r][e] 1 when edge e borders region r.
//   c3[x][k] the corner regions at the crossing of x: 1 = edges x and
//            partner(x)-1, 2 = x and partner(x), 3 = x-1 and partner(x),
//            4 = x-1 and partner(x)-1 (edges cyclic).
//   er[i][j] a region bordered by edges i and j, 0 if none.
//   rm[r][s] an edge (by its start point) separating regions r and s, 0 if none.
struct RegionTables {
    Row side{};
    Matrix c2{};
    std::array<std::array<std::int8_t, 5>, rowLength> c3{};
    Matrix er{};
    Matrix rm{};
    int regions = 0;
};

// A run ends early through this exception; `runReducer` turns it into the
// Outcome it carries.
struct EarlyEnd {
    Outcome outcome;
};

struct IncidenceTables;
struct FlypeTables;

struct State {
    explicit State(const Options& options);
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    const Options& opts;

    // Derived sizes, rebuilt by setmod() whenever nc changes.
    int nc = 0;
    int np = 0;  // points and edges
    int n = 0;   // the last odd point
    int nr = 0;  // regions of a planar diagram: nc + 2

    // q(i): the number in 1..np congruent to i modulo np, for -2*nc <= i <= 3*np.
    static constexpr int qOffset = 128;
    std::array<std::int16_t, 512> md{};
    int q(int i) const { return md[static_cast<std::size_t>(i + qOffset)]; }
    // eb: start (-1) and end (+1) point of edge e; be: edge ending (-1) and
    // starting (+1) at point x.
    int eb(int e, int t) const { return t < 0 ? e : q(e + 1); }
    int be(int x, int t) const { return t < 0 ? q(x - 1) : x; }
    // cm[e][e+1] = cm[e+1][e] = e+1 for consecutive edges, cm[np][1] = 1.
    Matrix cm{};

    // Representative (the diagram that will be printed) and scratch diagrams.
    Row a0{}, g0{}, a1{}, g1{}, a2{}, g2{}, a3{}, g3{};

    // Class search counters, printed by the consistency report.
    int cknot = 0;
    int lknot = 0;
    // The diagram the consistency report shows after "ag": the current class
    // member once a class search runs, the representative before.
    const Row* curA = nullptr;
    const Row* curG = nullptr;
    int curNp = 0;

    // Storage of the class search, sized once from the input's crossing count.
    int memsize = 0;
    // Rows 1..memsize each.  Allocated once and not cleared: a row is written
    // before it is read, and leaving the pages untouched keeps the set-up of a
    // 10000-row list from costing more than a small run itself.
    std::unique_ptr<Row[]> xa, xg, ya, yg;  // class list, candidate list
    std::unique_ptr<std::int32_t[]> xrinv;  // sorted index of the class list
    void allocateLists(int rows);

    // Scratch of reduce(), separate from the class search's tables because
    // reduce runs on candidates while the current member's tables are in use.
    RegionTables red;
    Row redA{}, redG{};

    void setmod(int crossings);

    // Rotation: old point x becomes x - len (cyclic), for 0 <= len < np.
    void shift(const Row& A, const Row& G, Row& A1, Row& G1, int len) const;
    // Reversal: old point x becomes len - x (cyclic), levels carried over.
    void antishift(const Row& A, const Row& G, Row& A1, Row& G1, int len) const;

    // Canonical form and its order (canon.cpp).
    static int compare(const Row& A, const Row& GA, const Row& B, const Row& GB, int n);
    void rectify(const Row& A, const Row& G, Row& Ao, Row& Go);
    void bugtest(const Row& A, const Row& G, int procedure);

    // Crossing-reducing moves (reduce.cpp).
    bool reduce(Row& A, Row& G);
    bool nugtest(const Row& A, int x) const;
    bool primetest(Row& A, Row& G);
    bool keepKnottedFactor(const Code& f1, const Code& f2, Row& A, Row& G);

    // Class search (search.cpp).  The current diagram a/g is a class row or a
    // candidate row; `cur` selects it (class list when inClass).
    int searchchange = 30;
    int searchtype = 1;
    int lbound = 0, rbound = 0;
    int npp = 0;
    int lkt = 0;
    Row* a = nullptr;
    Row* g = nullptr;
    void setCurrent(Row& A, Row& G);
    int classLimit() const { return opts.maxClassSize[static_cast<std::size_t>(nc)]; }
    bool filter();
    bool xredundancy(const Row& A, const Row& G);
    void xinsert(const Row& A, const Row& G);
    bool yredundancy() const;
    bool fastcomp(const Row& A, const Row& GA, const Row& B, const Row& GB) const;
    int hcompare(int r, int s) const;
    void heapsort();
    // The hand-in of a move: a1/g1 holds the new diagram built with the move's
    // consistency procedure; true when it replaced the representative.
    bool handIn(int procedure);
    void pollAbort() const;

    // Region tables of the current diagram and flypes (flype.cpp).
    std::unique_ptr<IncidenceTables> inc;
    std::unique_ptr<FlypeTables> fly;
    bool incidence();
    void findCircles(bool record);
    int flype();
    int insertUnchanged();
    bool placeEdges();
    void tangleNumbers();
    void orderSharedEdges();
    int flypeVariant(const std::array<int, 20>& pick);
    bool vecgen(std::array<int, 20>& pick) const;
};

// Orientation and region tracing (regions.cpp).  Both return false when the
// partner row has no planar realisation; the tables are then meaningless.
// They decide only diagrams without kinks and connected sums (see planar.cpp).
bool orient(const State& s, const Row& A, Row& side);
bool traceRegions(const State& s, const Row& A, RegionTables& t);

// True when the partner row of points 1..np (a valid pairing of odd with even
// points) is the code of a closed curve in the plane (planar.cpp).  Exact for
// every code.
[[nodiscard]] bool isRealisable(const Row& A, int np);
constexpr const char* noRealisationText = "the code has no planar realisation";

// Rebuilding a diagram after deleting points and inserting new ones (reduce.cpp).
// Deleted points are marked in `del`; insertion k puts a new point just after
// point insAt[k] (an edge named twice gets two points, in the order named).
// Surviving points whose partner survives keep partner and level; the rest of
// A1/G1 is 0 until the move sets its new pairs.  nc and the derived tables are
// updated when the point count changes.
struct Rebuild {
    std::array<bool, rowLength> del{};
    std::array<int, 8> insAt{};
    int nins = 0;
    // Outputs.
    std::array<int, rowLength> newnum{};  // new number of each surviving old point
    std::array<int, 8> newPoint{};       // number of the k-th inserted point

    void clear() { del.fill(false); nins = 0; }
    void insertAfter(int x) { insAt[static_cast<std::size_t>(nins++)] = x; }
};
void relabel(State& s, const Row& A, const Row& G, Rebuild& r, Row& A1, Row& G1);

// The first class search of a run, for inspection: the representative after
// the first reducing moves, whether the search replaced it, and the class list
// it built.  Empty when the run ended before the search.
struct FirstClass {
    Code representative;
    bool replaced = false;
    std::vector<Code> members;
};
FirstClass firstClass(std::span<const std::int32_t> list, const Options& options);
std::unique_ptr<State> setUp(std::span<const std::int32_t> list, const Options& options);

// Text of a diagram: "{%2d  " then partner*level of each odd point as "%4d", "}".
std::string sprintCode(const Row& A, const Row& G, int nc);
Code toCode(const Row& A, const Row& G, int nc);

}  // namespace reducer::detail
