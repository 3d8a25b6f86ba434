// Times the Gauss-code operations of the Jones library on the census knots and on
// generated codes:
//   - the Jones polynomial by the recursive bracket on codes (`jonespoly`) and by the
//     PD state sum (`jonespoly2`), per crossing number;
//   - the generalised Alexander polynomial: `det` against the plain permutation
//     expansion `detperm` on the same relation matrices, per crossing number, and on the
//     torus knots T(2, k);
//   - `gencodes` under each combination of the options.
// Every result is checked (Jones against the census, det against detperm, vanishing on
// classical knots), so a fast wrong answer does not pass as a figure.
//
//   gaussbench <census.tsv> [largest crossing number]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "jones/bracket.h"
#include "jones/gauss.h"
#include "jones/gencodes.h"
#include "jones/invariants.h"
#include "jones/laurent.h"
#include "testsupport/census.h"

namespace {

using clk = std::chrono::steady_clock;

double since(clk::time_point t0) {
    return std::chrono::duration<double>(clk::now() - t0).count();
}

bool iszero(const twopoly& p) {
    for (const poly& t : p.terms)
        if (!iszeropoly(t))
            return false;
    return true;
}

// The relation matrix of genalexander, built again here so that both determinants can
// be timed on it.
struct Relations {
    twopoly zero, mone{{poly({-1}, 0)}, 0}, s{{poly({1}, 1)}, 0}, si{{poly({1}, -1)}, 0};
    twopoly t{{poly({1}, 0)}, 1}, ti{{poly({1}, 0)}, -1};
    twopoly onest{{poly({1}, 0), poly({-1}, 1)}, 0}, onesti{{poly({-1}, -1), poly({1}, 0)}, -1};

    twomatrix of(const code& c) const {
        const PD p = code2PD(c);
        const auto m = static_cast<std::size_t>(c.n) * 2;
        twomatrix a(m, std::vector<const twopoly*>(m, &zero));
        for (std::size_t i = 0; i < m; ++i) {
            const crossing& x = crossings.at(c.code[i], "gaussbench");
            const auto& P = p.crossings[static_cast<std::size_t>(x.n)];
            auto put = [&](std::int32_t col, const twopoly& v) {
                a[i][static_cast<std::size_t>(col)] = &v;
            };
            if (x.p == position::O) {
                if (x.s > 0)
                    put(P[3], s), put(P[1], mone);
                else
                    put(P[1], si), put(P[3], mone);
            } else if (x.s > 0) {
                put(P[3], onest), put(P[0], t), put(P[2], mone);
            } else {
                put(P[1], onesti), put(P[0], ti), put(P[2], mone);
            }
        }
        return a;
    }
};

struct Row {
    int crossings;
    code c;
    std::string jones;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gaussbench <census.tsv> [largest crossing number]\n");
        return 2;
    }
    const int largest = argc > 2 ? std::atoi(argv[2]) : 11;
    initpascal(5200);
    initcrossings(5000);
    std::vector<Row> rows;
    for (const testsupport::CensusRow& r : testsupport::readCensusTable(argv[1]))
        if (r.crossings <= largest)
            rows.push_back({r.crossings, parsecode(r.gauss), r.jones_a});
    int bad = 0;
    const Relations rel;
    std::printf("%-9s %6s %12s %12s %12s %12s\n", "crossings", "knots", "jonespoly", "jonespoly2",
                "det", "detperm");
    for (int n = 3; n <= largest; ++n) {
        double tj = 0, tj2 = 0, td = 0, tp = 0;
        int count = 0;
        for (const Row& r : rows) {
            if (r.crossings != n)
                continue;
            ++count;
            auto t0 = clk::now();
            const poly j = jonespoly(r.c);
            tj += since(t0);
            t0 = clk::now();
            const poly j2 = jonespoly2(r.c);
            tj2 += since(t0);
            const twomatrix a = rel.of(r.c);
            t0 = clk::now();
            const twopoly d = det(a, 2 * r.c.n, &rel.zero);
            td += since(t0);
            t0 = clk::now();
            const twopoly dp = detperm(a, 2 * r.c.n, &rel.zero);
            tp += since(t0);
            if (plainpoly(j) != r.jones || plainpoly(j2) != r.jones || !iszero(d) || !iszero(dp))
                ++bad;
        }
        std::printf("%-9d %6d %11.4fs %11.4fs %11.4fs %11.4fs\n", n, count, tj, tj2, td, tp);
    }

    std::printf("\n%-9s %12s %12s\n", "T(2,k)", "det", "detperm");
    for (int k : {11, 13, 15, 17}) {
        std::string text;
        for (int i = 0; i < 2 * k; ++i) {
            text += i % 2 != 0 ? 'U' : 'O';
            text += std::to_string(i % k + 1);
            text += '+';
        }
        const code c = parsecode(text);
        const twomatrix a = rel.of(c);
        auto t0 = clk::now();
        const twopoly d = det(a, 2 * k, &rel.zero);
        const double td = since(t0);
        t0 = clk::now();
        const twopoly dp = detperm(a, 2 * k, &rel.zero);
        const double tp = since(t0);
        if (!iszero(d) || !iszero(dp))
            ++bad;
        std::printf("%-9d %11.4fs %11.4fs\n", k, td, tp);
    }

    std::printf("\n%-20s %5s %10s %10s\n", "gencodes", "sz", "codes", "time");
    for (int cyclic = 0; cyclic <= 1; ++cyclic)
        for (int reversible = 0; reversible <= 1; ++reversible) {
            codeoptions.reset();
            codeoptions.cyclic = cyclic;
            codeoptions.reversible = reversible;
            const int sz = cyclic != 0 ? 7 : 6;
            std::size_t count = 0;
            const auto t0 = clk::now();
            gencodes(sz, count);
            std::printf("cyclic %d reversible %d %5d %10zu %9.3fs\n", cyclic, reversible, sz, count,
                        since(t0));
        }
    if (bad != 0)
        std::printf("\n%d WRONG RESULTS\n", bad);
    return bad != 0 ? 1 : 0;
}
