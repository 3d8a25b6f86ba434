// The reader of both notations: regions read, lines written, failures raised.
// Expected values are worked out by hand from the notation rules.
#include "errors.h"
#include "pretzel.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace genuscalc {
namespace {

enum class Outcome { Regions, Parse, Limit };

struct ReadCase {
    const char* name;
    std::string line;
    Outcome outcome;
    const char* printed; // printed pretzel for Outcome::Regions
};

TEST(Reader, ReadsRegionsOrFails) {
    const ReadCase cases[] = {
        {"three-times-three", "A3A3A3", Outcome::Regions, "[(1,3), (1,3), (1,3)]"},
        {"lower-case-negates", "a3A-1", Outcome::Regions, "[(1,-3), (1,-1)]"},
        {"lower-negative-is-positive", "b-3", Outcome::Regions, "[(2,3)]"},
        {"bare-letters", "AbZz", Outcome::Regions, "[(1,1), (2,-1), (26,1), (26,-1)]"},
        {"sign-reset-after-lower", "aB3", Outcome::Regions, "[(1,-1), (2,3)]"},
        {"number-stops-at-minus", "A3-5", Outcome::Regions, "[(1,3)]"},
        {"space-inside-number", "A- 3", Outcome::Regions, "[(1,-3)]"},
        {"number-after-used-flag", "A3B", Outcome::Regions, "[(1,3), (2,1)]"},
        {"empty-line", "", Outcome::Regions, "[]"},
        {"no-letters", "#35", Outcome::Regions, "[]"},
        {"braid-stops-at-word", "1 2 x 3", Outcome::Regions, "[(1,1), (2,1)]"},
        {"braid-stops-at-comma", "1,2", Outcome::Regions, "[(1,1)]"},
        {"braid-letter-after-number", "3A", Outcome::Regions, "[(3,1)]"},
        {"braid-sign-without-space", "2-3", Outcome::Regions, "[(2,1), (3,-1)]"},
        {"braid-plus-sign-later", "1 +2\t-1", Outcome::Regions, "[(1,1), (2,1), (1,-1)]"},
        {"braid-zero", "0", Outcome::Regions, "[(0,0)]"},
        {"braid-minus-letter", "-A3", Outcome::Regions, "[]"},
        {"braid-largest-level", "-10000", Outcome::Regions, "[(10000,-1)]"},
        {"even-twist", "A2", Outcome::Parse, nullptr},
        {"zero-twist", "A0", Outcome::Parse, nullptr},
        {"bare-minus", "A-", Outcome::Parse, nullptr},
        {"double-minus", "A--3", Outcome::Parse, nullptr},
        {"stale-number-flag", " 3A", Outcome::Parse, nullptr},
        {"stale-flag-after-junk", "#3A", Outcome::Parse, nullptr},
        {"even-after-odd", "A3B4", Outcome::Parse, nullptr},
        {"pretzel-number-too-large", "A2147483649", Outcome::Limit, nullptr},
        {"pretzel-number-too-small", "a-2147483649", Outcome::Limit, nullptr},
        {"braid-number-too-large", "1 2147483648", Outcome::Limit, nullptr},
        {"braid-level-too-large", "10001", Outcome::Limit, nullptr},
        {"braid-smallest-int", "-2147483648", Outcome::Limit, nullptr},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream report;
        switch (c.outcome) {
        case Outcome::Regions:
            EXPECT_EQ(sprintPretzel(readInputLine(c.line, report)), c.printed);
            break;
        case Outcome::Parse:
            EXPECT_THROW(readInputLine(c.line, report), ParseError);
            // The failed reading writes no "Interpreting your input" line.
            EXPECT_EQ(report.str().find("Interpreting"), std::string::npos);
            break;
        case Outcome::Limit:
            EXPECT_THROW(readInputLine(c.line, report), LimitError);
            break;
        }
    }
}

TEST(Reader, ParseErrorCarriesItsText) {
    std::ostringstream report;
    try {
        readInputLine("A2", report);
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
        readInputLine(c.line, report);
        EXPECT_EQ(report.str(), c.report);
    }
}

TEST(Reader, RegionCountIsBounded) {
    std::ostringstream report;
    EXPECT_EQ(readInputLine(std::string(500, 'A'), report).size(), 500u);
    EXPECT_THROW(readInputLine(std::string(501, 'A'), report), LimitError);
}

} // namespace
} // namespace genuscalc
