// Crossing-preserving moves of the class search, one by one.
#include "genpass.h"
#include "movetest_util.h"
#include "passmoves.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace movetest;

struct NamedMove {
    const char* name;
    Move move;
};
const NamedMove allMoves[] = {{"pass", reducer::detail::pass}, {"t3s", reducer::detail::t3s},
                              {"pass3", reducer::detail::pass3}, {"gf1", reducer::detail::gf1},
                              {"gf2", reducer::detail::gf2},     {"gf3", reducer::detail::gf3},
                              {"gp1", reducer::detail::gp1},     {"gp2", reducer::detail::gp2},
                              {"gp3", reducer::detail::gp3},     {"gp4", reducer::detail::gp4},
                              {"gp5", reducer::detail::gp5},     {"gp6", reducer::detail::gp6}};


TEST(MoveSurvey, Census) {
    for (const NamedMove& m : allMoves) {
        int applies = 0, fails = 0, wrong = 0, lev = 0;
        for (const CensusRow& r : census()) {
            MoveResult res = runMove(r.list, m.move, true);
            if (res.failed) {
                if (fails++ < 2) ADD_FAILURE() << m.name << " " << r.name << "\n" << res.failure;
                continue;
            }
            if (!res.levelsOpposite) ++lev;
            if (!res.handedIn.empty()) ++applies;
            for (const reducer::Code& c : res.handedIn) {
                std::string mj;
                const std::string j = jonesOf(c, &mj);
                if (j != r.jones && mj != r.jones) {
                    if (wrong++ < 2) ADD_FAILURE() << m.name << " " << r.name << " wrong knot";
                }
            }
        }
        std::printf("%s: applies %d fails %d wrongjones %d levels %d\n", m.name, applies, fails, wrong, lev);
    }
}

// Explores, per census knot, the diagrams reached by the moves (breadth first,
// at most `cap` diagrams) and runs every move on each.
TEST(MoveSurvey, Orbit) {
    const int cap = 40;
    int fails[12] = {}, wrong[12] = {}, applies[12] = {}, lev[12] = {};
    for (const CensusRow& r : census()) {
        std::vector<std::vector<std::int32_t>> queue{r.list};
        std::set<std::vector<int>> seen;
        for (std::size_t qi = 0; qi < queue.size() && qi < static_cast<std::size_t>(cap); ++qi) {
            for (int mi = 0; mi < 12; ++mi) {
                MoveResult res = runMove(queue[qi], allMoves[mi].move, true);
                if (res.failed) {
                    if (fails[mi]++ < 2) {
                        std::string code;
                        for (int v : queue[qi]) code += std::to_string(v) + " ";
                        ADD_FAILURE() << allMoves[mi].name << " " << r.name << " on " << code << "\n" << res.failure;
                    }
                    continue;
                }
                if (!res.levelsOpposite) ++lev[mi];
                if (!res.handedIn.empty()) ++applies[mi];
                for (const reducer::Code& c : res.handedIn) {
                    std::string mj;
                    const std::string j = jonesOf(c, &mj);
                    if (j != r.jones && mj != r.jones && wrong[mi]++ < 2) ADD_FAILURE() << allMoves[mi].name << " " << r.name << " wrong knot";
                    if (seen.insert(c.entries).second) queue.push_back(asList(c));
                }
            }
        }
    }
    for (int mi = 0; mi < 12; ++mi)
        std::printf("%s: applies %d fails %d wrongjones %d levels %d\n", allMoves[mi].name, applies[mi], fails[mi], wrong[mi], lev[mi]);
}

TEST(PdOf, CensusDiagramsHaveCensusJones) {
    for (const CensusRow& r : census()) {
        reducer::Code c{r.crossings, {r.list.begin() + 2, r.list.end()}};
        std::string mj;
        const std::string j = jonesOf(c, &mj);
        ASSERT_TRUE(j == r.jones || mj == r.jones) << r.name;
    }
}

}  // namespace
