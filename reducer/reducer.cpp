// One reducer run: checks the integer list, builds the diagram, brings it into
// canonical form, reduces it, and alternates the class search with the
// reducing moves until the search finds nothing better.
#include "reducer/state.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace reducer {

ClassSizeTable defaultClassSizes() {
    ClassSizeTable t{};
    for (int c = 1; c <= 10; ++c)
        t[c] = 64;
    t[11] = 120;
    t[12] = 300;
    t[13] = 800;
    t[14] = 2000;
    t[15] = 6000;
    t[16] = 10000;
    for (int c = 17; c <= maxCrossings; ++c)
        t[c] = 500;
    return t;
}

ClassSizeTable linkClassSizes(bool diagnostic) {
    ClassSizeTable t = defaultClassSizes();
    for (int c = 1; c <= 10; ++c)
        t[c] = diagnostic ? 50 : 150;
    return t;
}

std::string sprintCountOutsideRange(std::int32_t count) {
    return "the crossing count " + std::to_string(count) + " lies outside " +
           std::to_string(minCrossings) + ".." + std::to_string(maxCrossings);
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
    if (list.size() < 2)
        return "the code must start with a crossing count and an identifier";
    const std::int32_t nc = list[0];
    if (nc < minCrossings || nc > maxCrossings)
        return sprintCountOutsideRange(nc);
    if (list.size() < 2 + static_cast<std::size_t>(nc))
        return "the code announces " + std::to_string(nc) + " entries but holds " +
               std::to_string(list.size() - 2);
    // owner[p]: the entry (from 1) that named even point p, 0 if none yet.
    std::array<std::int32_t, 2 * maxCrossings + 1> owner{};
    for (std::int32_t i = 0; i < nc; ++i) {
        const std::int32_t e = list[2 + static_cast<std::size_t>(i)];
        const std::string entry = "entry " + std::to_string(i + 1) + " (" + std::to_string(e) + ")";
        if (e == 0 || e > 2 * nc || e < -2 * nc)
            return entry + " lies outside -" + std::to_string(2 * nc) + "..-1, 1.." +
                   std::to_string(2 * nc);
        const std::int32_t p = e < 0 ? -e : e;
        if (p % 2 != 0)
            return entry + " is odd: odd point " + std::to_string(2 * i + 1) +
                   " needs an even partner";
        std::int32_t& first = owner[static_cast<std::size_t>(p)];
        if (first != 0)
            return entry + " repeats point " + std::to_string(p) + " of entry " +
                   std::to_string(first);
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

} // namespace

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
    if (!checkList(list).empty())
        return fc;
    auto state = setUp(list, options);
    State& s = *state;
    if (!isRealisable(s.a0, s.np))
        return fc;
    try {
        s.rectify(s.a0, s.g0, s.a1, s.g1);
        s.a0 = s.a1;
        s.g0 = s.g1;
        while (s.reduce(s.a0, s.g0)) {
        }
        fc.representative = toCode(s.a0, s.g0, s.nc);
        fc.replaced = s.filter();
    } catch (EndOfRun&) {
        return fc;
    }
    // Read with the crossing count of the search: a member that reduced has
    // lowered the state's count since.
    for (int k = 1; k <= s.lknot; ++k)
        fc.members.push_back(toCode(s.xa[static_cast<std::size_t>(k)],
                                    s.xg[static_cast<std::size_t>(k)],
                                    fc.representative.crossings));
    return fc;
}

} // namespace detail

Outcome runReducer(std::span<const std::int32_t> list, const Options& options) {
    using namespace detail;
    if (std::string err = checkList(list); !err.empty())
        return inputError(std::move(err));
    auto state = setUp(list, options);
    State& s = *state;
    // Every move keeps a planar diagram planar, so this one test covers the
    // whole run; without it the kinks and connected sums taken out first could
    // turn a code without a realisation into an answer.
    if (!isRealisable(s.a0, s.np))
        return noRealisation();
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
    } catch (EndOfRun& end) {
        return std::move(end.outcome);
    }
    Outcome o;
    o.kind = OutcomeKind::Reduced;
    o.resultText = sprintCode(s.a0, s.g0, s.nc);
    o.diagram = toCode(s.a0, s.g0, s.nc);
    return o;
}

} // namespace reducer
