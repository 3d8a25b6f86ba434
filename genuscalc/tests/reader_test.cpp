// The reader of both notations: regions read, lines written, failures raised.
// Expected values are worked out by hand from the notation rules.
#include "genuscalc/errors.h"
#include "genuscalc/messages.h"
#include "genuscalc/reader.h"
#include "genuscalc/report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace genuscalc {
namespace {

// The chosen value selects the assertion branch in the switch of the table test: a printed
// pretzel, a ParseError, an IncompleteReadError whose text is compared as well, or a LimitError.
enum class Outcome { Regions, Parse, Unread, Limit };

// One row of the reading table. Parse and Limit rows leave `expected` null because their branches
// never look at it; a Regions or Unread row must set it, since it is compared with text there.
struct ReadCase {
    const char* name;
    std::string line;
    Outcome outcome;
    // Outcome::Regions: the printed pretzel; Outcome::Unread: the message.
    const char* expected;
};

// Regions print as (level,twist). In pretzel notation a letter gives the level, and lower case
// negates the number: "b-3" is level 2 with -(-3) = 3. In braid notation the magnitude is the
// level and the sign is the twist: "2-3" gives (2,1) and (3,-1).
TEST(Reader, ReadsRegionsOrFails) {
    // Positions in the Unread messages count from 1: in "1 2 x 3" the x is character 5. A comma
    // that no integer follows is itself the first unread character, so "{1,2, }" stops at 5, the
    // second comma, and not at the brace. The out-of-range pretzel numbers 2147483649 and
    // -2147483649 are odd, so they break only the 32-bit range and not the rule against even
    // twists.
    const ReadCase cases[] = {
        {"three-times-three", "A3A3A3", Outcome::Regions, "[(1,3), (1,3), (1,3)]"},
        {"lower-case-negates", "a3A-1", Outcome::Regions, "[(1,-3), (1,-1)]"},
        {"lower-negative-is-positive", "b-3", Outcome::Regions, "[(2,3)]"},
        {"bare-letters", "AbZz", Outcome::Regions, "[(1,1), (2,-1), (26,1), (26,-1)]"},
        {"sign-reset-after-lower", "aB3", Outcome::Regions, "[(1,-1), (2,3)]"},
        {"space-inside-number", "A- 3", Outcome::Regions, "[(1,-3)]"},
        {"number-after-used-flag", "A3B", Outcome::Regions, "[(1,3), (2,1)]"},
        {"empty-line", "", Outcome::Regions, "[]"},
        {"no-letters", "#35", Outcome::Regions, "[]"},
        {"brace-before-letter-is-pretzel", "{A3}", Outcome::Regions, "[(1,3)]"},
        {"empty-braces-are-pretzel", "{}", Outcome::Regions, "[]"},
        {"braid-sign-without-space", "2-3", Outcome::Regions, "[(2,1), (3,-1)]"},
        {"braid-plus-sign-later", "1 +2\t-1", Outcome::Regions, "[(1,1), (2,1), (1,-1)]"},
        {"braid-zero", "0", Outcome::Regions, "[(0,0)]"},
        {"braid-largest-level", "-10000", Outcome::Regions, "[(10000,-1)]"},
        {"braid-trailing-space-and-return", "1 2 \r", Outcome::Regions, "[(1,1), (2,1)]"},
        // The knot tables' form of a braid word, with and without braces and spaces.
        {"braid-table-form", "{1,-2,1,-2}", Outcome::Regions, "[(1,1), (2,-1), (1,1), (2,-1)]"},
        {"braid-commas-only", "1,-2,1,-2", Outcome::Regions, "[(1,1), (2,-1), (1,1), (2,-1)]"},
        {"braid-space-after-comma", "{1, -2, 1, -2}", Outcome::Regions,
         "[(1,1), (2,-1), (1,1), (2,-1)]"},
        {"braid-space-around-comma", "1 ,2 , -3", Outcome::Regions, "[(1,1), (2,1), (3,-1)]"},
        {"braid-spaces-in-braces", "{ -3 2 }\r", Outcome::Regions, "[(3,-1), (2,1)]"},
        {"even-twist", "A2", Outcome::Parse, nullptr},
        {"zero-twist", "A0", Outcome::Parse, nullptr},
        {"bare-minus", "A-", Outcome::Parse, nullptr},
        {"double-minus", "A--3", Outcome::Parse, nullptr},
        {"stale-number-flag", " 3A", Outcome::Parse, nullptr},
        {"stale-flag-after-junk", "#3A", Outcome::Parse, nullptr},
        {"even-after-odd", "A3B4", Outcome::Parse, nullptr},
        // A number text holding a second integer is not read as its first one.
        {"two-numbers-in-text", "A3-5", Outcome::Parse, nullptr},
        {"minus-after-number", "B1a3-", Outcome::Parse, nullptr},
        {"minus-inside-lower", "a-3-1B", Outcome::Parse, nullptr},
        // Braid lines read only in part: the message names the first unread character.
        {"braid-word-after", "1 2 x 3", Outcome::Unread,
         "Your input cannot be read from character 5 on: \"x 3\"."},
        {"braid-letter-after-number", "3A", Outcome::Unread,
         "Your input cannot be read from character 2 on: \"A\"."},
        {"braid-letter-in-token", "2x 3", Outcome::Unread,
         "Your input cannot be read from character 2 on: \"x 3\"."},
        {"braid-minus-letter", "-A3", Outcome::Unread,
         "Your input cannot be read from character 1 on: \"-A3\"."},
        {"braid-sign-at-end", "1 -", Outcome::Unread,
         "Your input cannot be read from character 3 on: \"-\"."},
        {"braid-double-minus", "1--2", Outcome::Unread,
         "Your input cannot be read from character 2 on: \"--2\"."},
        {"braid-decimal-point", "1.5", Outcome::Unread,
         "Your input cannot be read from character 2 on: \".5\"."},
        {"braid-semicolon", "1;2", Outcome::Unread,
         "Your input cannot be read from character 2 on: \";2\"."},
        {"braid-double-comma", "1,,2", Outcome::Unread,
         "Your input cannot be read from character 2 on: \",,2\"."},
        {"braid-trailing-comma", "1,2,", Outcome::Unread,
         "Your input cannot be read from character 4 on: \",\"."},
        {"braid-comma-before-brace", "{1,2, }", Outcome::Unread,
         "Your input cannot be read from character 5 on: \", }\"."},
        {"braid-unclosed-brace", "{1 2 ", Outcome::Unread,
         "Your input ends before its closing brace \"}\"."},
        {"braid-second-closing-brace", "{1 2}}", Outcome::Unread,
         "Your input cannot be read from character 6 on: \"}\"."},
        {"braid-integer-after-brace", "{1 2} 3", Outcome::Unread,
         "Your input cannot be read from character 7 on: \"3\"."},
        {"braid-closing-brace-only", "1 2}", Outcome::Unread,
         "Your input cannot be read from character 4 on: \"}\"."},
        {"braid-brace-inside", "1 2 {3}", Outcome::Unread,
         "Your input cannot be read from character 5 on: \"{3}\"."},
        {"braid-letter-in-braces", "{1 A}", Outcome::Unread,
         "Your input cannot be read from character 4 on: \"A}\"."},
        {"pretzel-number-too-large", "A2147483649", Outcome::Limit, nullptr},
        {"pretzel-number-too-small", "a-2147483649", Outcome::Limit, nullptr},
        {"braid-number-too-large", "1 2147483648", Outcome::Limit, nullptr},
        {"braid-level-too-large", "10001", Outcome::Limit, nullptr},
        {"braid-smallest-int", "-2147483648", Outcome::Limit, nullptr},
        {"braid-range-before-junk", "{1,99999999999x", Outcome::Limit, nullptr},
    };
    for (const ReadCase& c : cases) {
        // The row name is attached to each failure below. The EXPECT checks are not fatal, so a
        // failing row does not stop the rows after it.
        SCOPED_TRACE(c.name);
        // A fresh stream for each row keeps the text of earlier rows out of the checks on
        // `report`.
        std::ostringstream report;
        switch (c.outcome) {
        case Outcome::Regions:
            EXPECT_EQ(sprintPretzel(readInputLine(c.line, report)), c.expected);
            break;
        case Outcome::Parse:
            // Only the exception type is checked here, not its text; ParseErrorCarriesItsText
            // covers the wording for "A2".
            EXPECT_THROW(readInputLine(c.line, report), ParseError);
            // The failed reading writes no "Interpreting your input" line.
            EXPECT_EQ(report.str().find("Interpreting"), std::string::npos);
            break;
        case Outcome::Unread:
            // An explicit try block is used because the message has to be compared, which
            // EXPECT_THROW does not do. An exception of another type is not caught here and would
            // end the whole test as a failure, leaving the later rows unrun.
            try {
                readInputLine(c.line, report);
                ADD_FAILURE() << "read without failure";
            } catch (const IncompleteReadError& e) {
                // The std::string makes EXPECT_EQ compare characters; given two plain char
                // pointers it would compare addresses.
                EXPECT_EQ(std::string(e.what()), c.expected);
            }
            // Stricter than the Parse branch: a braid line read only in part must leave the report
            // completely empty.
            EXPECT_EQ(report.str(), "");
            break;
        case Outcome::Limit:
            EXPECT_THROW(readInputLine(c.line, report), LimitError);
            break;
        }
    }
}

// A braid word written with commas and braces, as the knot tables do, is the
// same diagram as the word with spaces: after the reader's own line, which
// echoes the input, the reports and the matrix files agree.
TEST(Reader, CommaBraidReportsLikeSpaceBraid) {
    struct Pair {
        const char* table;
        const char* spaced;
    };
    // clang-format off
    const Pair pairs[] = {
        {"{1,-2,1,-2}", "1 -2 1 -2"},
        {"1, 1, 1", "1 1 1"},
        {"{1,1,1,4,4,4}", "1 1 1 4 4 4"},
        {"{-1, 2, -1, 2, 3, -2, 3}", "-1 2 -1 2 3 -2 3"},
        {"{3,-2,3}", "3 -2 3"},
    };
    // clang-format on
    const auto run = [](const char* line, std::string& matrix) {
        // Runs one line through reader and report. The matrix file text comes back through
        // `matrix`, and the return value joins the exit status with the report, so a single
        // comparison covers both.
        std::ostringstream report;
        std::ostringstream matrixFile;
        // The reader runs while the arguments are evaluated, before the body of reportPretzel, so
        // its "Interpreting" line is the first line in `report`. The cut below relies on that
        // order.
        const int status = reportPretzel(readInputLine(line, report), &matrixFile, report);
        matrix = matrixFile.str();
        const std::string text = report.str();
        // Drops everything up to and including the first line end, because that line echoes the
        // input and differs between the two spellings. Without any line end, npos + 1 wraps to 0
        // and the whole text is kept.
        return std::to_string(status) + "\n" + text.substr(text.find('\n') + 1);
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.table);
        std::string tableMatrix;
        std::string spacedMatrix;
        // Only agreement is tested: no particular status or report text is expected. Both matrix
        // strings are filled by the end of this statement, so the next check can compare them.
        EXPECT_EQ(run(p.table, tableMatrix), run(p.spaced, spacedMatrix));
        EXPECT_EQ(tableMatrix, spacedMatrix);
    }
}

