// The front of the state sum on PD codes, in the greedy order of the code's own numbering
// and in the order the library sums (absorptionorder):
//   pdfront FILE
// Every line of FILE holds a PD code.  Prints per code its crossings, then for each order
// the most edge-ends open at once and the order's weight (the sum of 2^open over the
// steps), and the milliseconds absorptionorder took; then one line "set" with the largest
// fronts, the summed weights and the summed milliseconds.  No state sum is run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "jones/bracket.h"
#include "jones/errors.h"
#include "jones/order.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: pdfront FILE\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "pdfront: cannot open " << argv[1] << "\n";
        return 2;
    }
    std::printf("%-9s %9s %12s %9s %12s %10s\n", "crossings", "own_open", "own_weight", "new_open",
                "new_weight", "order_ms");
    OrderCost own, chosen;
    double seconds = 0;
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t at = locatePD(line);
        if (at == std::string::npos)
            continue;
        try {
            const PD p = parsePD(std::string_view(line).substr(at));
            checkPD(p);
            const OrderCost a = ordercost(p, crossingorder(p));
            const auto t0 = std::chrono::steady_clock::now();
            const std::vector<std::int32_t> order = absorptionorder(p);
            const double s =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            const OrderCost b = ordercost(p, order);
            seconds += s;
            std::printf("%-9d %9d %12.4g %9d %12.4g %10.3f\n", p.n, a.widest, a.weight, b.widest,
                        b.weight, 1000 * s);
            own.widest = std::max(own.widest, a.widest);
            own.weight += a.weight;
            chosen.widest = std::max(chosen.widest, b.widest);
            chosen.weight += b.weight;
        } catch (const JonesError& e) {
            std::printf("error: %s\n", e.what());
        }
    }
    std::printf("%-9s %9d %12.4g %9d %12.4g %10.3f\n", "set", own.widest, own.weight, chosen.widest,
                chosen.weight, 1000 * seconds);
    return 0;
}
