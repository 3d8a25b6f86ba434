// Reading the input of the line-by-line programs.
#pragma once

#include <iosfwd>
#include <string>

// Reads the next line of `in` into `line`, without its line end; a last line without
// one counts.  False when the input has run out.  Lines of any length are read whole.
// When the line does not fit in memory, throws std::bad_alloc after releasing the
// partial line and consuming the rest of it, so the next call reads the next line.
bool readline(std::istream& in, std::string& line);
