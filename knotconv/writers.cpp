// The writers of knotconv: a Diagram in every format of formats.h, and the format names.
//
// Codes without signs (DT, classical Gauss) are read back through the realisation of
// realise.h, which may reflect what was written: the writers therefore take the word from
// a start and a direction for which the realisation gives back every crossing's sign.
// The DT forms take, among those, the code with the smallest partners (then the most
// positive entries first), as the tables write codes.  A connected sum may have a factor
// that no start realises as it lies; that factor is written turned over (see fitted), so
// the code reads back as the same knot with that factor's diagram turned over.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "knotconv/formats.h"
#include "knotconv/realise.h"
#include "poly/braid.h"
#include "poly/knotfile.h"

namespace knotconv {

namespace {

std::size_t at(std::int64_t i) {
    return static_cast<std::size_t>(i);
}

struct FormatEntry {
    Format format;
    const char* name;
};
constexpr std::array<FormatEntry, 11> formatTable{{
    {Format::PD, "pd"},
    {Format::PDList, "pdlist"},
    {Format::DT, "dt"},
    {Format::DTAlpha, "dtalpha"},
    {Format::Redukt, "redukt"},
    {Format::Gauss, "gauss"},
    {Format::Classical, "classical"},
    {Format::ClassicalSigns, "classical-signs"},
    {Format::Oriented, "oriented"},
    {Format::Braid, "braid"},
    {Format::Poly, "poly"},
}};

const std::vector<Passage>& knotWord(const Diagram& d, Format f) {
    if (d.components.size() != 1)
        throw ConvertError(std::string("the ") + formatName(f) +
                           " format holds knots, and this is a link of " +
                           std::to_string(d.components.size()) + " components");
    return d.components.front();
}

// The word read from passage `start` on, backwards when `reversed`.  Reversing a knot
// keeps every crossing's sign.
std::vector<Passage> turned(const std::vector<Passage>& w, std::size_t start, bool reversed) {
    std::vector<Passage> r;
    r.reserve(w.size());
    for (std::size_t i = 0; i < w.size(); ++i)
        r.push_back(reversed ? w[(start + w.size() - i) % w.size()] : w[(start + i) % w.size()]);
    return r;
}

// The word with over and under swapped at every crossing whose realised sign differs
// from its sign in d, and whether there was none.  Each differing set is a whole prime
// factor whose plane curve the realisation reflects; turning that factor over (reflecting
// its curve and swapping its over and under) is a rotation in space, the same knot, and
// gives its crossings back their signs.
struct FittedWord {
    std::vector<Passage> word;
    bool exact = true;
};
FittedWord fitted(std::vector<Passage> word, const Diagram& d, const Colouring& colouring) {
    const auto realised = signsFromColouring(word, colouring);
    FittedWord f{std::move(word), true};
    for (Passage& p : f.word) {
        if (realised[at(p.crossing)] != d.signs[at(p.crossing)]) {
            p.over = !p.over;
            f.exact = false;
        }
    }
    return f;
}

// The DT entries of a word: for the odd points 1, 3, ..., the partner, negative when the
// odd point is under.
std::vector<std::int64_t> dtEntries(const std::vector<Passage>& word) {
    std::vector<std::int64_t> firstAt(word.size() / 2, -1);
    std::vector<std::int64_t> entries(word.size() / 2, 0);
    for (std::size_t i = 0; i < word.size(); ++i) {
        auto& f = firstAt[at(word[i].crossing)];
        if (f < 0) {
            f = static_cast<std::int64_t>(i);
            continue;
        }
        const auto odd = i % 2 == 0 ? i : at(f);
        const auto even = i % 2 == 0 ? at(f) : i;
        entries[odd / 2] = static_cast<std::int64_t>(even + 1) * (word[odd].over ? 1 : -1);
    }
    return entries;
}

// The DT code of the smallest key among the words that read back exactly, else among
// those with factors turned over.
std::vector<std::int64_t> bestDT(const Diagram& d, Format f) {
    const auto& w = knotWord(d, f);
    const Colouring colouring = colourChords(w, d.crossingCount());
    std::vector<std::int64_t> best;
    bool bestExact = false;
    auto key = [](const std::vector<std::int64_t>& e) {
        std::vector<std::int64_t> k;
        k.reserve(2 * e.size());
        for (const std::int64_t x : e)
            k.push_back(x < 0 ? -x : x);
        for (const std::int64_t x : e)
            k.push_back(x < 0 ? 1 : 0);
        return k;
    };
    for (const bool reversed : {false, true}) {
        for (std::size_t start = 0; start < w.size(); ++start) {
            const auto fit = fitted(turned(w, start, reversed), d, colouring);
            if (bestExact && !fit.exact)
                continue;
            auto entries = dtEntries(fit.word);
            if (best.empty() || fit.exact != bestExact || key(entries) < key(best)) {
                best = std::move(entries);
                bestExact = fit.exact;
            }
        }
    }
    return best;
}

std::string joined(const std::vector<std::int64_t>& numbers, const char* separator) {
    std::string s;
    for (const std::int64_t x : numbers)
        s += (s.empty() ? "" : separator) + std::to_string(x);
    return s;
}

std::string passageText(const Passage& p, std::int8_t sign) {
    return (p.over ? "O" : "U") + std::to_string(p.crossing + 1) + (sign > 0 ? "+" : "-");
}

std::string writeGauss(const Diagram& input) {
    const Diagram d = numberedByTravel(input);
    std::string s;
    for (const auto& component : d.components) {
        for (const Passage& p : component)
            s += passageText(p, d.signs[at(p.crossing)]);
        if (d.components.size() > 1)
            s += '/';
    }
    return s;
}

std::string classicalText(const std::vector<std::vector<Passage>>& components) {
    std::string s;
    for (const auto& component : components) {
        if (!s.empty())
            s += " / ";
        std::string c;
        for (const Passage& p : component)
            c += (c.empty() ? "" : " ") + std::string(p.over ? "" : "-") +
                 std::to_string(p.crossing + 1);
        s += c;
    }
    return s;
}

// From the first start (forwards, then backwards) that reads back exactly, else from the
// code's own start with factors turned over.
std::string writeClassical(const Diagram& d) {
    const auto& w = knotWord(d, Format::Classical);
    const Colouring colouring = colourChords(w, d.crossingCount());
    Diagram t = d;
    t.components.front() = fitted(w, d, colouring).word;
    for (const bool reversed : {false, true}) {
        for (std::size_t start = 0; start < w.size(); ++start) {
            auto fit = fitted(turned(w, start, reversed), d, colouring);
            if (fit.exact) {
                t.components.front() = std::move(fit.word);
                return classicalText(numberedByTravel(t).components);
            }
        }
    }
    return classicalText(numberedByTravel(t).components);
}

std::string writeClassicalSigns(const Diagram& input) {
    const Diagram d = numberedByTravel(input);
    std::string s = classicalText(d.components) + ";";
    for (const std::int8_t sign : d.signs)
        s += sign > 0 ? " +" : " -";
    return s;
}

std::string writeOriented(const Diagram& input) {
    const Diagram d = numberedByTravel(input);
    std::string s;
    for (const Passage& p : knotWord(d, Format::Oriented)) {
        const bool positive = d.signs[at(p.crossing)] > 0;
        s += (s.empty() ? "" : " ") + std::string(p.over ? "+" : "-") +
             (p.over == positive ? "<" : ">") + std::to_string(p.crossing + 1);
    }
    return s;
}

std::string writePDList(const Diagram& d) {
    std::string s = "[";
    for (const auto& x : toPD(d).crossings) {
        s += s.size() > 1 ? ", [" : "[";
        for (std::size_t k = 0; k < 4; ++k)
            s += (k > 0 ? ", " : "") + std::to_string(x[k] + 1);
        s += ']';
    }
    return s + "]";
}

// poly's crossing lines: crossing k as "k", its type ("+" or "-"), then branches a, b, c
// and d, each as the number and branch of the crossing at the edge's other end.  The
// branches are the PD positions 2, 3, 0, 1: a-c the under-strand walked from c
// (position 0, incoming) to a, b-d the over-strand, walked b to d when positive.
std::string writePoly(const Diagram& d, std::string_view title) {
    const PD p = toPD(d);
    constexpr std::array<int, 4> positionOfBranch{2, 3, 0, 1};
    constexpr std::array<char, 4> branchOfPosition{'c', 'd', 'a', 'b'};
    std::vector<std::array<std::int64_t, 2>> ends(2 * at(p.n), {-1, -1});
    for (std::size_t s = 0; s < 4 * at(p.n); ++s) {
        auto& e = ends[at(p.crossings[s / 4][s % 4])];
        e[e[0] < 0 ? 0 : 1] = static_cast<std::int64_t>(s);
    }
    std::string out;
    if (!title.empty()) {
        // A title starting like a crossing line ("1+", "1V", ...) would be read as one.
        const bool looksLikeCrossing =
            title.size() > 1 && title[0] == '1' &&
            std::string_view("Vv+-").find(title[1]) != std::string_view::npos;
        out += (looksLikeCrossing ? " " : "") + std::string(title) + "\n";
    }
    for (std::size_t c = 0; c < at(p.n); ++c) {
        out += std::to_string(c + 1) + (d.signs[c] > 0 ? "+" : "-");
        for (const int pos : positionOfBranch) {
            const auto slot = static_cast<std::int64_t>(4 * c + at(pos));
            const auto& e = ends[at(p.crossings[c][at(pos)])];
            const auto far = at(e[0] == slot ? e[1] : e[0]);
            out += std::to_string(far / 4 + 1) + branchOfPosition[far % 4];
        }
        if (c + 1 < at(p.n))
            out += '\n';
    }
    return out;
}

// A braid word whose closure is d: the word it was read as, else poly's braid form
// (the Seifert circles read off once Vogel's moves have nested them), found on d's
// crossing lines.
std::string writeBraid(const Diagram& d) {
    if (!d.braid.empty())
        return joined({d.braid.begin(), d.braid.end()}, " ");
    polycalc::KnotFileReader reader(writePoly(d, {}) + "\n");
    polycalc::Diagram lists;
    std::string title;
    std::ostringstream diagnostic;
    int mbase = 0;
    if (reader.next_block(lists, title).status != polycalc::BlockStatus::Block ||
        polycalc::validate_knot(lists, mbase, diagnostic) != 0)
        throw ConvertError("poly does not take the diagram's crossing lines: " + diagnostic.str());
    const auto braid = polycalc::braid_form(lists);
    if (!braid)
        throw ConvertError("Vogel's moves found no braid form of the diagram");
    return joined({braid->word.begin(), braid->word.end()}, " ");
}

} // namespace

const char* formatName(Format f) {
    for (const auto& e : formatTable)
        if (e.format == f)
            return e.name;
    return "?";
}

std::optional<Format> formatByName(std::string_view name) {
    for (const auto& e : formatTable)
        if (name == e.name)
            return e.format;
    return std::nullopt;
}

const std::vector<Format>& allFormats() {
    static const std::vector<Format> all = [] {
        std::vector<Format> v;
        v.reserve(formatTable.size());
        for (const auto& e : formatTable)
            v.push_back(e.format);
        return v;
    }();
    return all;
}

std::string writeCode(const Diagram& d, Format f, std::string_view title) {
    switch (f) {
    case Format::PD:
        return "PD[" + sprintPD(toPD(d)) + "]";
    case Format::PDList:
        return writePDList(d);
    case Format::DT:
        return joined(bestDT(d, f), " ");
    case Format::DTAlpha: {
        if (d.crossingCount() > 26)
            throw ConvertError("the alphabetical DT code holds up to 26 crossings, not " +
                               std::to_string(d.crossingCount()));
        std::string s;
        for (const std::int64_t e : bestDT(d, f))
            s += static_cast<char>(e > 0 ? 'a' + e / 2 - 1 : 'A' - e / 2 - 1);
        return s;
    }
    case Format::Redukt:
        return std::to_string(d.crossingCount()) + " 0 " + joined(bestDT(d, f), " ");
    case Format::Gauss:
        return writeGauss(d);
    case Format::Classical:
        return writeClassical(d);
    case Format::ClassicalSigns:
        return writeClassicalSigns(d);
    case Format::Oriented:
        return writeOriented(d);
    case Format::Braid:
        return writeBraid(d);
    case Format::Poly:
        return writePoly(d, title);
    }
    throw std::logic_error("writeCode: unknown format");
}

} // namespace knotconv
