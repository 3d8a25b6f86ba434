// The reading loop of pdjones under allocation failures: whichever allocation fails,
// that line becomes an error line naming the step, and the other lines and the status
// are as without the failure.
#include <gtest/gtest.h>

#include <iostream>

#include "failalloc.h"
#include "laurent.h"
#include "pdjones.h"

namespace {

TEST(PdjonesRun, EveryAllocationFailureIsAnErrorLineAndTheRunGoesOn)
{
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
    failalloc::checkeveryfailure(pdjonesrun, input, expected, pdjonesstopped,
                                 {"readline", "parsePD", "pjonespoly", "printpoly"});
}

} // namespace
