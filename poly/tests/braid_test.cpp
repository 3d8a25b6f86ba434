// The braid form of diagrams and the H-polynomial through it: every census knot (most of
// their diagrams need Vogel's moves) against the census column, Regina's link
// diagrams against its homflyLM, and random braid closures of 2-8 strands, as drawn
// and with one component reversed (which unbraids them), against the skein tree.
#include "poly/braid.h"
#include "poly/evaluate.h"
#include "poly/hecke.h"
#include "poly/knotfile.h"
#include "poly/messages.h"
#include "poly/program.h"
#include "poly/tests/support.h"
#include "testsupport/census.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using polycalc::BraidWord;
using polycalc::Diagram;
using polycalc::HPolynomial;
using polycalc::Link;

// The diagrams of a knot file, with their titles.
std::vector<std::pair<std::string, Diagram>> read_diagrams(const std::string& text) {
    std::vector<std::pair<std::string, Diagram>> out;
    polycalc::KnotFileReader reader{text};
    std::string title;
    for (;;) {
        Diagram d;
        const polycalc::BlockResult r = reader.next_block(d, title);
        if (r.status != polycalc::BlockStatus::Block) {
            break;
        }
        if (d.ncross > 0) {
            out.emplace_back(title, d);
        }
        if (r.at_end_of_text) {
            break;
        }
    }
    return out;
}

Diagram diagram_of(const std::string& crossing_lines) {
    auto ds = read_diagrams(crossing_lines + "\n\n");
    int mbase = 0;
    std::ostringstream diagnostic;
    if (ds.size() != 1 || polycalc::validate_knot(ds[0].second, mbase, diagnostic) != 0) {
        throw std::runtime_error("not one sound diagram: " + crossing_lines + diagnostic.str());
    }
    return ds[0].second;
}

int writhe_of(const Diagram& d) {
    int w = 0;
    for (int x = 0; x < d.ncross; ++x) {
        w += polycalc::is_positive(d.code(x)) ? 1 : -1;
    }
    return w;
}

int writhe_of(const BraidWord& b) {
    int w = 0;
    for (const int g : b.word) {
        w += g > 0 ? 1 : -1;
    }
    return w;
}

// The braid form and its trace, with the checks every braid form must pass: as many
// strands as Seifert circles, the crossings of d and two of opposite signs per move.
HPolynomial by_braid(const Diagram& d) {
    const std::optional<BraidWord> b = polycalc::braid_form(d);
    if (!b) {
        ADD_FAILURE() << "no braid form";
        return {};
    }
    const polycalc::SeifertCount sc = polycalc::count_seifert_circles(d);
    EXPECT_EQ(b->strands, sc.circles);
    EXPECT_EQ(writhe_of(*b), writhe_of(d));
    EXPECT_GE(b->word.size(), static_cast<std::size_t>(d.ncross));
    EXPECT_EQ((b->word.size() - static_cast<std::size_t>(d.ncross)) % 2, 0U);
    if (sc.unnested_pairs == 0) {
        EXPECT_EQ(b->word.size(), static_cast<std::size_t>(d.ncross));
    }
    return *polycalc::hecke_homfly(*b);
}

polytest::Laurent2 as_laurent(const HPolynomial& h) {
    polytest::Laurent2 p;
    for (const auto& t : h.terms) {
        p[{t.l, t.m}] = static_cast<long long>(t.coef);
    }
    return p;
}

