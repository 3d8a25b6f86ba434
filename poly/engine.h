// The skein engine: the state of an evaluation and the step loop that runs it.
//
// The state of one run is a PolyState, made of parts that differ in who owns them:
//   Evaluation     what the restart file saves: the current diagram, its monomial and
//                  factor counters, the stack of pending diagrams, the coefficient
//                  triangle hpoly and the counters of the run; an evaluation is exactly
//                  this and can be saved and restored byte for byte;
//   WorkerScratch  space the steps reuse (a smoothed copy, the pass table, the leaf
//                  factors, the accumulators of the derivation): never saved, rebuilt
//                  on demand, owned by whoever runs the steps;
//   FrameStack     the open frames of the path being walked (cache.h): folded back
//                  before every save;
//   Policy         the settings of the run (which moves, the component setting);
//   store          the store of shared H-polynomials (cache.h), one object that several
//                  states may point at; it only makes evaluations faster.
// The engine works in place on the current diagram and keeps pending diagrams on an
// explicit byte stack, without recursion.
#pragma once

#include "poly/cache.h"
#include "poly/coef.h"
#include "poly/diagram.h"
#include "poly/moves.h"
#include "poly/wide.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace polycalc {

constexpr std::size_t kInitialStackBytes = 30000; // the stack grows past this when needed

// A monomial's sign is kept beside its m-power: m_sign = power | (kNegative if negative).
constexpr int kNegative = 1 << 24;
constexpr int kPowerMask = kNegative - 1;

// The monomial and factor counters of a pending diagram.
struct Pending {
    int l_exp = 0;
    int m_sign = 0;
    int unknots = 0;
    int pos_clasps = 0;
    int neg_clasps = 0;
};

// The stack of pending diagrams is a byte string of entries, each found from its last
// byte.  A compact entry, 8k + 6 bytes, is the layout of every diagram of at most
// kCompactCrossings crossings whose fields fit their bytes:
//   k records (neighbour, slot; the crossing code in the high nibble of the a slot),
//   neg_clasps, pos_clasps, unknots, m-power | 0x80 if negative, l_exp (signed), k.
// Any other is wide, 12k + 26 bytes:
//   k records (neighbour as u16, slot; the code as above), neg_clasps, pos_clasps,
//   unknots, m-power (u32 each), 1 if negative (u8), l_exp (i32), k (u32), 0xFF.
// A compact k is at most 120, so the last byte tells the two apart.
constexpr std::uint8_t kWideMark = 0xFF;
struct PendingEntry {
    std::size_t base = 0; // the entry's first byte
    int k = 0;            // its crossings
    bool wide = false;
    Pending trailer;
};
bool fits_compact(int k, const Pending& p);
void push_pending(std::vector<std::uint8_t>& stack, const Diagram& d, const Pending& p);
// The entry that ends at `top` (0 < top <= stack.size()); false when the bytes below
// top are too few for it.  Nothing else is checked.
bool locate_pending(std::span<const std::uint8_t> stack, std::size_t top, PendingEntry& e);
// The records of e into d, as stored (nothing checked).
void decode_pending(std::span<const std::uint8_t> stack, const PendingEntry& e, Diagram& d);
// The m byte of the compact layouts and back.
inline std::uint8_t compact_m(int m_sign) {
    return static_cast<std::uint8_t>((m_sign & 0x7F) | ((m_sign & kNegative) != 0 ? 0x80 : 0));
}
inline int from_compact_m(std::uint8_t b) {
    return (b & 0x7F) | ((b & 0x80) != 0 ? kNegative : 0);
}

// The leaf factor U = delta^u F+^p F-^q of one (u, p, q): its terms, their box, and a
// bound on the sum of their magnitudes (that sum itself while it is below 2^127; else
// 2^u 3^(p+q), the product of the factors' sums, since the terms may have wrapped).
struct FactorSet {
    std::vector<FactorTerm> terms;
    TermBox box;
    double mass = 1;
};

