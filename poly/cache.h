// Sharing the work of equal diagrams: the frames that collect the H-polynomial of one
// subtree on its own, and the store of finished H-polynomials under canonical codes.
// The method is described in cache.cpp.
#pragma once

#include "poly/coef.h"
#include "poly/diagram.h"
#include "poly/moves.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace polycalc {

struct PolyState;

constexpr int kFrameMin = 7; // smallest diagram whose H is shared

// A diagram whose subtree is being collected on its own: the stack size when it became
// current, and its monomial and counters, set aside.
struct Frame {
    std::size_t base = 0;
    int l_exp = 0;
    int m_sign = 0;
    int unknots = 0;
    int pos_clasps = 0;
    int neg_clasps = 0;
    int acc = 0; // its box in FrameStack::acc_pool
    std::string key;
    bool claimed = false;  // its key is claimed in the store (several workers)
    bool shareable = true; // cleared when part of its subtree went to another worker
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

// The open frames of one path through the skein tree, innermost last, and the boxes
// they use (kept for reuse).  Owned by whoever walks the path; never saved.
struct FrameStack {
    std::vector<Frame> frames;
    std::vector<FrameAcc> acc_pool;
    std::vector<int> free_accs;
    int worker = -1; // the worker walking the path (threads.h); -1 on a single thread
};

// The store of shared H-polynomials: canonical code -> H of that diagram (terms in
// its own powers).  Only makes evaluations faster; any subset of it gives the same
// results.  One store may serve several evaluations, and the workers of one evaluation
// at once: it is split into shards by the key's hash, each behind its own mutex.  An
// entry is never changed once stored, and the terms `find` returns stay where they are
// until `clear`, which only runs while no worker uses the store.
class SharedStore {
  public:
    using Terms = std::vector<FactorTerm>;
    // The stored H of key, or null.
    const Terms* find(const std::string& key) const;
    // Stores h under key unless the key is stored already or the store is full (then
    // only later evaluations are slower).
    void insert(std::string key, Terms h);
    void clear();
    std::size_t size() const;
    // Every entry in key order, so that equal stores are saved as equal bytes.
    std::vector<std::pair<const std::string*, const Terms*>> sorted() const;

    // Claims, for the workers of one evaluation on several threads: a worker about to
    // evaluate a diagram claims its key, and another worker that meets the same key
    // meanwhile puts the diagram aside or waits for its H instead of evaluating it a
    // second time.  It never waits when the workers waiting for each other would then
    // close a ring (the claims of a worker are its open frames, and a frame's subtree
    // may in principle meet an equal diagram again).
    enum class Claim {
        Found,     // the H is stored (returned)
        Mine,      // `me` holds the claim now
        Other,     // another worker holds it, and `me` was not to wait
        Unclaimed, // `me` evaluates it without a claim (its own, or a ring)
    };
    // The stored H (after waiting for the claim of another worker when `wait`), or null.
    const Terms* find_or_claim(const std::string& key, int me, bool wait, Claim& claim);
    // Stores h (when `keep`, as insert does) and gives the claim of `me` up; never throws.
    void publish(std::string key, Terms h, int me, bool keep) noexcept;
    // Gives up the claim of `me` on key, or every claim of `me`.
    void release(const std::string& key, int me) noexcept;
    void release_all(int me) noexcept;

  private:
    static constexpr std::size_t kShards = 64;
    struct Shard {
        mutable std::mutex lock;
        std::unordered_map<std::string, Terms> polys;
        std::unordered_map<std::string, int> claims; // key -> the worker evaluating it
        std::condition_variable released;
    };
    Shard& shard_of(const std::string& key) const;
    // Records that `me` waits for `owner`; false when `owner` waits, directly or through
    // others, for `me`.
    bool start_waiting(int me, int owner);
    void stop_waiting(int me);
    mutable std::array<Shard, kShards> shards_;
    std::atomic<std::size_t> bytes_{0}; // keys, terms and bookkeeping, as counted against the cap
    std::mutex waits_lock_;             // taken inside a shard's lock, never the other way
    std::vector<int> waits_for_;        // per worker: the worker it waits for, or -1
};

// The coefficient in the innermost open frame, or in hpoly when there is none.
Coef& target_at(PolyState& s, int lpow, int mpow);
// Makes the target of the innermost `depth` open frames (hpoly when depth is 0) hold
// every power of b without allocating.  Throws std::bad_alloc with nothing changed.
void reserve_target(PolyState& s, std::size_t depth, const TermBox& b);
std::string canonical_key(const Diagram& d);
// The same, given the pass table of d.
std::string canonical_key(const Diagram& d, const PassTable& pt);
// Called before branching at the current diagram: adds a stored H at once (true: the
// diagram is done), or opens a frame for it (false).
bool enter_diagram(PolyState& s);
void close_finished_frames(PolyState& s);
// Folds every open frame back, so the state has the plain meaning of an evaluation
// without frames (what a checkpoint saves).
void flush_frames(PolyState& s);
// After std::bad_alloc left evaluate_diagram: brings the state to the top of a step, as
// a checkpoint saves it (frames folded, a finished current diagram replaced by the next
// pending one).  False when no work is left: hpoly then holds the result.  May throw
// std::bad_alloc again, leaving the state consistent.
bool settle_evaluation(PolyState& s);

} // namespace polycalc
