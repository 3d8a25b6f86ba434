// The diagram moves: each on a fixture where it applies, checked by the H-polynomial
// before and after, and random diagrams evaluated with every move on and with plain
// branching (curls and bigons only), which must agree exactly.
#include "poly/tests/support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

namespace {

using polytest::Laurent2;

Laurent2 times(const Laurent2& a, const Laurent2& b) {
    Laurent2 out;
    for (const auto& [ea, ca] : a) {
        for (const auto& [eb, cb] : b) {
            out[{ea.first + eb.first, ea.second + eb.second}] += ca * cb;
        }
    }
    polytest::trim(out);
    return out;
}

// Reads one block into a fresh state, as the driver does before evaluating it.
void load(polycalc::PolyState& s, const std::string& block) {
    polycalc::KnotFileReader reader(block);
    ASSERT_EQ(reader.next_block(s.cur, s.title).status, polycalc::BlockStatus::Block);
    std::ostringstream diag;
    ASSERT_EQ(polycalc::validate_knot(s.cur, s.mbase, diag), 0) << diag.str();
    polycalc::begin_evaluation(s);
}

bool links_consistent(const polycalc::Diagram& d) {
    for (int i = 0; i < d.ncross; ++i) {
        for (int slot = 0; slot < 8; slot += 2) {
            const polycalc::Link l = d.at(i, slot);
            if (l.nb < 0 || l.nb >= d.ncross ||
                !(d.at(l.nb, l.slot) ==
                  polycalc::Link{static_cast<std::int8_t>(i), static_cast<std::uint8_t>(slot)})) {
                return false;
            }
        }
    }
    return true;
}

// Links symmetric, neighbours below ncross, and every edge from an exit branch (a, or
// the b-d exit slot) to an entry branch.
bool diagram_sound(const polycalc::Diagram& d) {
    if (!links_consistent(d)) {
        return false;
    }
    for (int i = 0; i < d.ncross; ++i) {
        for (int slot = 0; slot < 8; slot += 2) {
            const bool exit = slot == polycalc::kSlotA || slot == polycalc::exit_slot(d.code(i));
            const polycalc::Link l = d.at(i, slot);
            const bool far_exit =
                l.slot == polycalc::kSlotA || l.slot == polycalc::exit_slot(d.code(l.nb));
            if (exit == far_exit) {
                return false;
            }
        }
    }
    return true;
}

// Faces of the diagram (each half-edge starts one side of an edge; the next side of
// the same face leaves the far crossing clockwise from the arrival).  A connected
// diagram of n crossings drawn in the plane has n + 2 faces.
int face_count(const polycalc::Diagram& d) {
    std::vector<bool> seen(static_cast<std::size_t>(4 * d.ncross), false);
    int faces = 0;
    for (int h = 0; h < 4 * d.ncross; ++h) {
        if (seen[static_cast<std::size_t>(h)]) {
            continue;
        }
        ++faces;
        for (int cur = h; !seen[static_cast<std::size_t>(cur)];) {
            seen[static_cast<std::size_t>(cur)] = true;
            const polycalc::Link l = d.at(cur / 4, (cur % 4) * 2);
            cur = 4 * l.nb + ((l.slot + 6) % 8) / 2;
        }
    }
    return faces;
}

// H of the state's diagram with its monomial and counters, by plain branching.
polycalc::CoefTriangle plain_h(polycalc::PolyState s) {
    s.options.full = false;
    EXPECT_EQ(polycalc::evaluate_diagram(s, nullptr), polycalc::EvalOutcome::Finished);
    return s.hpoly;
}

std::vector<std::string> census_blocks() {
    std::ifstream in(std::string(KNOT_DATA_DIR) + "/knots-upto-11.poly");
    std::vector<std::string> blocks;
    std::string line;
    std::string block;
    while (std::getline(in, line)) {
        if (line.empty()) {
            if (!block.empty()) {
                blocks.push_back(block + "\n");
            }
            block.clear();
        } else {
            block += line + "\n";
        }
    }
    if (!block.empty()) {
        blocks.push_back(block + "\n");
    }
    return blocks;
}

// Random braid closures with every generator present, mixed signs.
std::string random_braid_block(std::mt19937& rng, int strands, int length, int positive_in_three) {
    std::vector<int> word;
    for (int g = 1; g < strands; ++g) {
        word.push_back((rng() % 2) ? g : -g);
    }
    while (static_cast<int>(word.size()) < length) {
        const int g = 1 + static_cast<int>(rng() % static_cast<unsigned>(strands - 1));
        word.push_back(static_cast<int>(rng() % 3) < positive_in_three ? g : -g);
    }
    std::shuffle(word.begin(), word.end(), rng);
    return "random\n" + polytest::braid_closure(strands, word).knot_file_block;
}

// Even rounds a loose braid closure of 3-5 strands and 8-17 crossings
// (positive_in_three: how many of three generators are positive), odd rounds a census
// diagram with a third of its crossings switched.
void load_loose_diagram(polycalc::PolyState& s, std::mt19937& rng,
                        const std::vector<std::string>& census, bool braid, int positive_in_three) {
    if (braid) {
        load(s, random_braid_block(rng, 3 + static_cast<int>(rng() % 3),
                                   8 + static_cast<int>(rng() % 10), positive_in_three));
        return;
    }
    load(s, census[rng() % census.size()]);
    for (int x = 0; x < s.cur.ncross; ++x) {
        if (rng() % 3 == 0) {
            polycalc::switch_crossing(s.cur, x);
        }
    }
}

Laurent2 h_of(const std::string& block, polycalc::MoveOptions options, int m_first) {
    const auto records = polytest::parse_results(polytest::run_on_text(block, nullptr, options));
    EXPECT_EQ(records.size(), 1U);
    return records.empty() ? Laurent2{} : polytest::rows_to_poly(records[0].rows, m_first);
}

// H of the positive trefoil and the clasp factor F+ = -l^-2 delta - l^-1 m.
const Laurent2 kTrefoil{{{-4, 0}, -1}, {{-2, 0}, -2}, {{-2, 2}, 1}};
const Laurent2 kFplus{{{-1, -1}, 1}, {{-3, -1}, 1}, {{-1, 1}, -1}};

TEST(Moves, FixturesWhereEachMoveApplies) {
    struct Case {
        const char* name;
        int strands;
        std::vector<int> word;
        int removed; // crossings the first move removes
        int unknots; // counters after it
        int pos_clasps;
        Laurent2 h; // H of the whole diagram, by hand
    };
    const std::vector<Case> cases = {
        // The trefoil sigma1^3 with a third strand that only kinks once (sigma2): a curl.
        {"curl", 3, {1, 1, 1, 2}, 1, 0, 0, kTrefoil},
        // sigma1^4 sigma1^-1: the last two crossings form a bigon (Reidemeister II).
        {"bigon", 2, {1, 1, 1, 1, -1}, 2, 0, 0, kTrefoil},
        // A circle clasping the trefoil: H = F+ H(trefoil).
        {"clasp", 3, {1, 1, 1, 2, 2}, 2, 0, 1, times(kFplus, kTrefoil)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const polytest::BraidLink link = polytest::braid_closure(c.strands, c.word);
        const std::string block = "fixture\n" + link.knot_file_block;
        polycalc::PolyState s;
        load(s, block);
        const int before = s.cur.ncross;
        ASSERT_EQ(polycalc::apply_moves(s), 1);
        EXPECT_EQ(before - s.cur.ncross, c.removed);
        EXPECT_EQ(s.unknots, c.unknots);
        EXPECT_EQ(s.pos_clasps, c.pos_clasps);
        EXPECT_TRUE(links_consistent(s.cur));
        const int m_first = 1 - link.components;
        EXPECT_EQ(h_of(block, {}, m_first), c.h);
        EXPECT_EQ(h_of(block, {false}, m_first), c.h);
    }
}

TEST(Moves, SplitComponentIsRemoved) {
    // A three-component closure in which no curl, bigon or two-crossing loop applies,
    // but one component is an unknot lying on one side of the rest (found by search).
    const polytest::BraidLink link = polytest::braid_closure(3, {-2, -2, -1, -2, -1, 2, 1, -2});
    ASSERT_EQ(link.components, 3);
    const std::string block = "split\n" + link.knot_file_block;
    polycalc::PolyState s;
    load(s, block);
    polycalc::PolyState plain = s;
    plain.options.full = false;
    ASSERT_EQ(polycalc::apply_moves(plain), 0);
    polycalc::build_passes(s.cur, s.passes);
    ASSERT_EQ(polycalc::remove_split_component(s), 1);
    EXPECT_EQ(s.cur.ncross, 4);
    EXPECT_EQ(s.unknots, 1);
    EXPECT_TRUE(links_consistent(s.cur));
    EXPECT_EQ(h_of(block, {}, -2), h_of(block, {false}, -2));
}

TEST(Moves, RandomDiagramsAgreeWithPlainBranching) {
    std::mt19937 rng(4242);
    for (int round = 0; round < 150; ++round) {
        const int strands = 2 + static_cast<int>(rng() % 4);
        const int length = 6 + static_cast<int>(rng() % 15);
        std::vector<int> word;
        for (int g = 1; g < strands; ++g) {
            word.push_back((rng() % 2) ? g : -g); // every generator at least once
        }
        while (static_cast<int>(word.size()) < length) {
            const int g = 1 + static_cast<int>(rng() % static_cast<unsigned>(strands - 1));
            word.push_back((rng() % 3) ? g : -g);
        }
        std::shuffle(word.begin(), word.end(), rng);
        const polytest::BraidLink link = polytest::braid_closure(strands, word);
        SCOPED_TRACE(::testing::PrintToString(word));
        const std::string block = "random\n" + link.knot_file_block;
        const std::string full = polytest::run_on_text(block);
        const std::string plain = polytest::run_on_text(block, nullptr, {false});
        ASSERT_FALSE(full.empty());
        EXPECT_EQ(full, plain);
    }
}

// Rerouting on its own: loose braid closures and census diagrams with switched
// crossings, wherever a rerouting applies to the diagram as given.  The tables must
// stay sound, the count must drop, and H (with the circles split off) must be what
// plain branching gives for the untouched diagram.
TEST(Moves, RerouteKeepsTheTablesAndThePolynomial) {
    std::mt19937 rng(977);
    const std::vector<std::string> census = census_blocks();
    ASSERT_EQ(census.size(), 801U);
    int applied = 0;
    int with_circles = 0;
    for (int round = 0; round < 500; ++round) {
        polycalc::PolyState s;
        load_loose_diagram(s, rng, census, round % 2 == 0, 1);
        polycalc::PolyState moved = s;
        polycalc::build_passes(moved.cur, moved.passes);
        if (polycalc::reroute_arc(moved) == 0) {
            continue;
        }
        ++applied;
        with_circles += moved.unknots > s.unknots;
        SCOPED_TRACE(round);
        ASSERT_TRUE(diagram_sound(moved.cur));
        EXPECT_LT(moved.cur.ncross, s.cur.ncross);
        EXPECT_EQ(plain_h(moved), plain_h(s));
    }
    EXPECT_GT(applied, 100);
    EXPECT_GT(with_circles, 0);
}

// Whole evaluations of non-braid diagrams: census knots with random crossings switched,
// every move on against plain branching.
TEST(Moves, SwitchedCensusDiagramsAgreeWithPlainBranching) {
    std::mt19937 rng(31);
    const std::vector<std::string> census = census_blocks();
    for (int round = 0; round < 200; ++round) {
        polycalc::PolyState s;
        load(s, census[rng() % census.size()]);
        for (int x = 0; x < s.cur.ncross; ++x) {
            if (rng() % 2 == 0) {
                polycalc::switch_crossing(s.cur, x);
            }
        }
        SCOPED_TRACE(round);
        polycalc::PolyState full = s;
        ASSERT_EQ(polycalc::evaluate_diagram(full, nullptr), polycalc::EvalOutcome::Finished);
        EXPECT_EQ(full.hpoly, plain_h(s));
    }
}

// The triangle move on its own, wherever it applies to a loose braid closure or a
// census diagram with switched crossings: a Reidemeister III move keeps the crossing
// count, the diagram planar (n + 2 faces) and H; the next step must find a curl or a
// bigon to remove.
TEST(Moves, TriangleMoveIsAPlanarReidemeisterThree) {
    std::mt19937 rng(5150);
    const std::vector<std::string> census = census_blocks();
    int applied = 0;
    for (int round = 0; round < 400; ++round) {
        polycalc::PolyState s;
        load_loose_diagram(s, rng, census, round % 2 == 0, 2);
        // Curls and bigons first, as the engine tries them first.
        polycalc::PolyState plain = s;
        plain.options.full = false;
        while (polycalc::apply_moves(plain) != 0) {
        }
        s.cur = plain.cur;
        s.unknots = plain.unknots;
        if (face_count(s.cur) != s.cur.ncross + 2) {
            continue; // a split diagram
        }
        polycalc::PolyState moved = s;
        if (polycalc::triangle_move(moved) == 0) {
            continue;
        }
        ++applied;
        SCOPED_TRACE(round);
        ASSERT_TRUE(diagram_sound(moved.cur));
        EXPECT_EQ(moved.cur.ncross, s.cur.ncross);
        EXPECT_EQ(face_count(moved.cur), moved.cur.ncross + 2);
        polycalc::PolyState next = moved;
        next.options.full = false;
        EXPECT_EQ(polycalc::apply_moves(next), 1);
        EXPECT_LT(next.cur.ncross, moved.cur.ncross);
        EXPECT_EQ(plain_h(moved), plain_h(s));
    }
    EXPECT_GT(applied, 50);
}

} // namespace