// What the restart file saves.
struct Evaluation {
    Diagram cur;
    // Monomial of the current diagram: +-l^l_exp m^(m_sign & kPowerMask), negative when
    // kNegative is set.
    int l_exp = 0;
    int m_sign = 0;
    int unknots = 0;
    int pos_clasps = 0;
    int neg_clasps = 0;
    int mbase = 0; // lowest m-power: 1 - number of components
    // Pending diagrams (see push_pending).
    std::vector<std::uint8_t> stack;
    // hpoly: the coefficients added so far, in the triangle of shape `tri`: the one of
    // the restart file until a term falls outside it, then grown (grow_triangle).
    TriangleGeometry tri;
    CoefTriangle hpoly;
    std::size_t hpoly_used = kTriangleEntries; // cells at and beyond it are zero
    double mass = 0; // sum of the magnitudes of everything added, a bound on every sum
    // The result instead of hpoly (then all zero) when a coefficient passed 128 bits,
    // which only the braid path computes; empty otherwise.
    WideTerms wide;
    // Branchings per size of the branched diagram (n - 1 for n crossings): at least
    // kCompactCrossings cells, more for a larger diagram; cell 0 is also the mark that
    // results are pending.
    std::vector<std::uint32_t> branch_counts;
    std::string title;
    std::string file_name;
    // Rerouting policy of this evaluation.  On a diagram that is already tight (no
    // rerouting applies before the first branching: a torus knot, say) rerouting inside
    // the skein tree only scatters diagrams that would otherwise be shared, so it stays
    // off there; on a loose diagram it keeps paying throughout.  Either way gives the
    // same polynomial; a resumed evaluation keeps rerouting.
    int reroutes = 0;
    bool branched = false;
    bool reroute_in_tree = true;
    // Set from the moment a leaf or a stored H has finished the current diagram until the
    // next one is popped: the current diagram is then no longer pending work (never set
    // in a saved state).
    bool current_finished = false;

    Evaluation();
};

// Scratch space of whoever runs the steps, reused from step to step.
struct WorkerScratch {
    Diagram scratch; // the smoothed copy of branch_at
    std::map<std::array<int, 3>, FactorSet> factor_cache;
    std::vector<Coef> factor_grid;
    const FactorSet* factor_terms = nullptr; // U of the current leaf
    std::vector<Coef> jones_acc;             // scratch of the derivation, all zero between diagrams
    std::vector<Coef> alex_acc;
    // The pass table of the current diagram, valid after apply_moves returned 0.
    PassTable passes;
};

// The settings of a run.
struct Policy {
    int ncomp = 1;
    MoveOptions options;
    bool table_variables = false; // --variables: the lines of poly/variables.h in each record
    // The skein tree on threads (threads.h): the number of workers, the steps made on the
    // calling thread first, and the least crossings of a diagram handed to another worker.
    unsigned threads = 1;
    std::uint64_t solo_steps = 4096;
    int share_min = 14;
};

// The whole state of one run.  A copy shares the store of the original.
struct PolyState : Evaluation, WorkerScratch, FrameStack, Policy {
    std::shared_ptr<SharedStore> store = std::make_shared<SharedStore>();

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
    // Asked instead of requested() by an evaluation on several threads, every few
    // milliseconds, with the number of steps all its workers made since the last call.
    virtual bool requested_after(std::uint64_t /*steps*/) { return requested(); }
};

// Offered the current state at the top of every step of an evaluation whose work other
// workers may share (threads.h): it may take pending diagrams off the stack.
class WorkShare {
  public:
    virtual ~WorkShare() = default;
    virtual void offer(PolyState& s) = 0;
};

enum class EvalOutcome { Finished, Checkpoint };

void begin_evaluation(PolyState& s);
// Runs the step loop until the stack is empty after a leaf, or a checkpoint is requested.
EvalOutcome evaluate_diagram(PolyState& s, CheckpointRequest* checkpoint,
                             WorkShare* share = nullptr);
int branch_at(PolyState& s, int x);
void switch_crossing(Diagram& d, int x);
bool pop_diagram(PolyState& s);
void unlink_factors(PolyState& s);
void add_term(PolyState& s, std::int32_t coef, int a, int b, int mult, int k);
Coef& hpoly_at(PolyState& s, int lpow, int mpow);
// Grows hpoly (keeping its terms) so that it holds every power of b; throws
// std::bad_alloc with nothing changed, LimitError when b needs more than
// kMaxTriangleRows rows or a power below the lowest m-power.
void grow_triangle(Evaluation& e, const TermBox& b);
constexpr int kMaxTriangleRows = 1 << 14;
// The terms of U = delta^u F+^p F-^q.
const FactorSet& factor_terms_for(PolyState& s, int u, int p, int q);

} // namespace polycalc
