// One reducer run: checks the integer list, builds the diagram, brings it into
// canonical form, reduces it, and alternates the class search with the
// reducing moves until the search finds nothing better.  Also the reader of
// the input-file form: words read whole (from a text, or from a stream with a
// bound on the word held), each a decimal integer in the signed 32-bit range.
#include "state.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <istream>
#include <stdexcept>

namespace reducer {

ClassSizeTable defaultClassSizes() {
    ClassSizeTable t{};
    for (int c = 1; c <= 10; ++c) t[c] = 64;
    t[11] = 120;
    t[12] = 300;
    t[13] = 800;
    t[14] = 2000;
    t[15] = 6000;
    t[16] = 10000;
    for (int c = 17; c <= maxCrossings; ++c) t[c] = 500;
    return t;
}

ClassSizeTable linkClassSizes(bool diagnostic) {
    ClassSizeTable t = defaultClassSizes();
    for (int c = 1; c <= 10; ++c) t[c] = diagnostic ? 50 : 150;
    return t;
}

std::int32_t countListRows(const ClassSizeTable& table, int crossings) {
    const auto end = table.begin() + std::clamp(crossings, minCrossings, maxCrossings) + 1;
    return std::max(*std::max_element(table.begin() + minCrossings, end), std::int32_t{1});
}

namespace {

Outcome inputError(std::string message) {
    Outcome o;
    o.kind = OutcomeKind::InputError;
    o.message = std::move(message);
    return o;
}

// Checks everything about the list before anything is built: the count, the
// length, and that the entries pair every odd point with its own even point.
// A code that fails here is bad input, not a broken diagram: the consistency
// check of the first canonical form would catch it too, but its report blames
// a step of the reducer.
std::string checkList(std::span<const std::int32_t> list) {
    if (list.size() < 2) return "the code must start with a crossing count and an identifier";
    const std::int32_t nc = list[0];
    if (nc < minCrossings || nc > maxCrossings)
        return "the crossing count " + std::to_string(nc) + " lies outside 1..49";
    if (list.size() < 2 + static_cast<std::size_t>(nc))
        return "the code announces " + std::to_string(nc) + " entries but holds " +
               std::to_string(list.size() - 2);
    // owner[p]: the entry (from 1) that named even point p, 0 if none yet.
    std::array<std::int32_t, 2 * maxCrossings + 1> owner{};
    for (std::int32_t i = 0; i < nc; ++i) {
        const std::int32_t e = list[2 + static_cast<std::size_t>(i)];
        const std::string entry = "entry " + std::to_string(i + 1) + " (" + std::to_string(e) + ")";
        if (e == 0 || e > 2 * nc || e < -2 * nc)
            return entry + " lies outside -" + std::to_string(2 * nc) + "..-1, 1.." + std::to_string(2 * nc);
        const std::int32_t p = e < 0 ? -e : e;
        if (p % 2 != 0) return entry + " is odd: odd point " + std::to_string(2 * i + 1) + " needs an even partner";
        std::int32_t& first = owner[static_cast<std::size_t>(p)];
        if (first != 0)
            return entry + " repeats point " + std::to_string(p) + " of entry " + std::to_string(first);
        first = i + 1;
    }
    return {};
}

Outcome noRealisation() {
    Outcome o;
    o.kind = OutcomeKind::NoPlanarRealisation;
    o.message = detail::noRealisationText;
    return o;
}

}  // namespace

namespace detail {

// Sets up a state for `list` (already checked) with the representative in
// canonical form.
std::unique_ptr<State> setUp(std::span<const std::int32_t> list, const Options& options) {
    const int nc = list[0];
    auto state = std::make_unique<State>(options);
    State& s = *state;
    s.allocateLists(countListRows(options.maxClassSize, nc));
    s.setmod(nc);
    // Odd point i carries its even partner; the sign is the level of i.
    for (int k = 0; k < nc; ++k) {
        const int i = 2 * k + 1;
        const int e = list[2 + static_cast<std::size_t>(k)];
        const int p = std::abs(e);
        const int level = e > 0 ? 1 : -1;
        s.a0[i] = static_cast<std::int8_t>(p);
        s.g0[i] = static_cast<std::int8_t>(level);
        s.a0[p] = static_cast<std::int8_t>(i);
        s.g0[p] = static_cast<std::int8_t>(-level);
    }
    s.curA = &s.a0;
    s.curG = &s.g0;
    s.curNp = s.np;
    return state;
}

FirstClass firstClass(std::span<const std::int32_t> list, const Options& options) {
    FirstClass fc;
    if (!checkList(list).empty()) return fc;
    auto state = setUp(list, options);
    State& s = *state;
    if (!isRealisable(s.a0, s.np)) return fc;
    try {
        s.rectify(s.a0, s.g0, s.a1, s.g1);
        s.a0 = s.a1;
        s.g0 = s.g1;
        while (s.reduce(s.a0, s.g0)) {
        }
        fc.representative = toCode(s.a0, s.g0, s.nc);
        fc.replaced = s.filter();
    } catch (EarlyEnd&) {
        return fc;
    }
    // Read with the crossing count of the search: a member that reduced has
    // lowered the state's count since.
    for (int k = 1; k <= s.lknot; ++k)
        fc.members.push_back(toCode(s.xa[static_cast<std::size_t>(k)], s.xg[static_cast<std::size_t>(k)],
                                    fc.representative.crossings));
    return fc;
}

}  // namespace detail

Outcome runReducer(std::span<const std::int32_t> list, const Options& options) {
    using namespace detail;
    if (std::string err = checkList(list); !err.empty()) return inputError(std::move(err));
    auto state = setUp(list, options);
    State& s = *state;
    // Every move keeps a planar diagram planar, so this one test covers the
    // whole run; without it the kinks and connected sums taken out first could
    // turn a code without a realisation into an answer.
    if (!isRealisable(s.a0, s.np)) return noRealisation();
    try {
        s.rectify(s.a0, s.g0, s.a1, s.g1);
        s.a0 = s.a1;
        s.g0 = s.g1;
        while (s.reduce(s.a0, s.g0)) {
        }
        while (s.filter()) {
            while (s.reduce(s.a0, s.g0)) {
            }
        }
    } catch (EarlyEnd& end) {
        return std::move(end.outcome);
    }
    Outcome o;
    o.kind = OutcomeKind::Reduced;
    o.resultText = sprintCode(s.a0, s.g0, s.nc);
    o.diagram = toCode(s.a0, s.g0, s.nc);
    return o;
}

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A sign (at most one) and digits only: a word that may still become a number.
bool isNumberPrefix(std::string_view word) {
    if (!word.empty() && (word[0] == '+' || word[0] == '-')) word.remove_prefix(1);
    return std::all_of(word.begin(), word.end(), isDigit);
}

// At most 20 bytes of a word, quoted, with unprintable bytes shown as '?'.
std::string quoted(std::string_view word) {
    std::string shown(word.substr(0, 20));
    for (char& ch : shown) {
        if (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) >= 0x7f) ch = '?';
    }
    return "\"" + shown + "\"";
}

