// The cabling program: one cabled Jones polynomial per input line of Gauss code.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string_view>

#include "jones/lines.h"
#include "jones/tform.h"

// Exit statuses.
constexpr int cablingeof = 1;      // the input ran out (the only way a run of codes ends)
constexpr int cablingusage = 2;    // the cable count is not a whole number of at least 1
constexpr int cablingnomemory = 3; // the start-up tables did not fit in memory
constexpr int cablingioerror = 4;  // standard input could not be read or standard output written

constexpr int defaultcablecount = 2;

// The usage line printed for a bad cable count.
constexpr const char* cablingusagetext =
    "usage: cabling [cable-count]   (cable-count: a whole number, at least 1; default 2)";

// The defect of the error line of a line whose step ran out of memory:
// "error: <step>: out of memory".
constexpr const char* cablingoutofmemory = "out of memory";

// The cable count an argument names: decimal digits only, value 1 .. 2^31-1.
std::optional<int> parsecablecount(std::string_view arg);

// Reads signed Gauss codes line by line from in and writes for each (empty lines
// included) the Jones polynomial of its zero-framed n-cable in the plain form of
// variable v (A unless told otherwise) and a line end to out; a line that is not a knot code, or
// whose cable is too large, gets "error: <what is wrong>" instead, and so does a line whose step
// runs out of memory and a line longer than maxbytes (written and flushed as soon as the bound is
// passed, then the rest of the line is skipped); the run then goes on with the next line.  Stops
// with cablingioerror as soon as out has failed.  Lets ReadError through.  Assumes initpascal has
// run.  Returns the status.
int cablingrun(std::istream& in, std::ostream& out, int n, std::size_t maxbytes = maxlinebytes,
               JonesVariable v = JonesVariable::A);

// The answer to one batch record (see runbatch in jones/lines.h): the Jones polynomial
// of the zero-framed n-cable of the record's Gauss code in the plain form of variable
// v (an empty code is the unknot), or the message of its error line without the "error: ".  Assumes
// initpascal and initcrossings have run.
BatchAnswer cablinganswer(std::string_view text, int n, JonesVariable v = JonesVariable::A);
