// poly: the H-polynomial calculator.
//
// The program reads knot files of crossing lists, evaluates for every diagram the
// two-variable skein polynomial H(l, m) with
//     l·H(L+) + l^-1·H(L-) + m·H(L0) = 0,   H(unknot) = 1,
// derives the Jones and the Alexander polynomial and six integer values from it and
// appends everything to "liss.out".  An evaluation can be interrupted (a checkpoint
// request) and resumed from the restart file "vardex.rst".
//
// The whole state of one run lives in one `PolyState`; the engine works in place on
// its current diagram and keeps pending diagrams on an explicit byte stack, so an
// evaluation is exactly (current diagram, monomial, factor counters, stack, hpoly,
// mbase, branch_counts) and can be saved and restored byte for byte.
//
// This one header declares the whole program; the units that define it:
//   knotfile.cpp      knot files and validation: StringKnotSource, KnotFileReader
//                     (lines, crossing lines, blocks), validate_knot
//   engine.cpp        the step loop and the coefficients: PolyState::reset, FrameAcc,
//                     begin_evaluation, evaluate_diagram, branch_at, switch_crossing,
//                     pop_diagram, unlink_factors, add_term, hpoly_at, factor_terms_for
//   cache.cpp         frames and the store of shared H-polynomials: canonical_key,
//                     enter_diagram, target_at, reserve_target, close_finished_frames,
//                     flush_frames, settle_evaluation
//   moves.cpp         apply_moves, curls and bigons, build_passes, traverse,
//                     choose_crossing, delete_crossing, delete_two, dissolve_crossing,
//                     smooth_crossing
//   loops.cpp         remove_two_crossing_loop, remove_split_component, remove_uniform_loop
//   reroute.cpp       reroute_arc
//   triangles.cpp     triangle_move
//   results.cpp       highest_row, format_rows, vpoly
//   restart.cpp       write_restart, read_restart
//   restart_file.cpp  FileIo's restart file (save_restart, load_restart, remove_restart)
//   driver.cpp        run_poly, PolyIo::open_knot_file, FileIo's results and knot files
// (trace_faces is inline here).  The fixed texts are in messages.h, the atomic
// replacement of a file in restart_file.h.
#pragma once

#include <algorithm>
#include <array>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace polycalc {

constexpr int kMaxCrossings = 120;
constexpr int kTriangleRows = 120;
constexpr int kTriangleEntries = 14640; // sum of 241 - 2r over r = 0..119
// Entry j of row r of a coefficient triangle: the rows before r hold r(242 - r) cells.
inline std::size_t triangle_index(int r, int j) {
    return static_cast<std::size_t>(r) * static_cast<std::size_t>(242 - r) +
           static_cast<std::size_t>(j);
}
constexpr std::size_t kInitialStackBytes = 30000; // the stack grows past this when needed
constexpr std::size_t kMaxTitle = 81;
// MXT, the longest derived text (newline included).  Once 199 characters, which a Jones
// line of a 100-crossing diagram exceeds; now beyond any text the coefficient triangle
// can produce (at most 481 terms of at most 41 characters), so the limit only guards.
constexpr int kMaxText = 32767;

// Branch slots.  The opposite branch of slot s is s ^ 4; a-c is one strand, b-d the other.
constexpr int kSlotA = 0;
constexpr int kSlotB = 2;
constexpr int kSlotC = 4;
constexpr int kSlotD = 6;

// One end of an edge: the crossing at the other end and the slot at which it arrives.
struct Link {
    std::int8_t nb = 0;
    std::uint8_t slot = 0;
    friend bool operator==(const Link&, const Link&) = default;
};

