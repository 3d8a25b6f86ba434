// Front-end-neutral entry point of the knot diagram reducer.
//
// A run takes one knot diagram as a Dowker-Thistlethwaite code (crossing count,
// an identifier, the signed even partners of the odd points 1, 3, ...), applies
// crossing-reducing moves until none applies, then searches the class of
// diagrams with the same crossing number reached by flypes and other
// crossing-preserving moves for one that reduces further or has a smaller
// canonical code.  The answer is the smallest canonical code found, the
// unknot, or the two factors of a connected sum.
//
// Both front ends (`redukt`, file in / file out, and `reduktlink`, a MathLink
// function) call `runReducer`; every run sets up its whole state afresh, so
// runs are independent.  The early ends of a run (unknot, connected sum, a
// failed consistency check) come back as an `Outcome`, never as a process exit.
//
// Defined in reducer.cpp; the reader of the input-file form that both front
// ends share is dtinput.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace reducer {

// Crossing counts the reducer accepts: every per-diagram row holds points 1..99.
constexpr int minCrossings = 1;
constexpr int maxCrossings = 49;

// "the crossing count <count> lies outside 1..49" (the range from minCrossings
// and maxCrossings): the defect named by the list check and the reader alike.
std::string sprintCountOutsideRange(std::int32_t count);

// A state the reducer believes impossible: a bug of the reducer, never of the
// input.
struct InternalError : std::logic_error {
    using std::logic_error::logic_error;
};

// `max_class_size`: bound on the number of diagrams of one class search,
// indexed by crossing count 0..49 (entry 0 is 0).
using ClassSizeTable = std::array<std::int32_t, maxCrossings + 1>;

// The table of the console program: 64 for 1..10 crossings, 120, 300, 800,
// 2000, 6000, 10000 for 11..16 and 500 for 17..49.
ClassSizeTable defaultClassSizes();

// The table of the link program: as above, except 150 for 1..10 crossings
// (50 in the diagnostic build).
ClassSizeTable linkClassSizes(bool diagnostic);

// Rows of the class and candidate lists of a run whose input has `crossings`
// crossings (1..49): the largest entry of `table` for 1..crossings, at least 1.
// The lists are sized once, but the class limit is the entry for the current
// crossing count, which the reducing moves lower: a table that falls somewhere
// (the link table: 150 for 10 crossings, 120 for 11) would otherwise let the
// class outgrow its list.  Where the table rises up to 16 crossings, as the
// console table does, this is the input's own entry (the entry for 16 above).
std::int32_t countListRows(const ClassSizeTable& table, int crossings);

// Where a class search stands: at `crossings` crossings, class member `member`
// of the `members` found so far is being processed; the class holds at most
// `limit` members (max_class_size for the crossing count).
struct SearchProgress {
    int crossings = 0;
    int member = 0;
    int members = 0;
    int limit = 0;
};

struct Options {
    ClassSizeTable maxClassSize = defaultClassSizes();
    // Diagnostic build of the link program.  The core behaves the same; the
    // flag only travels along so a front end can read it back.
    bool diagnostic = false;
    // Polled by the class search between class members and between moves;
    // returning true stops the run with `OutcomeKind::Aborted`.  May be empty.
    std::function<bool()> abortCheck;
    // Called by the class search each time it takes up a class member, before
    // the member's moves run (so at least once per search); for a front end
    // that reports how far a long search has come.  May be empty.
    std::function<void(const SearchProgress&)> searchProgress;
    // The crossing-preserving moves of the class search besides flypes (pass
    // moves, generalised flypes, generalised pass moves).  Always on in the
    // programs; off only to measure what they add.
    bool classMoves = true;
};

enum class OutcomeKind {
    Reduced,             // a reduced diagram in canonical form
    Unknot,              // fewer than 3 crossings remained
    ConnectedSum,        // the diagram splits into two factors of >= 3 crossings
    ConsistencyFailure,  // a built diagram failed the consistency check
    NoPlanarRealisation, // the code describes no planar diagram
    InputError,          // the integer list is not a usable code (see `message`)
    Aborted,             // `abortCheck` asked the run to stop
};

// A diagram as a front end sees it: the crossing count and, for each odd
// point 1, 3, ..., 2*crossings-1, its partner times its level.
struct Code {
    int crossings = 0;
    std::vector<int> entries;
};

struct Outcome {
    OutcomeKind kind = OutcomeKind::InputError;
    // What `redukt` writes into its result file: "{%2d  " + "%4d" entries + "}"
    // for Reduced, "unknot\n" for Unknot, the two braced factors for
    // ConnectedSum; empty for every other kind.
    std::string resultText;
    // Reduced: the final diagram.
    Code diagram;
    // ConnectedSum: the two factors as written (first entry positive, not
    // canonicalised).
    Code factor1, factor2;
    // ConsistencyFailure: the full consistency report ("bug found; ..."), as
    // `redukt` prints it on standard output.
    std::string report;
    // ConsistencyFailure: the number naming the step that built the diagram.
    int procedure = 0;
    // InputError and NoPlanarRealisation: a one-line description (no line end).
    std::string message;
};

// Runs the reducer on `list` = {crossing count, identifier, entries...}.
// Elements after the announced entries are ignored.  Never throws for bad
// input; only std::bad_alloc can escape.
Outcome runReducer(std::span<const std::int32_t> list, const Options& options = {});

} // namespace reducer
