// PD codes: locating a code in a line, parsing, printing, checking and crossing signs.
//
// The parser is one pass: "X[" (either case) opens a crossing, every maximal run of
// digits is one label, everything else separates.  It rejects a crossing that does not
// get exactly four labels, because the missing or extra positions have no meaning;
// whether the labels pair up is left to `checkPD`, which the state sum calls.
#include "pd.h"

#include <cstdio>
#include <iostream>

#include "errors.h"

namespace {

bool isdigitc(char c)
{
    return c >= '0' && c <= '9';
}

std::string crossingtext(const std::array<std::int32_t, 4>& x)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "X[%lld,%lld,%lld,%lld]", x[0] + 1LL, x[1] + 1LL, x[2] + 1LL,
                  x[3] + 1LL);
    return buf;
}

} // namespace

std::size_t locatePD(std::string_view line)
{
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '[')
            continue;
        // Rule 1: "PD[" in any case; the code follows the bracket.
        if (i >= 2 && (line[i - 2] == 'P' || line[i - 2] == 'p') &&
            (line[i - 1] == 'D' || line[i - 1] == 'd'))
            return i + 1;
        // Rule 2: "X[": the whole line is the code.
        if (i >= 1 && (line[i - 1] == 'X' || line[i - 1] == 'x'))
            return 0;
    }
    return std::string_view::npos;
}

PD parsePD(std::string_view s)
{
    PD p;
    int filled = 4; // positions filled in the current crossing; 4 before the first
    auto close = [&] {
        if (!p.crossings.empty() && filled != 4)
            throw BadInput("parsePD: crossing " + std::to_string(p.crossings.size()) + " has " +
                           std::to_string(filled) + " labels, expected 4");
    };
    for (std::size_t i = 0; i < s.size();) {
        const char ch = s[i];
        if (ch == '[' && i > 0 && (s[i - 1] == 'X' || s[i - 1] == 'x')) {
            close();
            p.crossings.push_back({-1, -1, -1, -1});
            filled = 0;
            ++i;
        } else if (isdigitc(ch)) {
            std::int64_t v = 0;
            for (; i < s.size() && isdigitc(s[i]); ++i) {
                v = v * 10 + (s[i] - '0');
                if (v > INT32_MAX)
                    throw BadInput("parsePD: label beyond 32 bits");
            }
            if (p.crossings.empty())
                continue; // digits before the first crossing are not part of the code
            if (filled == 4)
                throw BadInput("parsePD: crossing " + std::to_string(p.crossings.size()) +
                               " has more than 4 labels");
            if (v == 0)
                throw BadInput("parsePD: label 0 in crossing " + std::to_string(p.crossings.size()) +
                               ", labels start at 1");
            p.crossings.back()[static_cast<std::size_t>(filled++)] = static_cast<std::int32_t>(v - 1);
        } else {
            ++i;
        }
    }
    close();
    if (p.crossings.size() > INT32_MAX / 2)
        throw BadInput("parsePD: too many crossings");
    p.n = static_cast<std::int32_t>(p.crossings.size());
    return p;
}

void checkPD(const PD& p)
{
    const std::int64_t labels = 2 * std::int64_t{p.n};
    std::vector<std::int32_t> seen(static_cast<std::size_t>(labels), 0);
    for (std::size_t c = 0; c < p.crossings.size(); ++c)
        for (std::int32_t x : p.crossings[c]) {
            if (x < 0 || x >= labels)
                throw BadInput("checkPD: label " + std::to_string(std::int64_t{x} + 1) +
                               " in crossing " + std::to_string(c + 1) + " is outside 1.." +
                               std::to_string(labels));
            ++seen[static_cast<std::size_t>(x)];
        }
    for (std::size_t x = 0; x < seen.size(); ++x)
        if (seen[x] != 2)
            throw BadInput("checkPD: label " + std::to_string(x + 1) + " occurs " +
                           (seen[x] == 1 ? std::string("once") : std::to_string(seen[x]) + " times") +
                           ", expected exactly twice");
}

void printPD(std::ostream& out, const PD& p)
{
    for (const auto& x : p.crossings)
        out << crossingtext(x) << ' ';
    out << '\n';
}

void printPD(const PD& p)
{
    printPD(std::cout, p);
}

std::string sprintPD(const PD& p)
{
    std::string out;
    for (const auto& x : p.crossings) {
        if (!out.empty())
            out += ", ";
        out += crossingtext(x);
    }
    return out;
}

void freePD(PD& p)
{
    p = PD{};
}

int pxsign(const PD& p, std::int32_t i)
{
    const auto& x = p.crossings.at(static_cast<std::size_t>(i));
    const std::int64_t b = x[1], d = x[3];
    if (b - d == 1 || d - b > 1)
        return 1;
    if (d - b == 1 || b - d > 1)
        return -1;
    return 0;
}
