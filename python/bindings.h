// The knottools Python module: one unit per core library (jones.cpp, seifert.cpp,
// reducer.cpp, chaincomplex.cpp, homfly.cpp), each adding its functions to the module,
// and the conversions between Python values and the cores' values that they share.
//
// Every function takes its input as text or as Python lists, converts it to the core's
// value with the interpreter lock held, releases the lock for the core's work (parsing
// included, so the lock is free while a long sum runs) and builds the Python result
// after taking it back.  A refusal of the core comes back as ValueError with the core's
// own message; a Python value of the wrong kind as TypeError.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace knotpy {

namespace py = pybind11;

void bindJones(py::module_& m);
void bindSeifert(py::module_& m);
void bindReducer(py::module_& m);
void bindChainComplex(py::module_& m);
void bindHomfly(py::module_& m);
void bindConvert(py::module_& m);

// The Python integer of a decimal text ("-12", "340282366920938463463374607431768211455").
py::int_ intFromText(const std::string& text);
// The Python integer of a 128-bit coefficient.
py::int_ intFrom128(__int128 v);

// `item` as a 64-bit integer; TypeError when it is no integer, ValueError (naming
// `function`) when it lies outside 64 bits.
std::int64_t toInt64(py::handle item, std::string_view function);

// Runs work() holding the lock of the Jones library's Gauss-code crossing table: shared
// when the table covers `bound` crossing numbers already, exclusively when work may grow
// the table to that many (see jones.cpp).
void withCrossingTable(std::int64_t bound, const std::function<void()>& work);

// The text of a code given as text or as a list, as knotconv reads it (convert.cpp).
std::string codeText(py::handle code);
// The code read by knotconv in `format` (a format name, or "auto") and written in the
// format named `to`.  ValueError for an unknown format and for knotconv's refusals.
std::string convertedText(py::handle code, const std::string& format, const char* to);

} // namespace knotpy
