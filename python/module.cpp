// The module's entry point: the start-up tables of the cores, then every unit's functions.
#include "python/bindings.h"

#include <string>

#include "jones/gauss.h"
#include "jones/laurent.h"
#include "knottools_version.h"

namespace knotpy {

py::int_ intFromText(const std::string& text) {
    PyObject* v = PyLong_FromString(text.c_str(), nullptr, 10);
    if (v == nullptr)
        throw py::error_already_set();
    return py::reinterpret_steal<py::int_>(v);
}

py::int_ intFrom128(__int128 v) {
    // Decimal digits of |v|, most significant last; the magnitude of the most negative
    // value is formed unsigned.
    const bool negative = v < 0;
    auto u = negative ? static_cast<unsigned __int128>(0) - static_cast<unsigned __int128>(v)
                      : static_cast<unsigned __int128>(v);
    std::string digits;
    do {
        digits.push_back(static_cast<char>('0' + static_cast<int>(u % 10)));
        u /= 10;
    } while (u != 0);
    if (negative)
        digits.push_back('-');
    return intFromText(std::string(digits.rbegin(), digits.rend()));
}

std::int64_t toInt64(py::handle item, std::string_view function) {
    if (!PyLong_Check(item.ptr()))
        throw py::type_error(std::string(function) + ": " +
                             std::string(py::str(py::type::of(item).attr("__name__"))) +
                             " found where an integer belongs");
    int overflow = 0;
    const long long v = PyLong_AsLongLongAndOverflow(item.ptr(), &overflow);
    if (overflow != 0)
        throw py::value_error(std::string(function) + ": the integer " +
                              std::string(py::str(item)) + " lies outside 64 bits");
    return v;
}

} // namespace knotpy

PYBIND11_MODULE(knottools, m) {
    m.doc() = "Knot invariants of the knottools suite: Jones polynomials of PD codes and of "
              "cables, the H-polynomial, Seifert matrices, the DT-code reducer and the "
              "chain-complex reducer.";
    m.attr("__version__") = KNOTTOOLS_VERSION;
    // The tables the Jones library reads, sized as pdjones and cabling size them; only
    // read afterwards (cable_jones grows the crossing table under its lock).
    initpascal(5200);
    initcrossings(5000);
    knotpy::bindJones(m);
    knotpy::bindSeifert(m);
    knotpy::bindReducer(m);
    knotpy::bindChainComplex(m);
    knotpy::bindHomfly(m);
    knotpy::bindConvert(m);
}