// Crossing codes: 6 ("+") and 7 ("V") positive, 2 ("-") and 3 ("v") negative.
// Bit 2 is the type; bit 0 only records which letter was used.
inline bool is_positive(int code) {
    return (code & 4) != 0;
}
// Exit slot of the b-d strand: d (6) at a positive, b (2) at a negative crossing.
inline int exit_slot(int code) {
    return ((code >> 1) & 3) * 2;
}
inline int entry_slot(int code) {
    return exit_slot(code) ^ 4;
}
// Strand index of a slot: 0 for the a-c strand, 1 for the b-d strand.
inline int strand_of(int slot) {
    return (slot >> 1) & 1;
}
// Strand st of crossing x in the tables kept per strand (2 * kMaxCrossings cells).
inline std::size_t strand_index(int x, int st) {
    return 2 * static_cast<std::size_t>(x) + static_cast<std::size_t>(st);
}

// A diagram: crossing records and codes, crossings 0 .. ncross-1.
// Invariant (after validate_knot and after every move): links are symmetric, every
// neighbour index is below ncross, and every link joins an exit branch (a, or the b-d
// exit slot) to an entry branch (c, or the b-d entry slot).
struct Diagram {
    std::array<std::array<Link, 4>, kMaxCrossings> rec{};
    std::array<std::int8_t, kMaxCrossings> crossing_code{};
    int ncross = 0;

    Link& at(int i, int slot) {
        return rec[static_cast<std::size_t>(i)][static_cast<std::size_t>(slot >> 1)];
    }
    const Link& at(int i, int slot) const {
        return rec[static_cast<std::size_t>(i)][static_cast<std::size_t>(slot >> 1)];
    }
    int code(int i) const { return crossing_code[static_cast<std::size_t>(i)]; }
};

// Coefficients are kept modulo 2^128 and read back as signed 128-bit numbers.  The
// evaluation also adds up the magnitudes of all it adds (PolyState::mass); while that
// bound stays below kMaxMass no sum can leave the signed range, so every coefficient
// is exact, and a result beyond it is refused rather than printed wrapped.  (32-bit
// coefficients, as once kept, wrap on 100-crossing braid closures.)
using Coef = unsigned __int128;
using SCoef = __int128;
constexpr double kMaxMass = 1.2676506002282294e30; // 2^100
inline Coef to_coef(long long v) {
    return static_cast<Coef>(static_cast<SCoef>(v));
}
inline double magnitude(Coef v) {
    const auto s = static_cast<SCoef>(v);
    const auto low = static_cast<std::int64_t>(s);
    if (low == s) { // the common case, without the 128-bit conversion
        return low < 0 ? -static_cast<double>(low) : static_cast<double>(low);
    }
    return s < 0 ? -static_cast<double>(s) : static_cast<double>(s);
}
std::string coef_text(Coef v); // as a signed decimal number

// Allocates zeroed memory (calloc, whose large blocks the system fills in only when a
// page is first touched) and leaves value-initialised elements as they are, so a
// triangle of which an evaluation uses a few rows costs only those rows.  Only for
// vectors that never shrink and grow again within their capacity.
template <class T> struct ZeroAllocator {
    using value_type = T;
    ZeroAllocator() = default;
    template <class U> ZeroAllocator(const ZeroAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        void* p = std::calloc(n, sizeof(T));
        if (p == nullptr) {
            throw std::bad_alloc();
        }
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }
    template <class U> void construct(U*) noexcept {} // the memory is zero already
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    friend bool operator==(const ZeroAllocator&, const ZeroAllocator&) { return true; }
};
using CoefTriangle = std::vector<Coef, ZeroAllocator<Coef>>;

// Raised when a limit of the fixed formats would be exceeded (a term outside the
// coefficient triangle, an exponent that does not fit its byte).
struct LimitError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// Raised on a state that the algorithms never produce.
struct InternalError : std::logic_error {
    using std::logic_error::logic_error;
};
// Ends the run with a fixed message (already written) and exit status.
struct EndOfRun {
    int status;
};

// Which simplifying moves the engine uses.  `full` enables every move; with `full`
// false only curls and bigons are removed and the rest is left to branching, which
// gives the same polynomial more slowly (used to cross-check the moves).
struct MoveOptions {
    bool full = true;
};

