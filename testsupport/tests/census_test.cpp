// The census reader: the table every test checks itself against is read whole and
// with its columns in place, and a malformed table stops its reader.
#include "testsupport/census.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

using testsupport::CensusRow;

std::size_t countOf(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Each row's columns agree with its crossing number: n + 2 DT entries starting with n
// and the identifier 0, n crossings in the PD code, 2n letters in the Gauss code; and
// the rows come by crossing number, as many of each as there are prime knots with
// that crossing number (OEIS A002863: 1, 1, 2, 3, 7, 21, 49, 165, 552 for 3..11).
TEST(Census, RowsHaveTheirColumnsInPlace) {
    const auto& rows = testsupport::census();
    ASSERT_EQ(rows.size(), 801u);
    const int knots[] = {1, 1, 2, 3, 7, 21, 49, 165, 552};
    for (int n = 3; n <= 11; ++n) {
        const auto upTo = testsupport::censusUpTo(n);
        const auto fewer = testsupport::censusUpTo(n - 1);
        EXPECT_EQ(upTo.size() - fewer.size(), static_cast<std::size_t>(knots[n - 3])) << n;
        for (std::size_t i = fewer.size(); i < upTo.size(); ++i)
            EXPECT_EQ(upTo[i].crossings, n) << upTo[i].name;
    }
    for (const CensusRow& r : rows) {
        SCOPED_TRACE(r.name);
        const auto n = static_cast<std::size_t>(r.crossings);
        ASSERT_EQ(r.dt.size(), n + 2);
        EXPECT_EQ(r.dt[0], r.crossings);
        EXPECT_EQ(r.dt[1], 0);
        EXPECT_EQ(countOf(r.pd, "X["), n);
        EXPECT_EQ(countOf(r.gauss, "O") + countOf(r.gauss, "U"), 2 * n);
        EXPECT_EQ(r.jones_a.find('\t'), std::string::npos);
        EXPECT_FALSE(r.cable2_jones_a.empty());
        EXPECT_FALSE(r.homfly_lm.empty());
        EXPECT_NE(r.homfly_regina.find('m'), std::string::npos);
    }
    EXPECT_EQ(rows.front().name, "3at_1 (DT: 3a_1)");
    EXPECT_EQ(rows.front().jones_a, "-A^-16+A^-12+A^-4");
}

// A table of diagrams keeps only name, crossing count and DT line; a header is skipped
// only as the first line.
TEST(Census, ReadsTablesOfDiagrams) {
    const std::string path = testing::TempDir() + "/diagrams.tsv";
    std::ofstream(path) << "name\tcrossings\tdt\n"
                        << "3at_1 (DT: 3a_1)\t3\t4 0 8 -4 -6 2\n"
                        << "4ah_1\t4\t0 0\n";
    const std::vector<CensusRow> rows = testsupport::readCensusTable(path);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "3at_1 (DT: 3a_1)");
    EXPECT_EQ(rows[0].crossings, 3);
    EXPECT_EQ(rows[0].dt, (std::vector<std::int32_t>{4, 0, 8, -4, -6, 2}));
    EXPECT_TRUE(rows[0].pd.empty());
    EXPECT_EQ(rows[1].dt, (std::vector<std::int32_t>{0, 0}));
}

// Each defect is refused with the line it is on, instead of a table that silently
// has fewer rows or shifted columns.
TEST(Census, RefusesMalformedTables) {
    struct Case {
        const char* name;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"too few fields", "k\t3\n", ":1: 2 fields, not 3 or 9"},
        {"between 3 and 9 fields", "k\t3\t3 0 4 6 2\tPD[]\n", ":1: 4 fields, not 3 or 9"},
        {"a header after the first line", "k\t3\t3 0 4 6 2\nname\tcrossings\tdt\n",
         ":2: crossing count \"crossings\""},
        {"crossing count not a number", "k\t3x\t3 0 4 6 2\n", ":1: crossing count \"3x\""},
        {"crossing count zero", "k\t0\t0 0\n", ":1: crossing count \"0\""},
        {"DT line one entry short", "k\t3\t3 0 4 6\n", ":1: DT line \"3 0 4 6\""},
        {"DT line one entry long", "k\t3\t3 0 4 6 2 8\n", ":1: DT line"},
        {"DT entry not a number", "k\t3\t3 0 4 6 2a\n", ":1: DT line"},
        {"DT entry beyond 32 bits", "k\t3\t3 0 4 6 4294967298\n", ":1: DT line"},
        {"DT line with a double space", "k\t3\t3 0 4  6 2\n", ":1: DT line"},
        {"empty DT line", "k\t3\t\n", ":1: DT line \"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = testing::TempDir() + "/bad.tsv";
        std::ofstream(path) << c.text;
        try {
            testsupport::readCensusTable(path);
            ADD_FAILURE() << "read without complaint";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(testsupport::readCensusTable(testing::TempDir() + "/no-such-table.tsv"),
                 std::runtime_error);
}

} // namespace
