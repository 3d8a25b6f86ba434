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
//
// Units.  The State's set-up, canonical form, order and consistency check, and
// sprintCode/toCode: canon.cpp; the crossing-reducing moves and relabel:
// reduce.cpp; the class search and the hand-in: search.cpp; incidence() and
// the flype generator: flype.cpp (tables in flype.h); orient/traceRegions:
// regions.cpp; isRealisable: planar.cpp; setUp and firstClass: reducer.cpp.
// The crossing-preserving moves besides flypes declare themselves in
// passmoves.h, genpass.h and conway.h.
#pragma once

#include "reducer/reducer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace reducer::detail {

constexpr int rowLength = 100; // points 1..99
using Row = std::array<std::int8_t, rowLength>;
// A 100 x 100 byte table indexed from 1 (row and column 0 stay 0, so a lookup
// with a missing region or edge 0 reads 0).
using Matrix = std::array<std::array<std::int8_t, rowLength>, rowLength>;

// Region tables of one diagram, filled by orient (side) and traceRegions (the
// rest): State::red for the diagram being reduced, IncidenceTables::reg for the
// current class diagram.  Regions are numbered 1..nr in tracing order; edges
// by their start point 1..np.  Meaningless after either returned false.
//   side[x]  point 1..np, +1/-1: the direction the walk turns when it leaves the
//            crossing of x along the other strand; side[partner(x)] = -side[x].
//   c2[r][e] region 1..nr, edge 1..np: 1 when edge e borders region r, else 0.
//   c3[x][k] point 1..np, k 1..4 (k = 0 unused): the corner regions at the
//            crossing of x: 1 = edges x and partner(x)-1, 2 = x and partner(x),
//            3 = x-1 and partner(x), 4 = x-1 and partner(x)-1 (edges cyclic);
//            the later region where two border both edges.
//   er[i][j] edges i, j (symmetric): a region bordered by both, c3[min][2]
//            preferred to c3[min][1] (min = the smaller edge); 0 if none.
//   rm[r][s] regions r, s (symmetric): an edge separating them (the last one
//            written where they share several); 0 when they are not adjacent.
struct RegionTables {
    Row side{};
    Matrix c2{};
    std::array<std::array<std::int8_t, 5>, rowLength> c3{};
    Matrix er{};
    Matrix rm{};
    int regions = 0; // regions traced; nr after a successful trace
};

// A run ends early through this exception; `runReducer` turns it into the
// Outcome it carries.
struct EndOfRun {
    Outcome outcome;
};

struct IncidenceTables;
struct FlypeTables;

// One run's state.  A diagram is a partner row (A, a*) with its level row (G,
// g*), holding points 1..np (slot 0 unused, entries past the diagram's length
// never read).  "The representative" is a0/g0 throughout.
struct State {
    explicit State(const Options& options);
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // Options of the run: class-size table, the crossing-preserving moves'
    // switch, the abort poll.  Read only.
    const Options& opts;

    // Derived sizes, rebuilt by setmod() whenever nc changes (at set-up and
    // after every crossing-reducing move; a run only ever lowers nc).
    int nc = 0; // crossings, 1..49
    int np = 0; // points and edges: 2*nc
    int n = 0;  // the last odd point: np - 1
    int nr = 0; // regions of a planar diagram: nc + 2 (incidence() sets the same)

    // q(i): the number in 1..np congruent to i modulo np, for -2*nc <= i <= 3*np.
    // md[i + qOffset] holds q(i); written by setmod() only.
    static constexpr int qOffset = 128;
    std::array<std::int16_t, 512> md{};
    int q(int i) const {
        const int slot = i + qOffset;
        return md[static_cast<std::size_t>(slot)];
    }
    // eb: start (-1) and end (+1) point of edge e; be: edge ending (-1) and
    // starting (+1) at point x.
    int eb(int e, int t) const { return t < 0 ? e : q(e + 1); }
    int be(int x, int t) const { return t < 0 ? q(x - 1) : x; }
    // [edge][edge]: the point where two consecutive edges meet:
    // cm[e][e+1] = cm[e+1][e] = e+1, cm[np][1] = cm[1][np] = 1, all else 0.
    // Written by setmod(); read by the t3s move for the crossing where two
    // of its edges meet (0 when they do not follow one another).
    Matrix cm{};

    // The representative and three scratch diagrams; each scratch pair has a
    // fixed role per step, and one step's contents never outlive it.
    //   a0/g0  the representative, canonical once set-up has rectified it: the
    //          diagram the run prints.  Replaced in place by reduce(), and by
    //          handIn() or a flype variant that reduces or comes before it.
    //   a1/g1  a move's new diagram before its canonical form (the move writes
    //          it, mostly through relabel(); handIn() reads it); the rectify
    //          target of the set-up; during flype() the stretched partner row
    //          (points 1..la1; g1 is not used there).
    //   a2/g2  the canonical form handIn() reduces, compares and appends (also
    //          what yredundancy() looks up); during flype() a variant after the
    //          deletions, before its canonical form.
    //   a3/g3  the canonical form of the class entry being processed; during
    //          flype() the canonical variant reduced, compared and inserted.
    Row a0{}, g0{}, a1{}, g1{}, a2{}, g2{}, a3{}, g3{};