TEST(Reader, ParseErrorCarriesItsText) {
    std::ostringstream report;
    try {
        readInputLine("A2", report);
        // Reached only if the even twist was accepted. FAIL also leaves the test function, unlike
        // ADD_FAILURE.
        FAIL() << "no parse error";
    } catch (const ParseError& e) {
        EXPECT_STREQ(e.what(), "Error while parsing number!");
    }
}

TEST(Reader, WritesSkipAndInterpretingLines) {
    struct LinesCase {
        const char* name;
        std::string line;
        std::string report;
    };
    // The whole report must match, so the order counts: skip lines come first, one per byte, then
    // the interpreting line. The two bytes after the A therefore give two skip lines. A leading
    // '+' selects pretzel notation, where the 1 yields no region without a letter. The tab is
    // reported as skipped, but the space in the same row is not.
    const LinesCase cases[] = {
        {"braid", "1 1 1",
         "Interpreting your input \"1 1 1\" as numerical braid notation as "
         "[(1,1), (1,1), (1,1)]\n"},
        {"pretzel", "a3A-1",
         "Interpreting your input \"a3A-1\" as alpha-numeric pretzel notation as "
         "[(1,-3), (1,-1)]\n"},
        {"plus-starts-pretzel", "+1",
         "Skipping unrecognized character '+'.\n"
         "Interpreting your input \"+1\" as alpha-numeric pretzel notation as []\n"},
        {"tab-but-not-space", "A3\tB1 C1",
         "Skipping unrecognized character '\t'.\n"
         "Interpreting your input \"A3\tB1 C1\" as alpha-numeric pretzel notation as "
         "[(1,3), (2,1), (3,1)]\n"},
        {"bytes-outside-ascii", "A\xc3\xa9",
         "Skipping unrecognized character '\xc3'.\n"
         "Skipping unrecognized character '\xa9'.\n"
         "Interpreting your input \"A\xc3\xa9\" as alpha-numeric pretzel notation as [(1,1)]\n"},
    };
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream report;
        // The returned pretzel is dropped, as the interpreting line already shows the regions.
        readInputLine(c.line, report);
        EXPECT_EQ(report.str(), c.report);
    }
}

