// Fuzz harness for the reducer: its DT-code input and whole runs.
//
// The first byte chooses the form of the rest:
//   even: the text of an input file, read by readCodeText as redukt reads it;
//   odd:  a code built from bytes (a crossing count 1..49, then for every odd point
//         a choice among the even points not yet taken and a sign), so that every
//         run sees a well-formed pairing and gets past the input checks.
// Every accepted list is reduced by runReducer with the console program's class
// sizes; a run is stopped through the abort check after a bounded number of polls,
// which keeps one input short without changing what the reducer does before.
// Properties checked beyond "no crash":
//   - the outcome's result text has the form its kind promises;
//   - a reduced diagram has at least 3 and at most as many crossings as the input,
//     and its entries are a valid code of that size;
//   - a well-formed code never fails the consistency check (that report means a
//     move produced a broken diagram, a fault of the reducer); a malformed one fails
//     it at the first canonical form, before any move.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzzcheck.h"
#include "reducer/dtinput.h"
#include "reducer/reducer.h"

using fuzzing::fuzzcheck;

namespace {

constexpr long maxPolls = 20000;

std::vector<std::int32_t> builtCode(fuzzing::Bytes& bytes) {
    const int n = 1 + bytes.byte() % reducer::maxCrossings;
    std::vector<std::int32_t> evens;
    for (int k = 1; k <= n; ++k)
        evens.push_back(2 * k);
    std::vector<std::int32_t> list{n, 0};
    for (int k = 0; k < n; ++k) {
        const std::uint8_t b = bytes.byte();
        const std::size_t pick = (b >> 1) % evens.size();
        list.push_back((b & 1) ? -evens[pick] : evens[pick]);
        evens.erase(evens.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    return list;
}

// True when entries are n signed even numbers whose absolute values are 2..2n, each once.
bool isCode(const reducer::Code& c) {
    if (c.crossings < 1 || static_cast<int>(c.entries.size()) != c.crossings)
        return false;
    std::vector<bool> seen(static_cast<std::size_t>(2 * c.crossings + 1), false);
    for (int e : c.entries) {
        const int a = std::abs(e);
        if (a % 2 != 0 || a < 2 || a > 2 * c.crossings || seen[static_cast<std::size_t>(a)])
            return false;
        seen[static_cast<std::size_t>(a)] = true;
    }
    return true;
}

std::string describe(const std::vector<std::int32_t>& list) {
    std::string s;
    for (std::int32_t v : list)
        s += std::to_string(v) + " ";
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Bytes bytes(data, size);
    const std::uint8_t mode = bytes.byte();
    std::vector<std::int32_t> list;
    if (mode & 1) {
        list = builtCode(bytes);
    } else {
        if (!reducer::readCodeText(bytes.rest(), list).empty())
            return 0;
        fuzzcheck(list.size() >= 2, "an accepted input holds count and identifier");
    }

    reducer::Options options;
    long polls = 0;
    options.abortCheck = [&polls] { return ++polls > maxPolls; };
    const reducer::Outcome o = reducer::runReducer(list, options);
    const std::string what = describe(list);
    using reducer::OutcomeKind;
    switch (o.kind) {
    case OutcomeKind::Reduced:
        fuzzcheck(o.resultText.rfind('{', 0) == 0 && o.resultText.find('}') != std::string::npos,
                  "reduced result text", what + "\n" + o.resultText);
        fuzzcheck(isCode(o.diagram), "the reduced diagram is a code", what);
        fuzzcheck(o.diagram.crossings >= 3 && o.diagram.crossings <= list[0],
                  "reduced crossing count", what);
        break;
    case OutcomeKind::Unknot:
        fuzzcheck(o.resultText == "unknot\n", "unknot result text", what + "\n" + o.resultText);
        break;
    case OutcomeKind::ConnectedSum:
        fuzzcheck(isCode(o.factor1) && isCode(o.factor2), "connected-sum factors are codes", what);
        fuzzcheck(o.factor1.crossings >= 3 && o.factor2.crossings >= 3 &&
                      o.factor1.crossings + o.factor2.crossings <= list[0],
                  "connected-sum factor sizes", what);
        break;
    case OutcomeKind::ConsistencyFailure:
        // Entries that do not pair the points (an odd partner, a partner given twice)
        // and codes without a planar realisation are refused before any move, so a
        // failed consistency check always means a move built a broken diagram.
        fuzzcheck(false, "no code reaches a failed consistency check", what + "\n" + o.report);
        break;
    case OutcomeKind::NoPlanarRealisation:
    case OutcomeKind::InputError:
        fuzzcheck(!o.message.empty() && o.message.find('\n') == std::string::npos,
                  "one-line message", what + "\n" + o.message);
        fuzzcheck(o.resultText.empty(), "no result text for a refused code", what);
        break;
    case OutcomeKind::Aborted:
        break;
    }
    return 0;
}
