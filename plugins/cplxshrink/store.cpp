// The sparse matrix store: entry lists for rows and columns, kept as twins.
//
// Every non-zero a(i, j) = v lives twice, as (j, v) in row i and as (i, v) in column
// j; all lists are sorted by index.  Operations walk a list from its head and stop
// at the first index that is not smaller than the one looked for, so each costs
// the length of the lists it touches.  The entries are linked by raw pointers
// because the record layout is a C interface shared with compiled callers; entry
// cells come from a recycling heap (make_entry/free_entry), vector arrays from
// calloc (make_vectors/free_vectors), and every cell or array is owned by exactly
// one list or matrix.
//
// Where an operation can see its failure coming (a deleted operand, a sum that
// would be too big) it fails before changing anything, so that a failed call leaves
// a sound matrix; only running out of memory in the middle of a row or column sum
// leaves the two copies out of step, which check_m_data then reports.
#include "plugins/cplxshrink/store.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <sys/mman.h>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

// One per thread, like PARI's own THREAD globals; constinit, so that C readers,
// which reach it without C++'s thread-local initialisation hook, see "" too.
extern "C" {
constinit thread_local const char* ERR_MESSAGE = "";
}

namespace cplxshrink {
namespace {

constexpr const char* kWrongIndices = "check_m_indices: wrong matrix indices";
constexpr const char* kGetMismatch = "get_m_entry: row and column entries don't match";
constexpr const char* kRemoveMismatch = "remove_m_entry: row and column entries don't match";
constexpr const char* kRemoveDeleted = "remove_v_entry: vector is already deleted";
constexpr const char* kAddDeleted = "add_v_entry: vector is already deleted";
constexpr const char* kAddMemory = "add_v_entry: not enough memory";
constexpr const char* kAddTooBig = "add_m_entry: entry's value is too big";
constexpr const char* kEraseDeleted = "erase_m_colrow: vector is already deleted";
constexpr const char* kEraseMismatch = "erase_m_colrow: row and column entries don't match";
constexpr const char* kEraseNotEmpty = "erase_m_colrow: num_entries is not 0 after erasing";
constexpr const char* kSumTooBig = "add_m_colrows: entry's value is too big";
constexpr const char* kSumMemory = "add_m_colrows: not enough memory";
constexpr const char* kInitTooSmall = "init_s_matrix: number of rows or columns is too small";
constexpr const char* kInitMemory = "init_s_matrix: not enough memory";
constexpr const char* kPrintCorrupt = "print_vector: vector is corrupt";
constexpr const char* kCheckTooMany = "check_v_data: number of entries is too big";
constexpr const char* kCheckNegative = "check_v_data: number of entries is negative";
constexpr const char* kCheckDeletedNotEmpty = "check_v_data: deleted vector is not empty";
constexpr const char* kCheckIndexLow = "check_v_data: index is not positive";
constexpr const char* kCheckIndexHigh = "check_v_data: index is too big";
constexpr const char* kCheckNotIncreasing = "check_v_data: index is not increasing";
constexpr const char* kCheckZero = "check_v_data: value is 0";
constexpr const char* kCheckMismatch = "check_v_data: rows and columns don't match";
constexpr const char* kCheckCount = "check_v_data: wrong number of entries";

constexpr std::int32_t kDeleted = -1; // num_entries of a deleted row or column

int fail(const char* message) {
    ERR_MESSAGE = message;
    return -1;
}

std::int32_t fail_value(const char* message) {
    ERR_MESSAGE = message;
    return STORE_FAILURE;
}

// Under AddressSanitizer a cell that is not in use is poisoned, so that a read
// through a stale pointer is caught although the memory stays in the heap.
void poison(void* p, std::size_t bytes) {
#if defined(__SANITIZE_ADDRESS__)
    __asan_poison_memory_region(p, bytes);
#else
    (void)p, (void)bytes;
#endif
}
void unpoison(void* p, std::size_t bytes) {
#if defined(__SANITIZE_ADDRESS__)
    __asan_unpoison_memory_region(p, bytes);
#else
    (void)p, (void)bytes;
#endif
}

// Where the entries come from: blocks of cells, carved in order and recycled
// through a free list threaded through `next`.  Allocating a cell is a pointer bump
// or a pop instead of a malloc (which took 70% of the instructions of a
// reduction), and entries loaded together sit together in memory.  A cell is owned
// by exactly one list while live; when the last live cell of the thread's matrices is
// released, the blocks go back to the system, so nothing is held between calls.
// Each thread has a heap of its own (see `heap`), so no cell is ever shared.
// `remaining` is the fault injection of the tests (see fail_allocations_after):
// the number of allocations still allowed, or -1.
struct EntryHeap {
    // Blocks double from kFirstBlock cells up to kLargestBlock cells (2 MiB), which
    // are aligned so that the kernel can back them with huge pages: a large
    // complex then walks its lists with far fewer TLB misses.
    static constexpr std::size_t kFirstBlock = 4096;
    static constexpr std::size_t kLargestBlock = (std::size_t{2} << 20) / sizeof(v_entry);
    struct FreeCells {
        void operator()(v_entry* cells) const { std::free(cells); }
    };
    struct Block {
        std::unique_ptr<v_entry[], FreeCells> cells;
        std::size_t size;
    };
    std::vector<Block> blocks;
    std::size_t used_in_last = 0; // cells carved from blocks.back()
    v_entry* free_list = nullptr;
    long live = 0;
    long remaining = -1;

