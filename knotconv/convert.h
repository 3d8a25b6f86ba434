// The knotconv run: every code of a stream converted to one format.
//
// Each line is a record as in the batch modes of pdjones and cabling: "id<TAB>code", or
// a bare code whose id is its line number; blank lines and lines starting with '#' are
// skipped.  The plain run writes the converted code alone, one line per record; the
// batch run writes "id<TAB>code".  The poly format is a block of lines: its title line
// is the id, and an empty line follows it, so the output is a poly knot file.  A record
// that cannot be converted gets no output and "knotconv: [FILE: ]line N: <message>" on
// the error stream (another program's name for a run inside it), and the run goes on.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "knotconv/formats.h"

namespace knotconv {

// Exit statuses, as in the batch modes of the other programs.
constexpr int convertAllOk = 0;   // every record converted
constexpr int convertFailed = 1;  // at least one record failed
constexpr int convertTrouble = 2; // bad arguments, an input unreadable, the output failed

struct Request {
    std::optional<Format> from; // nullopt: detectFormat per line
    Format to = Format::PD;
    bool batch = false;
    std::string_view program = "knotconv"; // the messages' first word
};

// One code converted (title: the poly block's title line).  Throws ConvertError.
std::string convertCode(std::string_view code, const Request& request, std::string_view title);

// Converts the records of `in`; `source` names the input in messages (empty for
// standard input).  Returns convertAllOk or convertFailed, or convertTrouble as soon as
// `out` has failed.
int convertStream(std::istream& in, std::ostream& out, std::ostream& err, const Request& request,
                  std::string_view source);

} // namespace knotconv
