// The pdjones program: one Jones polynomial per input line of PD code.
#pragma once

#include <iosfwd>

// Exit statuses.
constexpr int pdjonesstopped = 0; // a line without a PD code ended the run
constexpr int pdjoneseof = 1;     // the input ran out

// Reads PD codes line by line from in and writes for each the Jones polynomial in A
// (plain form) and a line end to out; a code the state sum cannot hold gets the line
// "error: <what is wrong>" instead.  Assumes initpascal has run.  Returns the status.
int pdjonesrun(std::istream& in, std::ostream& out);
