// reducer_bench table.tsv [repeats] [flypes-only]
//
// Each line of the table: name <tab> census crossing count <tab> DT code
// (crossings, identifier, entries), read by testsupport's census reader.  Runs the reducer on every
// code `repeats` times and prints one line:
//   diagrams=N back=B share=S% seconds=T per_diagram_ms=M diagrams_per_s=R peak_rss_kb=K
// where "back" counts answers with the census crossing count.
// With --flyped, writes the table again with every code replaced by a member
// of its first class (its flype orbit and the other crossing-preserving moves),
// picked with the given seed: the same knots in diagrams the census does not
// show, for the Reidemeister enlargement that follows.  With
// "flypes-only" the class search runs flypes alone, without the other
// crossing-preserving moves.
#include "reducer/reducer.h"
#include "reducer/state.h"
#include "testsupport/census.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

int writeFlyped(const char* in, const char* out, unsigned seed) {
    std::ofstream g(out);
    std::mt19937 rng(seed);
    for (const testsupport::CensusRow& r : testsupport::readCensusTable(in)) {
        std::vector<std::int32_t> code = r.dt;
        const auto fc = reducer::detail::firstClass(r.dt, {});
        if (!fc.members.empty()) {
            const auto& m = fc.members[rng() % fc.members.size()];
            code = {m.crossings, 0};
            code.insert(code.end(), m.entries.begin(), m.entries.end());
        }
        g << r.name << '\t' << r.crossings << '\t';
        for (std::size_t k = 0; k < code.size(); ++k)
            g << (k == 0 ? "" : " ") << code[k];
        g << '\n';
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--flyped")
        return writeFlyped(argv[2], argv[3], static_cast<unsigned>(std::stoul(argv[4])));
    if (argc < 2) {
        std::fprintf(stderr, "usage: reducer_bench table.tsv [repeats]\n");
        return 1;
    }
    const int repeats = argc > 2 ? std::stoi(argv[2]) : 1;
    reducer::Options options;
    options.classMoves = !(argc > 3 && std::string(argv[3]) == "flypes-only");
    std::vector<std::pair<int, std::vector<std::int32_t>>> rows;
    for (testsupport::CensusRow& r : testsupport::readCensusTable(argv[1]))
        rows.emplace_back(r.crossings, std::move(r.dt));
    int back = 0;
    std::vector<std::pair<double, std::size_t>> slow;
    const auto t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < repeats; ++r) {
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const auto& [crossings, list] = rows[k];
            const auto s0 = std::chrono::steady_clock::now();
            const reducer::Outcome o = reducer::runReducer(list, options);
            if (r == 0) {
                slow.emplace_back(
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - s0).count(),
                    k);
                if (o.kind == reducer::OutcomeKind::Reduced && o.diagram.crossings == crossings)
                    ++back;
            }
        }
    }
    std::sort(slow.rbegin(), slow.rend());
    for (std::size_t k = 0; k < slow.size() && k < 3; ++k)
        std::fprintf(stderr, "slowest: line %zu, %.3f ms\n", slow[k].second + 1,
                     1000.0 * slow[k].first);
    const double secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    const double runs = static_cast<double>(rows.size()) * repeats;
    std::printf("diagrams=%zu back=%d share=%.1f%% seconds=%.3f per_diagram_ms=%.3f "
                "diagrams_per_s=%.0f peak_rss_kb=%ld\n",
                rows.size(), back,
                rows.empty() ? 0.0 : 100.0 * back / static_cast<double>(rows.size()), secs,
                1000.0 * secs / runs, runs / secs, ru.ru_maxrss);
    return 0;
}