// The passes of every component in walking order (a-c strands walked c -> a, b-d
// strands from entry to exit slot); pos[2x + strand] is the pass of that strand.
struct PassTable {
    int passes = 0;
    int comps = 0;
    std::array<std::int16_t, 2 * kMaxCrossings> crossing;
    std::array<std::int8_t, 2 * kMaxCrossings> strand; // 0: a-c (under), 1: b-d (over)
    std::array<std::int16_t, 2 * kMaxCrossings> comp;
    std::array<std::int16_t, 2 * kMaxCrossings> pos;
    std::array<std::int16_t, 2 * kMaxCrossings + 1> start;
};
// One cached term of the leaf factor U = delta^unknots * F+^pos_clasps * F-^neg_clasps.
struct FactorTerm {
    int l = 0;
    int m = 0;
    Coef coef = 0;
};
// The powers a set of terms spans: l in [l_lo, l_hi], m in [m_lo, m_hi] (empty when
// l_lo > l_hi).
struct TermBox {
    int l_lo = 1;
    int l_hi = 0;
    int m_lo = 1;
    int m_hi = 0;
    bool empty() const { return l_lo > l_hi; }
    void add(int l, int m) {
        if (empty()) {
            l_lo = l_hi = l;
            m_lo = m_hi = m;
            return;
        }
        l_lo = std::min(l_lo, l);
        l_hi = std::max(l_hi, l);
        m_lo = std::min(m_lo, m);
        m_hi = std::max(m_hi, m);
    }
    // The box of the products of a term of this box and one of `o`.
    TermBox plus(const TermBox& o) const {
        if (empty() || o.empty()) {
            return {};
        }
        return {l_lo + o.l_lo, l_hi + o.l_hi, m_lo + o.m_lo, m_hi + o.m_hi};
    }
    TermBox shifted(int dl, int dm) const { return plus(TermBox{dl, dl, dm, dm}); }
};
// The leaf factor U = delta^u F+^p F-^q of one (u, p, q): its terms, their box, and a
// bound on the sum of their magnitudes (that sum itself while it is below 2^127; else
// 2^u 3^(p+q), the product of the factors' sums, since the terms may have wrapped).
struct FactorSet {
    std::vector<FactorTerm> terms;
    TermBox box;
    double mass = 1;
};

// A diagram whose subtree is being collected on its own (see cache.cpp): the stack
// size when it became current, and its monomial and counters, set aside.
struct Frame {
    std::size_t base = 0;
    int l_exp = 0;
    int m_sign = 0;
    int unknots = 0;
    int pos_clasps = 0;
    int neg_clasps = 0;
    int acc = 0; // its triangle in acc_pool
    std::string key;
};
// A frame's sums: a dense box of m-powers [m0, m0 + rows) by l-powers [l0, l0 + width),
// grown on demand and kept (all zeros) for the next frame, so a frame costs the spread
// of its own terms, not a whole triangle.  um/ul: the powers used since it was opened.
struct FrameAcc {
    std::vector<Coef> cells;
    int mbase = 0; // the frame diagram's lowest m-power
    int m0 = 0;
    int l0 = 0;
    int rows = 0;
    int width = 0;
    bool active = false;
    int um_lo = 0, um_hi = -1, ul_lo = 0, ul_hi = -1;
    Coef& at(int l, int m);
    // Makes the box cover b, so that `at` inside b neither allocates nor throws.  Throws
    // std::bad_alloc with the box and its sums unchanged.
    void cover(const TermBox& b);

  private:
    void grow_to(int l, int m);
};
constexpr int kFrameMin = 7; // smallest diagram whose H is shared

