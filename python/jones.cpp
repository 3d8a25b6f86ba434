// jones(code) and cable_jones(code, n): the polynomials pdjones and cabling print, as
// dicts {exponent of A: coefficient} (t = A^-4).
//
// Threads.  The PD state sum keeps all its state per call.  Gauss codes decode through
// the library's one crossing table (`crossings`), which initcrossings replaces by a
// larger one when a cable needs more crossing numbers than it covers, while every code
// operation reads it.  So cable_jones (and every knotconv conversion) holds `tableLock`
// shared while it runs, and exclusively when it may need a larger table
// (withCrossingTable): the cable of n strands of a knot of N crossings and writhe w has
// n^2 N + n(n-1)|w| crossings, at most n^2 (N + |w|).
#include "python/bindings.h"

// pybind11/stl.h: std::optional arguments.
#include <pybind11/stl.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "jones/bracket.h"
#include "jones/cable.h"
#include "jones/errors.h"
#include "jones/gauss.h"
#include "jones/laurent.h"
#include "jones/pd.h"

namespace knotpy {
namespace {

std::shared_mutex tableLock;

// The nonzero coefficients of p by exponent, from either form of `poly`.
py::dict polyDict(const poly& p) {
    py::dict d;
    for (std::int32_t i = 0; i < p.n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        py::int_ c = p.wide.empty() ? intFrom128(p.coeffs[k]) : intFromText(p.wide[k]);
        if (!c.equal(py::int_(0)))
            d[py::int_(p.m + i)] = c;
    }
    return d;
}

// A PD code as pdjones reads it: the text itself, or from a list of crossings of four
// labels each (Regina's pdData()) the text "PD[X[a,b,c,d], ...]".
std::string pdText(py::handle code) {
    if (py::isinstance<py::str>(code))
        return code.cast<std::string>();
    std::string text = "PD[";
    std::size_t k = 0;
    for (py::handle crossing : py::iter(code)) {
        ++k;
        text += k == 1 ? "X[" : ", X[";
        std::size_t j = 0;
        for (py::handle label : py::iter(crossing)) {
            const std::int64_t v = toInt64(label, "jones");
            // The text reader takes a minus sign for a separator: refused here instead.
            if (v < 0)
                throw py::value_error("jones: label " + std::to_string(v) + " in crossing " +
                                      std::to_string(k) + " is negative");
            if (j++ > 0)
                text += ',';
            text += std::to_string(v);
        }
        text += ']';
    }
    return text + "]";
}

// A signed Gauss code as cabling reads it: the text, or its passages ("O1+", "U2-", ...)
// listed one per item.
std::string gaussText(py::handle code) {
    if (py::isinstance<py::str>(code))
        return code.cast<std::string>();
    std::string text;
    for (py::handle passage : py::iter(code)) {
        if (!py::isinstance<py::str>(passage))
            throw py::type_error("cable_jones: a passage is given as " +
                                 std::string(py::str(py::type::of(passage).attr("__name__"))) +
                                 ", not as text");
        text += passage.cast<std::string>();
        text += ' ';
    }
    return text;
}

poly jonesOf(std::string_view text) {
    const std::size_t at = locatePD(text);
    if (at == std::string_view::npos)
        throw BadInput("locatePD: the text holds no PD code");
    return pjonespoly(parsePD(text.substr(at)));
}

poly cableOf(std::string_view text, std::int32_t n) {
    const code c = parsecode(text);
    // Beyond the table the writhe is refused, as cabling refuses it.
    std::int64_t w = 0;
    withCrossingTable(c.n, [&] { w = c.n == 0 ? 0 : std::llabs(writhe(c)); });
    const std::int64_t bound = n > maxcablestrands ? 0 : std::int64_t{n} * n * (c.n + w);
    poly p;
    withCrossingTable(bound, [&] { p = multijonespoly(c, n); });
    return p;
}

// The library's refusals as ValueError with their text, after `work` ran with the
// interpreter lock released.
template <typename Work> poly released(Work work) {
    try {
        const py::gil_scoped_release unlocked;
        return work();
    } catch (const JonesError& e) {
        throw py::value_error(e.what());
    }
}

} // namespace

void withCrossingTable(std::int64_t bound, const std::function<void()>& work) {
    {
        const std::shared_lock lock(tableLock);
        if (bound <= crossings.crosssz) {
            work();
            return;
        }
    }
    const std::unique_lock lock(tableLock);
    work();
}

void bindJones(py::module_& m) {
    m.def(
        "jones",
        [](py::handle code, const std::optional<std::string>& format) {
            const std::string text = format ? convertedText(code, *format, "pd") : pdText(code);
            return polyDict(released([&] { return jonesOf(text); }));
        },
        py::arg("code"), py::arg("format") = py::none(),
        "The Jones polynomial of a PD code in the bracket variable A (t = A^-4), as pdjones "
        "prints it: a dict {exponent of A: coefficient}.  The code is a text "
        "(\"PD[X[1,5,2,4], ...]\" or \"X[1,5,2,4] ...\") or a list of crossings of four "
        "labels each, as Regina's pdData() gives it.  With a format (a name of "
        "knottools.formats, or \"auto\") the code is first converted by knotconv.");
    m.def(
        "cable_jones",
        [](py::handle code, std::int32_t n, const std::optional<std::string>& format) {
            const std::string text =
                format ? convertedText(code, *format, "gauss") : gaussText(code);
            return polyDict(released([&] { return cableOf(text, n); }));
        },
        py::arg("code"), py::arg("n"), py::arg("format") = py::none(),
        "The Jones polynomial in A of the zero-framed n-strand cable of a knot, as cabling "
        "prints it: a dict {exponent of A: coefficient}.  The knot is a signed Gauss code, "
        "a text (\"O1+U2+O3+U1+O2+U3+\") or a list of its passages ([\"O1+\", \"U2+\", ...]); "
        "with a format (a name of knottools.formats, or \"auto\") any code knotconv reads.");
}

} // namespace knotpy
