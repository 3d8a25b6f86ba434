// homfly(code): poly's H-polynomial of a knot file's first diagram, as a dict
// {(exponent of l, exponent of m): coefficient}, in poly's convention
//     l H(L+) + l^-1 H(L-) + m H(L0) = 0,   H(unknot) = 1.
//
// Each evaluation runs in a PolyState of its own (poly/evaluate.h), so calls on several
// threads are independent.
#include "python/bindings.h"

// pybind11/stl.h: std::optional arguments.
#include <pybind11/stl.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "poly/evaluate.h"

namespace knotpy {
namespace {

// A knot file's text, or its lines (title and crossing lines) listed one per item.
std::string knotText(py::handle code) {
    if (py::isinstance<py::str>(code))
        return code.cast<std::string>();
    std::string text;
    for (py::handle line : py::iter(code)) {
        if (!py::isinstance<py::str>(line))
            throw py::type_error("homfly: a crossing line is given as " +
                                 std::string(py::str(py::type::of(line).attr("__name__"))) +
                                 ", not as text");
        text += line.cast<std::string>();
        text += '\n';
    }
    return text;
}

// poly's diagnostics end with a line end, which an exception's text does without.
std::string withoutLineEnd(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// Without a format: Regina's pdData() and PD texts through knotconv, anything else as a
// knot file.
std::string polyText(py::handle code, const std::optional<std::string>& format) {
    if (format)
        return convertedText(code, *format, "poly");
    if (py::isinstance<py::str>(code)) {
        auto text = code.cast<std::string>();
        if (text.find("X[") != std::string::npos || text.find("x[") != std::string::npos)
            return convertedText(code, "pd", "poly");
        return text;
    }
    const auto items = py::list(py::iter(code));
    if (!items.empty() && !py::isinstance<py::str>(items[0]))
        return convertedText(items, "pdlist", "poly");
    return knotText(items);
}

py::dict homfly(py::handle code, const std::optional<std::string>& format) {
    const std::string text = polyText(code, format);
    polycalc::HPolynomial h;
    try {
        const py::gil_scoped_release unlocked;
        h = polycalc::evaluate_knot_text(text);
    } catch (const std::invalid_argument& e) {
        throw py::value_error(withoutLineEnd(e.what()));
    } catch (const polycalc::LimitError& e) {
        throw py::value_error(withoutLineEnd(e.what()));
    }
    py::dict terms;
    for (const polycalc::HTerm& t : h.terms)
        terms[py::make_tuple(t.l, t.m)] =
            t.digits.empty() ? intFrom128(t.coef) : intFromText(t.digits);
    return terms;
}

} // namespace

void bindHomfly(py::module_& m) {
    m.def("homfly", &homfly, py::arg("code"), py::arg("format") = py::none(),
          "The H-polynomial poly computes for the first diagram of a knot file, in poly's "
          "convention l H(L+) + l^-1 H(L-) + m H(L0) = 0, H(unknot) = 1: a dict "
          "{(exponent of l, exponent of m): coefficient}.  The diagram is the text of a knot "
          "file (title line, then crossing lines such as \"1+3b2a2d3c\") or a list of its "
          "lines, a PD code (text, or a list of crossings as Regina's pdData() gives it), or "
          "with a format (a name of knottools.formats, or \"auto\") any code knotconv reads.");
}

} // namespace knotpy