struct PolyState {
    Diagram cur;
    // Monomial of the current diagram: +-l^l_exp m^(m_sign & 127), bit 7 of m_sign = negative.
    int l_exp = 0;
    int m_sign = 0;
    int unknots = 0;
    int pos_clasps = 0;
    int neg_clasps = 0;
    int mbase = 0; // lowest m-power: 1 - number of components
    // Pending diagrams, each 8k+6 bytes: k records (code in the high nibble of byte 1),
    // then neg_clasps, pos_clasps, unknots, m_sign, l_exp, k.
    std::vector<std::uint8_t> stack;
    // hpoly: row r holds 241-2r coefficients of l^(j-120+r) m^(mbase+r).
    CoefTriangle hpoly;
    std::size_t hpoly_used = kTriangleEntries; // cells at and beyond it are zero
    double mass = 0; // sum of the magnitudes of everything added, a bound on every sum
    std::array<std::uint32_t, kMaxCrossings> branch_counts{};
    std::string title;
    std::string file_name;
    int ncomp = 1;
    MoveOptions options;

    // Scratch space, reused: the smoothed copy of branch_at and the leaf factor cache.
    Diagram scratch;
    std::map<std::array<int, 3>, FactorSet> factor_cache;
    std::vector<Coef> factor_grid;
    const FactorSet* factor_terms = nullptr; // U of the current leaf
    std::vector<Coef> jones_acc;             // scratch of the derivation, all zero between diagrams
    std::vector<Coef> alex_acc;
    // Frames and the store of shared H-polynomials (cache.cpp).
    std::vector<Frame> frames;
    std::vector<FrameAcc> acc_pool;
    std::vector<int> free_accs;
    std::unordered_map<std::string, std::vector<FactorTerm>> cache;
    std::size_t cached_bytes = 0;
    // The pass table of the current diagram, valid after apply_moves returned 0.
    PassTable passes;
    // Rerouting policy of this evaluation.  On a diagram that is already tight (no
    // rerouting applies before the first branching: a torus knot, say) rerouting inside
    // the skein tree only scatters diagrams that would otherwise be shared, so it stays
    // off there; on a loose diagram it keeps paying throughout.  Either way gives the
    // same polynomial; a resumed evaluation keeps rerouting.
    int reroutes = 0;
    bool branched = false;
    bool reroute_in_tree = true;
    // Set from the moment a leaf or a stored H has finished the current diagram until the
    // next one is popped: the current diagram is then no longer pending work.
    bool current_finished = false;

    PolyState();
    void reset();
};

// An evaluation is consistent at every point where std::bad_alloc can leave the engine:
// each step allocates what it needs (stack space, leaf factors, the room its terms take
// in a frame) before it changes anything, so a failed allocation leaves the state of
// the top of a step, which flush_frames and write_restart can save as an interrupt does.

// Asks, at the top of every step of an evaluation, whether to stop for a checkpoint.
class CheckpointRequest {
  public:
    virtual ~CheckpointRequest() = default;
    virtual bool requested() = 0;
    virtual void clear() = 0;
};

// ---- knot files and validation -------------------------------------------------

// LineTooLong, ReadError and Interrupted end the reading of the file (the block
// read so far is dropped); Interrupted: an interrupt request came while waiting for text.
enum class BlockStatus { Block, End, Unreadable, TooMany, LineTooLong, ReadError, Interrupted };
struct BlockResult {
    BlockStatus status = BlockStatus::End;
    bool at_end_of_text = false; // the block ran into the end of the file
};

// The longest line a knot file may have, its line end not counted.  A crossing line
// needs about 20 characters, so only a damaged or endless file (/dev/zero) reaches it;
// with at most one line held and 120 crossing lines per block, reading one knot file
// holds at most this much text at a time.
constexpr std::size_t kMaxLine = 65536;

// The text of a knot file, delivered in pieces.
class KnotSource {
  public:
    enum class ReadStatus { Data, End, Interrupted, Error };
    struct ReadResult {
        ReadStatus status = ReadStatus::End;
        std::size_t size = 0; // bytes written into the buffer (Data only)
    };
    virtual ~KnotSource() = default;
    // Fills the front of `into` with the next text (at least one byte for Data).
    virtual ReadResult read(std::span<char> into) = 0;
    // After Error: the system's reason.
    virtual std::string error() const { return {}; }
};

