// The pdjones program: one Jones polynomial per input line of PD code.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string_view>

#include "jones/lines.h"
#include "jones/tform.h"

// Exit statuses.
constexpr int pdjonesstopped = 0;  // a line without a PD code ended the run
constexpr int pdjoneseof = 1;      // the input ran out
constexpr int pdjonesnomemory = 3; // the start-up table did not fit in memory
constexpr int pdjonesioerror = 4;  // standard input could not be read or standard output written

// The defect of the error line of a line whose step ran out of memory:
// "error: <step>: out of memory".
constexpr const char* pdjonesoutofmemory = "out of memory";

// Reads PD codes line by line from in and writes for each the Jones polynomial in the
// plain form of variable v (A unless told otherwise) and a line end to out; a code the state sum
// cannot hold gets the line "error: <what is wrong>" instead, and so does a line whose step runs
// out of memory and a line longer than maxbytes (written and flushed as soon as the bound is
// passed, then the rest of the line is skipped); the run then goes on with the next line.  Stops
// with pdjonesioerror as soon as out has failed.  Lets ReadError through.  Assumes initpascal has
// run.  Returns the status.
int pdjonesrun(std::istream& in, std::ostream& out, std::size_t maxbytes = maxlinebytes,
               JonesVariable v = JonesVariable::A);

// The answer to one batch record (see runbatch in jones/lines.h): the Jones polynomial
// of the record's PD code in the plain form of variable v, or the message of its error line without
// the "error: " ("locatePD: the record holds no PD code" for a record without one: in a batch it is
// an error, not the end of the run).  Assumes initpascal has run.
BatchAnswer pdjonesanswer(std::string_view code, JonesVariable v = JonesVariable::A);
