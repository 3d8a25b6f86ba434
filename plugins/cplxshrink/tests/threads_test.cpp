// Tests of the store's per-thread state: each thread reads its own ERR_MESSAGE and
// draws its entries from its own heap, so threads working on their own matrices at
// the same time neither see each other's failures nor disturb each other's cells.
// Barriers fix the interleaving, so each check fails for certain with shared state.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "plugins/cplxshrink/store.h"

namespace {

// A reusable barrier on a mutex and a condition variable. The library's
// std::barrier of this toolchain waits on atomics and was seen to spin for
// minutes on a loaded machine; this one sleeps until the last thread arrives.
class Barrier {
  public:
    explicit Barrier(int count) : count_(count) {}
    void arrive_and_wait() {
        std::unique_lock lock(mutex_);
        const long phase = phase_;
        if (++arrived_ == count_) {
            arrived_ = 0;
            ++phase_;
            wake_.notify_all();
            return;
        }
        wake_.wait(lock, [&] { return phase_ != phase; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable wake_;
    const int count_;
    int arrived_ = 0;
    long phase_ = 0;
};

constexpr const char* kWrongIndices = "check_m_indices: wrong matrix indices";
constexpr const char* kTooBig = "add_m_entry: entry's value is too big";
constexpr const char* kTooSmall = "init_s_matrix: number of rows or columns is too small";

TEST(StoreThreads, EachThreadReadsItsOwnLastFailure) {
    s_matrix none{};
    ASSERT_EQ(init_s_matrix(&none, 0, 1), -1);
    ASSERT_STREQ(ERR_MESSAGE, kTooSmall);

    Barrier sync(2);
    std::string seen_a, seen_b;
    const char* fresh_b = nullptr;
    // Both threads work on 2x2 matrices of their own: a fails first, b fails
    // after it, then both read.
    std::thread a([&] {
        s_matrix m{};
        init_s_matrix(&m, 2, 2);
        get_m_entry(&m, 0, 1);
        sync.arrive_and_wait();
        sync.arrive_and_wait();
        seen_a = ERR_MESSAGE;
        kill_s_matrix(&m);
    });
    std::thread b([&] {
        fresh_b = ERR_MESSAGE; // a new thread starts with "" whatever others did
        s_matrix m{};
        init_s_matrix(&m, 2, 2);
        sync.arrive_and_wait();
        add_m_entry(&m, 1, 1, 1073741824);
        sync.arrive_and_wait();
        seen_b = ERR_MESSAGE;
        kill_s_matrix(&m);
    });
    a.join();
    b.join();
    EXPECT_STREQ(fresh_b, "");
    EXPECT_EQ(seen_a, kWrongIndices);
    EXPECT_EQ(seen_b, kTooBig);
    EXPECT_STREQ(ERR_MESSAGE, kTooSmall); // the main thread's own, untouched
}

// Thread t fills an n x n matrix with a(i, j) = (i + j + t) % 3 - 1 (zeros skipped),
// then adds each even row to row 1 and subtracts each odd one, while the other
// threads do the same to matrices of their own.
struct Worker {
    int t;
    long held = -1;     // count_live_entries() while every thread holds its matrix
    long left = -1;     // count_live_entries() after killing, others still holding
    long expected = 0;  // entries this thread stored
    bool sound = false; // check_m_data after the row sums
    std::int32_t corner = 0;

    void run(Barrier& sync) {
        constexpr std::int32_t n = 60;
        s_matrix m{};
        const bool ok = init_s_matrix(&m, n, n) == 0;
        for (std::int32_t i = 1; ok && i <= n; ++i)
            for (std::int32_t j = 1; j <= n; ++j)
                if (const std::int32_t v = (i + j + t) % 3 - 1; v != 0) {
                    add_m_entry(&m, i, j, v);
                    ++expected;
                }
        sync.arrive_and_wait();
        held = cplxshrink::count_live_entries();
        for (std::int32_t i = 2; ok && i <= n; ++i)
            add_m_rows(&m, 1, i, i % 2 == 0 ? 1 : -1);
        sound = ok && check_m_data(&m) == 0;
        corner = ok ? get_m_entry(&m, 1, 1) : 0;
        sync.arrive_and_wait();
        if (ok)
            kill_s_matrix(&m);
        // Killing hands this thread's blocks back; the others still hold theirs.
        left = cplxshrink::count_live_entries();
        sync.arrive_and_wait();
    }
};

TEST(StoreThreads, ConcurrentMatricesKeepTheirOwnCells) {
    constexpr int kThreads = 4;
    Barrier sync(kThreads);
    std::vector<Worker> workers;
    workers.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t)
        workers.push_back(Worker{t});
    std::vector<std::thread> threads;
    threads.reserve(workers.size());
    for (Worker& w : workers)
        threads.emplace_back([&w, &sync] { w.run(sync); });
    for (std::thread& th : threads)
        th.join();
    for (const Worker& w : workers) {
        SCOPED_TRACE(w.t);
        EXPECT_EQ(w.held, 2 * w.expected); // a row copy and a column copy each
        EXPECT_TRUE(w.sound);
        // a(1, 1) after the sums: a(i, 1) = (i + 1 + t) % 3 - 1 summed with sign +
        // for i = 1 and every even i, - for every odd i >= 3.
        std::int32_t c = (2 + w.t) % 3 - 1;
        for (std::int32_t i = 2; i <= 60; ++i)
            c += (i % 2 == 0 ? 1 : -1) * ((i + 1 + w.t) % 3 - 1);
        EXPECT_EQ(w.corner, c);
        EXPECT_EQ(w.left, 0);
    }
}

} // namespace