// Regina's text form of a polynomial in x = l and y = m ("-x^-1 y + x^-1 y^-1 + 2 x^2").
polytest::Laurent2 parse_regina_lm(const std::string& text) {
    polytest::Laurent2 p;
    std::istringstream in(text);
    std::string tok;
    long long sign = 1;
    long long coef = 1;
    int l = 0, m = 0;
    bool open = false;
    const auto flush = [&] {
        if (open) {
            p[{l, m}] += sign * coef;
        }
        sign = 1;
        coef = 1;
        l = m = 0;
        open = false;
    };
    while (in >> tok) {
        if (tok == "+" || tok == "-") {
            flush();
            sign = tok == "-" ? -1 : 1;
            continue;
        }
        if (tok[0] == '-') {
            sign = -1;
            tok = tok.substr(1);
        }
        open = true;
        if (tok[0] == 'x' || tok[0] == 'y') {
            const int e = tok.size() > 2 ? std::stoi(tok.substr(2)) : 1;
            (tok[0] == 'x' ? l : m) = e;
        } else {
            coef = std::stoll(tok);
        }
    }
    flush();
    return p;
}

TEST(Braid, EveryCensusKnotMatchesItsRow) {
    std::ifstream in(std::string(KNOT_DATA_DIR) + "/knots-upto-11.poly", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const auto diagrams = read_diagrams(text.str());
    const auto& census = testsupport::census();
    ASSERT_EQ(diagrams.size(), census.size());
    int moved = 0;
    int costly = 0;
    for (std::size_t i = 0; i < census.size(); ++i) {
        SCOPED_TRACE(census[i].name);
        ASSERT_EQ(diagrams[i].first, census[i].name);
        const Diagram& d = diagrams[i].second;
        moved += polycalc::count_seifert_circles(d).unnested_pairs > 0 ? 1 : 0;
        // A braid of 8 to 10 strands takes seconds under the sanitizers; the automatic
        // choice gives those diagrams to the skein tree.
        const std::optional<BraidWord> b = polycalc::braid_form(d);
        ASSERT_TRUE(b);
        if (polycalc::hecke_cost(*b).seconds > 0.05) {
            ++costly;
            continue;
        }
        const HPolynomial h = by_braid(d);
        EXPECT_EQ(h.components, 1);
        EXPECT_EQ(as_laurent(h), polytest::parse_homfly_lm(census[i].homfly_lm));
    }
    EXPECT_GT(moved, 400); // most census diagrams are not closed braids
    EXPECT_LE(costly, 90);
}

// Made by bench/poly/braidlinks.py with Regina 7.3: its example links, braid closures
// of 2-8 strands read back from Regina (its numbering), and connected sums of those;
// crossing lines joined by blanks, and homflyLM as Regina prints it (x = l, y = m).
struct ReginaRow {
    const char* name;
    const char* lines;
    const char* homfly_lm;
};
const ReginaRow kReginaRows[] = {
    {"whitehead", "1-3d4c5b5a 2+4b4a3b5c 3-5d2c4d1a 4+2b2a1b3c 5-1d1c2d3a",
     "x^3 y - x y^3 + 2 x y - x y^-1 + x^-1 y - x^-1 y^-1"},
    {"borromean", "1-3d6c4d5a 2+4b6a3b5c 3-5d2c6d1a 4+6b2a5b1c 5-1d4c2d3a 6+2b4a1b3c",
     "-x^2 y^2 + x^2 y^-2 + y^4 - 2 y^2 + 2 y^-2 - x^-2 y^2 + x^-2 y^-2"},
    {"conway",
     "1-5d7c4d6a 2-3c11c10b10a 3-6d6c2a5a 4+7b9d6b1c 5-3d10d7d1a 6-1d4c3b3a 7+8c4a1b5c "
     "8+11b9a7a10c 9+8b11a11d4b 10-2d2c8d5b 11+9b8a2b9c",
     "x^4 y^4 - 3 x^4 y^2 + 2 x^4 - x^2 y^6 + 6 x^2 y^4 - 11 x^2 y^2 + 6 x^2 - y^6 + 6 y^4 - 11 "
     "y^2 + 7 + x^-2 y^4 - 3 x^-2 y^2 + 2 x^-2"},
    {"kinoshitaTerasaka",
     "1-10b4c9b3a 2-3c7c6b6a 3+1d9a2a10c 4-5c11c1b10a 5+8b7a4a8c 6-2d2c8d10d 7+5b8a2b11d "
     "8+7b5a5d6c 9-3b1c11b11a 10+4d1a3d6d 11-9d9c4b7d",
     "x^4 y^4 - 3 x^4 y^2 + 2 x^4 - x^2 y^6 + 6 x^2 y^4 - 11 x^2 y^2 + 6 x^2 - y^6 + 6 y^4 - 11 "
     "y^2 + 7 + x^-2 y^4 - 3 x^-2 y^2 + 2 x^-2"},
    {"monster",
     "1-4b6c5b5a 2+10b9a9d10c 3+8b8a10d9c 4+6d1a8d7d 5-1d1c6b10a 6-7c5c1b4a 7-8c9b6a4d 8+3b3a7a4c "
     "9+2b7b3d2c 10+5d2a2d3c",
     "1"},
    {"figureEight", "1-3d4c2d3a 2+4b4a3b1c 3-1d2c4d1a 4+2b2a1b3c", "-x^2 + y^2 - 1 - x^-2"},
    {"torus(3,4)",
     "1+2c4d3d7c 2+8b4a1a7b 3+4c6d5d1c 4+2b6a3a1b 5+6c8d7d3c 6+4b8a5a3b 7+8c2d1d5c 8+6b2a7a5b",
     "x^-6 y^6 - 6 x^-6 y^4 + 10 x^-6 y^2 - 5 x^-6 - x^-8 y^4 + 5 x^-8 y^2 - 5 x^-8 - x^-10"},
    {"braid -1 -1 1 1 1 -1", "1-2c2b5b5a 2+6b1b1a6c 3+4c6a6d4d 4-5d5c3a3d 5-1d1c4b4a 6+3b2a2d3c",
     "-x y^-1 - x^-1 y^-1"},
    {"braid 1 1 -1 -1 -1", "1+3b5b5a3c 2-5d5c4b4a 3+4c1a1d4d 4-2d2c3a3d 5-1c1b2b2a", "1"},
    {"braid 2 1 1 2 2 -2 1 2 1 1 1",
     "1+4b7d11d4c 2+3c9a4d10c 3+7b9b2a10b 4+5c1a1d2c 5+8b7a4a8c 6+11b10a10d11c 7+5b3a11a1b "
     "8+9c5a5d9d 9-2b3b8a8d 10+6b3d2d6c 11+7c6a6d1c",
     "-x^-7 y^7 + 7 x^-7 y^5 - 15 x^-7 y^3 + 11 x^-7 y - 2 x^-7 y^-1 + x^-9 y^5 - 6 x^-9 y^3 + 9 "
     "x^-9 y - 3 x^-9 y^-1 + x^-11 y - x^-11 y^-1"},
    {"braid -2 2 2 -2 -2 -2 -2 1 2 2",
     "1+2c10a1d1c 2+6b10b1a6c 3+4c8a8d4d 4-9d9c3a3d 5-10d10c9b9a 6+7c2a2d7d 7-8c8b6a6d 8+3b7b7a3c "
     "9-5d5c4b4a 10-1b2b5b5a",
     "1"},
    {"braid 1 2 -1 3 2 3 2",
     "1+2c6d7a7d 2+3c6a1a7c 3+5b5a2a4b 4+5c3d7b6c 5+3b3a4a6b 6+2b5d4d1b 7-1c4c2d1d",
     "x^-2 y^2 - 2 x^-2 - x^-4"},
    {"braid -2 2 4 -4 3 3 -1 -2 4 3 2",
     "1+2c5d10b11b 2+3c5a1a3d 3-9b5b2a2d 4+5c9a9d10c 5+2b3b4a1b 6-6d10d8d6a 7-8c8b11a11d "
     "8+9c7b7a6c 9+4b3a8a4c 10-11c1c4d6b 11+7c1d10a7d",
     "-x^-1 y + x^-1 y^-1 + x^-3 y^-1"},
    {"braid -1 -2 -1 3 3 -4 -3 3 1 -2 3 -2 -3",
     "1+3b13b9b3c 2-7d12c6d11a 3+4d1a1d5d 4-5c4c4b3a 5-6c6b4a3d 6+12b5b5a2c 7-8c13d12d2a "
     "8-10d9d7a11d 9-10c1c13a8b 10-11c11b9a8a 11+2d10b10a8d 12+13c6a2b7c 13-9c1b12a7b",
     "x^3 y^-1 - x y + x y^-1"},
    {"braid 1 -2 -1 -6 -1 6 6 -5 6 -4 -4 2 1 -1 3",
     "1+5d4b4a6d 2-3c7c6b6a 3+4c7d2a4d 4-1c1b3a3d 5-6c7b8d1a 6-2d2c5a1d 7+8c5b2b3b 8+14d9a7a5c "
     "9-8b13d14b14a 10+11c15a13b11d 11-12c12b10a10d 12+15b11b11a15c 13-14c10c15d9b 14-9d9c13a8a "
     "15+10b12a12d13c",
     "-x^5 y^-1 + x^5 y^-3 + 2 x^3 y - 4 x^3 y^-1 + 3 x^3 y^-3 - x y^3 + 3 x y - 5 x y^-1 + 3 x "
     "y^-3 + x^-1 y - 2 x^-1 y^-1 + x^-1 y^-3"},
    {"braid -6 -4 4 -3 -2 1 -2 -3 4 -2 -4 -3 -5 2 -2",
     "1+9d11a1d1c 2+3c13a5b3d 3-4c15d2a2d 4-7b12d3a6b 5-6c2c10b9b 6-7c4d5a9a 7+8c4a6a8d "
     "8-11d10d7a7d 9-6d5d11b1a 10-11c5c13d8b 11-1b9c10a8a 12-13c13b15a4b 13+2b12b12a10c "
     "14-15c14c14b15b 15-12c14d14a3b",
     "x^7 y - 2 x^7 y^-1 - x^5 y^3 + 5 x^5 y - 5 x^5 y^-1 - x^3 y^3 + 4 x^3 y - 3 x^3 y^-1"},
    {"braid 7 6 2 6 3 -3 2 5 -3 -2 1 3 -4",
     "1+2c10a1d1c 2+3c5d1a11c 3+4c8a2a4d 4-11b9c3a3d 5+8d9b10b2b 6+7c13d8b8c 7+13b12d6a13c "
     "8-3b6c6d5a 9-10c5b4b11a 10-1b5c9a11d 11+9d4a2d10d 12+12b12a13a7b 13+12c7a7d6b",
     "x^-2 y^2 - 2 x^-2 + x^-2 y^-2 - 2 x^-4 + 2 x^-4 y^-2 + x^-6 y^-2"},
    {"sum of braid -1 -1 1 1 1 -1 and braid 1 1 -1 -1 -1",
     "1-2c2b10b10a 2+11b1b1a11c 3+4c11a11d9d 4-5c5b3a6a 5+7b4b4a7c 6-4d9c8b8a 7+8c5a5d8d "
     "8-6d6c7a7d 9-10d10c6b3d 10-1d1c9b9a 11+3b2a2d3c",
     "-x y^-1 - x^-1 y^-1"},
    {"sum of braid -2 2 4 -4 3 3 -1 -2 4 3 2 and braid -1 -2 -1 3 3 -4 -3 3 1 -2 3 -2 -3",
     "1+2c5d18b19b 2+3c5a1a3d 3-17b5b2a2d 4+5c17a17d18c 5+2b3b4a1b 6+8b24b20b8c 7-12d23c11d22a "
     "8+9d6a6d10d 9-10c9c9b8a 10-11c11b9a8d 11+23b10b10a7c 12-13c24d23d7a 13-21d20d12a22d "
     "14-14d18d21b14a 15-16c16b19a19d 16+17c15b15a22b 17+4b3a16a4c 18-19c1c4d14b 19+15c1d18a15d "
     "20-21c6c24a13b 21-22c14c20a13a 22+7d16d21a13d 23+24c11a7b12c 24-20c6b23a12b",
     "-x^2 + x^2 y^-2 + y^2 - 2 + 2 y^-2 - x^-2 + x^-2 y^-2"},
};

TEST(Braid, ReginaLinkDiagramsMatchHomflyLM) {
    int unbraided = 0;
    for (const ReginaRow& row : kReginaRows) {
        SCOPED_TRACE(row.name);
        std::string lines = row.lines;
        std::replace(lines.begin(), lines.end(), ' ', '\n');
        const Diagram d = diagram_of(lines);
        unbraided += polycalc::count_seifert_circles(d).unnested_pairs > 0 ? 1 : 0;
        EXPECT_EQ(as_laurent(by_braid(d)), parse_regina_lm(row.homfly_lm));
    }
    EXPECT_GE(unbraided, 4);
}

// d with its crossings renumbered by `order` (new crossing i is old order[i]).
Diagram renumbered(const Diagram& d, const std::vector<int>& order) {
    std::vector<int> where(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        where[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
    }
    Diagram out;
    out.ncross = d.ncross;
    for (int i = 0; i < d.ncross; ++i) {
        const int old = order[static_cast<std::size_t>(i)];
        out.crossing_code[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(d.code(old));
        for (int s = 0; s < 8; s += 2) {
            const Link l = d.at(old, s);
            out.at(i, s) =
                Link{static_cast<std::int8_t>(where[static_cast<std::size_t>(l.nb)]), l.slot};
        }
    }
    return out;
}

// d with the component through the a-c strand of crossing x reversed: a crossing
// whose a-c strand turns has its branches turned by half a turn (c becomes a), and
// one whose strands do not both turn changes sign.
Diagram with_component_reversed(const Diagram& d, int x) {
    std::vector<char> turned(2 * static_cast<std::size_t>(d.ncross), 0);
    int cx = x, slot = polycalc::kSlotA; // leaving x by a
    do {
        const Link l = d.at(cx, slot);
        turned[2 * static_cast<std::size_t>(l.nb) +
               static_cast<std::size_t>(polycalc::strand_of(l.slot))] = 1;
        cx = l.nb;
        slot = l.slot ^ 4;
    } while (!(cx == x && slot == polycalc::kSlotA));
    const auto rot = [&](int c) { return turned[2 * static_cast<std::size_t>(c)] != 0 ? 4 : 0; };
    Diagram out;
    out.ncross = d.ncross;
    for (int c = 0; c < d.ncross; ++c) {
        const bool flip =
            turned[2 * static_cast<std::size_t>(c)] != turned[2 * static_cast<std::size_t>(c) + 1];
        out.crossing_code[static_cast<std::size_t>(c)] =
            static_cast<std::int8_t>(flip ? d.code(c) ^ 4 : d.code(c));
        for (int s = 0; s < 8; s += 2) {
            const Link l = d.at(c, s);
            out.at(c, (s + rot(c)) & 6) =
                Link{l.nb, static_cast<std::uint8_t>((l.slot + rot(l.nb)) & 6)};
        }
    }
    return out;
}

std::vector<int> random_word(std::mt19937& rng, int strands, int length) {
    std::uniform_int_distribution<int> gen(1, strands - 1);
    std::bernoulli_distribution sign(0.5);
    for (;;) {
        std::vector<int> w;
        w.reserve(static_cast<std::size_t>(length));
        for (int i = 0; i < length; ++i) {
            w.push_back(sign(rng) ? gen(rng) : -gen(rng));
        }
        bool all = true;
        for (int k = 1; k < strands; ++k) {
            all = all && std::any_of(w.begin(), w.end(), [k](int g) { return std::abs(g) == k; });
        }
        if (all) {
            return w;
        }
    }
}

// Closures of random words of 2-8 strands in random crossing numberings, and the same
// with one component reversed: the braid path equals the skein tree.
TEST(Braid, RandomClosuresAgreeWithTheSkeinTree) {
    std::mt19937 rng(2027);
    int links = 0, unbraided = 0;
    for (int strands = 2; strands <= 8; ++strands) {
        for (int round = 0; round < 5; ++round) {
            const int length = strands + 4 + 2 * round + (strands > 5 ? 0 : 6);
            const std::vector<int> word = random_word(rng, strands, length);
            const polytest::BraidLink bl = polytest::braid_closure(strands, word);
            Diagram d = diagram_of(bl.knot_file_block);
            std::vector<int> order(static_cast<std::size_t>(d.ncross));
            std::iota(order.begin(), order.end(), 0);
            std::shuffle(order.begin(), order.end(), rng);
            d = renumbered(d, order);
            SCOPED_TRACE(std::to_string(strands) + " strands, round " + std::to_string(round));
            EXPECT_EQ(polycalc::count_seifert_circles(d).unnested_pairs, 0);
            const polycalc::EvaluateOptions skein{polycalc::Evaluator::SkeinTree};
            const HPolynomial h = by_braid(d);
            EXPECT_EQ(h, polycalc::evaluate(d, skein));
            EXPECT_EQ(h.components, bl.components);
            if (bl.components < 2) {
                continue;
            }
            ++links;
            const Diagram r = with_component_reversed(
                d, static_cast<int>(rng() % static_cast<unsigned>(d.ncross)));
            const polycalc::SeifertCount sc = polycalc::count_seifert_circles(r);
            if (sc.circles > 7) { // reversing a component can leave many circles
                continue;
            }
            unbraided += sc.unnested_pairs > 0 ? 1 : 0;
            EXPECT_EQ(by_braid(r), polycalc::evaluate(r, skein));
        }
    }
    EXPECT_GT(links, 8);
    EXPECT_GT(unbraided, 5);
}

// The driver takes the braid path on a 6-strand closure of 60 crossings (it asks for a
// checkpoint once per generator, which the step counter sees), a checkpoint request
// between two generators saves the diagram at its start, and the resumed run writes
// exactly what the uninterrupted one writes.
TEST(BraidPath, ACheckpointBetweenGeneratorsResumesToTheSameResults) {
    std::mt19937 rng(5);
    const std::string text =
        "t\n" + polytest::braid_closure(6, random_word(rng, 6, 60)).knot_file_block + "\n";
    polytest::MemoryIo plain_io;
    plain_io.knot_files["k"] = text;
    polytest::StepCheckpoint never(-1);
    std::ostringstream plain_out;
    ASSERT_EQ(polycalc::run_poly({"k"}, plain_io, plain_out, &never), 0);
    EXPECT_EQ(never.steps(), 60);

    polytest::MemoryIo io;
    io.knot_files["k"] = text;
    polytest::StepCheckpoint cp(30);
    std::ostringstream out;
    ASSERT_EQ(polycalc::run_poly({"k"}, io, out, &cp), 0);
    EXPECT_EQ(out.str(), polycalc::msg::kCheckpointWritten);
    EXPECT_EQ(io.results, "");
    ASSERT_TRUE(io.restart);

    polytest::MemoryIo resumed;
    resumed.restart = io.restart;
    polytest::StepCheckpoint again(-1);
    std::ostringstream resumed_out;
    ASSERT_EQ(polycalc::run_poly({"-r"}, resumed, resumed_out, &again), 0);
    EXPECT_EQ(again.steps(), 60); // the braid path again
    EXPECT_EQ(resumed.results, plain_io.results);
    EXPECT_EQ(resumed_out.str(), plain_out.str());
}

} // namespace