// Reads `word` as a decimal integer with an optional sign ("+7", "-0004").
std::string parseWord(std::string_view word, const std::string& what, std::int32_t& value) {
    const bool sign = !word.empty() && (word[0] == '+' || word[0] == '-');
    if (word.size() == (sign ? 1U : 0U) || !isNumberPrefix(word))
        return what + " is not a decimal integer: " + quoted(word);
    // from_chars takes a minus sign but no plus sign.
    const char* first = word.data() + (word[0] == '+' ? 1 : 0);
    const auto [ptr, ec] = std::from_chars(first, word.data() + word.size(), value);
    if (ec == std::errc::result_out_of_range)
        return what + " lies outside -2147483648..2147483647: " + quoted(word);
    if (ec != std::errc() || ptr != word.data() + word.size())
        throw std::logic_error("parseWord: a word of digits was not read whole");
    return {};
}

// The word sequence of the input-file form.  `nextWord(word, what)` stores the
// next word and returns true, or returns false at the end of the input; `what`
// names the number it is to hold.
template <typename NextWord>
std::string readWords(NextWord&& nextWord, std::vector<std::int32_t>& list) {
    list.clear();
    std::string word;
    auto next = [&](std::int32_t& value, const std::string& what) -> std::string {
        if (!nextWord(word, what)) return "the input ends before " + what;
        return parseWord(word, what, value);
    };
    std::int32_t nc = 0;
    std::int32_t id = 0;
    if (auto e = next(nc, "the crossing count"); !e.empty()) return e;
    if (nc < minCrossings || nc > maxCrossings)
        return "the crossing count " + std::to_string(nc) + " lies outside 1..49";
    if (auto e = next(id, "the identifier"); !e.empty()) return e;
    list.push_back(nc);
    list.push_back(id);
    for (std::int32_t k = 1; k <= nc; ++k) {
        std::int32_t v = 0;
        if (auto e = next(v, "entry " + std::to_string(k) + " of " + std::to_string(nc)); !e.empty()) return e;
        list.push_back(v);
    }
    return {};
}

}  // namespace

std::string readCodeText(std::string_view text, std::vector<std::int32_t>& list) {
    std::size_t pos = 0;
    auto nextWord = [&](std::string& word, const std::string&) {
        while (pos < text.size() && isBlank(text[pos])) ++pos;
        if (pos == text.size()) return false;
        const std::size_t start = pos;
        while (pos < text.size() && !isBlank(text[pos])) ++pos;
        word.assign(text.substr(start, pos - start));
        return true;
    };
    return readWords(nextWord, list);
}

CodeReading readCodeStream(std::istream& in, std::vector<std::int32_t>& list) {
    std::string tooLong;
    auto nextWord = [&](std::string& word, const std::string& what) {
        word.clear();
        int c = 0;
        while ((c = in.get()) != std::char_traits<char>::eof() && isBlank(static_cast<char>(c))) {
        }
        if (c == std::char_traits<char>::eof()) return false;
        do {
            if (word.size() == maxWordBytes) {
                // The bytes held already show that this word is no number.
                if (!isNumberPrefix(word)) return true;
                tooLong = what + " is longer than " + std::to_string(maxWordBytes) + " bytes";
                return false;
            }
            word.push_back(static_cast<char>(c));
        } while ((c = in.get()) != std::char_traits<char>::eof() && !isBlank(static_cast<char>(c)));
        return true;
    };
    std::string error = readWords(nextWord, list);
    if (in.bad()) return {ReadResult::StreamFailed, {}};
    if (!tooLong.empty()) return {ReadResult::WordTooLong, std::move(tooLong)};
    if (!error.empty()) return {ReadResult::BadInput, std::move(error)};
    return {};
}

}  // namespace reducer
