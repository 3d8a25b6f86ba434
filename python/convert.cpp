// The codes of the tables and of Regina through knotconv: convert(code, to, format),
// detect_format(code), formats, and the conversion every function of the module does
// when it is given a `format`.
//
// knotconv reads Gauss codes and writes PD codes through the Jones library's crossing
// table, growing it to the code's crossing count: a code of L characters has at most L
// crossings, so a conversion takes the table's lock as a cable of L crossings would.
#include "python/bindings.h"

#include <optional>
#include <string>

#include "jones/errors.h"
#include "knotconv/convert.h"
#include "knotconv/formats.h"

namespace knotpy {
namespace {

std::string typeName(py::handle item) {
    return std::string(py::str(py::type::of(item).attr("__name__")));
}

// A list as the text knotconv reads: crossings of labels as Regina's list-of-lists form
// "[[1, 5, 2, 4], ...]", integers (DT entries, braid generators, a classical Gauss code)
// and passages ("+<1", "O1+") separated by blanks.
std::string listText(py::handle code) {
    std::string text;
    bool crossings = false;
    for (py::handle item : py::iter(code)) {
        if (py::isinstance<py::str>(item)) {
            text += item.cast<std::string>();
        } else if (PyLong_Check(item.ptr())) {
            text += std::to_string(toInt64(item, "convert"));
        } else {
            crossings = true;
            text += text.empty() ? "[" : ", [";
            std::size_t j = 0;
            for (py::handle label : py::iter(item)) {
                if (j++ > 0)
                    text += ", ";
                text += std::to_string(toInt64(label, "convert"));
            }
            text += ']';
            continue;
        }
        text += ' ';
    }
    return crossings ? "[" + text + "]" : text;
}

std::string formatNames() {
    std::string names;
    for (const knotconv::Format f : knotconv::allFormats()) {
        if (!names.empty())
            names += ", ";
        names += knotconv::formatName(f);
    }
    return names;
}

std::optional<knotconv::Format> sourceFormat(const std::string& format) {
    if (format == "auto")
        return std::nullopt;
    const std::optional<knotconv::Format> f = knotconv::formatByName(format);
    if (!f || *f == knotconv::Format::Poly)
        throw py::value_error("no format \"" + format + "\" to read; the formats: auto, " +
                              formatNames() + " (poly is written only)");
    return f;
}

// Runs work() with the interpreter lock released, the crossing table held for a code of
// `text`, and knotconv's refusals as ValueError.
template <typename Work> void converting(const std::string& text, Work work) {
    try {
        const py::gil_scoped_release unlocked;
        withCrossingTable(static_cast<std::int64_t>(text.size()) + 1, work);
    } catch (const knotconv::ConvertError& e) {
        throw py::value_error(e.what());
    } catch (const JonesError& e) {
        throw py::value_error(e.what());
    }
}

std::string convertTo(py::handle code, const std::string& format, knotconv::Format to) {
    const std::string text = codeText(code);
    const knotconv::Request request{sourceFormat(format), to, false};
    std::string converted;
    converting(text, [&] { converted = knotconv::convertCode(text, request, {}); });
    return converted;
}

} // namespace

std::string codeText(py::handle code) {
    if (py::isinstance<py::str>(code))
        return code.cast<std::string>();
    if (!py::isinstance<py::iterable>(code))
        throw py::type_error("a code is given as " + typeName(code) + ", not as text or a list");
    return listText(code);
}

std::string convertedText(py::handle code, const std::string& format, const char* to) {
    return convertTo(code, format, *knotconv::formatByName(to));
}

void bindConvert(py::module_& m) {
    py::list names;
    for (const knotconv::Format f : knotconv::allFormats())
        names.append(knotconv::formatName(f));
    m.attr("formats") = names;
    m.def(
        "convert",
        [](py::handle code, const std::string& to, const std::string& format) {
            const std::optional<knotconv::Format> target = knotconv::formatByName(to);
            if (!target)
                throw py::value_error("no format \"" + to +
                                      "\" to write; the formats: " + formatNames());
            return convertTo(code, format, *target);
        },
        py::arg("code"), py::arg("to"), py::arg("format") = "auto",
        "knotconv: the code in the format `to` (one of knottools.formats), read in `format` "
        "(\"auto\": recognised as knotconv recognises a line).  The code is a text or a list: "
        "Regina's pdData(), DT entries, braid generators or passages.");
    m.def(
        "detect_format",
        [](py::handle code) {
            const std::string text = codeText(code);
            knotconv::Format f{};
            converting(text, [&] { f = knotconv::detectFormat(text); });
            return std::string(knotconv::formatName(f));
        },
        py::arg("code"), "The format knotconv recognises the code in, by its name.");
}

} // namespace knotpy