    // Class search counters, printed by the consistency report; both 0 until
    // the first class search, and left as they were when a search ends.
    int cknot = 0; // class entry being processed, 1..lknot (lknot + 1 once exhausted)
    int lknot = 0; // class entries in xa/xg, 1..classLimit()
    // The diagram the consistency report shows after "ag": the current class
    // member or candidate (a/g) once a class search runs, the representative
    // before.  curNp is np when it was set, so the report reads the diagram
    // at its own length even after a reducing move lowered np.
    const Row* curA = nullptr;
    const Row* curG = nullptr;
    int curNp = 0;

    // Rows of each list below, fixed at set-up from the input's crossing
    // count: countListRows(), the largest table entry for that count or fewer.
    // Crossing counts only fall, so memsize is never below classLimit(), the
    // only bound the flypes check before they insert (the link table falls
    // from 150 for 10 crossings to 120 for 11).
    int memsize = 0;
    // Rows 1..memsize each.  Allocated once and not cleared: a row is written
    // before it is read, and leaving the pages untouched keeps the set-up of a
    // 10000-row list from costing more than a small run itself.
    //   xa/xg  the class list, entries 1..lknot: canonical, pairwise distinct;
    //          entry 1 is the representative the search started from.
    //          Appended only by xinsert().
    //   ya/yg  the candidate list of class entry cknot, entries 1..npp: entry 1
    //          is that entry itself, the rest the canonical diagrams its moves
    //          handed in, found in neither list.
    //   xrinv  positions 1..lknot: class row numbers in increasing order of
    //          their codes (xrinv[1] comes first); valid only while searchtype
    //          is 2, kept so by xinsert().
    std::unique_ptr<Row[]> xa, xg, ya, yg;
    std::unique_ptr<std::int32_t[]> xrinv;
    void allocateLists(int rows);

    // Scratch of reduce(), separate from the class search's tables because
    // reduce runs on candidates while the current member's tables are in use.
    // red: region tables of the diagram reduce() was given, traced once per
    // call before the pass reroutings that read them; redA/redG: the rebuilt diagram of a reducing
    // move before its canonical form, or the knotted factor kept by
    // keepKnottedFactor().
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

    // Crossing-reducing moves (reduce.cpp).  reduce() tries them in order;
    // each move returns true once it has replaced A/G.
    bool reduce(Row& A, Row& G);
    bool removeNugatoryCrossing(Row& A, Row& G);
    bool removeBigon(Row& A, Row& G);
    bool rerouteTwoPointPass(Row& A, Row& G);
    bool rerouteThreePointPass(Row& A, Row& G);
    bool finishReducingMove(int procedure, Row& A, Row& G);
    bool nugtest(const Row& A, int x) const;
    bool primetest(Row& A, Row& G);
    bool keepKnottedFactor(const Code& f1, const Code& f2, Row& A, Row& G);

    // Class search (search.cpp).  The current diagram a/g is the class row
    // xa/xg[cknot] while the moves run on it, then each candidate row ya/yg[i]
    // in turn while flype() runs; setCurrent() points both there.
    int searchchange = 30; // class length beyond which membership turns to binary search
    int searchtype = 1;    // 1: linear search of xa/xg; 2: binary search through xrinv
    // Positions in xrinv of the last binary search.  After an unsuccessful
    // search lbound (0..lknot) is the position after which the diagram belongs,
    // which the xinsert() that must follow reads.
    int lbound = 0, rbound = 0;
    int npp = 0; // candidates in ya/yg, 1..memsize (handIn() appends while below)
    // Class length once the first candidate of entry 1 (the representative
    // itself) was flyped: entries 1..lkt are the representative and the
    // variants its flypes put in, the only entries the Conway-sphere move
    // runs on.  Kept across searches;
    // each search sets it again before reading it for an entry past the first.
    int lkt = 0;
    Row* a = nullptr; // current partner row (observes a row of xa or ya)
    Row* g = nullptr; // current level row
    void setCurrent(Row& A, Row& G);
    // Most diagrams the class may hold at the current crossing count.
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

    // Region tables of the current diagram a/g (written by incidence(), read
    // by the crossing-preserving moves) and the flype generator's tables
    // (flype.h; written and read by flype() only).
    std::unique_ptr<IncidenceTables> inc;
    std::unique_ptr<FlypeTables> fly;
    bool incidence();
    void findCircles(bool record);
    int flype();
    int insertUnchanged();
    // The steps of flype(), numbered as in flype.cpp.
    void gatherCircles();          // 2
    void matchEdges();             // 3
    void markPlaceEnds();          // 4
    bool placeEdges();             // 6-11
    bool numberPlaces(int circle); // 6
    bool pickInsertionEdges();     // 7
    void tangleNumbers();          // 8
    void orderSharedEdges();       // 9
    bool stretchPlaces();          // 10
    void writeStretchedDiagram();  // 11
    long spreadCrossings();        // 12
    int flypeEveryCombination();   // 14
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
    std::array<int, rowLength> newnum{}; // new number of each surviving old point
    std::array<int, 8> newPoint{};       // number of the k-th inserted point

    void clear() {
        del.fill(false);
        nins = 0;
    }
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

} // namespace reducer::detail