// A knot file held in memory, delivered in pieces of at most `piece` bytes.
class StringKnotSource : public KnotSource {
  public:
    explicit StringKnotSource(std::string text, std::size_t piece = kMaxLine);
    ReadResult read(std::span<char> into) override;

  private:
    std::string text_;
    std::size_t pos_ = 0;
    std::size_t piece_;
};

// Walks the blocks of one knot file, reading it line by line: it holds one line of at
// most kMaxLine characters and one block's records, whatever the length of the file.
// CR LF line ends are read as LF.
class KnotFileReader {
  public:
    explicit KnotFileReader(std::string text);
    explicit KnotFileReader(std::unique_ptr<KnotSource> source);
    // Reads the next block into d and title (a title line replaces title, cut to 81
    // characters).
    BlockResult next_block(Diagram& d, std::string& title);
    // The number of the line read last (from 1), for messages.
    long line_number() const { return line_number_; }
    // After ReadError: the system's reason.
    std::string read_error() const { return source_->error(); }

  private:
    enum class LineStatus { Line, End, TooLong, Interrupted, Error };
    LineStatus next_line();
    bool parse_crossing_line(Diagram& d, int index);
    std::unique_ptr<KnotSource> source_;
    std::vector<char> buf_; // text read but not yet taken: [begin_, end_)
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool source_ended_ = false;
    std::string line_; // the current line, without its line end
    long line_number_ = 0;
};

// Checks orientation and links; writes a diagnostic and returns 1 on the first
// defect, else sets mbase = 1 - components and returns 0.
int validate_knot(const Diagram& d, int& mbase, std::ostream& out);

// ---- engine ----------------------------------------------------------------------

enum class EvalOutcome { Finished, Checkpoint };

void begin_evaluation(PolyState& s);
// Runs the step loop until the stack is empty after a leaf, or a checkpoint is requested.
EvalOutcome evaluate_diagram(PolyState& s, CheckpointRequest* checkpoint);
int branch_at(PolyState& s, int x);
void switch_crossing(Diagram& d, int x);
bool pop_diagram(PolyState& s);
void unlink_factors(PolyState& s);
void add_term(PolyState& s, std::int32_t coef, int a, int b, int mult, int k);
Coef& hpoly_at(PolyState& s, int lpow, int mpow);
// The coefficient in the innermost open frame, or in hpoly when there is none.
Coef& target_at(PolyState& s, int lpow, int mpow);
// Makes the target of the innermost `depth` open frames (hpoly when depth is 0) hold
// every power of b without allocating.  Throws std::bad_alloc with nothing changed.
void reserve_target(PolyState& s, std::size_t depth, const TermBox& b);
// The terms of U = delta^u F+^p F-^q.
const FactorSet& factor_terms_for(PolyState& s, int u, int p, int q);
std::string canonical_key(const Diagram& d);
// The same, given the pass table of d.
std::string canonical_key(const Diagram& d, const PassTable& pt);
bool enter_diagram(PolyState& s);
void close_finished_frames(PolyState& s);
void flush_frames(PolyState& s);
// After std::bad_alloc left evaluate_diagram: brings the state to the top of a step, as
// a checkpoint saves it (frames folded, a finished current diagram replaced by the next
// pending one).  False when no work is left: hpoly then holds the result.  May throw
// std::bad_alloc again, leaving the state consistent.
bool settle_evaluation(PolyState& s);

struct Traversal;

// ---- moves -------------------------------------------------------------------------