    bool allow() {
        if (remaining < 0)
            return true;
        if (remaining == 0)
            return false;
        --remaining;
        return true;
    }
    bool grow() {
        const std::size_t size =
            blocks.empty() ? kFirstBlock : std::min(2 * blocks.back().size, kLargestBlock);
        const std::size_t bytes = size * sizeof(v_entry);
        void* memory =
            size == kLargestBlock ? std::aligned_alloc(bytes, bytes) : std::malloc(bytes);
        if (!memory)
            return false;
        // A hint only: where huge pages are not available nothing changes.
        if (size == kLargestBlock)
            madvise(memory, bytes, MADV_HUGEPAGE);
        Block block{std::unique_ptr<v_entry[], FreeCells>(static_cast<v_entry*>(memory)), size};
        try {
            blocks.push_back(std::move(block));
        } catch (const std::bad_alloc&) {
            return false; // `block` still owns the memory and releases it
        }
        poison(memory, bytes);
        used_in_last = 0;
        return true;
    }
    v_entry* take() {
        if (!allow())
            return nullptr;
        v_entry* cell = free_list;
        if (cell) {
            unpoison(cell, sizeof *cell);
            free_list = cell->next;
        } else {
            if ((blocks.empty() || used_in_last == blocks.back().size) && !grow())
                return nullptr;
            cell = &blocks.back().cells[used_in_last++];
            unpoison(cell, sizeof *cell);
        }
        ++live;
        return cell;
    }
    void give(v_entry* cell) {
        cell->next = free_list;
        free_list = cell;
        poison(cell, sizeof *cell);
        if (--live == 0) {
            for (const Block& b : blocks)
                unpoison(b.cells.get(), b.size * sizeof(v_entry));
            blocks.clear();
            blocks.shrink_to_fit();
            used_in_last = 0;
            free_list = nullptr;
        }
    }
};
// Per thread: GP's parapply runs reduce_s_complex on several threads at once, and
// one shared free list would hand the same cell to two of them.  Per-thread heaps
// need no lock on the hot path; the price is that a matrix must stay on the thread
// that created it (store.h).  A thread's blocks are released when it ends.
thread_local EntryHeap heap;

// Every exported operation looks the thread's heap up once, here, and hands it
// down: reaching a thread-local of a shared library costs a call of __tls_get_addr,
// which, made once per entry, had taken half again the instructions of a
// reduction.  Not inlined, so that GCC cannot propagate the address of `heap` into
// the helpers as a constant, which would bring the per-entry lookups back.
[[gnu::noinline]] EntryHeap& this_thread_heap() {
    return heap;
}

v_entry* make_entry(EntryHeap& h, std::int32_t index, std::int32_t value, v_entry* next) {
    v_entry* e = h.take();
    if (e)
        *e = v_entry{index, value, next};
    return e;
}

void free_entry(EntryHeap& h, v_entry* e) {
    h.give(e);
}

s_vector* make_vectors(EntryHeap& h, std::int32_t count) {
    if (!h.allow())
        return nullptr;
    // calloc gives num_entries 0 and a null head for every vector.
    return static_cast<s_vector*>(std::calloc(static_cast<std::size_t>(count), sizeof(s_vector)));
}

void free_vectors(EntryHeap& h, s_vector* vectors, std::int32_t count) {
    if (!vectors)
        return;
    for (std::int32_t k = 0; k < count; ++k) {
        v_entry* e = vectors[k].head;
        while (e) {
            v_entry* next = e->next;
            free_entry(h, e);
            e = next;
        }
    }
    std::free(vectors);
}

bool is_deleted(const s_vector& v) {
    return v.num_entries == kDeleted;
}

// The value at index x, 0 when absent (a deleted vector has an empty list).
std::int32_t find_value(const s_vector& v, std::int32_t x) {
    const v_entry* e = v.head;
    while (e && e->index < x)
        e = e->next;
    return (e && e->index == x) ? e->value : 0;
}

// The link (head or some entry's next) at which index x is or would be inserted.
v_entry** find_link(s_vector& v, std::int32_t x) {
    v_entry** link = &v.head;
    while (*link && (*link)->index < x)
        link = &(*link)->next;
    return link;
}

// Unlinks index x from v; `removed` gets its value, 0 when there was none.
int remove_v_entry(EntryHeap& h, s_vector& v, std::int32_t x, std::int32_t& removed) {
    if (is_deleted(v))
        return fail(kRemoveDeleted);
    v_entry** link = find_link(v, x);
    removed = 0;
    if (*link && (*link)->index == x) {
        v_entry* e = *link;
        removed = e->value;
        *link = e->next;
        free_entry(h, e);
        --v.num_entries;
    }
    return 0;
}

// Sets index x of v to the non-zero value, inserting an entry when there is none.
int add_v_entry(EntryHeap& h, s_vector& v, std::int32_t x, std::int32_t value) {
    if (is_deleted(v))
        return fail(kAddDeleted);
    v_entry** link = find_link(v, x);
    if (*link && (*link)->index == x) {
        (*link)->value = value;
        return 0;
    }
    v_entry* e = make_entry(h, x, value, *link);
    if (!e)
        return fail(kAddMemory);
    *link = e;
    ++v.num_entries;
    return 0;
}

bool check_m_indices(const s_matrix* M, std::int32_t i, std::int32_t j) {
    if (M && M->rows && M->cols && i >= 1 && i <= M->nrows && j >= 1 && j <= M->ncols)
        return true;
    ERR_MESSAGE = kWrongIndices;
    return false;
}

bool within_limit(long v) {
    return v >= -STORE_VALUE_LIMIT && v <= STORE_VALUE_LIMIT;
}

// Common body of erase_m_row (is_row) and erase_m_column.
int erase_m_colrow(s_matrix* M, bool is_row, std::int32_t k, int flag) {
    if (!(is_row ? check_m_indices(M, k, 1) : check_m_indices(M, 1, k)))
        return -1;
    s_vector& v = is_row ? M->rows[k - 1] : M->cols[k - 1];
    s_vector* other = is_row ? M->cols : M->rows;
    const std::int32_t other_count = is_row ? M->ncols : M->nrows;
    if (is_deleted(v))
        return fail(kEraseDeleted);
    EntryHeap& h = this_thread_heap();
    while (v_entry* e = v.head) {
        // The cross copy of a(k, c) sits at index k of the other-direction vector c.
        if (e->index < 1 || e->index > other_count)
            return fail(kEraseMismatch);
        std::int32_t twin = 0;
        if (remove_v_entry(h, other[e->index - 1], k, twin) != 0)
            return -1;
        if (twin != e->value)
            return fail(kEraseMismatch);
        v.head = e->next;
        free_entry(h, e);
        --v.num_entries;
    }
    if (v.num_entries != 0)
        return fail(kEraseNotEmpty);
    if (flag != 0)
        v.num_entries = kDeleted;
    return 0;
}

// Whether vector a +- vector b keeps every value within the limit; a merge walk
// that changes nothing.
bool sum_fits(const s_vector& a, const s_vector& b, bool add) {
    const v_entry* pa = a.head;
    for (const v_entry* pb = b.head; pb; pb = pb->next) {
        while (pa && pa->index < pb->index)
            pa = pa->next;
        const long base = (pa && pa->index == pb->index) ? pa->value : 0;
        if (!within_limit(add ? base + pb->value : base - pb->value))
            return false;
    }
    return true;
}

// Common body of add_m_rows (is_row) and add_m_cols: vector a += vector b when c > 0,
// vector a -= vector b otherwise, each changed value mirrored into the other
// direction.  Returns the largest magnitude it produced.
std::int32_t add_m_colrows(s_matrix* M, bool is_row, std::int32_t a, std::int32_t b, int c) {
    const bool ok = is_row ? (check_m_indices(M, a, 1) && check_m_indices(M, b, 1))
                           : (check_m_indices(M, 1, a) && check_m_indices(M, 1, b));
    if (!ok)
        return -1;
    s_vector& va = is_row ? M->rows[a - 1] : M->cols[a - 1];
    s_vector& vb = is_row ? M->rows[b - 1] : M->cols[b - 1];
    s_vector* other = is_row ? M->cols : M->rows;
    if (is_deleted(va) || is_deleted(vb))
        return fail(kEraseDeleted);
    const bool add = c > 0;
    if (!sum_fits(va, vb, add))
        return fail(kSumTooBig);

    EntryHeap& h = this_thread_heap();
    std::int32_t largest = 0;
    v_entry** link = &va.head;
    // When a == b the two walks share one list; `next_b` is read before the
    // current entry may be released.
    for (v_entry *pb = vb.head, *next_b = nullptr; pb; pb = next_b) {
        next_b = pb->next;
        const std::int32_t x = pb->index;
        const std::int32_t w = add ? pb->value : -pb->value;
        while (*link && (*link)->index < x)
            link = &(*link)->next;
        std::int32_t value = w;
        if (*link && (*link)->index == x) {
            value = (*link)->value + w;
        } else {
            v_entry* e = make_entry(h, x, w, *link);
            if (!e)
                return fail(kSumMemory);
            *link = e;
            ++va.num_entries;
        }
        const std::int32_t magnitude = value < 0 ? -value : value;
        if (magnitude > largest)
            largest = magnitude;

        s_vector& mirror = other[x - 1];
        if (value != 0) {
            if (add_v_entry(h, mirror, a, value) != 0)
                return fail(ERR_MESSAGE == kAddMemory ? kSumMemory : ERR_MESSAGE);
            (*link)->value = value;
            link = &(*link)->next;
        } else {
            std::int32_t gone = 0;
            if (remove_v_entry(h, mirror, a, gone) != 0)
                return -1;
            v_entry* e = *link;
            *link = e->next;
            free_entry(h, e);
            --va.num_entries;
        }
    }
    return largest;
}

// The vector form "<n> entries: i, v; i, v." or "vector is deleted".
int print_vector(const s_vector& v, std::string& out) {
    if (is_deleted(v)) {
        out += "vector is deleted\n";
        return 0;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d entries: ", v.num_entries);
    out += buf;
    const v_entry* e = v.head;
    for (std::int32_t n = 0; n < v.num_entries; ++n, e = e->next) {
        if (!e)
            return fail(kPrintCorrupt);
        std::snprintf(buf, sizeof buf, "%s%d, %d", n > 0 ? "; " : "", e->index, e->value);
        out += buf;
    }
    out += ".\n";
    return 0;
}

// Walks at most `limit` entries of v looking for index x; 0 when absent.
std::int32_t find_value_bounded(const s_vector& v, std::int32_t x, std::int32_t limit) {
    const v_entry* e = v.head;
    for (std::int32_t n = 0; e && e->index < x && n < limit; ++n)
        e = e->next;
    return (e && e->index == x) ? e->value : 0;
}

} // namespace

int sprint_s_vector(const s_vector& v, std::string& out) {
    return print_vector(v, out);
}

int sprint_s_matrix(const s_matrix& M, std::string& out) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%d rows and %d columns:\n", M.nrows, M.ncols);
    out += buf;
    for (std::int32_t i = 1; i <= M.nrows; ++i) {
        std::snprintf(buf, sizeof buf, "  The row number %d, ", i);
        out += buf;
        if (print_vector(M.rows[i - 1], out) != 0)
            return -1;
    }
    out += "\n";
    for (std::int32_t j = 1; j <= M.ncols; ++j) {
        std::snprintf(buf, sizeof buf, "  The column number %d, ", j);
        out += buf;
        if (print_vector(M.cols[j - 1], out) != 0)
            return -1;
    }
    return 0;
}

void fail_allocations_after(long n) {
    heap.remaining = n;
}

long count_live_entries() {
    return heap.live;
}

} // namespace cplxshrink

