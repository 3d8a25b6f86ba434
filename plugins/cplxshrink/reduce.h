// Chain-complex reduction of cplxshrink: the working state of one call of
// reduce_s_complex and the steps that fill, reduce and read it.
//
// The complex C_0 -> C_1 -> ... -> C_{N-1} has maps d_k held as s_matrix records
// with one row per generator of C_{k+1} and one column per generator of C_k.  A
// generator whose row (forward passes) or column (backward passes) holds a single
// entry +-1 is cancelled against its partner, which deletes one generator of each
// of two neighbouring groups and leaves the homology unchanged.
//
// A call runs in two phases.  The first (run_reduction) is plain C++: it reads the
// PARI arguments without calling any PARI routine that could raise, loads and
// reduces the maps and reports failures as a value.  The second (matr2pari) only
// creates PARI objects from the state; it has no C++ objects of its own, so a PARI
// error raised by the stack allocator can leave it by longjmp safely.  The state
// lives in one record per thread between the two phases and is released before
// reduce_s_complex returns or raises; calls on different threads are independent.
#pragma once

#include <pari/pari.h>

#include <cstdint>
#include <vector>

#include "plugins/cplxshrink/store.h"

namespace cplxshrink {

// One map of the complex, loaded into the store on first use.
class LoadedMap {
  public:
    LoadedMap() = default;
    LoadedMap(const LoadedMap&) = delete;
    LoadedMap& operator=(const LoadedMap&) = delete;
    LoadedMap(LoadedMap&& other) noexcept : m_(other.m_), loaded_(other.loaded_) {
        other.loaded_ = false;
    }
    LoadedMap& operator=(LoadedMap&&) = delete;
    ~LoadedMap() {
        if (loaded_)
            kill_s_matrix(&m_);
    }

    [[nodiscard]] bool loaded() const { return loaded_; }
    s_matrix& matrix() { return m_; }
    // init_s_matrix into the held record; false (ERR_MESSAGE set) on failure.
    bool init(std::int32_t nrows, std::int32_t ncols) {
        loaded_ = init_s_matrix(&m_, nrows, ncols) == 0;
        return loaded_;
    }

  private:
    s_matrix m_{};
    bool loaded_ = false;
};

// The working state of one call.  Groups are numbered 0..nspaces-1; maps[k] is d_k.
// Only the groups low..high take part (the first unbroken run of positive counts).
struct ReduceState {
    std::int32_t nspaces = 0;
    std::vector<std::int32_t> dims;  // input generator counts
    std::vector<std::int32_t> ngens; // generators still alive
    std::vector<LoadedMap> maps;     // nspaces-1 maps, loaded lazily
    std::int32_t low = 0;
    std::int32_t high = 0;
    GEN in_maps = nullptr;   // the call's entry lists
    GEN in_counts = nullptr; // the call's entry counts
    // Scratch for matr2pari, sized once: position of each row in the result (0 when
    // left out), and the columns that go into the result.
    std::vector<std::int32_t> row_pos;
    std::vector<std::int32_t> kept_cols;
};

// How the first phase ended.
enum class Outcome { Done, Failed, Overflow };

struct PhaseResult {
    Outcome outcome = Outcome::Done;
    const char* message = nullptr; // the text for Outcome::Failed
};

// Phase one: sets up the calling thread's state and runs the passes the flags ask for,
// then loads every map the result needs and checks it can be read.  Never throws.
PhaseResult run_reduction(long n, GEN counts, GEN lists, GEN entry_counts, long flags) noexcept;

// Phase two: the result [counts, maps] on the PARI stack, from the state left by a
// successful run_reduction.
GEN matr2pari();

// Releases every loaded map and the arrays of the calling thread; afterwards it
// holds no state.
void release_state() noexcept;

// Whether the calling thread holds a working state (false between calls).
bool has_state() noexcept;

} // namespace cplxshrink
