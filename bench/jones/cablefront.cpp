// The front of the bracket state sum on cables: the greedy order of the cable's own
// crossing numbering, and the order the library sums (absorptionorder of cablePD):
//   cablefront FILE CABLES
// Every line of FILE is a signed Gauss code.  Prints per code the cable's crossings, then
// for each numbering the most edge-ends open at once in the greedy order and the bound
// Catalan(open/2) on the states after a crossing, summed over the crossings; then one line
// "set" with the largest and the summed figures.  No state sum is run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "jones/bracket.h"
#include "jones/cable.h"
#include "jones/errors.h"
#include "jones/order.h"

namespace {

struct Front {
    std::int32_t most = 0; // most ends open at once
    double states = 0;     // sum over the crossings of Catalan(open / 2)
};

double catalan(std::int32_t k) {
    double c = 1;
    for (std::int32_t i = 0; i < k; ++i)
        c = c * 2 * (2 * i + 1) / (i + 2);
    return c;
}

Front front(const PD& p, const std::vector<std::int32_t>& order) {
    Front f;
    std::vector<std::int32_t> seen(2 * p.crossings.size(), 0);
    std::int32_t open = 0;
    for (std::int32_t c : order) {
        for (std::int32_t x : p.crossings[static_cast<std::size_t>(c)])
            open += ++seen[static_cast<std::size_t>(x)] == 1 ? 1 : -1;
        f.most = std::max(f.most, open);
        f.states += catalan(open / 2);
    }
    return f;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: cablefront FILE CABLES\n";
        return 2;
    }
    const int cables = std::atoi(argv[2]);
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "cablefront: cannot open " << argv[1] << "\n";
        return 2;
    }
    initpascal(5200);
    initcrossings(5000);
    std::printf("%-8s %12s %14s %12s %14s %10s\n", "crossings", "own_open",
                "own_states<=", "new_open", "new_states<=", "renum_ms");
    Front own, renumbered;
    double seconds = 0;
    std::string line;
    while (std::getline(in, line)) {
        try {
            const code c = parsecode(line);
            if (c.n == 0)
                continue;
            const PD p = link2PD(cablelink(c, cables));
            const auto t0 = std::chrono::steady_clock::now();
            const PD q = cablePD(c, cables);
            const double s =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            seconds += s;
            const Front a = front(p, crossingorder(p)), b = front(q, absorptionorder(q));
            std::printf("%-8d %12d %14.0f %12d %14.0f %10.3f\n", p.n, a.most, a.states, b.most,
                        b.states, 1000 * s);
            own.most = std::max(own.most, a.most);
            own.states += a.states;
            renumbered.most = std::max(renumbered.most, b.most);
            renumbered.states += b.states;
        } catch (const JonesError& e) {
            std::printf("error: %s\n", e.what());
        }
    }
    std::printf("%-8s %12d %14.0f %12d %14.0f %10.3f\n", "set", own.most, own.states,
                renumbered.most, renumbered.states, 1000 * seconds);
    return 0;
}
