// The reading loop of cabling under allocation failures: whichever allocation fails,
// that line becomes an error line naming the step, and the other lines and the status
// are as without the failure.
#include <gtest/gtest.h>

#include <iostream>

#include "cabling.h"
#include "failalloc.h"
#include "gauss.h"
#include "laurent.h"

namespace {

TEST(CablingRun, EveryAllocationFailureIsAnErrorLineAndTheRunGoesOn)
{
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
    failalloc::checkeveryfailure([](std::istream& in, std::ostream& out) { return cablingrun(in, out, 2); },
                                 input, expected, cablingeof,
                                 {"readline", "parsecode", "multijonespoly", "printpoly"});
}

} // namespace
