// Sparse integer matrix store of cplxshrink.
//
// A matrix is kept twice over: every row and every column is a singly linked list
// of its non-zero entries, sorted by strictly increasing index.  A row or a column
// can therefore be walked, erased or added to another in time proportional to its
// entries, which is what the elimination of unit entries in a chain complex needs.
//
// The records and functions below form a C interface for compiled callers (this
// header is valid C); their layout and names are fixed.  Every operation numbers rows and columns
// from 1. A failing operation points ERR_MESSAGE at a fixed text "routine: description" and returns
// its failure value (-1, or STORE_FAILURE for the two operations that return a matrix value); on
// success ERR_MESSAGE is left unchanged.
//
// Threads: the store keeps its state per thread (ERR_MESSAGE and the heap of entry
// cells), so different threads may work on different matrices at the same time
// without locks.  A matrix belongs to the thread that ran its init_s_matrix: every
// operation on it, kill_s_matrix included, must run on that thread, and it has to
// be killed before the thread ends (the thread's cells go back to the system then).
// One matrix is never safe to share between threads.
#pragma once

#include <stdint.h> // NOLINT(modernize-deprecated-headers): this header is also C

#ifdef __cplusplus
#include <cstdint>
#include <string>

extern "C" {
#endif

// One list element.  In a row `index` is the column number, in a column the row
// number.  `value` is never 0 and lies within +-STORE_VALUE_LIMIT.
typedef struct v_entry { // NOLINT(modernize-use-using): C
    int32_t index;
    int32_t value;
    struct v_entry* next; // entry with the next larger index, or null
} v_entry;

// One row or column.  `num_entries` is the length of the list starting at `head`;
// the sentinel -1 marks a deleted row or column, whose list is empty for good.
typedef struct s_vector { // NOLINT(modernize-use-using): C
    int32_t num_entries;
    v_entry* head; // entry with the smallest index, or null
} s_vector;

// The matrix record, owned by the caller; the vector arrays and all entries belong
// to the store (init_s_matrix creates them, kill_s_matrix releases them).
// Row i is rows[i-1], column j is cols[j-1].
typedef struct s_matrix { // NOLINT(modernize-use-using): C
    int32_t nrows;
    int32_t ncols;
    s_vector* rows;
    s_vector* cols;
} s_matrix;

// The text of the last failure of any store or reduction operation on the calling
// thread: every thread has its own ERR_MESSAGE, so a failure on one thread never
// changes what another reads.  It always points at a fixed text with static
// storage, so the pointer read stays valid on any thread and for good.  Being
// thread-local, it is declared _Thread_local in C and thread_local in C++, and a
// compiled caller has to be built against this declaration.
#ifdef __cplusplus
extern thread_local const char* ERR_MESSAGE;
#else
extern _Thread_local const char* ERR_MESSAGE;
#endif

int init_s_matrix(s_matrix* M, int32_t nrows, int32_t ncols);
void kill_s_matrix(s_matrix* M);
int32_t get_m_entry(s_matrix* M, int32_t i, int32_t j);
int add_m_entry(s_matrix* M, int32_t i, int32_t j, int32_t v);
int32_t remove_m_entry(s_matrix* M, int32_t i, int32_t j);
int erase_m_row(s_matrix* M, int32_t i, int flag);
int erase_m_column(s_matrix* M, int32_t j, int flag);
int32_t add_m_rows(s_matrix* M, int32_t a, int32_t b, int c);
int32_t add_m_cols(s_matrix* M, int32_t a, int32_t b, int c);
int check_v_data(const s_vector* v, int32_t largest, int32_t k, const s_vector* other);
int check_m_data(const s_matrix* M);
int print_s_vector(const s_vector* v);
int print_s_matrix(const s_matrix* M);

#ifdef __cplusplus
} // extern "C"

namespace cplxshrink {

// Failure value of get_m_entry and remove_m_entry: 2^31 - 1.
inline constexpr std::int32_t STORE_FAILURE = 2147483647;
// Largest magnitude of a stored value: 2^30 - 1, so that the sum of two stored
// values always fits in 32 bits.
inline constexpr std::int32_t STORE_VALUE_LIMIT = 1073741823;

// The text forms of print_s_vector and print_s_matrix, appended to `out`.
// Same results and messages as the printing operations.
int sprint_s_vector(const s_vector& v, std::string& out);
int sprint_s_matrix(const s_matrix& M, std::string& out);

// The number of entries currently held by all matrices of the calling thread
// (entries live in a recycling heap per thread, so this is how a test sees that
// everything was released).
long count_live_entries();

// Fault injection for tests, on the calling thread only: its next `n` entry or
// array allocations succeed and every one after them fails as if memory were
// exhausted; a negative `n` (the default) lets all of them succeed.
void fail_allocations_after(long n);

} // namespace cplxshrink
#endif // __cplusplus
