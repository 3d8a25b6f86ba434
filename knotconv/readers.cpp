// The readers of knotconv: every format of formats.h into a Diagram, and the choice of
// format for a line.  PD codes, Gauss codes of knots, redukt's line and braid words go
// through the parsers of their own programs' libraries; the rest is read here.
#include <algorithm>
#include <array>
#include <cstddef>
#include <sstream>
#include <string>

#include "genuscalc/reader.h"
#include "jones/errors.h"
#include "jones/gauss.h"
#include "knotconv/formats.h"
#include "knotconv/realise.h"
#include "reducer/dtinput.h"

namespace knotconv {

namespace {

std::size_t at(std::int64_t i) {
    return static_cast<std::size_t>(i);
}

// Comparing directly keeps this independent of the locale and defined for negative char values,
// which std::isdigit does not accept.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
// Counting '\r' as a blank lets lines that end in CR LF be read like others.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// The signed integers of a list such as "4 6 2", "4, 6, 2", "{4,6,2}" or "[4, 6, 2]":
// separated by blanks or commas, the whole list optionally in one pair of brackets.
std::vector<std::int64_t> readNumbers(std::string_view text) {
    std::string_view s = trimmed(text);
    if (!s.empty() && (s.front() == '{' || s.front() == '[' || s.front() == '(')) {
        const char close = s.front() == '{' ? '}' : s.front() == '[' ? ']' : ')';
        // This also catches a lone opening bracket, whose last character is itself. Without that
        // the length `s.size() - 2` below would wrap around.
        if (s.back() != close)
            throw ConvertError(std::string("the list opened by '") + s.front() +
                               "' is not closed by '" + close + "'");
        s = s.substr(1, s.size() - 2);
    }
    std::vector<std::int64_t> numbers;
    std::size_t i = 0;
    // True at the start and after a blank or comma. A sign or digit met while it is false is
    // refused, so "4-6" is an error and not the two numbers 4 and -6. Repeated, leading and
    // trailing commas are accepted: "4,,6" reads as 4 and 6.
    bool separated = true;
    while (i < s.size()) {
        const char c = s[i];
        if (isSpace(c) || c == ',') {
            separated = true;
            ++i;
            continue;
        }
        std::size_t j = i;
        if (c == '+' || c == '-')
            ++j;
        const std::size_t digits = j;
        while (j < s.size() && isDigit(s[j]))
            ++j;
        // The first condition catches a sign without digits and any character that can start no
        // number, since in both cases no digit was passed.
        if (j == digits || !separated)
            throw ConvertError("character " + std::to_string(i + 1) + " ('" + std::string(1, c) +
                               "') is no part of a list of numbers");
        // At most nine digits, leading zeros included, keeps every value within 999999999, so the
        // later casts to 32 bits lose nothing.
        if (j - digits > 9)
            throw ConvertError("the number " + std::string(s.substr(i, j - i)) + " is too large");
        numbers.push_back(std::stoll(std::string(s.substr(i, j - i))));
        separated = false;
        i = j;
    }
    if (numbers.empty())
        throw ConvertError("the line holds no numbers");
    return numbers;
}

// 1. The DT code of the knot: entries for the odd points 1, 3, ..., each its even partner,
//    negative when the odd point is under.
Diagram fromDT(const std::vector<std::int64_t>& entries) {
    const std::size_t n = entries.size();
    // Point p of the travel sits at index p - 1. Entry k pairs the odd point 2k + 1, index 2k,
    // with its even partner e, index e - 1. For 4 6 2 crossing 1 takes points 1 and 4, crossing 2
    // points 3 and 6, crossing 3 points 5 and 2, which gives O1 U3 O2 U1 O3 U2.
    std::vector<Passage> word(2 * n);
    std::vector<bool> met(2 * n + 1, false);
    for (std::size_t k = 0; k < n; ++k) {
        const std::int64_t e = entries[k] < 0 ? -entries[k] : entries[k];
        if (e == 0 || e % 2 != 0 || at(e) > 2 * n)
            throw ConvertError("DT entry " + std::to_string(k + 1) + " (" +
                               std::to_string(entries[k]) + ") is not an even number from 2 to " +
                               std::to_string(2 * n));
        // n distinct even numbers from 2 to 2n are all the even points, so refusing repeats also
        // proves that no place in the word stays unset.
        if (met[at(e)])
            throw ConvertError("DT entry " + std::to_string(k + 1) + " repeats the partner " +
                               std::to_string(e));
        met[at(e)] = true;
        const auto c = static_cast<std::int32_t>(k);
        word[2 * k] = {c, entries[k] > 0};
        word[at(e) - 1] = {c, entries[k] < 0};
    }
    // A DT code says which passage is over but not the crossing signs, so the word goes to realise
    // rather than through the checks that the signed formats use.
    return realise(word, static_cast<std::int32_t>(n));
}

// A knot's word of +k (over) and -k (under) passages, crossings numbered 1..n.
std::vector<Passage> classicalWord(const std::vector<std::int64_t>& numbers) {
    const std::size_t n = numbers.size() / 2;
    if (numbers.size() % 2 != 0)
        throw ConvertError("a Gauss code has an even number of passages, not " +
                           std::to_string(numbers.size()));
    std::vector<Passage> word;
    for (const std::int64_t x : numbers) {
        const std::int64_t k = x < 0 ? -x : x;
        // Only the range is tested here. That each crossing is passed once over and once under is
        // a separate condition, which the signed form gets from checked().
        if (k == 0 || at(k) > n)
            throw ConvertError("the crossing number " + std::to_string(x) + " is not one of 1.." +
                               std::to_string(n));
        word.push_back({static_cast<std::int32_t>(k - 1), x > 0});
    }
    return word;
}

Diagram checked(Diagram d) {
    // The order matters: checkPlanar builds a PD code by looking up signs through crossing
    // numbers, which may be used as indices only after checkDiagram has accepted them.
    checkDiagram(d);
    checkPlanar(d);
    return d;
}

// Declared ahead because readPD hands the bracketed list form over to it.
Diagram readPDList(std::string_view text);

// The PD text, or Regina's list form when the line holds no PD[ or X[.
Diagram readPD(std::string_view text) {
    // Both conditions are needed: a line that holds PD[ or X[ belongs to the library's parser even
    // if it opens with '[', and a line with neither stays there too, so that its error message
    // comes from parsePD.
    if (locatePD(text) == std::string_view::npos && trimmed(text).starts_with('['))
        return readPDList(text);
    try {
        return fromPD(parsePD(text));
    } catch (const JonesError& e) {
        throw ConvertError(e.what());
    }
}

// Regina's list of lists: [[1, 5, 2, 4], [3, 1, 4, 6], ...]; the crossings may be tuples
// (1, 5, 2, 4), and a list whose smallest label is 0 counts its labels from 0.
Diagram readPDList(std::string_view text) {
    std::string_view s = trimmed(text);
    if (s.size() < 2 || s.front() != '[' || s.back() != ']')
        throw ConvertError("a PD list is written [[a, b, c, d], ...]");
    s = trimmed(s.substr(1, s.size() - 2));
    std::vector<std::array<std::int64_t, 4>> crossings;
    // Starting at 1 means the result is 0 if some label is 0 and otherwise 1. It is subtracted
    // below, so [0, 4, 1, 3] stays as it is while [1, 5, 2, 4] becomes the same four numbers.
    // Labels starting at 3 are not shifted down to 0.
    std::int64_t smallest = 1;
    while (!s.empty()) {
        const std::string number = std::to_string(crossings.size() + 1);
        if (s.front() != '[' && s.front() != '(')
            throw ConvertError("crossing " + number + " does not start with '[' or '('");
        const std::size_t close = s.find(s.front() == '[' ? ']' : ')');
        if (close == std::string_view::npos)
            throw ConvertError("crossing " + number + " is not closed");
        // The brackets are passed along, since readNumbers strips one pair itself.
        const auto labels = readNumbers(s.substr(0, close + 1));
        if (labels.size() != 4)
            throw ConvertError("crossing " + number + " has " + std::to_string(labels.size()) +
                               " labels, not 4");
        auto& x = crossings.emplace_back();
        for (std::size_t k = 0; k < 4; ++k) {
            if (labels[k] < 0)
                throw ConvertError("crossing " + number + " has the label " +
                                   std::to_string(labels[k]) + ", labels start at 1 (or 0)");
            x[k] = labels[k];
            smallest = std::min(smallest, labels[k]);
        }
        s = trimmed(s.substr(close + 1));
        // One comma between crossings is optional, so "[1, 5, 2, 4] [3, 1, 4, 6]" inside the outer
        // brackets is read too.
        if (!s.empty() && s.front() == ',')
            s = trimmed(s.substr(1));
    }
    PD p;
    for (const auto& x : crossings) {
        auto& y = p.crossings.emplace_back();
        for (std::size_t k = 0; k < 4; ++k)
            y[k] = static_cast<std::int32_t>(x[k] - smallest);
    }
    p.n = static_cast<std::int32_t>(p.crossings.size());
    // An empty list reaches this point with no crossings, and fromPD refuses it.
    return fromPD(p);
}

Diagram readDTAlpha(std::string_view text) {
    std::vector<std::int64_t> entries;
    for (const char c : trimmed(text)) {
        // The letter's place in the alphabet is doubled: "bca" gives 4, 6, 2. Upper case gives the
        // negative entry, so "B" is -4. Range and repeats are left to fromDT.
        if (c >= 'a' && c <= 'z')
            entries.push_back(2 * (c - 'a' + 1));
        else if (c >= 'A' && c <= 'Z')
            entries.push_back(-2 * (c - 'A' + 1));
        else if (!isSpace(c))
            throw ConvertError(std::string("the character '") + c +
                               "' is no letter of an alphabetical DT code");
    }
    if (entries.empty())
        throw ConvertError("the line holds no letters");
    return fromDT(entries);
}

Diagram readRedukt(std::string_view text) {
    std::vector<std::int32_t> list;
    const std::string defect = reducer::readCodeText(text, list);
    if (!defect.empty())
        throw ConvertError(defect);
    // For "3 0 4 6 2" the list has 5 numbers, the count 3 plus 2. The test for a count below 1
    // comes before the conversion to an unsigned size.
    if (list.size() < 3 || list[0] < 1 || list.size() != at(list[0]) + 2)
        throw ConvertError("a redukt line is the crossing count, an identifier and that many "
                           "entries");
    // The line is read a second time just to count its numbers, so that surplus entries are
    // reported instead of silently dropped.
    if (readNumbers(text).size() != list.size())
        throw ConvertError("the line goes on after the " + std::to_string(list[0]) + " entries");
    return fromDT({list.begin() + 2, list.end()});
}

// The components of an O/U code of a link, parsed here since the library reads knots.
Diagram readGaussLink(std::string_view text) {
    Diagram d;
    std::vector<int> signOf;
    std::size_t i = 0;
    d.components.emplace_back();
    while (i < text.size()) {
        const char c = text[i];
        if (c == '/') {
            // A slash opens a new component only when the current one has passages, so leading or
            // doubled slashes add nothing. The empty component left by a closing slash is removed
            // after the loop: O1-U2-/U1-O2-/ yields two.
            if (!d.components.back().empty())
                d.components.emplace_back();
            ++i;
            continue;
        }
        if (isSpace(c) || c == ',') {
            ++i;
            continue;
        }
        const bool over = c == 'O' || c == 'o';
        if (!over && c != 'U' && c != 'u')
            throw ConvertError(std::string("the character '") + c + "' is no part of a passage");
        std::size_t j = i + 1;
        while (j < text.size() && isDigit(text[j]))
            ++j;
        // The length includes the letter, so the limit of 10 allows nine digits.
        if (j == i + 1 || j - i > 10)
            throw ConvertError("passage " + std::string(text.substr(i, j - i + 1)) +
                               " has no crossing number");
        const long long number = std::stoll(std::string(text.substr(i + 1, j - i - 1)));
        if (number < 1)
            throw ConvertError("crossing numbers start at 1");
        // A passage written without a sign counts as negative. It must still agree with the
        // crossing's other passage, so "O1+" together with "U1" is refused.
        int sign = -1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            sign = text[j++] == '+' ? 1 : -1;
        const auto k = at(number - 1);
        // Numbers may come in any order, so the table grows on demand. A number that is skipped
        // leaves 0, which is no sign, and checkDiagram refuses the diagram.
        if (signOf.size() <= k)
            signOf.resize(k + 1, 0);
        if (signOf[k] != 0 && signOf[k] != sign)
            throw ConvertError("crossing " + std::to_string(number) + " carries two signs");
        signOf[k] = sign;
        d.components.back().push_back({static_cast<std::int32_t>(k), over});
        i = j;
    }
    if (d.components.back().empty())
        d.components.pop_back();
    for (const int s : signOf)
        d.signs.push_back(static_cast<std::int8_t>(s));
    return checked(std::move(d));
}

Diagram readGauss(std::string_view text) {
    // A slash alone does not make a link: only a passage after the first slash does. A knot's code
    // that merely ends in "/" still goes to the library's parser.
    const std::size_t slash = text.find('/');
    if (slash != std::string_view::npos &&
        text.find_first_of("OoUu", slash) != std::string_view::npos)
        return readGaussLink(text);
    code c;
    try {
        // Each passage takes two characters at least.
        initcrossings(
            static_cast<std::int32_t>(std::min<std::size_t>(text.size() / 4 + 1, 1U << 30)));
        c = parsecode(text);
    } catch (const JonesError& e) {
        throw ConvertError(e.what());
    }
    Diagram d;
    d.signs.assign(at(c.n), 0);
    auto& component = d.components.emplace_back();
    // Each element packs three facts: v / 6 is the crossing, the upper or lower half of v % 6
    // tells under from over, and v % 3 is the sign plus one. For v = 11 this gives index 1, under,
    // positive.
    for (const codeelem v : c.code) {
        const auto k = static_cast<std::int32_t>(v / 6);
        const int sign = static_cast<int>(v % 3) - 1;
        auto& s = d.signs[at(k)];
        if (s != 0 && s != sign)
            throw ConvertError("crossing " + std::to_string(k + 1) + " carries two signs");
        s = static_cast<std::int8_t>(sign);
        component.push_back({k, (v % 6) / 3 == 0});
    }
    return checked(std::move(d));
}

Diagram readClassical(std::string_view text) {
    if (text.find('/') != std::string_view::npos)
        throw ConvertError("a Gauss code of a link without signs is not realised; give the "
                           "crossing signs (classical-signs)");
    const auto numbers = readNumbers(text);
    return realise(classicalWord(numbers), static_cast<std::int32_t>(numbers.size() / 2));
}

Diagram readClassicalSigns(std::string_view text) {
    const std::size_t semicolon = text.find(';');
    if (semicolon == std::string_view::npos)
        throw ConvertError("the crossing signs follow the Gauss code after a ';'");
    Diagram d;
    std::string_view words = text.substr(0, semicolon);
    std::vector<std::int64_t> all;
    std::vector<std::size_t> lengths;
    while (true) {
        const std::size_t slash = words.find('/');
        // When no slash is left, `slash` is npos and the substring is the whole rest. An empty
        // component makes readNumbers throw, so none is stored.
        const auto numbers = readNumbers(words.substr(0, slash));
        all.insert(all.end(), numbers.begin(), numbers.end());
        lengths.push_back(numbers.size());
        if (slash == std::string_view::npos)
            break;
        words.remove_prefix(slash + 1);
    }
    // The components are joined before the numbers are checked, because crossings are numbered
    // through the whole link. In "1 -2 / -1 2" four passages allow 1 to 2; taken alone, each half
    // would allow just 1 and be refused. The stored lengths then cut the word apart again.
    const auto word = classicalWord(all);
    std::size_t from = 0;
    for (const std::size_t len : lengths) {
        d.components.emplace_back(word.begin() + static_cast<std::ptrdiff_t>(from),
                                  word.begin() + static_cast<std::ptrdiff_t>(from + len));
        from += len;
    }
    // The k-th sign belongs to crossing k. The digit 1 is skipped, so "+1 -1" reads like "+ -"; a
    // bare "1" adds no sign and shows up in the count below.
    for (const char c : text.substr(semicolon + 1)) {
        if (c == '+' || c == '-')
            d.signs.push_back(c == '+' ? 1 : -1);
        else if (!isSpace(c) && c != ',' && c != '1')
            throw ConvertError(std::string("the character '") + c + "' is no crossing sign");
    }
    if (d.signs.size() != word.size() / 2)
        throw ConvertError("the code has " + std::to_string(word.size() / 2) + " crossings but " +
                           std::to_string(d.signs.size()) + " signs");
    return checked(std::move(d));
}

// Regina's oriented Gauss code: +<1 ->2 ..., also as the list ['+<1', '->2', ...].
Diagram readOriented(std::string_view text) {
    Diagram d;
    auto& component = d.components.emplace_back();
    std::vector<int> signOf;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (isSpace(c) || c == ',' || c == '[' || c == ']' || c == '\'' || c == '"') {
            ++i;
            continue;
        }
        // Two characters, the strand mark and the arrow, come before the digits. This may point
        // past the end for a cut-off token, so the length test below comes before text[i + 1] is
        // looked at.
        std::size_t j = i + 2;
        while (j < text.size() && isDigit(text[j]))
            ++j;
        if ((c != '+' && c != '-') || i + 1 >= text.size() ||
            (text[i + 1] != '<' && text[i + 1] != '>') || j == i + 2 || j - i > 11)
            throw ConvertError("the token starting '" + std::string(text.substr(i, 3)) +
                               "' is not +<k, +>k, -<k or ->k");
        const long long number = std::stoll(std::string(text.substr(i + 2, j - i - 2)));
        if (number < 1)
            throw ConvertError("crossing numbers start at 1");
        const bool over = c == '+';
        // Over with the other strand passing right to left is positive, as is under
        // with it passing left to right.
        const int sign = over == (text[i + 1] == '<') ? 1 : -1;
        const auto k = at(number - 1);
        if (signOf.size() <= k)
            signOf.resize(k + 1, 0);
        if (signOf[k] != 0 && signOf[k] != sign)
            throw ConvertError("the two passages of crossing " + std::to_string(number) +
                               " give it different signs");
        signOf[k] = sign;
        component.push_back({static_cast<std::int32_t>(k), over});
        i = j;
    }
    for (const int s : signOf)
        d.signs.push_back(static_cast<std::int8_t>(s));
    return checked(std::move(d));
}

// The closure of a braid word, read by genuscalc's braid reader.
Diagram readBraid(std::string_view text) {
    const std::string_view s = trimmed(text);
    // A leading '+' or '[' is refused here, although readNumbers would accept either at the start
    // of a list.
    if (s.empty() || !(isDigit(s.front()) || s.front() == '-' || s.front() == '{'))
        throw ConvertError("a braid word starts with a number or '{'");
    genuscalc::Pretzel regions;
    try {
        // The reader wants a stream for its report; what it writes there is discarded.
        std::ostringstream report;
        regions = genuscalc::readInputLine(s, report);
    } catch (const std::runtime_error& e) {
        throw ConvertError(std::string("braid: ") + e.what());
    }
    if (regions.empty())
        throw ConvertError("the braid word is empty");
    Diagram d;
    std::int64_t strands = 0;
    for (const auto& r : regions) {
        if (r.level == 0 || r.twist == 0)
            throw ConvertError("braid generators are nonzero");
        d.braid.push_back(r.twist > 0 ? static_cast<std::int32_t>(r.level)
                                      : -static_cast<std::int32_t>(r.level));
        d.signs.push_back(static_cast<std::int8_t>(r.twist > 0 ? 1 : -1));
        // Generator i joins positions i and i + 1, so the largest generator plus one is the number
        // of strands: 1 1 1 has two.
        strands = std::max<std::int64_t>(strands, std::int64_t{r.level} + 1);
    }
    // Follow each strand down the word from the top; at the bottom it comes back to the
    // top at the position it has reached.
    std::vector<bool> started(at(strands), false);
    for (std::int64_t top = 0; top < strands; ++top) {
        if (started[at(top)])
            continue;
        auto& component = d.components.emplace_back();
        std::int64_t p = top;
        // One pass of the loop goes down the whole word once. For 1 1 1, starting at position 0,
        // the first pass meets O1 U2 O3 and ends at position 1; the second meets U1 O2 U3 and
        // returns to 0. Both strands thus form one component.
        do {
            started[at(p)] = true;
            for (std::size_t k = 0; k < d.braid.size(); ++k) {
                const std::int64_t g = d.braid[k];
                const std::int64_t left = (g < 0 ? -g : g) - 1; // positions left, left+1
                if (p != left && p != left + 1)
                    continue;
                const bool movingRight = p == left;
                // For a positive generator the strand moving right is over, for a negative one the
                // strand moving left, so the passage is over exactly when the two conditions
                // agree.
                component.push_back({static_cast<std::int32_t>(k), movingRight == (g > 0)});
                p = movingRight ? left + 1 : left;
            }
        } while (p != top);
        // The word "2" has three strands, and the one at position 0 touches no generator. Such a
        // circle has no passage to record, and an empty component would break the diagram's
        // invariant.
        if (component.empty())
            throw ConvertError("strand " + std::to_string(top + 1) +
                               " of the braid meets no crossing (a separate unknotted circle, "
                               "which these formats cannot hold)");
    }
    return checked(std::move(d));
}

// Whether a braid word uses every generator from 1 to its largest.
bool usesEveryGenerator(const Diagram& d) {
    // Growing the table to the largest generator leaves false at every gap: 1 3 gives true, false,
    // true. readBraid accepts that word, since its four strands all meet a crossing, so this test
    // rejects words that reading alone does not.
    std::vector<bool> used;
    for (const std::int32_t g : d.braid) {
        const auto i = at(g < 0 ? -g : g);
        if (used.size() < i)
            used.resize(i, false);
        used[i - 1] = true;
    }
    return std::find(used.begin(), used.end(), false) == used.end();
}

} // namespace

