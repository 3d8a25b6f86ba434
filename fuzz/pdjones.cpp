// Fuzz harness for the input path of pdjones: every line of the input goes through
// the PD locator, parsePD and checkPD; a code of few crossings is then summed by
// the fast state sum, and the whole reading loop runs on the line as the program
// would.  Properties checked beyond "no crash":
//   - printing a parsed code and parsing the text again gives the same crossings;
//   - for at most 7 crossings the fast state sum agrees with the plain web sum;
//   - the reading loop writes exactly one line per code line, and an error line
//     exactly where the library refuses the code.
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzzcheck.h"
#include "jones/bracket.h"
#include "jones/errors.h"
#include "jones/laurent.h"
#include "jones/pd.h"
#include "jones/pdjones/pdjones.h"

using fuzzing::fuzzcheck;

namespace {

constexpr std::int32_t maxSummed = 14;  // crossings the state sum is run on
constexpr std::int32_t maxCompared = 7; // crossings the plain web sum is run on

// The tables the programs set up in main, set up on the first input (not at static
// initialisation, whose order against the library's own tables is not fixed).
void setUp() {
    static const bool done = [] {
        initpascal(5200);
        return true;
    }();
    (void)done;
}

void checkLine(std::string_view line) {
    const std::size_t at = locatePD(line);
    if (at == std::string_view::npos)
        return;
    fuzzcheck(at <= line.size(), "locatePD points inside the line");
    PD p;
    try {
        p = parsePD(line.substr(at));
    } catch (const BadInput&) {
        return;
    }
    fuzzcheck(p.n == static_cast<std::int32_t>(p.crossings.size()), "PD invariant n == crossings");
    const PD again = parsePD(sprintPD(p));
    fuzzcheck(again.crossings == p.crossings, "sprintPD/parsePD round trip", sprintPD(p));
    if (p.n > maxSummed)
        return;

    bool valid = true;
    try {
        checkPD(p);
        (void)pdsigns(p); // directions that contradict are refused too
    } catch (const BadInput&) {
        valid = false;
    }
    poly fast;
    bool summed = false;
    try {
        fast = pjonespoly(p);
        summed = true;
    } catch (const BadInput&) {
        fuzzcheck(!valid, "pjonespoly refuses a code checkPD accepts", sprintPD(p));
    } catch (const LimitError&) {
    }
    fuzzcheck(valid || !summed, "pjonespoly accepts a code checkPD refuses", sprintPD(p));
    if (summed && p.n <= maxCompared) {
        const poly plain = bracketweb(p);
        const poly viaweb = bracket2(p);
        fuzzcheck(comparepoly(plain, viaweb) == 0, "bracket2 == bracketweb",
                  sprintPD(p) + "\n" + plainpoly(viaweb) + "\n" + plainpoly(plain));
    }

    // The reading loop on this line alone.
    std::istringstream in{std::string(line) + "\n"};
    std::ostringstream out;
    const int status = pdjonesrun(in, out);
    fuzzcheck(status == pdjoneseof, "pdjonesrun status after one code line");
    const std::string text = out.str();
    fuzzcheck(!text.empty() && text.back() == '\n' && text.find('\n') == text.size() - 1,
              "pdjonesrun writes one line", text);
    const bool errorLine = text.rfind("error: ", 0) == 0;
    fuzzcheck(errorLine == !summed, "error line exactly when the sum refuses", text);
    if (summed)
        fuzzcheck(text == plainpoly(fast) + "\n", "pdjonesrun prints the polynomial", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    setUp();
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    std::size_t from = 0;
    while (from <= all.size()) {
        std::size_t to = all.find('\n', from);
        if (to == std::string_view::npos)
            to = all.size();
        checkLine(all.substr(from, to - from));
        from = to + 1;
    }
    return 0;
}