int apply_moves(PolyState& s);
// A curl at crossing i (its a or c links to i itself).
bool has_curl(const Diagram& d, int i);
// A bigon of two a-c passes from i to j that Reidemeister II removes; j, or -1.
int bigon_partner(const Diagram& d, int i);
// A Reidemeister III move on a triangle that lets a curl or a bigon go; 1 when made.
int triangle_move(PolyState& s);
// Removes a circle that meets the rest at just two crossings (a clasp, or a split
// circle); 1 when one was removed.
int remove_two_crossing_loop(PolyState& s);
// Removes a component that is an unknot lying above or below the rest; 1 when removed.
int remove_split_component(PolyState& s);
// Removes a loop from a crossing back to it that passes only over or only under.
int remove_uniform_loop(PolyState& s);
// Lays a run that passes over (under) everything it meets along a path crossing fewer
// edges; 1 when the diagram lost crossings.
int reroute_arc(PolyState& s);
int choose_crossing(PolyState& s, const Traversal& t);
void delete_crossing(Diagram& d, int i);
void delete_two(Diagram& d, int i, int j);
// Removes crossing x keeping both strands through it; returns the circles closed.
int dissolve_crossing(Diagram& d, int x);
// Smooths crossing x in the oriented way (without deleting it); returns circles closed.
int smooth_crossing(Diagram& d, int x);

void build_passes(const Diagram& d, PassTable& pt);

// The faces of the diagram's planar map.  Half-edge h = 4x + slot/2 is one side of an
// edge; its face lies left of the edge walked away from x, and the next side of that
// face leaves the far crossing clockwise from where the edge arrives.  Writes face[h]
// for all 4 * ncross half-edges and, per face, a half-edge on it (start) and its number
// of sides (size, capped at 127); returns the number of faces.
// (Inline: it runs at every step of the moves.)
inline int trace_faces(const Diagram& d, std::int16_t* face, std::int16_t* start,
                       std::int8_t* size) {
    const int halves = 4 * d.ncross;
    std::fill_n(face, halves, static_cast<std::int16_t>(-1));
    int faces = 0;
    for (int h = 0; h < halves; ++h) {
        if (face[h] >= 0) {
            continue;
        }
        int sides = 0;
        int cur = h;
        do {
            face[cur] = static_cast<std::int16_t>(faces);
            ++sides;
            const Link l = d.at(cur >> 2, (cur & 3) << 1);
            cur = 4 * l.nb + (((l.slot - 2) & 6) >> 1);
        } while (cur != h);
        start[faces] = static_cast<std::int16_t>(h);
        size[faces] = static_cast<std::int8_t>(std::min(sides, 127));
        ++faces;
    }
    return faces;
}

// The canonical traversal that steers the branching.  The first component is the one
// through the b-d strand of crossing 0, read from that strand; every further
// component starts at the lowest crossing
// with a strand not yet read, on its b-d strand when both are free.  A crossing read
// first on its a-c (under) strand is bad.  A diagram without bad crossings is
// descending: an unlink of its components.
struct Traversal {
    int components = 0;
    int first_bad = -1;
    int bad_count = 0;
    std::array<std::int8_t, kMaxCrossings> early_bad{}; // the bad crossings, in reading order
};
Traversal traverse(const Diagram& d, const PassTable& pt);

// ---- results and restart ---------------------------------------------------------

int highest_row(const PolyState& s);
std::string format_rows(const PolyState& s);
struct DerivedLines {
    std::string jones;     // without the "Jones    : " prefix, newline included
    std::string alexander; // likewise
    std::array<std::int16_t, 6> vals{};
    // V(-1) exactly (vals[1] is its low 16 bits): the determinant up to sign, at most
    // the number of spanning trees of a checkerboard graph, below 2^120.
    SCoef jones_at_minus_one = 0;
};
// 0 on success; 1 when a text would exceed MXT (the message is written to out).
// Throws EndOfRun{1} after "ERROR in vpoly (divide)\n" on an inexact division.
int vpoly(PolyState& s, DerivedLines& lines, std::ostream& out);

std::vector<std::uint8_t> write_restart(const PolyState& s);
// Restores the state; returns false (state untouched) when the bytes are not a
// complete, consistent restart file.
bool read_restart(PolyState& s, std::span<const std::uint8_t> bytes);

// ---- the program -------------------------------------------------------------------

// The files of a run without -o, in the current directory.
inline constexpr const char* kDefaultResultsFile = "liss.out";
inline constexpr const char* kDefaultRestartFile = "vardex.rst";

