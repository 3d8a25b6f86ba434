// Tests of reduce_s_complex called from C++ through libpari, as GP calls it:
// results of small complexes, the error raised for each bad call, the release of
// the working state on every path (a sanitizer build checks for leaks at exit),
// and a PARI stack overflow while the result is being built.
#include <gtest/gtest.h>

#include <pari/pari.h>

#include <string>
#include <vector>

#include "plugins/cplxshrink/reduce.h"

extern "C" GEN reduce_s_complex(long n, GEN counts, GEN lists, GEN entry_counts, long flags);

namespace {

class Pari : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!avma)
            pari_init_opts(4000000, 0, INIT_DFTm);
    }
    void SetUp() override { av_ = avma; }
    void TearDown() override { set_avma(av_); }
    pari_sp av_ = 0;
};

struct Call {
    GEN result = nullptr;
    GEN error_object = nullptr;
    long error = -1;     // PARI error number, -1 when none
    std::string message; // the error's text: the message of e_MISC, the operation of e_OVERFLOW
};

// Runs reduce_s_complex under a PARI catch.  Keeps no C++ objects in this frame
// while the call can longjmp; the outcome is written through `out`.
void run_guarded(Call* out, long n, GEN counts, GEN lists, GEN entry_counts, long flags) {
    pari_CATCH(CATCH_ALL) {
        out->error_object = pari_err_last();
    }
    pari_TRY {
        out->result = reduce_s_complex(n, counts, lists, entry_counts, flags);
    }
    pari_ENDCATCH;
    if (out->error_object) {
        out->error = err_get_num(out->error_object);
        // e_MISC and e_OVERFLOW carry their text as a t_STR; others carry no text.
        if (out->error == e_MISC || out->error == e_OVERFLOW)
            out->message = GSTR(gel(out->error_object, 2));
    }
}

Call call(long n, const char* counts, const char* lists, const char* entry_counts, long flags) {
    Call out;
    run_guarded(&out, n, gp_read_str(counts), gp_read_str(lists), gp_read_str(entry_counts), flags);
    return out;
}

