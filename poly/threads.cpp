// The skein tree on several threads (the method is described in threads.h).
#include "poly/threads.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace polycalc {

namespace {

// Steps a worker waits before it looks at its stack again after finding nothing to hand
// over.
constexpr unsigned kRescanSteps = 64;
constexpr std::uint64_t kStepBatch = 1024; // steps a worker counts before it reports them
constexpr auto kPollInterval = std::chrono::milliseconds(2);

// Counts the steps of the first part of an evaluation, which runs on the calling
// thread, and asks for a stop after `limit` of them; a real checkpoint request is
// passed through and remembered.
class SoloLimit : public CheckpointRequest {
  public:
    SoloLimit(CheckpointRequest* real, std::uint64_t limit) : real_(real), limit_(limit) {}
    bool requested() override {
        if (real_ != nullptr && real_->requested()) {
            real_requested = true;
            return true;
        }
        return ++steps_ >= limit_;
    }
    void clear() override {
        if (real_ != nullptr) {
            real_->clear();
        }
    }
    bool real_requested = false;

  private:
    CheckpointRequest* real_;
    std::uint64_t limit_;
    std::uint64_t steps_ = 0;
};

struct Pool {
    std::mutex lock;
    std::condition_variable wake;                // workers waiting for work
    std::condition_variable idle;                // the coordinator waiting for the end
    std::deque<std::vector<std::uint8_t>> queue; // handed-over stack entries, monomials absolute
    int busy = 0;
    bool done = false;
    std::exception_ptr error;
    bool error_is_memory = false;
    std::atomic<int> hungry{0};
    std::atomic<int> queued{0};
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> steps{0};

    void halt() {
        stop.store(true);
        wake.notify_all();
        idle.notify_all();
    }
};

class Worker : public WorkShare, public CheckpointRequest {
  public:
    explicit Worker(Pool& pool) : pool_(pool) {}

    // Called at the top of every step: when a worker waits for work, hands over the
    // lowest pending diagram of at least s.share_min crossings (smaller ones take less
    // time than the handing over).
    void offer(PolyState& s) override {
        if (pool_.hungry.load(std::memory_order_relaxed) <=
            pool_.queued.load(std::memory_order_relaxed)) {
            return;
        }
        if (rescan_wait_ > 0) {
            --rescan_wait_;
            return;
        }
        PendingEntry lowest;
        std::size_t end = 0; // of the lowest entry; 0 while none is found
        for (std::size_t top = s.stack.size(); top > 0;) {
            PendingEntry e;
            if (!locate_pending(s.stack, top, e)) {
                throw InternalError("offer: a stack entry runs past the bottom of the stack");
            }
            if (e.k >= s.share_min) {
                lowest = e;
                end = top;
            }
            top = e.base;
        }
        if (end == 0) {
            rescan_wait_ = kRescanSteps;
            return;
        }
        const std::size_t begin = lowest.base;
        // The entry with the monomial and counters of every frame around it: everything
        // that can fail comes before the stack changes.
        Pending p = lowest.trailer;
        for (const Frame& f : s.frames) {
            if (f.base > begin) {
                break;
            }
            const int mpow = (p.m_sign & kPowerMask) + (f.m_sign & kPowerMask);
            if (mpow >= kPowerMask) {
                throw LimitError("an m-power outgrows its field as work is handed over");
            }
            p = Pending{p.l_exp + f.l_exp, mpow | ((p.m_sign ^ f.m_sign) & kNegative),
                        p.unknots + f.unknots, p.pos_clasps + f.pos_clasps,
                        p.neg_clasps + f.neg_clasps};
        }
        decode_pending(s.stack, lowest, s.scratch);
        std::vector<std::uint8_t> entry;
        push_pending(entry, s.scratch, p);
        {
            const std::lock_guard<std::mutex> hold(pool_.lock);
            pool_.queue.push_back(std::move(entry));
            pool_.queued.fetch_add(1, std::memory_order_relaxed);
        }
        pool_.wake.notify_one();
        // The frames around it no longer see their whole subtree; those above it move down.
        const std::size_t bytes = end - begin;
        for (Frame& f : s.frames) {
            if (f.base <= begin) {
                f.shareable = false;
            } else {
                f.base -= bytes;
            }
        }
        s.stack.erase(s.stack.begin() + static_cast<std::ptrdiff_t>(begin),
                      s.stack.begin() + static_cast<std::ptrdiff_t>(end));
    }

    bool requested() override {
        if (++steps_ == kStepBatch) {
            pool_.steps.fetch_add(steps_, std::memory_order_relaxed);
            steps_ = 0;
        }
        return pool_.stop.load(std::memory_order_relaxed);
    }
    void clear() override {}

