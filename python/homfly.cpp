// homfly(code): poly's H-polynomial of a knot file's first diagram, as a dict
// {(exponent of l, exponent of m): coefficient}, in poly's convention
//     l H(L+) + l^-1 H(L-) + m H(L0) = 0,   H(unknot) = 1.
//
// Each evaluation runs in a PolyState of its own (poly/evaluate.h), so calls on several
// threads are independent.
#include "python/bindings.h"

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

py::dict homfly(py::handle code) {
    const std::string text = knotText(code);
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
        terms[py::make_tuple(t.l, t.m)] = intFrom128(t.coef);
    return terms;
}

} // namespace

void bindHomfly(py::module_& m) {
    m.def("homfly", &homfly, py::arg("code"),
          "The H-polynomial poly computes for the first diagram of a knot file, in poly's "
          "convention l H(L+) + l^-1 H(L-) + m H(L0) = 0, H(unknot) = 1: a dict "
          "{(exponent of l, exponent of m): coefficient}.  The diagram is the text of a knot "
          "file (title line, then crossing lines such as \"1+3b2a2d3c\") or a list of its "
          "lines.");
}

} // namespace knotpy
