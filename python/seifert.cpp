// seifert(braid): what genuscalc reports on a braid word or a pretzel, as Python values.
//
// One record of genuscalc's batch mode (runRecord) answers: it refuses what the program
// refuses, with the lines it would write, and gives the findings in their printed forms,
// which are read back here: the matrix "[[a, b], [c, d]]" and the Alexander polynomial's
// terms "c * t^k + ... + c * t + c".  The genuscalc core keeps no state between calls.
#include "python/bindings.h"

#include <cctype>
#include <string>
#include <vector>

#include "genuscalc/report.h"

namespace knotpy {
namespace {

// The integers of one "[...]" level of text, row by row.
py::list matrixRows(std::string_view text) {
    py::list rows;
    py::list row;
    int depth = 0;
    std::string number;
    for (const char ch : text) {
        if (ch == '-' || std::isdigit(static_cast<unsigned char>(ch)) != 0) {
            number += ch;
            continue;
        }
        if (!number.empty()) {
            row.append(intFromText(number));
            number.clear();
        }
        if (ch == '[' && ++depth == 2)
            row = py::list();
        else if (ch == ']' && depth-- == 2)
            rows.append(row);
    }
    return rows;
}

// {exponent of t: coefficient} of the terms text ("0": no terms).
py::dict alexanderTerms(std::string_view text) {
    py::dict terms;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(" + ", at);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view term = text.substr(at, end - at);
        const std::size_t times = term.find(" * t");
        const std::string coefficient(term.substr(0, times));
        int exponent = 0;
        if (times != std::string_view::npos) {
            const std::size_t caret = term.find('^', times);
            exponent = caret == std::string_view::npos
                           ? 1
                           : std::stoi(std::string(term.substr(caret + 1)));
        }
        if (coefficient != "0")
            terms[py::int_(exponent)] = intFromText(coefficient);
        at = end + 3;
    }
    return terms;
}

// A braid word from a list of signed levels, in braid notation ("{1,-2,1,-2}").
std::string braidText(py::handle braid) {
    if (py::isinstance<py::str>(braid))
        return braid.cast<std::string>();
    std::string text = "{";
    for (py::handle level : py::iter(braid)) {
        if (text.size() > 1)
            text += ',';
        text += std::to_string(toInt64(level, "seifert"));
    }
    return text + "}";
}

py::dict seifert(py::handle braid) {
    const std::string line = braidText(braid);
    genuscalc::Summary summary;
    std::string failure;
    std::vector<std::string> warnings;
    bool complete = false;
    {
        const py::gil_scoped_release unlocked;
        complete = genuscalc::runRecord(line, summary, failure, warnings);
    }
    if (!complete)
        throw py::value_error(failure);
    py::dict result;
    result["components"] = summary.components;
    result["matrix"] = matrixRows(summary.matrix);
    result["genus"] = summary.genus;
    result["alexander"] = alexanderTerms(summary.alexander);
    py::list skipped;
    for (const std::string& w : warnings)
        skipped.append(w);
    result["warnings"] = skipped;
    return result;
}

} // namespace

void bindSeifert(py::module_& m) {
    m.def("seifert", &seifert, py::arg("braid"),
          "What genuscalc reports on a braid word (\"1 -2 1 -2\", \"{1,-2,1,-2}\", or a list "
          "of signed levels [1, -2, 1, -2]) or an alpha-numeric pretzel (\"aBc\"): a dict "
          "with 'components', 'matrix' (the Seifert matrix as a list of rows), 'genus', "
          "'alexander' ({exponent of t: coefficient} of det(M - t M^T), {} when it is 0) "
          "and 'warnings' (the characters genuscalc skipped).");
}

} // namespace knotpy