TEST(Reader, RegionCountIsBounded) {
    std::ostringstream report;
    // A bare letter is one region, so the string length equals the region count: 500 is the
    // largest count accepted, and 501 throws.
    EXPECT_EQ(readInputLine(std::string(500, 'A'), report).size(), 500u);
    EXPECT_THROW(readInputLine(std::string(501, 'A'), report), LimitError);
}

// The first line of a file as the program reads it: in blocks of 4096 bytes,
// up to the line end, held only up to maxLineBytes.
TEST(Reader, FileReadsFirstLineWithinItsBound) {
    enum class Read { Regions, Limit };
    struct FileCase {
        const char* name;
        std::string content;
        Read outcome;
        const char* expected; // the printed pretzel
    };
    // The rows are built from the program's own constant, so they stay on the boundary if it
    // changes.
    const std::size_t limit = msg::maxLineBytes;
    // The first row's line has 1 + 5000 + 2 = 5003 bytes, so its end lies in the second block; the
    // "3 x" after it would fail as a braid, which shows that reading stops at the line end. The
    // line end does not count towards the limit: 1 + (limit - 1) bytes pass, 1 + limit fail.
    const FileCase cases[] = {
        {"line end after the first block", "1" + std::string(5000, ' ') + "-2\n3 x\n",
         Read::Regions, "[(1,1), (2,-1)]"},
        {"line of exactly the limit", "1" + std::string(limit - 1, ' ') + "\n", Read::Regions,
         "[(1,1)]"},
        {"last line without its end", "A3B1", Read::Regions, "[(1,3), (2,1)]"},
        {"one byte over the limit", "1" + std::string(limit, ' ') + "\n", Read::Limit, ""},
        {"over the limit without a line end", std::string(3 * limit, 'A'), Read::Limit, ""},
    };
    const std::string path = testing::TempDir() + "genuscalc-reader-file.txt";
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is read. Truncation removes the previous row's content, and binary
        // mode writes the bytes unchanged.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.content;
        std::ostringstream report;
        switch (c.outcome) {
        case Read::Regions:
            EXPECT_EQ(sprintPretzel(readInputFile(path, report)), c.expected);
            break;
        case Read::Limit:
            // The message is compared because LimitError has other causes: the row of 3 * limit
            // letters would also exceed the region count.
            try {
                readInputFile(path, report);
                ADD_FAILURE() << "no limit error";
            } catch (const LimitError& e) {
                EXPECT_EQ(e.what(), msg::lineTooLong);
            }
            break;
        }
    }
    std::remove(path.c_str());
    // A directory opens, but reading it fails: named with its reason.
    std::ostringstream report;
    const std::string dir = testing::TempDir();
    try {
        readInputFile(dir, report);
        ADD_FAILURE() << "no file error";
    } catch (const InputFileError& e) {
        // The reason is the system's own text for this error, so the expected string depends on
        // the platform's wording.
        EXPECT_EQ(e.what(), "Cannot open input file \"" + dir + "\": Is a directory.");
    }
    EXPECT_EQ(report.str(), "");
}

} // namespace
} // namespace genuscalc