    // The worker's loop: evaluates its diagram (worker 0: the one it was given), then
    // whatever is handed over, until all work is done or the pool stops.
    void run() {
        try {
            for (bool first = has_work;; first = false) {
                if (!first && !take()) {
                    return;
                }
                if (evaluate_diagram(state, this, this) == EvalOutcome::Checkpoint) {
                    return; // stopped with its frames folded back: has_work stays set
                }
                const std::lock_guard<std::mutex> hold(pool_.lock);
                has_work = false;
                if (--pool_.busy == 0 && pool_.queue.empty()) {
                    pool_.done = true;
                    pool_.wake.notify_all();
                    pool_.idle.notify_all();
                }
            }
        } catch (...) {
            state.store->release_all(state.worker); // whoever waits for its frames goes on
            const std::lock_guard<std::mutex> hold(pool_.lock);
            if (!pool_.error) {
                pool_.error = std::current_exception();
                try {
                    throw;
                } catch (const std::bad_alloc&) {
                    pool_.error_is_memory = true;
                } catch (...) {
                }
            }
            failed = true;
            pool_.halt();
        }
    }

    PolyState state;
    bool has_work = false; // holds pending work (its current diagram and stack)
    bool failed = false;   // left by an exception, at the top of a step

  private:
    // Waits for a handed-over diagram and makes it current; false when the pool ends.
    bool take() {
        std::unique_lock<std::mutex> hold(pool_.lock);
        pool_.hungry.fetch_add(1, std::memory_order_relaxed);
        pool_.wake.wait(hold, [this] { return !pool_.queue.empty() || pool_.done || pool_.stop; });
        pool_.hungry.fetch_sub(1, std::memory_order_relaxed);
        if (pool_.done || pool_.stop) {
            return false;
        }
        state.stack = std::move(pool_.queue.front());
        pool_.queue.pop_front();
        pool_.queued.fetch_sub(1, std::memory_order_relaxed);
        ++pool_.busy;
        has_work = true;
        pop_diagram(state);
        return true;
    }

