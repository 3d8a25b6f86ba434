// The reading loop of cabling: under allocation failures (whichever allocation fails,
// that line becomes an error line naming the step, and the other lines and the status
// are as without the failure), on lines past the bound, and on streams that fail.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "jones/cabling/cabling.h"
#include "jones/gauss.h"
#include "jones/laurent.h"
#include "jones/tests/support/failalloc.h"
#include "jones/tests/support/streams.h"

namespace {

TEST(CablingRun, EveryAllocationFailureIsAnErrorLineAndTheRunGoesOn) {
    initpascal(5200);
    initcrossings(5000);
    // Expected values: the 2-cables of the right trefoil and of 4_1 in a diagram of
    // writhe 0 as worked out for this program's design, and two separate circles.
    const std::string input = "O1+U2+O3+U1+O2+U3+\nO1+U4-O3-U1+O2+U3-O4-U2+\n\n";
    const std::vector<std::string> expected = {
        "-A^-46+A^-42+A^-34-A^-18-A^-10-A^-2",
        "-A^-26+A^-22-A^-2-A^2+A^22-A^26",
        "-A^-2-A^2",
    };
    failalloc::checkeveryfailure(
        [](std::istream& in, std::ostream& out) { return cablingrun(in, out, 2); }, input, expected,
        cablingeof, {"readline", "parsecode", "multijonespoly", "printpoly"});
}

TEST(CablingRun, LinesPastTheBoundAreErrorLinesInPlace) {
    initpascal(5200);
    initcrossings(5000);
    // Expected values: the 2-cable of the right trefoil as above; two circles for the
    // empty line.  The bound is 32 characters: the code padded to 32 is read, to 33 not.
    const std::string trefoil = "O1+U2+O3+U1+O2+U3+"; // 18 characters
    const std::string cable = "-A^-46+A^-42+A^-34-A^-18-A^-10-A^-2", circles = "-A^-2-A^2";
    const std::string toolong = "error: readline: the line is longer than 32 bytes";
    struct Case {
        const char* name;
        std::string input;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"exactly the bound", trefoil + std::string(14, ' ') + "\n\n", {cable, circles}},
        {"one past it",
         trefoil + "\n" + trefoil + std::string(15, ' ') + "\n\n",
         {cable, toolong, circles}},
        {"far past it",
         "\n" + std::string(100000, 'x') + "\n" + trefoil,
         {circles, toolong, cable}},
        {"a last line past it, without line end",
         "\n" + std::string(1000, '\0'),
         {circles, toolong}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.input);
        std::ostringstream out;
        EXPECT_EQ(cablingrun(in, out, 2, 32), cablingeof);
        std::vector<std::string> lines;
        std::istringstream text(out.str());
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(CablingRun, FailedStreamsEndTheRun) {
    initpascal(5200);
    initcrossings(5000);
    // Output that fails within the second answer: the run stops there, the input after
    // it is not read.
    std::istringstream in("\n\n\n\n\n");
    streams::FullOut full(12);
    std::ostream out(&full);
    EXPECT_EQ(cablingrun(in, out, 2), cablingioerror);
    EXPECT_EQ(full.text(), "-A^-2-A^2\n-A");
    EXPECT_EQ(in.tellg(), 2);

    // Input that fails after one line is not the end of the input.
    streams::BrokenIn broken("\nO1+U2+O3+U1+O2+U3+");
    std::istream bad(&broken);
    std::ostringstream answers;
    EXPECT_THROW(cablingrun(bad, answers, 2), ReadError);
    EXPECT_EQ(answers.str(), "-A^-2-A^2\n");
}

} // namespace
