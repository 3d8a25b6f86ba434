// Reader of the input-file form.  Words are separated by blanks (space, tab,
// line end, form feed, vertical tab) and read whole, from a text or from a
// stream with a bound on the word held; each is a decimal integer with an
// optional sign in the signed 32-bit range.  The crossing count is checked as
// soon as it is read, so a bad count is named before anything after it.
#include "reducer/dtinput.h"

#include "reducer/reducer.h"

#include <algorithm>
#include <charconv>
#include <istream>
#include <limits>

namespace reducer {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A sign (at most one) and digits only: a word that may still become a number.
bool isNumberPrefix(std::string_view word) {
    if (!word.empty() && (word[0] == '+' || word[0] == '-'))
        word.remove_prefix(1);
    return std::all_of(word.begin(), word.end(), isDigit);
}

// At most 20 bytes of a word, quoted, with unprintable bytes shown as '?'.
std::string quoted(std::string_view word) {
    std::string shown(word.substr(0, 20));
    for (char& ch : shown) {
        if (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) >= 0x7f)
            ch = '?';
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
        return what + " lies outside " + std::to_string(std::numeric_limits<std::int32_t>::min()) +
               ".." + std::to_string(std::numeric_limits<std::int32_t>::max()) + ": " +
               quoted(word);
    if (ec != std::errc() || ptr != word.data() + word.size())
        throw InternalError("parseWord: a word of digits was not read whole");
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
        if (!nextWord(word, what))
            return "the input ends before " + what;
        return parseWord(word, what, value);
    };
    std::int32_t nc = 0;
    std::int32_t id = 0;
    if (auto e = next(nc, "the crossing count"); !e.empty())
        return e;
    if (nc < minCrossings || nc > maxCrossings)
        return sprintCountOutsideRange(nc);
    if (auto e = next(id, "the identifier"); !e.empty())
        return e;
    list.push_back(nc);
    list.push_back(id);
    for (std::int32_t k = 1; k <= nc; ++k) {
        std::int32_t v = 0;
        if (auto e = next(v, "entry " + std::to_string(k) + " of " + std::to_string(nc));
            !e.empty())
            return e;
        list.push_back(v);
    }
    return {};
}

} // namespace

std::string readCodeText(std::string_view text, std::vector<std::int32_t>& list) {
    std::size_t pos = 0;
    auto nextWord = [&](std::string& word, const std::string&) {
        while (pos < text.size() && isBlank(text[pos]))
            ++pos;
        if (pos == text.size())
            return false;
        const std::size_t start = pos;
        while (pos < text.size() && !isBlank(text[pos]))
            ++pos;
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
        if (c == std::char_traits<char>::eof())
            return false;
        do {
            if (word.size() == maxWordBytes) {
                // The bytes held already show that this word is no number.
                if (!isNumberPrefix(word))
                    return true;
                tooLong = what + " is longer than " + std::to_string(maxWordBytes) + " bytes";
                return false;
            }
            word.push_back(static_cast<char>(c));
        } while ((c = in.get()) != std::char_traits<char>::eof() && !isBlank(static_cast<char>(c)));
        return true;
    };
    std::string error = readWords(nextWord, list);
    if (in.bad())
        return {ReadResult::StreamFailed, {}};
    if (!tooLong.empty())
        return {ReadResult::WordTooLong, std::move(tooLong)};
    if (!error.empty())
        return {ReadResult::BadInput, std::move(error)};
    return {};
}

} // namespace reducer
