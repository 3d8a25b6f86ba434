// Reduction of a sparse chain complex by cancelling generators against unit entries.
//
// Cancelling: if generator j of C_k has a vector (row j of d_{k-1} going forward,
// column j of d_k going backward) holding one entry +-1 at generator i of the
// neighbouring group C_m, then the pair (i, j) splits off as an acyclic summand
// Z --(+-1)--> Z.  Since the vector of j has no other entry, Gaussian elimination of
// that unit changes no other entry of d_{k-1}; the maps on either side simply lose
// the row or column of i and of j.  Example, forward, d_0 = [1 1] (C_0 = Z^2 -> C_1 =
// Z): row 1 holds two units, so column 1 -= column 2 gives [0 1]; now row 1 holds one
// unit at generator 2, and cancelling leaves C_0 = Z, C_1 = 0.  The column operation
// is a change of basis of C_{k-1} whose matching row operation on d_{k-2} would
// touch only row i2, which the cancellation erases anyway.
#include "plugins/cplxshrink/reduce.h"

#include <limits>
#include <memory>
#include <new>

namespace cplxshrink {
namespace {

constexpr const char* kArraysMemory = "malloc_arrays: not enough memory";
constexpr const char* kCorruptInput = "assign_matrix: input matrix is corrupt";
constexpr const char* kMissingList = "assign_matrix: entry list or entry count is missing";
constexpr const char* kCountTooLarge = "assign_matrix: entry count is larger than the entry list";
constexpr const char* kCountNegative = "assign_matrix: entry count is negative";
constexpr const char* kNotKilled = "reduce_gens: generator is not killed cleanly";
constexpr const char* kCorruptMatrix = "matr2pari: matrix is corrupt";
constexpr const char* kBadN = "reduce_s_complex: the number of groups is not positive";
constexpr const char* kBadCounts =
    "reduce_s_complex: generator counts are not a vector of N integers";
constexpr const char* kBadLists = "reduce_s_complex: entry lists or entry counts are not a vector";
constexpr const char* kInternal = "reduce_s_complex: internal error";

// A failure with its message (also placed in ERR_MESSAGE).
struct ReductionError {
    const char* message;
};
// A PARI integer that does not fit in a machine integer.
struct IntegerOverflow {};

[[noreturn]] void raise(const char* message) {
    ERR_MESSAGE = message;
    throw ReductionError{message};
}

// The working state of the call in progress on this thread; empty between calls.
// Per thread, like the store's heap and ERR_MESSAGE, so that calls on different
// threads (GP's parapply) each have their own.
thread_local std::unique_ptr<ReduceState> work;

bool is_vector(GEN x) {
    return typ(x) == t_VEC || typ(x) == t_COL;
}

// A t_INT as a machine integer, throwing IntegerOverflow when it does not fit.
long to_long(GEN x) {
    const long words = lgefint(x) - 2;
    if (words == 0)
        return 0;
    const ulong w = static_cast<ulong>(*int_W(x, 0));
    if (words > 1 || w > static_cast<ulong>(std::numeric_limits<long>::max()))
        throw IntegerOverflow{};
    return signe(x) < 0 ? -static_cast<long>(w) : static_cast<long>(w);
}

// A machine integer as a store index or value.  Anything outside 32 bits becomes
// a value the store refuses with its own message (index 0, or a too big value).
std::int32_t to_index(long x) {
    return (x < -std::numeric_limits<std::int32_t>::max() ||
            x > std::numeric_limits<std::int32_t>::max())
               ? 0
               : static_cast<std::int32_t>(x);
}
std::int32_t to_value(long x) {
    return to_index(x) == 0 && x != 0 ? std::numeric_limits<std::int32_t>::max()
                                      : static_cast<std::int32_t>(x);
}
std::int32_t word_to_index(ulong w) {
    return w > static_cast<ulong>(std::numeric_limits<std::int32_t>::max())
               ? 0
               : static_cast<std::int32_t>(w);
}

void put_entry(s_matrix& m, std::int32_t row, std::int32_t col, std::int32_t value) {
    if (add_m_entry(&m, row, col, value) != 0)
        raise(ERR_MESSAGE);
}

// [row, column] (value +-1 from the column's sign) or [row, column, value].
void put_vector_entry(s_matrix& m, GEN e) {
    if (lg(e) < 3)
        raise(kCorruptInput);
    const long parts = lg(e) - 1;
    for (long p = 1; p <= (parts == 3 ? 3 : 2); ++p)
        if (typ(gel(e, p)) != t_INT)
            raise(kCorruptInput);
    const std::int32_t row = to_index(to_long(gel(e, 1)));
    const std::int32_t col = to_index(to_long(gel(e, 2)));
    if (parts == 3)
        put_entry(m, row, col, to_value(to_long(gel(e, 3))));
    else
        put_entry(m, row, col < 0 ? -col : col, col < 0 ? -1 : 1);
}

// An integer of at least two magnitude words: the least significant word is the
// row, the next one the column, the sign the value.
void put_packed_entry(s_matrix& m, GEN e) {
    if (lgefint(e) < 4)
        raise(kCorruptInput);
    const std::int32_t row = word_to_index(static_cast<ulong>(*int_W(e, 0)));
    const std::int32_t col = word_to_index(static_cast<ulong>(*int_W(e, 1)));
    put_entry(m, row, col, signe(e));
}

// Fills map m from an entry list holding `count` entries.
void assign_matrix(s_matrix& m, GEN list, GEN count_gen) {
    if (typ(count_gen) != t_INT)
        raise(kMissingList);
    const long count = to_long(count_gen);
    if (count < 0)
        raise(kCountNegative);
    if (typ(list) == t_VECSMALL) {
        // 1. Pairs (row, signed column).
        if (count > (lg(list) - 1) / 2)
            raise(kCountTooLarge);
        for (long e = 0; e < count; ++e) {
            const std::int32_t row = to_index(list[2 * e + 1]);
            const std::int32_t col = to_index(list[2 * e + 2]);
            put_entry(m, row, col < 0 ? -col : col, col < 0 ? -1 : 1);
        }
        return;
    }
    // 2. A vector of entries, each a vector or a packed integer.
    if (!is_vector(list))
        raise(kCorruptInput);
    if (count > lg(list) - 1)
        raise(kCountTooLarge);
    for (long e = 1; e <= count; ++e) {
        GEN entry = gel(list, e);
        if (is_vector(entry))
            put_vector_entry(m, entry);
        else if (typ(entry) == t_INT)
            put_packed_entry(m, entry);
        else
            raise(kCorruptInput);
    }
}

// Loads d_k (dims[k+1] rows, dims[k] columns) from component k+1 of the lists.
// Assumes 0 <= k < nspaces - 1.
s_matrix& ensure_loaded(ReduceState& s, std::int32_t k) {
    LoadedMap& map = s.maps[static_cast<std::size_t>(k)];
    if (map.loaded())
        return map.matrix();
    if (!map.init(s.dims[k + 1], s.dims[k]))
        raise(ERR_MESSAGE);
    if (k + 1 >= lg(s.in_maps) || k + 1 >= lg(s.in_counts))
        raise(kMissingList);
    assign_matrix(map.matrix(), gel(s.in_maps, k + 1), gel(s.in_counts, k + 1));
    return map.matrix();
}

void check(int status) {
    if (status != 0)
        raise(ERR_MESSAGE);
}

// Deletes generator g of group q: its row in d_{q-1} and its column in d_q.
// Assumes low <= q <= high and that g is alive.
void delete_generator(ReduceState& s, std::int32_t q, std::int32_t g) {
    if (s.low < q)
        check(erase_m_row(&ensure_loaded(s, q - 1), g, 1));
    if (q < s.high)
        check(erase_m_column(&ensure_loaded(s, q), g, 1));
    --s.ngens[q];
}

// One pass over the generators of C_k in direction d (+1 forward, -1 backward).
// Assumes low < k <= high for d = +1 and low <= k < high for d = -1.
bool reduce_gens(ReduceState& s, std::int32_t k, int d) {
    // 1. The maps the pass reads.
    if (s.low < k && k - 1 < s.high)
        ensure_loaded(s, k - 1);
    if (k < s.high)
        ensure_loaded(s, k);
    const std::int32_t m = k - d;
    s_matrix& map = d > 0 ? s.maps[k - 1].matrix() : s.maps[k].matrix();
    bool cancelled = false;
    const std::int32_t n = s.dims[k];
    for (std::int32_t step = 0; step < n; ++step) {
        // 2. Forward: row j of d_{k-1}, j ascending; backward: column j of d_k, descending.
        const std::int32_t j = d > 0 ? step + 1 : n - step;
        s_vector& v = d > 0 ? map.rows[j - 1] : map.cols[j - 1];
        std::int32_t partner = 0;
        if (v.num_entries == 1 && (v.head->value == 1 || v.head->value == -1)) {
            // 3. A single unit.
            partner = v.head->index;
        } else if (v.num_entries == 2 && (v.head->value == 1 || v.head->value == -1) &&
                   (v.head->next->value == 1 || v.head->next->value == -1)) {
            // 4. Two units x1, x2 at i1 < i2: clear i1 by i1 -= x1*x2 * i2.
            const std::int32_t i1 = v.head->index, i2 = v.head->next->index;
            const int sign = -(v.head->value * v.head->next->value);
            const std::int32_t r =
                d > 0 ? add_m_cols(&map, i1, i2, sign) : add_m_rows(&map, i1, i2, sign);
            if (r < 0)
                raise(ERR_MESSAGE);
            partner = i2;
        } else {
            continue; // 5. Left alone.
        }
        delete_generator(s, m, partner);
        if (v.num_entries != 0)
            raise(kNotKilled);
        delete_generator(s, k, j);
        cancelled = true; // 6.
    }
    return cancelled;
}

// Steps 1-3 of reduce_s_complex: the state, the counts and the range low..high.
ReduceState& malloc_arrays(long n, GEN counts, GEN lists, GEN entry_counts) {
    if (n < 1)
        raise(kBadN);
    if (!is_vector(counts) || lg(counts) - 1 < n)
        raise(kBadCounts);
    if (!is_vector(lists) || !is_vector(entry_counts))
        raise(kBadLists);
    for (long k = 1; k <= n; ++k)
        if (typ(gel(counts, k)) != t_INT)
            raise(kBadCounts);
    try {
        work = std::make_unique<ReduceState>();
        ReduceState& s = *work;
        s.nspaces = static_cast<std::int32_t>(n);
        s.dims.assign(static_cast<std::size_t>(n), 0);
        s.maps.resize(static_cast<std::size_t>(n - 1));
        std::int32_t largest = 0;
        for (long k = 0; k < n; ++k) {
            const long c = to_long(gel(counts, k + 1));
            if (c > std::numeric_limits<std::int32_t>::max() ||
                c < std::numeric_limits<std::int32_t>::min())
                throw IntegerOverflow{};
            s.dims[k] = static_cast<std::int32_t>(c);
            if (s.dims[k] > largest)
                largest = s.dims[k];
        }
        s.ngens = s.dims;
        s.row_pos.assign(static_cast<std::size_t>(largest) + 1, 0);
        s.kept_cols.reserve(static_cast<std::size_t>(largest));
        s.in_maps = lists;
        s.in_counts = entry_counts;
    } catch (const std::bad_alloc&) {
        raise(kArraysMemory);
    }
    ReduceState& s = *work;
    // low: the first group with a positive count; high: low plus the number of
    // positive counts minus one.
    for (std::int32_t k = 0; k < s.nspaces; ++k) {
        if (s.dims[k] > 0)
            ++s.high;
        else if (s.low == s.high)
            s.low = s.high = k + 1;
    }
    if (s.high > s.low)
        --s.high;
    return s;
}

// Loads every map the result shows and checks that enough rows and columns survive.
void prepare_result(ReduceState& s) {
    for (std::int32_t k = s.low; k < s.high; ++k) {
        if (s.ngens[k] == 0 || s.ngens[k + 1] == 0)
            continue;
        s_matrix& m = ensure_loaded(s, k);
        std::int32_t cols = 0, rows = 0;
        for (std::int32_t j = 0; j < m.ncols; ++j)
            cols += m.cols[j].num_entries >= 0;
        for (std::int32_t i = 0; i < m.nrows; ++i)
            rows += m.rows[i].num_entries >= 0;
        if (cols < s.ngens[k] || rows < s.ngens[k + 1])
            raise(kCorruptMatrix);
    }
}

} // namespace

PhaseResult run_reduction(long n, GEN counts, GEN lists, GEN entry_counts, long flags) noexcept {
    try {
        release_state();
        ReduceState& s = malloc_arrays(n, counts, lists, entry_counts);
        // 4. Forward passes up the range, then backward passes down it.
        if (s.low < s.nspaces) {
            if (flags & 1)
                for (std::int32_t k = s.low + 1; k <= s.high; ++k)
                    while (reduce_gens(s, k, +1)) {
                    }
            if (flags & 2)
                for (std::int32_t k = s.high - 1; k >= s.low; --k)
                    while (reduce_gens(s, k, -1)) {
                    }
        }
        prepare_result(s);
        return {};
    } catch (const ReductionError& e) {
        return {Outcome::Failed, e.message};
    } catch (const IntegerOverflow&) {
        return {Outcome::Overflow, nullptr};
    } catch (const std::bad_alloc&) {
        ERR_MESSAGE = kArraysMemory;
        return {Outcome::Failed, kArraysMemory};
    } catch (...) {
        ERR_MESSAGE = kInternal;
        return {Outcome::Failed, kInternal};
    }
}

// Creates PARI objects only; the maps it reads were loaded and checked by
// prepare_result.  The outer vector comes first and its components after it, so
// that the caller can hand the result to gerepileupto.
// Assumes run_reduction succeeded and the state is still held.
GEN matr2pari() {
    ReduceState& s = *work;
    const std::int32_t n = s.nspaces;
    // 1. The result [gens, maps], every component first gen_0.
    GEN result = cgetg(3, t_VEC);
    GEN gens = cgetg(n + 1, t_VEC);
    GEN maps = cgetg(n, t_VEC);
    gel(result, 1) = gens;
    gel(result, 2) = maps;
    for (std::int32_t k = 1; k <= n; ++k)
        gel(gens, k) = gen_0;
    for (std::int32_t k = 1; k < n; ++k)
        gel(maps, k) = gen_0;
    // 2. Groups past the last one (low == n when no count is positive) are skipped.
    for (std::int32_t k = s.low; k <= s.high && k < n; ++k) {
        if (s.ngens[k] == 0)
            continue;
        gel(gens, k + 1) = stoi(s.ngens[k]);
        if (k >= s.high || s.ngens[k + 1] == 0)
            continue;
        s_matrix& m = s.maps[k].matrix();
        const std::int32_t nr = s.ngens[k + 1], nc = s.ngens[k];
        // The first nr undeleted rows get positions 1..nr, the rest 0.
        std::int32_t pos = 0;
        for (std::int32_t i = 1; i <= m.nrows; ++i)
            s.row_pos[i] = (m.rows[i - 1].num_entries >= 0 && pos < nr) ? ++pos : 0;
        s.kept_cols.clear();
        for (std::int32_t j = 1; j <= m.ncols && static_cast<std::int32_t>(s.kept_cols.size()) < nc;
             ++j)
            if (m.cols[j - 1].num_entries >= 0)
                s.kept_cols.push_back(j);
        GEN mat = cgetg(nc + 1, t_MAT);
        gel(maps, k + 1) = mat;
        for (std::int32_t c = 1; c <= nc; ++c) {
            GEN col = cgetg(nr + 1, t_COL);
            gel(mat, c) = col;
            for (std::int32_t r = 1; r <= nr; ++r)
                gel(col, r) = gen_0;
            for (const v_entry* e = m.cols[s.kept_cols[c - 1] - 1].head; e; e = e->next)
                if (s.row_pos[e->index] != 0)
                    gel(col, s.row_pos[e->index]) = stoi(e->value);
        }
    }
    return result;
}

void release_state() noexcept {
    work.reset();
}

bool has_state() noexcept {
    return work != nullptr;
}

} // namespace cplxshrink