// The files of a run: results, knot files and the restart file, all in one place so
// the program can be driven in memory.
class PolyIo {
  public:
    virtual ~PolyIo() = default;
    virtual bool ensure_results_file() = 0;
    virtual bool append_results(std::string_view text) = 0;
    // After a failed append: why the text could not be written once the file was open
    // (empty when it could not be opened or created at all).
    virtual std::string append_error() const { return {}; }
    // A knot file's whole text, or nullopt when it cannot be opened.
    virtual std::optional<std::string> read_knot_file(const std::string& /*name*/) {
        return std::nullopt;
    }
    // A knot file opened for reading.  source is null when it cannot be opened; error
    // then names the reason when there is one to name (a directory, say).  By default
    // the text of read_knot_file.
    struct OpenedKnotFile {
        std::unique_ptr<KnotSource> source;
        std::string error;
    };
    virtual OpenedKnotFile open_knot_file(const std::string& name);
    // Replaces the restart file by bytes, or leaves the old one as it was (false).
    virtual bool save_restart(std::span<const std::uint8_t> bytes) = 0;
    virtual std::optional<std::vector<std::uint8_t>> load_restart() = 0;
    // After a failed save or removal: what failed and why (empty when unknown).
    virtual std::string restart_error() const { return {}; }
    // Removes the restart file once the evaluation it held is written (true when it is
    // gone, or there was none).
    virtual bool remove_restart() { return true; }
    // The names of the results and the restart file, for the messages that name them.
    virtual std::string_view results_name() const { return kDefaultResultsFile; }
    virtual std::string_view restart_name() const { return kDefaultRestartFile; }
};

// Real files in the current directory: "liss.out", "vardex.rst" and the knot files.
// "liss.out" is opened (appending, created 0644 if missing) for each append and closed
// again, so a file that was rotated or removed during the run gets the later results;
// an append is one write, checked together with the close.  A checkpoint is written to
// "vardex.rst.tmp" and renamed over "vardex.rst" only when complete, so a failed save
// leaves the old restart file.  Knot files are read in pieces as the reader asks for
// them; given an interrupt flag (set by the handlers of SIGINT and SIGTERM), a read
// that waits for text (a FIFO, a terminal) gives up when the flag is set: the two
// signals are let through only inside ppoll, so one that comes just before the wait
// is not missed.
// The knot file "-" is standard input.  Another results file (poly -o FILE) takes its
// restart file along: "FILE.rst", so that runs into different files in one folder keep
// their checkpoints apart.
class FileIo : public PolyIo {
  public:
    explicit FileIo(const volatile std::sig_atomic_t* interrupt = nullptr,
                    std::string results = kDefaultResultsFile,
                    std::string restart = kDefaultRestartFile)
        : interrupt_(interrupt), results_(std::move(results)), restart_(std::move(restart)) {}
    bool ensure_results_file() override;
    bool append_results(std::string_view text) override;
    OpenedKnotFile open_knot_file(const std::string& name) override;
    // Atomic: see replace_file in restart_file.h.
    bool save_restart(std::span<const std::uint8_t> bytes) override;
    std::optional<std::vector<std::uint8_t>> load_restart() override;
    bool remove_restart() override;
    // Why the last append failed (an errno text), empty when it could not be opened.
    std::string append_error() const override { return append_error_; }
    std::string restart_error() const override { return restart_error_; }
    std::string_view results_name() const override { return results_; }
    std::string_view restart_name() const override { return restart_; }

  private:
    const volatile std::sig_atomic_t* interrupt_;
    std::string results_;
    std::string restart_;
    std::string append_error_;
    std::string restart_error_;
};

// The whole program: args without the program name and without the options main
// takes; returns the exit status.  strict (poly -o, --strict-status): a knot file that
// cannot be opened or is skipped as unreadable or too large, and a diagram refused by
// the consistency check, give status 1 where the default is 0.
int run_poly(const std::vector<std::string>& args, PolyIo& io, std::ostream& out,
             CheckpointRequest* checkpoint, MoveOptions options = {}, bool strict = false);

} // namespace polycalc