Diagram readCode(std::string_view text, Format f) {
    switch (f) {
    case Format::PD:
        return readPD(text);
    case Format::PDList:
        return readPDList(text);
    case Format::DT:
        return fromDT(readNumbers(text));
    case Format::DTAlpha:
        return readDTAlpha(text);
    case Format::Redukt:
        return readRedukt(text);
    case Format::Gauss:
        return readGauss(text);
    case Format::Classical:
        return readClassical(text);
    case Format::ClassicalSigns:
        return readClassicalSigns(text);
    case Format::Oriented:
        return readOriented(text);
    case Format::Braid:
        return readBraid(text);
    // Poly leaves the switch and reaches the throw below; the other formats return from their
    // case.
    case Format::Poly:
        break;
    }
    throw ConvertError("the poly crossing-list format is written, not read");
}

Format detectFormat(std::string_view text) {
    const std::string_view s = trimmed(text);
    if (s.empty())
        throw ConvertError("the line holds no code");
    // The order of these tests matters. The oriented form may be written as a list that starts
    // with '[', so its arrows are looked for before the bracketed forms are considered.
    if (s.find_first_of("<>") != std::string_view::npos)
        return Format::Oriented;
    if (locatePD(s) != std::string_view::npos)
        return Format::PD;
    // `s` is trimmed and longer than one character, so something non-blank follows the bracket and
    // front() is valid. A flat list such as "[4, 6, 2]" goes on to the number formats.
    if (s.size() > 1 && s[0] == '[' &&
        (trimmed(s.substr(1)).front() == '[' || trimmed(s.substr(1)).front() == '('))
        return Format::PDList;
    if (s.find(';') != std::string_view::npos)
        return Format::ClassicalSigns;
    // Letters alone could also be an alphabetical DT code, but a valid one contains "a" or "A" for
    // the partner 2, so no valid code made of letters is taken for a Gauss code here.
    if (s.find_first_of("OoUu") != std::string_view::npos &&
        s.find_first_not_of("OoUu0123456789+-/, \t\r") == std::string_view::npos)
        return Format::Gauss;
    if (s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ \t\r") ==
        std::string_view::npos)
        return Format::DTAlpha;
    std::vector<Format> readers;
    std::string defects;
    for (const Format f : {Format::DT, Format::Redukt, Format::Classical, Format::Braid}) {
        try {
            // Each candidate is read completely, not just matched for its shape. For "4 6 2" dt
            // succeeds, while redukt would need six numbers after a count of 4, classical an even
            // number of passages, and braid the generator 1.
            const Diagram d = readCode(s, f);
            // This stricter rule applies to detection alone; with --from braid the same word is
            // accepted.
            if (f == Format::Braid && !usesEveryGenerator(d))
                throw ConvertError("it does not use every generator from 1 to its largest");
            readers.push_back(f);
        } catch (const ConvertError& e) {
            // The reasons are gathered even when another format succeeds, but they are shown only
            // if none does.
            defects += std::string(defects.empty() ? "" : "; ") + formatName(f) + ": " + e.what();
        }
    }
    if (readers.size() == 1)
        return readers.front();
    if (readers.empty())
        throw ConvertError("no format reads the line (" + defects + ")");
    std::string names;
    for (const Format f : readers)
        names += std::string(names.empty() ? "" : " and ") + formatName(f);
    throw ConvertError("ambiguous: the line reads as " + names + "; choose one with --from");
}

} // namespace knotconv
