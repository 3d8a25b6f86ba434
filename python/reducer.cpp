// reduce_dt(code): the diagram reducer on one DT code, answered as one record of redukt's
// batch mode is: the result text redukt writes, here with the codes it names as lists.
//
// Every run of the reducer sets up its whole state afresh (reducer.h), so calls on
// several threads are independent.
#include "python/bindings.h"

// pybind11/stl.h: std::optional arguments.
#include <pybind11/stl.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "reducer/dtinput.h"
#include "reducer/reducer.h"

namespace knotpy {
namespace {

// The words of `text` after its first `count` words, or an empty view.
std::string_view wordsAfter(std::string_view text, std::size_t count) {
    constexpr std::string_view blanks = " \t\r\n\f\v";
    std::size_t pos = 0;
    for (std::size_t k = 0;; ++k) {
        pos = text.find_first_not_of(blanks, pos);
        if (pos == std::string_view::npos || k == count)
            break;
        pos = text.find_first_of(blanks, pos);
    }
    return pos == std::string_view::npos ? std::string_view{} : text.substr(pos);
}

// The integer list runReducer takes: read from redukt's input text (crossing count,
// identifier, entries), or given as a list of the same integers.
std::vector<std::int32_t> codeList(py::handle code) {
    std::vector<std::int32_t> list;
    if (py::isinstance<py::str>(code)) {
        const auto text = code.cast<std::string>();
        if (const std::string defect = reducer::readCodeText(text, list); !defect.empty())
            throw py::value_error(defect);
        if (const std::string_view rest = wordsAfter(text, list.size()); !rest.empty())
            throw py::value_error("the code is followed by \"" + std::string(rest) + "\"");
        return list;
    }
    for (py::handle item : py::iter(code)) {
        const std::int64_t v = toInt64(item, "reduce_dt");
        if (v < std::numeric_limits<std::int32_t>::min() ||
            v > std::numeric_limits<std::int32_t>::max())
            throw py::value_error("entry " + std::to_string(list.size() + 1) +
                                  " lies outside -2147483648..2147483647: " + std::to_string(v));
        list.push_back(static_cast<std::int32_t>(v));
    }
    // As in the text: nothing after the announced entries.
    if (!list.empty() && list[0] >= 0 && list.size() > static_cast<std::size_t>(list[0]) + 2) {
        std::string rest;
        for (std::size_t k = static_cast<std::size_t>(list[0]) + 2; k < list.size(); ++k) {
            if (!rest.empty())
                rest += ' ';
            rest += std::to_string(list[k]);
        }
        throw py::value_error("the code is followed by \"" + rest + "\"");
    }
    return list;
}

py::list codeItems(const reducer::Code& c) {
    py::list items;
    items.append(c.crossings);
    for (const int e : c.entries)
        items.append(e);
    return items;
}

py::dict reduceDT(py::handle code, const std::optional<std::string>& format) {
    const std::vector<std::int32_t> list =
        format ? codeList(py::str(convertedText(code, *format, "redukt"))) : codeList(code);
    reducer::Outcome o;
    {
        const py::gil_scoped_release unlocked;
        o = reducer::runReducer(list);
    }
    std::string text = o.resultText;
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    py::dict result;
    py::list codes;
    switch (o.kind) {
    case reducer::OutcomeKind::Reduced:
        result["kind"] = "reduced";
        codes.append(codeItems(o.diagram));
        break;
    case reducer::OutcomeKind::Unknot:
        result["kind"] = "unknot";
        break;
    case reducer::OutcomeKind::ConnectedSum:
        result["kind"] = "connected sum";
        codes.append(codeItems(o.factor1));
        codes.append(codeItems(o.factor2));
        break;
    case reducer::OutcomeKind::InputError:
    case reducer::OutcomeKind::NoPlanarRealisation:
        throw py::value_error(o.message);
    case reducer::OutcomeKind::ConsistencyFailure:
        throw py::value_error(o.report.substr(0, o.report.find('\n')));
    case reducer::OutcomeKind::Aborted:
        throw py::value_error("the run was stopped");
    }
    result["text"] = text;
    result["codes"] = codes;
    return result;
}

} // namespace

void bindReducer(py::module_& m) {
    m.def("reduce_dt", &reduceDT, py::arg("code"), py::arg("format") = py::none(),
          "The diagram reducer (redukt) on a DT code given as redukt's input text "
          "(\"3 0 4 6 2\": crossing count, identifier, entries) or as a list of the same "
          "integers.  A dict: 'kind' ('reduced', 'unknot' or 'connected sum'), 'text' (the "
          "result redukt writes, e.g. \"{ 3     4   6   2}\") and 'codes' (the reduced code "
          "or the two factors, each a list [crossings, entries...]).  With a format (a name of "
          "knottools.formats, or \"auto\") any knot code knotconv reads, such as the tables' "
          "DT code \"4 6 2\".");
}

} // namespace knotpy
