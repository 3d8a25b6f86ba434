// PD codes: locating a code in a line, parsing, printing, checking and crossing signs.
//
// The parser is one pass: "X[" (either case) opens a crossing, every maximal run of
// digits is one label, everything else separates.  It rejects a crossing that does not
// get exactly four labels, because the missing or extra positions have no meaning;
// whether the labels pair up is left to `checkPD`, which the state sum calls.
#include "jones/pd.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>

#include "jones/errors.h"

namespace {

bool isdigitc(char c) {
    return c >= '0' && c <= '9';
}

std::string crossingtext(const std::array<std::int32_t, 4>& x) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "X[%lld,%lld,%lld,%lld]", x[0] + 1LL, x[1] + 1LL, x[2] + 1LL,
                  x[3] + 1LL);
    return buf;
}

} // namespace

std::size_t locatePD(std::string_view line) {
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

PD parsePD(std::string_view s) {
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
                throw BadInput("parsePD: label 0 in crossing " +
                               std::to_string(p.crossings.size()) + ", labels start at 1");
            p.crossings.back()[static_cast<std::size_t>(filled++)] =
                static_cast<std::int32_t>(v - 1);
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

namespace {

// The first defect checkPD reports, or the empty text.
std::string pddefect(const PD& p) {
    const std::int64_t labels = 2 * std::int64_t{p.n};
    std::vector<std::int32_t> seen(static_cast<std::size_t>(labels), 0);
    for (std::size_t c = 0; c < p.crossings.size(); ++c)
        for (std::int32_t x : p.crossings[c]) {
            if (x < 0 || x >= labels)
                return "checkPD: label " + std::to_string(std::int64_t{x} + 1) + " in crossing " +
                       std::to_string(c + 1) + " is outside 1.." + std::to_string(labels);
            ++seen[static_cast<std::size_t>(x)];
        }
    for (std::size_t x = 0; x < seen.size(); ++x)
        if (seen[x] != 2)
            return "checkPD: label " + std::to_string(x + 1) + " occurs " +
                   (seen[x] == 1 ? std::string("once") : std::to_string(seen[x]) + " times") +
                   ", expected exactly twice";
    return {};
}

} // namespace

void checkPD(const PD& p) {
    if (std::string defect = pddefect(p); !defect.empty())
        throw BadInput(defect);
}

void printPD(std::ostream& out, const PD& p) {
    for (const auto& x : p.crossings)
        out << crossingtext(x) << ' ';
    out << '\n';
}

void printPD(const PD& p) {
    printPD(std::cout, p);
}

std::string sprintPD(const PD& p) {
    std::string out;
    for (const auto& x : p.crossings) {
        if (!out.empty())
            out += ", ";
        out += crossingtext(x);
    }
    return out;
}

void freePD(PD& p) {
    p = PD{};
}

namespace {

// Sign from the over-strand's labels alone, for codes whose labels do not pair up.
int labelsign(const std::array<std::int32_t, 4>& x) {
    const std::int64_t b = x[1], d = x[3];
    if (b - d == 1 || d - b > 1)
        return 1;
    if (d - b == 1 || b - d > 1)
        return -1;
    return 0;
}

} // namespace

// The walk.  An end is 4c + k, position k of crossing c; ends[x] holds label x's two ends
// in code order.  Travelling along edge x towards its end 4c + k, the strand passes
// crossing c from position k to position k ^ 2 and goes on along the edge standing there,
// towards that edge's other end.  Passing from 0 to 2 says the walk runs the component's
// way, from 2 to 0 the other way; an over-passage (from 1 or 3) says nothing and is kept
// in `over` until the component's direction is known.  Every end is passed once, so the
// whole pass is linear.
std::vector<std::int8_t> pdsigns(const PD& p) {
    checkPD(p);
    const auto n = static_cast<std::size_t>(p.n);
    std::vector<std::array<std::size_t, 2>> ends(2 * n);
    std::vector<std::uint8_t> filled(2 * n, 0);
    for (std::size_t c = 0; c < n; ++c)
        for (std::size_t k = 0; k < 4; ++k) {
            const auto x = static_cast<std::size_t>(p.crossings[c][k]);
            ends[x][filled[x]++] = 4 * c + k;
        }
    auto other = [&](std::size_t x, std::size_t end) {
        return ends[x][0] == end ? ends[x][1] : ends[x][0];
    };

    std::vector<std::int8_t> sign(n, 0);
    std::vector<bool> visited(2 * n, false);
    std::vector<std::size_t> over; // this component's over-passages: their entry ends
    for (std::size_t low = 0; low < 2 * n; ++low) {
        if (visited[low])
            continue;
        // Labels below `low` are all visited, so `low` is the component's lowest label.
        over.clear();
        std::size_t edges = 0, forward = SIZE_MAX, backward = SIZE_MAX, last = low;
        std::size_t x = low, to = ends[low][0];
        do {
            visited[x] = true;
            ++edges;
            last = x;
            const std::size_t c = to / 4, k = to % 4, out = 4 * c + (k ^ 2);
            if (k == 0 && forward == SIZE_MAX)
                forward = c;
            else if (k == 2 && backward == SIZE_MAX)
                backward = c;
            else if (k % 2 == 1)
                over.push_back(to);
            x = static_cast<std::size_t>(p.crossings[c][k ^ 2]);
            to = other(x, out);
        } while (x != low);
        if (forward != SIZE_MAX && backward != SIZE_MAX)
            throw BadInput("pdsigns: the component of label " + std::to_string(low + 1) +
                           " passes under crossings " +
                           std::to_string(std::min(forward, backward) + 1) + " and " +
                           std::to_string(std::max(forward, backward) + 1) +
                           " in opposite directions");
        // Over-only: the walk left `low` towards its first end, so it already runs that
        // way; it turns round when the labels rise the other way (low + 1 came last).
        const bool reversed =
            backward != SIZE_MAX || (forward == SIZE_MAX && edges >= 3 && last == low + 1);
        for (std::size_t e : over) {
            const std::size_t c = e / 4, k = e % 4;
            const auto& xs = p.crossings[c];
            if (xs[1] == xs[3])
                continue; // the over-strand is one edge: sign 0
            const bool from3 = (k == 3) != reversed;
            sign[c] = static_cast<std::int8_t>(from3 ? 1 : -1);
        }
    }
    return sign;
}

int pxsign(const PD& p, std::int32_t i) {
    const auto& x = p.crossings.at(static_cast<std::size_t>(i));
    if (!pddefect(p).empty())
        return labelsign(x);
    return pdsigns(p)[static_cast<std::size_t>(i)];
}
