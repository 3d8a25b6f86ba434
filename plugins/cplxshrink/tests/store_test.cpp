// Tests of the sparse matrix store: failure messages, edge cases, the twin
// invariant under random operation sequences against a dense model, printed forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "plugins/cplxshrink/store.h"

namespace {

using cplxshrink::STORE_FAILURE;

// An initialised store matrix released at scope end.
struct Matrix {
    s_matrix m{};
    // Becomes true only when init_s_matrix succeeds, so the destructor does not kill a matrix
    // whose arrays were not created.
    bool live = false;
    Matrix(std::int32_t rows, std::int32_t cols) { live = init_s_matrix(&m, rows, cols) == 0; }
    Matrix(std::int32_t rows, std::int32_t cols,
           const std::vector<std::array<std::int32_t, 3>>& entries)
        : Matrix(rows, cols) {
        // The delegated constructor has already run init_s_matrix. Each triple is (row, column,
        // value), with rows and columns counted from 1.
        for (auto [i, j, v] : entries)
            EXPECT_EQ(add_m_entry(&m, i, j, v), 0);
    }
    // Runs at scope end, also when an ASSERT leaves the test early. The tests that count live
    // entries put the Matrix in an inner block, so that this has run before they count.
    ~Matrix() {
        if (live)
            kill_s_matrix(&m);
    }
    // A copy would share the arrays and entries of the first object, and both destructors would
    // then release them.
    Matrix(const Matrix&) = delete;
    Matrix& operator=(const Matrix&) = delete;
};

// Returns the row block, an empty line and the column block as one string. The operation appends
// to its argument, so it starts from a fresh string. Comparing two results compares both copies of
// each entry.
std::string printed(const s_matrix& m) {
    std::string out;
    EXPECT_EQ(cplxshrink::sprint_s_matrix(m, out), 0);
    return out;
}

// 2x3 matrix [1 0 2; 0 -1 0] used by most failure cases.
std::vector<std::array<std::int32_t, 3>> sample() {
    // Three entries, each kept in a row list and in a column list, so a matrix built from this
    // holds six live cells.
    return {{1, 1, 1}, {1, 3, 2}, {2, 2, -1}};
}

// One failing call with the result and the message it must give. Results are widened to long, so
// int and int32_t operations fit the same table.
struct FailureCase {
    const char* name;
    // Runs the failing operation on a fresh sample matrix after optional set-up;
    // returns the operation's result.
    std::function<long(s_matrix&)> run;
    // Either -1 or STORE_FAILURE, the latter for get_m_entry and remove_m_entry, where -1 could be
    // a stored value.
    long expected;
    const char* message;
};

// Runs each case on its own sample matrix and checks the return value, the exact message and that
// no cell survives the matrix. A case may first change the matrix with calls whose results it
// ignores; only the last call counts.
TEST(StoreFailures, EachOperationReportsItsMessage) {
    // The texts are the fixed messages of the store; each case provokes one.
    const std::vector<FailureCase> cases = {
        {"get row 0", [](s_matrix& m) { return get_m_entry(&m, 0, 1); }, STORE_FAILURE,
         "check_m_indices: wrong matrix indices"},
        {"get column past end", [](s_matrix& m) { return get_m_entry(&m, 1, 4); }, STORE_FAILURE,
         "check_m_indices: wrong matrix indices"},
        {"add row past end", [](s_matrix& m) { return add_m_entry(&m, 3, 1, 1); }, -1,
         "check_m_indices: wrong matrix indices"},
        {"erase column 0", [](s_matrix& m) { return erase_m_column(&m, 0, 1); }, -1,
         "check_m_indices: wrong matrix indices"},
        {"add_m_rows second row out of range", [](s_matrix& m) { return add_m_rows(&m, 1, 3, 1); },
         -1, "check_m_indices: wrong matrix indices"},
        {"remove negative column", [](s_matrix& m) { return remove_m_entry(&m, 1, -1); },
         STORE_FAILURE, "check_m_indices: wrong matrix indices"},
        {"value 2^30", [](s_matrix& m) { return add_m_entry(&m, 1, 2, 1073741824); }, -1,
         "add_m_entry: entry's value is too big"},
        {"value -2^30", [](s_matrix& m) { return add_m_entry(&m, 1, 2, -1073741824); }, -1,
         "add_m_entry: entry's value is too big"},
        {"value INT32_MIN", [](s_matrix& m) { return add_m_entry(&m, 1, 2, INT32_MIN); }, -1,
         "add_m_entry: entry's value is too big"},
        {"add into deleted row",
         [](s_matrix& m) {
             // Flag 1 empties the row and marks it deleted. Position (1,2) and value 5 are
             // otherwise acceptable, so the deleted mark is the only ground for refusal.
             erase_m_row(&m, 1, 1);
             return add_m_entry(&m, 1, 2, 5);
         },
         -1, "add_v_entry: vector is already deleted"},
        {"add into deleted column",
         [](s_matrix& m) {
             // Row 1 is still live here. The add has to fail on the column side alone, since an
             // entry needs a place in both lists.
             erase_m_column(&m, 2, 1);
             return add_m_entry(&m, 1, 2, 5);
         },
         -1, "add_v_entry: vector is already deleted"},
        {"remove from deleted row",
         [](s_matrix& m) {
             erase_m_row(&m, 2, 1);
             return remove_m_entry(&m, 2, 2);
         },
         STORE_FAILURE, "remove_v_entry: vector is already deleted"},
        {"erase deleted row twice",
         [](s_matrix& m) {
             erase_m_row(&m, 1, 1);
             return erase_m_row(&m, 1, 1);
         },
         -1, "erase_m_colrow: vector is already deleted"},
        {"add_m_cols onto deleted column",
         [](s_matrix& m) {
             // Column 2 is the target, the one that would receive the sum. The next case deletes
             // the second operand, the source, and expects the same message.
             erase_m_column(&m, 2, 1);
             return add_m_cols(&m, 2, 1, 1);
         },
         -1, "erase_m_colrow: vector is already deleted"},
        {"add_m_rows from deleted row",
         [](s_matrix& m) {
             erase_m_row(&m, 2, 1);
             return add_m_rows(&m, 1, 2, 1);
         },
         -1, "erase_m_colrow: vector is already deleted"},
        {"row sum too big",
         [](s_matrix& m) {
             // Column 2 of the sum becomes 1073741823 + 1 = 2^30, one above the limit. The second
             // call overwrites the sample's -1 at (2,2) with 1.
             add_m_entry(&m, 1, 2, 1073741823);
             add_m_entry(&m, 2, 2, 1);
             return add_m_rows(&m, 1, 2, 1);
         },
         -1, "add_m_colrows: entry's value is too big"},
        {"column difference too big",
         [](s_matrix& m) {
             // The subtraction gives -1073741823 - 1 = -2^30 in row 2, one beyond the limit on the
             // negative side.
             add_m_entry(&m, 2, 1, -1073741823);
             add_m_entry(&m, 2, 3, 1);
             return add_m_cols(&m, 1, 3, -1);
         },
         -1, "add_m_colrows: entry's value is too big"},
        {"no memory for an entry",
         [](s_matrix& m) {
             cplxshrink::fail_allocations_after(0);
             return add_m_entry(&m, 2, 1, 4);
         },
         -1, "add_v_entry: not enough memory"},
        {"no memory for the column copy",
         [](s_matrix& m) {
             // Nothing is stored at (2,1), so the call needs two cells. The first is granted and
             // the second refused, and the live count after the case shows that the first is not
             // lost.
             cplxshrink::fail_allocations_after(1);
             return add_m_entry(&m, 2, 1, 4);
         },
         -1, "add_v_entry: not enough memory"},
        {"no memory in a row sum",
         [](s_matrix& m) {
             // Row 2 holds only column 2 while row 1 holds columns 1 and 3, so the sum needs new
             // cells and the very first request fails.
             cplxshrink::fail_allocations_after(0);
             return add_m_rows(&m, 2, 1, 1);
         },
         -1, "add_m_colrows: not enough memory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            Matrix a(2, 3, sample());
            // Cleared so that a message left by an earlier case with the same text cannot make
            // this one pass.
            ERR_MESSAGE = "";
            EXPECT_EQ(c.run(a.m), c.expected);
            // The injected limit stays in force on the thread until it is reset, and would
            // otherwise make building the next case's matrix fail.
            cplxshrink::fail_allocations_after(-1);
            EXPECT_STREQ(ERR_MESSAGE, c.message);
        }
        EXPECT_EQ(cplxshrink::count_live_entries(), 0); // kill_s_matrix released every entry
    }
}

TEST(StoreFailures, FailedCallsLeaveTheMatrixSound) {
    // Failures that are foreseeable (bad value, deleted operand, sum too big, no
    // memory for a single entry) change nothing.
    Matrix a(2, 3, {{1, 2, 1073741823}, {2, 2, 1}});
    // Taken before the failing calls and compared at the end, so a change made by any one of them
    // shows up in the rows or in the columns.
    const std::string before = printed(a.m);
    // Column 2 would become 1073741823 + 1 = 2^30. The sum has to be refused before any part of
    // row 1 is rewritten.
    EXPECT_EQ(add_m_rows(&a.m, 1, 2, 1), -1);
    EXPECT_EQ(add_m_entry(&a.m, 1, 1, 1 << 30), -1);
    cplxshrink::fail_allocations_after(1); // row copy succeeds, column copy fails
    // Position (2,3) is empty, so both copies need a new cell. When the second is refused, the
    // first has to be taken out again or row 2 would hold an entry that column 3 lacks.
    EXPECT_EQ(add_m_entry(&a.m, 2, 3, 7), -1);
    cplxshrink::fail_allocations_after(-1);
    EXPECT_EQ(check_m_data(&a.m), 0);
    EXPECT_EQ(printed(a.m), before);
}

TEST(StoreFailures, InitFailures) {
    // A bare record instead of Matrix, because every init_s_matrix call here is expected to fail
    // and there is then nothing to kill.
    s_matrix m{};
    EXPECT_EQ(init_s_matrix(&m, 0, 3), -1);
    EXPECT_STREQ(ERR_MESSAGE, "init_s_matrix: number of rows or columns is too small");
    EXPECT_EQ(init_s_matrix(&m, 3, -2), -1);
    EXPECT_STREQ(ERR_MESSAGE, "init_s_matrix: number of rows or columns is too small");
    for (long ok : {0L, 1L}) { // the row array, then the column array fails
        SCOPED_TRACE(ok);
        ERR_MESSAGE = "";
        cplxshrink::fail_allocations_after(ok);
        EXPECT_EQ(init_s_matrix(&m, 3, 2), -1);
        cplxshrink::fail_allocations_after(-1);
        EXPECT_STREQ(ERR_MESSAGE, "init_s_matrix: not enough memory");
    }
}

// Damages one copy of a(1,3) = 2 in the sample so that row and column disagree.
void damage_row_copy(s_matrix& m) {
    // Row 1 starts with the entry for column 1, and the next one is column 3. Its value goes from
    // 2 to 9 while the copy in column 3 keeps 2. Writing to the list directly is needed because
    // the store's own operations change both copies.
    m.rows[0].head->next->value = 9;
}

// Each operation that compares the two copies must notice the difference. Adding 0 reports the
// message of remove_m_entry, since storing 0 means removing the entry.
TEST(StoreFailures, MismatchedTwinsAreReported) {
    const std::vector<FailureCase> cases = {
        {"get", [](s_matrix& m) { return get_m_entry(&m, 1, 3); }, STORE_FAILURE,
         "get_m_entry: row and column entries don't match"},
        {"remove", [](s_matrix& m) { return remove_m_entry(&m, 1, 3); }, STORE_FAILURE,
         "remove_m_entry: row and column entries don't match"},
        {"add zero", [](s_matrix& m) { return add_m_entry(&m, 1, 3, 0); }, -1,
         "remove_m_entry: row and column entries don't match"},
        {"erase row", [](s_matrix& m) { return erase_m_row(&m, 1, 0); }, -1,
         "erase_m_colrow: row and column entries don't match"},
        {"check", [](s_matrix& m) { return check_m_data(&m); }, -1,
         "check_v_data: rows and columns don't match"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            Matrix a(2, 3, sample());
            damage_row_copy(a.m);
            EXPECT_EQ(c.run(a.m), c.expected);
            EXPECT_STREQ(ERR_MESSAGE, c.message);
        }
        // Disagreeing values must not keep kill_s_matrix from releasing both cells of the pair.
        EXPECT_EQ(cplxshrink::count_live_entries(), 0);
    }
}

TEST(StoreFailures, CountsOutOfStepWithLists) {
    Matrix a(2, 3, sample());
    // Only the count is changed, so the list itself can still be walked to its end.
    a.m.rows[0].num_entries = 3; // the list holds 2
    std::string out;
    EXPECT_EQ(cplxshrink::sprint_s_vector(a.m.rows[0], out), -1);
    EXPECT_STREQ(ERR_MESSAGE, "print_vector: vector is corrupt");
    // The text opens with the stored count, 3, and then lists the two entries really found. The
    // mismatch is noticed only at the end of the list, so the text is already in the string but
    // the closing full stop and newline are missing.
    EXPECT_EQ(out, "3 entries: 1, 1; 3, 2");
    // Erasing takes out two entries and lowers the count from 3 to 1, which is reported because it
    // should have reached 0.
    EXPECT_EQ(erase_m_row(&a.m, 1, 1), -1);
    EXPECT_STREQ(ERR_MESSAGE, "erase_m_colrow: num_entries is not 0 after erasing");
    a.m.rows[0].num_entries = 0; // the erase emptied the list
}

// Hand-made vectors for check_v_data; entries live in a local array.
TEST(StoreFailures, CheckVectorTable) {
    struct Case {
        const char* name;
        // Set apart from the list length so that the two can disagree. With largest index 4,
        // strictly increasing indices leave room for at most 4 entries, so a count of 5 is refused
        // for its size, although the one-entry list would also fail the comparison of lengths.
        std::int32_t num_entries;
        std::vector<std::pair<std::int32_t, std::int32_t>> list; // (index, value)
        const char* message;                                     // null: sound
    };
    // Largest index 4, no other-direction copy to compare.
    const std::vector<Case> cases = {
        {"sound", 2, {{1, 3}, {4, -1}}, nullptr},
        {"deleted and empty", -1, {}, nullptr},
        {"count above largest index", 5, {{1, 1}}, "check_v_data: number of entries is too big"},
        {"count below -1", -2, {}, "check_v_data: number of entries is negative"},
        {"deleted with entries", -1, {{2, 1}}, "check_v_data: deleted vector is not empty"},
        {"index 0", 1, {{0, 1}}, "check_v_data: index is not positive"},
        {"index past largest", 1, {{5, 1}}, "check_v_data: index is too big"},
        {"index repeated", 2, {{2, 1}, {2, 1}}, "check_v_data: index is not increasing"},
        {"index falling", 2, {{3, 1}, {2, 1}}, "check_v_data: index is not increasing"},
        {"stored zero", 1, {{2, 0}}, "check_v_data: value is 0"},
        {"list longer than count", 1, {{1, 1}, {2, 1}}, "check_v_data: wrong number of entries"},
        {"list shorter than count", 3, {{1, 1}}, "check_v_data: wrong number of entries"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sized once before linking, so the addresses stored in the next pointers stay valid. The
        // cells belong to this vector and not to the store, so nothing is killed afterwards.
        std::vector<v_entry> cells(c.list.size());
        for (std::size_t n = 0; n < cells.size(); ++n)
            cells[n] = v_entry{c.list[n].first, c.list[n].second,
                               n + 1 < cells.size() ? &cells[n + 1] : nullptr};
        // An empty list needs a null head, which is also what a deleted vector must have.
        s_vector v{c.num_entries, cells.empty() ? nullptr : cells.data()};
        ERR_MESSAGE = "";
        EXPECT_EQ(check_v_data(&v, 4, 1, nullptr), c.message ? -1 : 0);
        // A sound vector must leave the message as the empty string set above, since success does
        // not touch ERR_MESSAGE.
        EXPECT_STREQ(ERR_MESSAGE, c.message ? c.message : "");
    }
}

TEST(StoreEdges, Table) {
    struct Case {
        const char* name;
        // Checks its own return values, so one case can run several calls and expect a different
        // result from each.
        std::function<void(s_matrix&)> run;
        const char* rows_after; // the printed matrix afterwards
    };
    // Expected forms worked out by hand from the operation's definition.
    const std::vector<Case> cases = {
        {"largest value is accepted",
         [](s_matrix& m) { EXPECT_EQ(add_m_entry(&m, 2, 1, 1073741823), 0); },
         "  The row number 1, 2 entries: 1, 1; 3, 2.\n  The row number 2, 2 entries: 1, "
         "1073741823; 2, -1.\n"},
        {"adding 0 where nothing is stored changes nothing",
         [](s_matrix& m) { EXPECT_EQ(add_m_entry(&m, 2, 1, 0), 0); },
         "  The row number 1, 2 entries: 1, 1; 3, 2.\n  The row number 2, 1 entries: 2, -1.\n"},
        {"adding 0 removes both copies",
         [](s_matrix& m) { EXPECT_EQ(add_m_entry(&m, 1, 3, 0), 0); },
         "  The row number 1, 1 entries: 1, 1.\n  The row number 2, 1 entries: 2, -1.\n"},
        {"overwrite keeps one entry", [](s_matrix& m) { EXPECT_EQ(add_m_entry(&m, 1, 3, -7), 0); },
         "  The row number 1, 2 entries: 1, 1; 3, -7.\n  The row number 2, 1 entries: 2, -1.\n"},
        {"deleted row reads 0 and stays deleted",
         [](s_matrix& m) {
             // Reading a deleted row gives 0, whereas adding to it or removing from it fails. The
             // remove below succeeds with 0 because row 2 and column 1 are both live and nothing
             // is stored at (2,1).
             EXPECT_EQ(erase_m_row(&m, 1, 1), 0);
             EXPECT_EQ(get_m_entry(&m, 1, 1), 0);
             EXPECT_EQ(remove_m_entry(&m, 2, 1), 0);
         },
         "  The row number 1, vector is deleted\n  The row number 2, 1 entries: 2, -1.\n"},
        {"erase with flag 0 twice",
         [](s_matrix& m) {
             // Flag 0 empties the row without marking it deleted, so a second erase succeeds and
             // the row accepts new entries.
             EXPECT_EQ(erase_m_row(&m, 1, 0), 0);
             EXPECT_EQ(erase_m_row(&m, 1, 0), 0);
             EXPECT_EQ(add_m_entry(&m, 1, 2, 3), 0);
         },
         "  The row number 1, 1 entries: 2, 3.\n  The row number 2, 1 entries: 2, -1.\n"},
        {"subtracting an equal row empties it",
         [](s_matrix& m) {
             // These three calls turn row 2 from (0, -1, 0) into (1, 0, 2), equal to row 1. The
             // subtraction then gives 0 in each position; such results must be dropped from the
             // lists, as a stored value is never 0.
             EXPECT_EQ(add_m_entry(&m, 2, 2, 0), 0);
             EXPECT_EQ(add_m_entry(&m, 2, 1, 1), 0);
             EXPECT_EQ(add_m_entry(&m, 2, 3, 2), 0);
             EXPECT_EQ(add_m_rows(&m, 1, 2, -1), 0);
         },
         "  The row number 1, 0 entries: .\n  The row number 2, 2 entries: 1, 1; 3, 2.\n"},
        {"row sum merges and reports the largest magnitude",
         [](s_matrix& m) { EXPECT_EQ(add_m_rows(&m, 2, 1, 5), 2); },
         "  The row number 1, 2 entries: 1, 1; 3, 2.\n  The row number 2, 3 entries: 1, 1; 2, -1; "
         "3, 2.\n"},
        {"sign 0 subtracts columns", [](s_matrix& m) { EXPECT_EQ(add_m_cols(&m, 2, 1, 0), 1); },
         "  The row number 1, 3 entries: 1, 1; 2, -1; 3, 2.\n  The row number 2, 1 entries: 2, "
         "-1.\n"},
        {"adding an empty row returns 0",
         [](s_matrix& m) {
             // The row is emptied with flag 0, as a deleted row would make the addition fail. With
             // no source entries there is no new value to measure, so the result is 0 although row
             // 1 still holds a 2.
             EXPECT_EQ(erase_m_row(&m, 2, 0), 0);
             EXPECT_EQ(add_m_rows(&m, 1, 2, 1), 0);
         },
         "  The row number 1, 2 entries: 1, 1; 3, 2.\n  The row number 2, 0 entries: .\n"},
        {"a row minus itself", [](s_matrix& m) { EXPECT_EQ(add_m_rows(&m, 1, 1, -1), 0); },
         "  The row number 1, 0 entries: .\n  The row number 2, 1 entries: 2, -1.\n"},
        {"a row plus itself", [](s_matrix& m) { EXPECT_EQ(add_m_rows(&m, 1, 1, 1), 4); },
         "  The row number 1, 2 entries: 1, 2; 3, 4.\n  The row number 2, 1 entries: 2, -1.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix a(2, 3, sample());
        ERR_MESSAGE = "untouched";
        c.run(a.m);
        EXPECT_STREQ(ERR_MESSAGE, "untouched"); // success leaves the message alone
        // The expected texts cover the rows only; this check ties the columns to them.
        EXPECT_EQ(check_m_data(&a.m), 0) << ERR_MESSAGE;
        const std::string all = printed(a.m);
        // The first empty line separates rows from columns. Adding 1 keeps the newline that ends
        // the last row line and cuts off the rest.
        EXPECT_EQ(all.substr(0, all.find("\n\n") + 1),
                  "2 rows and 3 columns:\n" + std::string(c.rows_after));
    }
}

TEST(StoreEdges, IndicesAreBoundedByTheOtherDimension) {
    // Column 3 exceeds the number of rows, 2. An index inside a row has to be checked against the
    // column count and one inside a column against the row count; with the bounds swapped, this
    // entry would be refused.
    Matrix a(2, 3, {{1, 3, 5}});
    EXPECT_EQ(check_m_data(&a.m), 0);
    EXPECT_EQ(get_m_entry(&a.m, 1, 3), 5);
}

TEST(StorePrint, Forms) {
    // The 2x2 example with a(1,1) = 1 and a(2,1) = -1, written out by hand.
    Matrix a(2, 2, {{1, 1, 1}, {2, 1, -1}});
    EXPECT_EQ(printed(a.m), "2 rows and 2 columns:\n"
                            "  The row number 1, 1 entries: 1, 1.\n"
                            "  The row number 2, 1 entries: 1, -1.\n"
                            "\n"
                            "  The column number 1, 2 entries: 1, 1; 2, -1.\n"
                            "  The column number 2, 0 entries: .\n");
    struct Case {
        const char* name;
        s_vector v;
        const char* text;
    };
    // The second entry is declared first so that the first can point to it. Both stay in scope
    // until the end of the test, as the vectors in the table only point to them.
    v_entry tail{7, -3, nullptr}, first{2, 1, &tail};
    const std::vector<Case> cases = {
        {"empty", {0, nullptr}, "0 entries: .\n"},
        {"deleted", {-1, nullptr}, "vector is deleted\n"},
        {"two entries", {2, &first}, "2 entries: 2, 1; 7, -3.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        EXPECT_EQ(cplxshrink::sprint_s_vector(c.v, out), 0);
        EXPECT_EQ(out, c.text);
    }
    // The printing form must write to standard output exactly the text that the string form
    // appends.
    testing::internal::CaptureStdout();
    EXPECT_EQ(print_s_vector(&cases[2].v), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "2 entries: 2, 1; 7, -3.\n");
}

// A dense model of the store's semantics, written independently of the lists.
struct Dense {
    // Keeps each value once in a full array, so it has no twin copies that could drift apart. The
    // deleted flags are separate, because an emptied row and a deleted row both hold only zeros.
    int rows, cols;
    std::vector<long> a;
    std::vector<bool> row_gone, col_gone;
    Dense(int r, int c)
        : rows(r), cols(c), a(static_cast<std::size_t>(r) * static_cast<std::size_t>(c), 0),
          row_gone(r), col_gone(c) {}
    // Turns 1-based positions into an offset, row after row: with 3 columns, (2,1) is element 3.
    // Returns a reference, so the test reads and writes through it.
    long& at(int i, int j) {
        return a[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(cols) +
                 static_cast<std::size_t>(j - 1)];
    }
};

// Applies the same random operation to the store and to the model, predicts the return value from
// the model, and compares the whole matrix after every step. Refused calls leave the model alone,
// so the comparison also shows that they changed nothing in the store.
TEST(StoreRandom, TwinsStayInStepWithTheDenseModel) {
    // The fixed seed makes a failing round and step come up again on the next run.
    std::mt19937 rng(20261231);
    for (int round = 0; round < 40; ++round) {
        // Sizes run from 1 to 6, small enough that operations often meet the same rows and that
        // deleted ones soon matter.
        const int R = 1 + static_cast<int>(rng() % 6), C = 1 + static_cast<int>(rng() % 6);
        Matrix m(R, C);
        Dense d(R, C);
        auto pick = [&](int n) { return 1 + static_cast<int>(rng() % static_cast<unsigned>(n)); };
        for (int step = 0; step < 200; ++step) {
            // Values 0 to 3 store an entry, 4 removes one, 5 and 6 erase a row or a column, 7 and
            // 8 add rows, 9 adds columns.
            const int op = static_cast<int>(rng() % 10);
            SCOPED_TRACE(testing::Message()
                         << "round " << round << " step " << step << " op " << op);
            // The two rows, or the two columns, may be the same, so adding a vector to itself is
            // covered as well.
            const int i = pick(R), j = pick(C), i2 = pick(R), j2 = pick(C);
            // Lies between -3 and 3. As an entry, 0 asks for removal; as a sign, 0 and the
            // negative numbers subtract.
            const int value = static_cast<int>(rng() % 7) - 3;
            if (op <= 3) {
                // One deleted side is enough to refuse the call, even when the value is 0.
                const bool blocked = d.row_gone[i - 1] || d.col_gone[j - 1];
                EXPECT_EQ(add_m_entry(&m.m, i, j, value), blocked ? -1 : 0);
                if (!blocked)
                    d.at(i, j) = value;
            } else if (op == 4) {
                const bool blocked = d.row_gone[i - 1] || d.col_gone[j - 1];
                // Removal returns the old value, so the model is read here before it is cleared
                // below.
                EXPECT_EQ(remove_m_entry(&m.m, i, j), blocked ? STORE_FAILURE : d.at(i, j));
                if (!blocked)
                    d.at(i, j) = 0;
            } else if (op == 5 || op == 6) {
                // About one erase in three marks the vector deleted; the others only empty it,
                // which keeps enough of the matrix usable for the remaining steps.
                const bool is_row = op == 5, flag = rng() % 3 == 0;
                const int k = is_row ? i : j;
                const bool gone = is_row ? d.row_gone[k - 1] : d.col_gone[k - 1];
                EXPECT_EQ(is_row ? erase_m_row(&m.m, k, flag) : erase_m_column(&m.m, k, flag),
                          gone ? -1 : 0);
                if (!gone) {
                    for (int t = 1; t <= (is_row ? C : R); ++t)
                        (is_row ? d.at(k, t) : d.at(t, k)) = 0;
                    // The mark is never taken back within a round, just as a deleted vector in the
                    // store stays deleted.
                    if (flag)
                        (is_row ? d.row_gone[k - 1] : d.col_gone[k - 1]) = true;
                }
            } else {
                const bool is_row = op <= 8;
                // The vector x receives the result and y is the one added or subtracted.
                const int x = is_row ? i : j, y = is_row ? i2 : j2, sign = value;
                const bool gone = is_row ? (d.row_gone[x - 1] || d.row_gone[y - 1])
                                         : (d.col_gone[x - 1] || d.col_gone[y - 1]);
                long largest = 0;
                bool too_big = false;
                std::vector<long> next;
                for (int t = 1; t <= (is_row ? C : R); ++t) {
                    const long ax = is_row ? d.at(x, t) : d.at(t, x),
                               by = is_row ? d.at(y, t) : d.at(t, y);
                    // The results are collected first and copied into the model later, since only
                    // after the last position is it known whether some value is too big and the
                    // whole call is refused.
                    next.push_back(by == 0 ? ax : (sign > 0 ? ax + by : ax - by));
                    // Only positions where the source has an entry count towards the result.
                    // Adding (0, 1) to (3, 0) returns 1, although the 3 is still there.
                    if (by != 0)
                        largest = std::max(largest, std::abs(next.back()));
                    too_big = too_big || std::abs(next.back()) > cplxshrink::STORE_VALUE_LIMIT;
                }
                const long got =
                    is_row ? add_m_rows(&m.m, x, y, sign) : add_m_cols(&m.m, x, y, sign);
                // A sum that passes the limit must fail like a deleted operand. Otherwise the call
                // returns the largest new magnitude.
                EXPECT_EQ(got, (gone || too_big) ? -1 : largest);
                if (!gone && !too_big)
                    for (int t = 1; t <= (is_row ? C : R); ++t)
                        (is_row ? d.at(x, t) : d.at(t, x)) = next[t - 1];
            }
            // Stops at the first disagreement, because later steps would be compared with a model
            // that no longer matches. Soundness comes first, so the reads below work on lists
            // known to be in order.
            ASSERT_EQ(check_m_data(&m.m), 0) << ERR_MESSAGE;
            long stored = 0;
            for (int r = 1; r <= R; ++r)
                for (int c = 1; c <= C; ++c) {
                    // Deleted rows and columns are compared too: the store reads them as 0 and the
                    // model was cleared when they were erased.
                    ASSERT_EQ(get_m_entry(&m.m, r, c), d.at(r, c)) << r << "," << c;
                    stored += d.at(r, c) != 0;
                }
            // Three non-zero values, for example, must account for exactly six cells. More would
            // mean that a removed cell was not given back, fewer that a copy is missing.
            ASSERT_EQ(cplxshrink::count_live_entries(), 2 * stored); // two copies, nothing lost
        }
    }
    // Each round's matrix was killed at the end of its round, so no cells may remain on this
    // thread.
    EXPECT_EQ(cplxshrink::count_live_entries(), 0);
}

} // namespace