    Pool& pool_;
    unsigned rescan_wait_ = 0;
    std::uint64_t steps_ = 0;
};

// Makes w an empty evaluation of the same diagram as s (same triangle, components,
// policy and store), walked by worker number `worker`.
void prepare(PolyState& w, const PolyState& s, int worker) {
    begin_evaluation(w); // the triangle of the restart file, grown as its terms need
    w.branch_counts.assign(s.branch_counts.size(), 0);
    w.mbase = s.mbase;
    w.ncomp = s.ncomp;
    w.options = s.options;
    w.store = s.store;
    w.branched = s.branched;
    w.reroute_in_tree = s.reroute_in_tree;
    w.reroutes = s.reroutes;
    w.threads = s.threads;
    w.share_min = s.share_min;
    w.worker = worker;
}

// Pushes the current diagram of w on stack as an entry.
void push_current(std::vector<std::uint8_t>& stack, const PolyState& w) {
    push_pending(stack, w.cur, Pending{w.l_exp, w.m_sign, w.unknots, w.pos_clasps, w.neg_clasps});
}

// Adds the triangle of w into that of s, which grows as needed (LimitError beyond the
// limits, std::bad_alloc with s unchanged).
void add_triangle(PolyState& s, const PolyState& w) {
    TermBox box;
    const int rows = w.hpoly_used == 0 ? 0 : w.tri.row_of(w.hpoly_used - 1) + 1;
    for (int r = 0; r < rows; ++r) {
        for (int j = 0; j < w.tri.width(r); ++j) {
            if (w.hpoly[w.tri.index(r, j)] != 0) {
                box.add(w.tri.lpow_of(r, j), w.mbase + r);
            }
        }
    }
    grow_triangle(s, box);
    for (int r = 0; r < rows; ++r) {
        for (int j = 0; j < w.tri.width(r); ++j) {
            const Coef c = w.hpoly[w.tri.index(r, j)];
            if (c != 0) {
                hpoly_at(s, w.tri.lpow_of(r, j), w.mbase + r) += c;
            }
        }
    }
}

// Gathers the sums and the pending work of the workers into s (threads.h gives the
// order); false when no work is left.
bool gather(PolyState& s, std::vector<std::unique_ptr<Worker>>& workers,
            std::deque<std::vector<std::uint8_t>>& queue) {
    std::vector<std::uint8_t> stack;
    for (const std::vector<std::uint8_t>& entry : queue) {
        stack.insert(stack.end(), entry.begin(), entry.end());
    }
    for (std::unique_ptr<Worker>& worker : workers) {
        PolyState& w = worker->state;
        if (worker->has_work && worker->failed && !settle_evaluation(w)) {
            worker->has_work = false;
        }
        if (worker->has_work) {
            stack.insert(stack.end(), w.stack.begin(), w.stack.end());
            push_current(stack, w);
        }
    }
    for (std::unique_ptr<Worker>& worker : workers) {
        PolyState& w = worker->state;
        add_triangle(s, w);
        w.hpoly_used = 0; // added: not again if the gathering is repeated
        s.mass += w.mass;
        w.mass = 0;
        for (std::size_t k = 1; k < std::min(s.branch_counts.size(), w.branch_counts.size()); ++k) {
            s.branch_counts[k] += w.branch_counts[k];
        }
    }
    s.stack = std::move(stack);
    s.frames.clear();
    s.current_finished = false;
    return pop_diagram(s);
}

// The pool's part of an evaluation: s is at the top of a step without frames.
EvalOutcome share(PolyState& s, CheckpointRequest* checkpoint) {
    const unsigned threads = s.threads;
    Pool pool;
    std::vector<std::unique_ptr<Worker>> workers;
    for (unsigned i = 0; i < threads; ++i) {
        workers.push_back(std::make_unique<Worker>(pool));
        prepare(workers.back()->state, s, static_cast<int>(i));
    }
    // Worker 0 starts with all of the work of s.
    PolyState& w0 = workers[0]->state;
    w0.cur = s.cur;
    w0.l_exp = s.l_exp;
    w0.m_sign = s.m_sign;
    w0.unknots = s.unknots;
    w0.pos_clasps = s.pos_clasps;
    w0.neg_clasps = s.neg_clasps;
    w0.stack.swap(s.stack);
    s.stack.clear();
    workers[0]->has_work = true;
    pool.busy = 1;
    bool stopped_for_checkpoint = false;
    {
        std::vector<std::jthread> running;
        try {
            for (std::unique_ptr<Worker>& worker : workers) {
                running.emplace_back([&w = *worker] { w.run(); });
            }
        } catch (const std::system_error&) {
            if (running.empty()) {
                workers[0]->failed = true; // gathered back into s below, as it is
                pool.stop = true;
            } // else: fewer workers than asked for
        }
        std::unique_lock<std::mutex> hold(pool.lock);
        while (!pool.done && !pool.stop) {
            pool.idle.wait_for(hold, kPollInterval);
            hold.unlock();
            const std::uint64_t steps = pool.steps.exchange(0, std::memory_order_relaxed);
            const bool wanted = checkpoint != nullptr && checkpoint->requested_after(steps);
            hold.lock();
            if (wanted && !pool.done) {
                stopped_for_checkpoint = true;
                pool.halt();
            }
        }
        hold.unlock();
        pool.halt(); // every worker ends (a finished pool's are waiting for nothing)
    }
    if (pool.error && !pool.error_is_memory) {
        std::rethrow_exception(pool.error);
    }
    bool pending = false;
    try {
        pending = gather(s, workers, pool.queue);
    } catch (const std::bad_alloc&) {
        s.store->clear(); // not part of the state: room to try once more
        try {
            pending = gather(s, workers, pool.queue);
        } catch (const std::bad_alloc&) {
            throw InternalError("out of memory while the work of the threads was gathered");
        }
    }
    if (pool.error) {
        s.current_finished = !pending; // what settle_evaluation expects of a finished one
        std::rethrow_exception(pool.error);
    }
    if (!pending) {
        return EvalOutcome::Finished;
    }
    if (stopped_for_checkpoint) {
        return EvalOutcome::Checkpoint;
    }
    return evaluate_diagram(s, checkpoint); // the workers could not be started
}

} // namespace

unsigned thread_count(unsigned requested) {
    if (requested != 0) {
        return requested;
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) {
            return static_cast<unsigned>(n);
        }
    }
    return std::max(1U, std::thread::hardware_concurrency());
}

EvalOutcome evaluate_on_threads(PolyState& s, CheckpointRequest* checkpoint) {
    if (s.threads <= 1) {
        return evaluate_diagram(s, checkpoint);
    }
    SoloLimit solo(checkpoint, s.solo_steps);
    if (evaluate_diagram(s, &solo) == EvalOutcome::Finished) {
        return EvalOutcome::Finished;
    }
    if (solo.real_requested) {
        return EvalOutcome::Checkpoint;
    }
    return share(s, checkpoint);
}

} // namespace polycalc
