// The reading loop of pdjones: under allocation failures (whichever allocation fails,
// that line becomes an error line naming the step, and the other lines and the status
// are as without the failure), on lines past the bound, and on streams that fail.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "jones/laurent.h"
#include "jones/pdjones/pdjones.h"
#include "jones/tests/support/failalloc.h"
#include "jones/tests/support/streams.h"

namespace {

TEST(PdjonesRun, EveryAllocationFailureIsAnErrorLineAndTheRunGoesOn) {
    initpascal(5200);
    // Expected values: the left and right trefoil and 4_1, the published Jones
    // polynomials in A (t = A^-4); the empty line ends the run, the code after it is
    // never read.
    const std::string input = "PD[X[1,4,2,5], X[3,6,4,1], X[5,2,6,3]]\n"
                              "PD[X[4,2,5,1], X[8,6,1,5], X[6,3,7,4], X[2,7,3,8]]\n"
                              "PD[X[1,5,2,4], X[3,1,4,6], X[5,3,6,2]]\n"
                              "\n"
                              "PD[X[1,5,2,4], X[3,1,4,6], X[5,3,6,2]]\n";
    const std::vector<std::string> expected = {
        "+A^4+A^12-A^16",
        "+A^-8-A^-4+1-A^4+A^8",
        "-A^-16+A^-12+A^-4",
    };
    failalloc::checkeveryfailure(
        [](std::istream& in, std::ostream& out) { return pdjonesrun(in, out); }, input, expected,
        pdjonesstopped, {"readline", "parsePD", "pjonespoly", "printpoly"});
}

const std::string lefttrefoil = "PD[X[1,4,2,5], X[3,6,4,1], X[5,2,6,3]]";  // 38 characters
const std::string righttrefoil = "PD[X[1,5,2,4], X[3,1,4,6], X[5,3,6,2]]"; // 38 characters

TEST(PdjonesRun, LinesPastTheBoundAreErrorLinesInPlace) {
    initpascal(5200);
    // Expected values: the published Jones polynomials of the two trefoils in A.  The
    // bound is 64 characters: the code padded to 64 is read, to 65 is not.
    const std::string left = "+A^4+A^12-A^16", right = "-A^-16+A^-12+A^-4";
    const std::string toolong = "error: readline: the line is longer than 64 bytes";
    struct Case {
        const char* name;
        std::string input;
        std::vector<std::string> lines;
        int status;
    };
    const Case cases[] = {
        {"exactly the bound",
         lefttrefoil + std::string(26, ' ') + "\n" + righttrefoil + "\n",
         {left, right},
         pdjoneseof},
        {"one past it",
         lefttrefoil + "\n" + righttrefoil + std::string(27, ' ') + "\n" + lefttrefoil + "\n",
         {left, toolong, left},
         pdjoneseof},
        {"a code far past it",
         lefttrefoil + "\n" + righttrefoil + std::string(100000, ' ') + lefttrefoil + "\n" +
             righttrefoil,
         {left, toolong, right},
         pdjoneseof},
        {"a last line past it, without line end",
         lefttrefoil + "\n" + std::string(1000, '\0'),
         {left, toolong},
         pdjoneseof},
        {"a line without code after it still stops",
         std::string(65, 'x') + "\n\n" + lefttrefoil + "\n",
         {toolong},
         pdjonesstopped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.input);
        std::ostringstream out;
        EXPECT_EQ(pdjonesrun(in, out, 64), c.status);
        std::vector<std::string> lines;
        std::istringstream text(out.str());
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(PdjonesRun, FailedStreamsEndTheRun) {
    initpascal(5200);
    // Output that fails within the second answer: the run stops there, the input after
    // it is not read.
    std::string input;
    for (int i = 0; i < 5; ++i)
        input += righttrefoil + "\n";
    std::istringstream in(input);
    streams::FullOut full(20);
    std::ostream out(&full);
    EXPECT_EQ(pdjonesrun(in, out), pdjonesioerror);
    EXPECT_EQ(full.text(), "-A^-16+A^-12+A^-4\n-A");
    EXPECT_EQ(in.tellg(), static_cast<std::streamoff>(2 * (righttrefoil.size() + 1)));

    // Input that fails after one line is not the end of the input.
    streams::BrokenIn broken(righttrefoil + "\n" + lefttrefoil);
    std::istream bad(&broken);
    std::ostringstream answers;
    EXPECT_THROW(pdjonesrun(bad, answers), ReadError);
    EXPECT_EQ(answers.str(), "-A^-16+A^-12+A^-4\n");
}

} // namespace
