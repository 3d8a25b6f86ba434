// Fuzz harness for the input path of cabling: the first byte picks the cable count
// (1 to 4), every following line goes through parsecode and, when the cable stays
// small, multijonespoly and the program's reading loop.  Properties checked beyond
// "no crash":
//   - printing a parsed code and parsing the text again gives the same code;
//   - every cable of an accepted code (counts up to 6) is a valid PD code;
//   - the 1-cable's polynomial equals the Jones polynomial of the recursive bracket
//     on the Gauss code itself, an independent algorithm (on codes whose two
//     passages of a crossing agree in sign);
//   - the reading loop writes one line per input line, an error line exactly where
//     the library refuses, and otherwise the polynomial.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzzcheck.h"
#include "jones/bracket.h"
#include "jones/cable.h"
#include "jones/cabling/cabling.h"
#include "jones/errors.h"
#include "jones/gauss.h"
#include "jones/invariants.h"
#include "jones/laurent.h"
#include "jones/pd.h"

using fuzzing::fuzzcheck;

namespace {

constexpr std::int64_t maxSummed = 24;   // cable crossings the state sum is run on
constexpr std::int64_t maxBuilt = 3000;  // cable crossings built and checked as PD codes
constexpr std::int32_t maxRecursive = 9; // knot crossings for the recursive bracket

// The tables the programs set up in main, set up on the first input (not at static
// initialisation, whose order against the library's own tables is not fixed).
void setUp() {
    static const bool done = [] {
        initpascal(5200);
        initcrossings(5000);
        return true;
    }();
    (void)done;
}

// True when both passages of every crossing carry the same sign.  The text form
// allows them to differ (O1+U1); the two Jones routes then read different signs off
// the code, so they are only compared on consistent codes.
bool consistentSigns(const code& c) {
    std::vector<int> sign(static_cast<std::size_t>(c.n), 2);
    for (codeelem v : c.code) {
        const crossing& x = crossings.at(v, "consistentSigns");
        int& s = sign[static_cast<std::size_t>(x.n)];
        if (s != 2 && s != x.s)
            return false;
        s = x.s;
    }
    return true;
}

std::int64_t cableCrossings(const code& c, std::int64_t n) {
    const std::int64_t w = std::llabs(writhe(c));
    return n * n * c.n + n * (n - 1) * w;
}

void checkLine(std::string_view line, int n) {
    code c;
    try {
        c = parsecode(line);
    } catch (const JonesError&) {
        c.n = -1;
    }
    if (c.n >= 0) {
        const code again = parsecode(sprintcode(c));
        fuzzcheck(again.code == c.code && again.n == c.n, "sprintcode/parsecode round trip",
                  sprintcode(c));
        // A code without crossings has no PD code (a circle holds no crossing).
        for (std::int32_t k = 1; k <= 6 && c.n > 0; ++k) {
            if (cableCrossings(c, k) > maxBuilt)
                break;
            const PD p = link2PD(cablelink(c, k));
            try {
                checkPD(p);
            } catch (const BadInput& e) {
                fuzzing::fail("the cable is a valid PD code",
                              sprintcode(c) + " k=" + std::to_string(k) + ": " + e.what());
            }
        }
    }
    if (c.n < 0 || cableCrossings(c, n) > maxSummed) {
        if (c.n >= 0)
            return; // too large to sum; the reading loop would only be slow
    }

    bool summed = false;
    poly cabled;
    if (c.n >= 0) {
        try {
            cabled = multijonespoly(c, n);
            summed = true;
        } catch (const LimitError&) {
        }
        if (summed && n == 1 && c.n <= maxRecursive && consistentSigns(c)) {
            const poly recursive = jonespoly(c);
            fuzzcheck(comparepoly(recursive, cabled) == 0, "1-cable == recursive bracket",
                      sprintcode(c) + "\n" + plainpoly(cabled) + "\n" + plainpoly(recursive));
        }
    }

    std::istringstream in{std::string(line) + "\n"};
    std::ostringstream out;
    fuzzcheck(cablingrun(in, out, n) == cablingeof, "cablingrun status");
    const std::string text = out.str();
    fuzzcheck(!text.empty() && text.find('\n') == text.size() - 1, "cablingrun writes one line",
              text);
    fuzzcheck((text.rfind("error: ", 0) == 0) == !summed, "error line exactly when refused", text);
    if (summed)
        fuzzcheck(text == plainpoly(cabled) + "\n", "cablingrun prints the polynomial", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    setUp();
    fuzzing::Bytes bytes(data, size);
    const int n = 1 + bytes.byte() % 4;
    const std::string_view all = bytes.rest();
    std::size_t from = 0;
    while (from <= all.size()) {
        std::size_t to = all.find('\n', from);
        if (to == std::string_view::npos)
            to = all.size();
        checkLine(all.substr(from, to - from), n);
        from = to + 1;
    }
    return 0;
}