using namespace cplxshrink;

extern "C" {

int init_s_matrix(s_matrix* M, std::int32_t nrows, std::int32_t ncols) {
    if (nrows <= 0 || ncols <= 0)
        return fail(kInitTooSmall);
    EntryHeap& h = this_thread_heap();
    s_vector* rows = make_vectors(h, nrows);
    if (!rows)
        return fail(kInitMemory);
    s_vector* cols = make_vectors(h, ncols);
    if (!cols) {
        free_vectors(h, rows, nrows);
        return fail(kInitMemory);
    }
    *M = s_matrix{nrows, ncols, rows, cols};
    return 0;
}

void kill_s_matrix(s_matrix* M) {
    if (!M)
        return;
    EntryHeap& h = this_thread_heap();
    free_vectors(h, M->rows, M->nrows);
    free_vectors(h, M->cols, M->ncols);
}

std::int32_t get_m_entry(s_matrix* M, std::int32_t i, std::int32_t j) {
    if (!check_m_indices(M, i, j))
        return STORE_FAILURE;
    const std::int32_t in_row = find_value(M->rows[i - 1], j);
    const std::int32_t in_col = find_value(M->cols[j - 1], i);
    if (in_row != in_col)
        return fail_value(kGetMismatch);
    return in_row;
}

int add_m_entry(s_matrix* M, std::int32_t i, std::int32_t j, std::int32_t v) {
    if (!check_m_indices(M, i, j))
        return -1;
    s_vector& row = M->rows[i - 1];
    s_vector& col = M->cols[j - 1];
    EntryHeap& h = this_thread_heap();
    if (v == 0) {
        std::int32_t from_row = 0, from_col = 0;
        if (remove_v_entry(h, row, j, from_row) != 0 || remove_v_entry(h, col, i, from_col) != 0)
            return -1;
        if (from_row != from_col)
            return fail(kRemoveMismatch);
        return 0;
    }
    if (!within_limit(v))
        return fail(kAddTooBig);
    if (is_deleted(row) || is_deleted(col))
        return fail(kAddDeleted);
    const std::int32_t before = find_value(row, j);
    if (add_v_entry(h, row, j, v) != 0)
        return -1;
    if (add_v_entry(h, col, i, v) != 0) {
        // Out of memory in the column: put the row back as it was.
        std::int32_t ignored = 0;
        if (before == 0)
            remove_v_entry(h, row, j, ignored);
        else
            add_v_entry(h, row, j, before);
        ERR_MESSAGE = kAddMemory;
        return -1;
    }
    return 0;
}

std::int32_t remove_m_entry(s_matrix* M, std::int32_t i, std::int32_t j) {
    if (!check_m_indices(M, i, j))
        return STORE_FAILURE;
    EntryHeap& h = this_thread_heap();
    std::int32_t from_row = 0, from_col = 0;
    if (remove_v_entry(h, M->rows[i - 1], j, from_row) != 0)
        return STORE_FAILURE;
    if (remove_v_entry(h, M->cols[j - 1], i, from_col) != 0)
        return STORE_FAILURE;
    if (from_row != from_col)
        return fail_value(kRemoveMismatch);
    return from_row;
}

int erase_m_row(s_matrix* M, std::int32_t i, int flag) {
    return erase_m_colrow(M, true, i, flag);
}

int erase_m_column(s_matrix* M, std::int32_t j, int flag) {
    return erase_m_colrow(M, false, j, flag);
}

std::int32_t add_m_rows(s_matrix* M, std::int32_t a, std::int32_t b, int c) {
    return add_m_colrows(M, true, a, b, c);
}

std::int32_t add_m_cols(s_matrix* M, std::int32_t a, std::int32_t b, int c) {
    return add_m_colrows(M, false, a, b, c);
}

int check_v_data(const s_vector* v, std::int32_t largest, std::int32_t k, const s_vector* other) {
    // 1. The count: at most `largest`, at least -1; a deleted vector is empty.
    if (v->num_entries > largest)
        return fail(kCheckTooMany);
    if (v->num_entries < kDeleted)
        return fail(kCheckNegative);
    if (is_deleted(*v) && v->head)
        return fail(kCheckDeletedNotEmpty);
    // 2. Each entry: index in 1..largest and increasing, value non-zero, twin present.
    // Increasing indices bounded by `largest` also bound the walk of a cyclic list.
    std::int32_t walked = 0, previous = 0;
    for (const v_entry* e = v->head; e; e = e->next, ++walked) {
        if (e->index < 1)
            return fail(kCheckIndexLow);
        if (e->index > largest)
            return fail(kCheckIndexHigh);
        if (e->index <= previous)
            return fail(kCheckNotIncreasing);
        if (e->value == 0)
            return fail(kCheckZero);
        if (other && find_value_bounded(other[e->index - 1], k, k) != e->value)
            return fail(kCheckMismatch);
        previous = e->index;
    }
    // 3. The list length against the count (a deleted vector counts as 0 entries).
    if (walked != (is_deleted(*v) ? 0 : v->num_entries))
        return fail(kCheckCount);
    return 0;
}

int check_m_data(const s_matrix* M) {
    for (std::int32_t i = 1; i <= M->nrows; ++i)
        if (check_v_data(&M->rows[i - 1], M->ncols, i, M->cols) != 0)
            return -1;
    for (std::int32_t j = 1; j <= M->ncols; ++j)
        if (check_v_data(&M->cols[j - 1], M->nrows, j, M->rows) != 0)
            return -1;
    return 0;
}

int print_s_vector(const s_vector* v) {
    std::string out;
    const int status = sprint_s_vector(*v, out);
    std::fputs(out.c_str(), stdout);
    return status;
}

int print_s_matrix(const s_matrix* M) {
    std::string out;
    const int status = sprint_s_matrix(*M, out);
    std::fputs(out.c_str(), stdout);
    return status;
}

} // extern "C"