TEST_F(Pari, SmallComplexes) {
    struct Case {
        const char* name;
        long n;
        const char *counts, *lists, *entry_counts;
        long flags;
        const char* expected; // worked out by hand
    };
    const std::vector<Case> cases = {
        {"all counts 0, lists never read", 2, "[0, 0]", "[]", "[]", 3, "[[0, 0], [0]]"},
        {"one unit cancels", 2, "[1, 1]", "[[[1, 1]]]", "[1]", 1, "[[0, 0], [0]]"},
        {"a 2 stays", 2, "[1, 1]", "[[[1, 1, 2]]]", "[1]", 1, "[[1, 1], [Mat(2)]]"},
        {"two units forward", 2, "[2, 1]", "[[[1, 1], [1, 2]]]", "[2]", 1, "[[1, 0], [0]]"},
        {"two units backward", 2, "[2, 1]", "[[[1, 1], [1, 2]]]", "[2]", 2, "[[1, 0], [0]]"},
        {"unreduced without flags", 2, "[3, 2]", "[[[2, -3]]]", "[1]", 0,
         "[[3, 2], [[0, 0, 0; 0, 0, -1]]]"},
        {"vecsmall pairs", 2, "[2, 1]", "[Vecsmall([1, -2])]", "[1]", 0,
         "[[2, 1], [Mat([0, -1])]]"},
        {"packed integer", 2, "[2, 1]", "[[-(1 + 2 * 2^64)]]", "[1]", 0,
         "[[2, 1], [Mat([0, -1])]]"},
        // d_0 = (1, 2)^T, d_1 = (2, -1), d_1 d_0 = 0, exact: row 1 of d_0 cancels
        // b1 against a, then row 1 of d_1 (now (-1)) cancels c against b2.
        {"three groups", 3, "[1, 2, 1]", "[[[1, 1], [2, 1, 2]], [[1, 1, 2], [1, -2]]]", "[2, 2]", 3,
         "[[0, 0, 0], [0, 0]]"},
        // The same maps with backward passes only: column 2 of d_1 holds -1, so b2
        // cancels against c, which erases row 2 of d_0; column 1 of d_0 is then the
        // single unit at b1, and a cancels against b1.
        {"three groups backward", 3, "[1, 2, 1]", "[[[1, 1], [2, 1, 2]], [[1, 1, 2], [1, -2]]]",
         "[2, 2]", 2, "[[0, 0, 0], [0, 0]]"},
        // Backward only, d_0 = (1, 1)^T and no way to split it: C_0 -> C_1 is Z -> Z^2;
        // column 1 holds two units, row 1 -= row 2 clears the first, then a cancels
        // against b2 and b1 stays (H_1 = Z).
        {"two units in a column", 2, "[1, 2]", "[[[1, 1], [2, 1]]]", "[2]", 2, "[[0, 1], [0]]"},
        {"single group", 1, "[4]", "[]", "[]", 3, "[[4], []]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Call got = call(c.n, c.counts, c.lists, c.entry_counts, c.flags);
        ASSERT_EQ(got.error, -1) << got.message;
        EXPECT_TRUE(gequal(got.result, gp_read_str(c.expected))) << GENtostr(got.result);
        EXPECT_FALSE(cplxshrink::has_state());
        EXPECT_EQ(cplxshrink::count_live_entries(), 0);
    }
}

TEST_F(Pari, BadCallsRaiseTheirMessageAndReleaseEverything) {
    struct Case {
        const char* name;
        long n;
        const char *counts, *lists, *entry_counts;
        long flags;
        long error;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"index out of range", 2, "[3, 2]", "[[[1, 1], [2, -3, 5]]]", "[2]", 1, e_MISC,
         "check_m_indices: wrong matrix indices"},
        {"broken run", 4, "[0, 2, 0, 3]", "[[], [], []]", "[0, 0, 0]", 1, e_MISC,
         "init_s_matrix: number of rows or columns is too small"},
        {"entry of one component", 2, "[1, 1]", "[[[1, 1], [1]]]", "[2]", 1, e_MISC,
         "assign_matrix: input matrix is corrupt"},
        {"value too big after entries were stored", 2, "[2, 2]", "[[[1, 1], [2, 2], [1, 2, 2^30]]]",
         "[3]", 3, e_MISC, "add_m_entry: entry's value is too big"},
        {"count beyond the list", 2, "[1, 1]", "[[[1, 1]]]", "[5]", 1, e_MISC,
         "assign_matrix: entry count is larger than the entry list"},
        {"missing list", 3, "[1, 1, 1]", "[[[1, 1]]]", "[1]", 3, e_MISC,
         "assign_matrix: entry list or entry count is missing"},
        {"too few counts", 3, "[1, 1]", "[[], []]", "[0, 0]", 1, e_MISC,
         "reduce_s_complex: generator counts are not a vector of N integers"},
        {"no groups", 0, "[]", "[]", "[]", 1, e_MISC,
         "reduce_s_complex: the number of groups is not positive"},
        {"not a machine integer", 2, "[1, 1]", "[[[1, 1], [1, 2^65]]]", "[2]", 1, e_OVERFLOW,
         "t_INT-->long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Call got = call(c.n, c.counts, c.lists, c.entry_counts, c.flags);
        EXPECT_EQ(got.error, c.error);
        EXPECT_EQ(got.message, c.message);
        EXPECT_FALSE(cplxshrink::has_state());
        EXPECT_EQ(cplxshrink::count_live_entries(), 0);
        // The next call starts clean.
        const Call next = call(2, "[1, 1]", "[[[1, 1]]]", "[1]", 3);
        ASSERT_EQ(next.error, -1) << next.message;
        EXPECT_TRUE(gequal(next.result, gp_read_str("[[0, 0], [0]]")));
    }
}

TEST_F(Pari, StackOverflowWhileBuildingTheResultReleasesTheState) {
    // A 1000 x 1000 result needs about 8 MB of PARI stack, twice what there is:
    // PARI raises e_STACK from inside the result builder.
    const Call got = call(2, "[1000, 1000]", "[[[1, 1, 2]]]", "[1]", 3);
    EXPECT_EQ(got.error, e_STACK) << got.message;
    EXPECT_FALSE(cplxshrink::has_state());
    EXPECT_EQ(cplxshrink::count_live_entries(), 0);
    const Call next = call(2, "[2, 2]", "[[[1, 1, 2]]]", "[1]", 3);
    ASSERT_EQ(next.error, -1) << next.message;
    EXPECT_TRUE(gequal(next.result, gp_read_str("[[2, 2], [[2, 0; 0, 0]]]")));
}

} // namespace
