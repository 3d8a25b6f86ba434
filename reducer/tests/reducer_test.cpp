// Tests of the reducer core through its front-end-neutral entry point.
//
// Diagrams are manipulated here with a small DT-code model of their own
// (points 1..2n along the knot, partner and level per point), independent of
// the reducer: rotations, reversals and mirror images of a code describe the
// same diagram, and kinks and Reidemeister-II bigons added by construction
// keep it planar and the knot unchanged.
#include "reducer/dtinput.h"
#include "reducer/reducer.h"
#include "reducer/state.h"
#include "testsupport/census.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using reducer::OutcomeKind;
using reducer::runReducer;

using testsupport::census;
using testsupport::CensusRow;

// A diagram in the test's own model: partner and level of points 1..np.
struct Dt {
    std::vector<int> partner{0};
    std::vector<int> level{0};
    int np() const { return static_cast<int>(partner.size()) - 1; }
};

Dt fromList(const std::vector<std::int32_t>& list) {
    const int nc = list[0];
    Dt d;
    d.partner.assign(2 * nc + 1, 0);
    d.level.assign(2 * nc + 1, 0);
    for (int k = 0; k < nc; ++k) {
        const int i = 2 * k + 1;
        const int e = list[2 + k];
        d.partner[i] = std::abs(e);
        d.partner[std::abs(e)] = i;
        d.level[i] = e > 0 ? 1 : -1;
        d.level[std::abs(e)] = -d.level[i];
    }
    return d;
}

std::vector<std::int32_t> toList(const Dt& d) {
    std::vector<std::int32_t> list{d.np() / 2, 0};
    for (int i = 1; i < d.np(); i += 2)
        list.push_back(d.partner[i] * d.level[i]);
    return list;
}

int cyc(int x, int np) {
    return ((x - 1) % np + np) % np + 1;
}

// Point x becomes point x - r.
Dt rotated(const Dt& d, int r) {
    Dt o = d;
    const int np = d.np();
    for (int x = 1; x <= np; ++x) {
        o.partner[cyc(x - r, np)] = cyc(d.partner[x] - r, np);
        o.level[cyc(x - r, np)] = d.level[x];
    }
    return o;
}

// The same knot walked the other way: point x becomes point np + 1 - x.
Dt reversed(const Dt& d) {
    Dt o = d;
    const int np = d.np();
    for (int x = 1; x <= np; ++x) {
        o.partner[np + 1 - x] = np + 1 - d.partner[x];
        o.level[np + 1 - x] = d.level[x];
    }
    return o;
}

Dt mirrored(const Dt& d) {
    Dt o = d;
    for (auto& l : o.level)
        l = -l;
    return o;
}

// Inserts new points: for each entry x of `after` (ascending), one new point
// right after old point x.  Returns the new numbers of the old points in
// `num` and of the inserted ones in `added`.
Dt inserted(const Dt& d, const std::vector<int>& after, std::vector<int>& num,
            std::vector<int>& added) {
    const int np = d.np();
    num.assign(np + 1, 0);
    added.clear();
    int next = 0;
    std::size_t k = 0;
    for (int x = 1; x <= np; ++x) {
        num[x] = ++next;
        while (k < after.size() && after[k] == x) {
            added.push_back(++next);
            ++k;
        }
    }
    Dt o;
    o.partner.assign(next + 1, 0);
    o.level.assign(next + 1, 0);
    for (int x = 1; x <= np; ++x) {
        o.partner[num[x]] = num[d.partner[x]];
        o.level[num[x]] = d.level[x];
    }
    return o;
}

void join(Dt& d, int x, int y, int levelX) {
    d.partner[x] = y;
    d.partner[y] = x;
    d.level[x] = levelX;
    d.level[y] = -levelX;
}

// A Reidemeister-I kink on edge x (between points x and x+1).
Dt withKink(const Dt& d, int x, int level) {
    std::vector<int> num, added;
    Dt o = inserted(d, {x, x}, num, added);
    join(o, added[0], added[1], level);
    return o;
}

// A Reidemeister-II bigon: at the crossing of point x, with y its partner, the
// edges leaving x and leaving y border a common corner region; a finger of
// edge x pushed across edge y (over it when level is +1) makes two new
// crossings, and the DT parity fixes which new points pair up.
Dt withBigon(const Dt& d, int x, int level) {
    const int y = d.partner[x];
    std::vector<int> after{x, x, y, y};
    std::sort(after.begin(), after.end());
    std::vector<int> num, added;
    Dt o = inserted(d, after, num, added);
    const int a1 = num[x] + 1, a2 = num[x] + 2, b1 = num[y] + 1, b2 = num[y] + 2;
    if ((a1 + b1) % 2 == 1) {
        join(o, a1, b1, level);
        join(o, a2, b2, level);
    } else {
        join(o, a1, b2, level);
        join(o, a2, b1, level);
    }
    return o;
}

std::vector<std::int32_t> list(std::initializer_list<std::int32_t> v) {
    return v;
}

// Every census diagram is minimal: the reducer must keep its crossing count,
// answer with a canonical code (first entry positive), and give the same text
// for the code written from other starting points, backwards and mirrored.
TEST(Census, MinimalDiagramsStayAndAnyCodeOfThemGivesOneResult) {
    for (const CensusRow& k : census()) {
        SCOPED_TRACE(k.name);
        const reducer::Outcome base = runReducer(k.dt);
        ASSERT_EQ(base.kind, OutcomeKind::Reduced) << base.report << base.message;
        EXPECT_EQ(base.diagram.crossings, k.crossings);
        ASSERT_FALSE(base.diagram.entries.empty());
        EXPECT_GT(base.diagram.entries[0], 0);
        const Dt d = fromList(k.dt);
        const std::vector<Dt> variants{rotated(d, 1), rotated(d, d.np() / 2 + 1),
                                       rotated(d, d.np() - 2), reversed(d),
                                       mirrored(rotated(reversed(d), 3))};
        for (std::size_t v = 0; v < variants.size(); ++v) {
            SCOPED_TRACE("variant " + std::to_string(v));
            EXPECT_EQ(runReducer(toList(variants[v])).resultText, base.resultText);
        }
    }
}

// Kinks and bigons added at random places (fixed seed) to census diagrams are
// taken out again.
TEST(Census, AddedKinksAndBigonsAreRemoved) {
    std::mt19937 rng(20261231);
    const auto& knots = census();
    for (std::size_t idx = 0; idx < knots.size(); idx += 3) {
        const CensusRow& k = knots[idx];
        SCOPED_TRACE(k.name);
        Dt d = fromList(k.dt);
        for (int step = 0; step < 4; ++step) {
            const int x = std::uniform_int_distribution<int>(1, d.np())(rng);
            const int level = rng() % 2 ? 1 : -1;
            d = (step % 2 == 0) ? withBigon(d, x, level) : withKink(d, x, level);
        }
        // Any start point and direction, so that added crossings also sit
        // across points np and 1.
        d = rotated(d, std::uniform_int_distribution<int>(0, d.np() - 1)(rng));
        if (rng() % 2)
            d = reversed(d);
        const reducer::Outcome o = runReducer(toList(d));
        ASSERT_EQ(o.kind, OutcomeKind::Reduced) << o.report << o.message;
        EXPECT_EQ(o.diagram.crossings, k.crossings);
    }
}

// Rotation and reversal of the core agree with the test's own model.
TEST(Census, ShiftAndAntishiftMoveThePoints) {
    for (std::size_t idx = 0; idx < census().size(); idx += 50) {
        const CensusRow& k = census()[idx];
        SCOPED_TRACE(k.name);
        const Dt d = fromList(k.dt);
        reducer::Options opts;
        reducer::detail::State s(opts);
        s.setmod(k.crossings);
        reducer::detail::Row A{}, G{}, A1{}, G1{};
        for (int x = 1; x <= d.np(); ++x) {
            A[x] = static_cast<std::int8_t>(d.partner[x]);
            G[x] = static_cast<std::int8_t>(d.level[x]);
        }
        auto same = [&](const Dt& want) {
            for (int x = 1; x <= d.np(); ++x) {
                EXPECT_EQ(A1[x], want.partner[x]) << "point " << x;
                EXPECT_EQ(G1[x], want.level[x]) << "point " << x;
            }
        };
        for (int len : {0, 1, 4, d.np() - 1}) {
            s.shift(A, G, A1, G1, len);
            same(rotated(d, len));
        }
        s.antishift(A, G, A1, G1, d.np() + 1);
        same(reversed(d));
        s.antishift(A, G, A1, G1, 3);
        same(rotated(reversed(d), d.np() - 2));
    }
}

// Diagrams of 40 to 49 crossings, the largest the rows hold: the class and
// candidate lists then have their largest size and every table its largest
// index.  Under the sanitizers this shows that nothing is read or written
// out of bounds; and the added crossings still all go.
TEST(Census, LargestDiagramsComeBack) {
    std::mt19937 rng(49);
    const auto& knots = census();
    for (std::size_t idx = 5; idx < knots.size(); idx += 40) {
        const CensusRow& k = knots[idx];
        SCOPED_TRACE(k.name);
        Dt d = fromList(k.dt);
        while (d.np() / 2 < 40) {
            const int x = std::uniform_int_distribution<int>(1, d.np())(rng);
            const int level = rng() % 2 ? 1 : -1;
            d = (rng() % 3 != 0) ? withBigon(d, x, level) : withKink(d, x, level);
        }
        if (d.np() / 2 > 49)
            continue;
        d = rotated(d, std::uniform_int_distribution<int>(0, d.np() - 1)(rng));
        const reducer::Outcome o = runReducer(toList(d));
        ASSERT_EQ(o.kind, OutcomeKind::Reduced) << o.report << o.message;
        EXPECT_EQ(o.diagram.crossings, k.crossings);
    }
}

struct TextCase {
    const char* name;
    std::vector<std::int32_t> list;
    OutcomeKind kind;
    const char* text; // resultText
};

// Small diagrams whose answers follow by hand.
TEST(Reduce, HandComputedResults) {
    const TextCase cases[] = {
        {"one crossing", list({1, 0, 2}), OutcomeKind::Unknot, "unknot\n"},
        {"two crossings", list({2, 0, -4, 2}), OutcomeKind::Unknot, "unknot\n"},
        // Trefoil 1-4, 3-6, 5-2 with a kink on points 7, 8 next to the wrap.
        {"kink at the end", list({4, 0, 4, 6, 2, 8}), OutcomeKind::Reduced, "{ 3     4   6   2}"},
        // The same diagram read from point 8 on: the kink joins points 8 and 1.
        {"kink across np and 1", list({4, 0, -8, -6, -2, -4}), OutcomeKind::Reduced,
         "{ 3     4   6   2}"},
        // Two alternating trefoils one after the other.
        {"trefoil # trefoil", list({6, 0, 4, 6, 2, 10, 12, 8}), OutcomeKind::ConnectedSum,
         "{ 3  1   4   6   2} { 3  1   4   6   2}"},
        // Trefoil then an unknotted 4-crossing summand (the figure-eight
        // projection with one crossing changed; Regina simplifies it to 0
        // crossings): the knot is the prime trefoil, not a connected sum.
        {"trefoil # trivial summand", list({7, 0, 4, 6, 2, 10, 12, -14, 8}), OutcomeKind::Reduced,
         "{ 3     4   6   2}"},
        // Trivial summand first, the trefoil after it.
        {"trivial summand # trefoil", list({7, 0, 4, 6, -8, 2, 12, 14, 10}), OutcomeKind::Reduced,
         "{ 3     4   6   2}"},
        // Trefoil then a mirrored figure-eight: factors made to start positive.
        {"trefoil # figure-eight", list({7, 0, 4, 6, 2, -10, -12, -14, -8}),
         OutcomeKind::ConnectedSum, "{ 3  1   4   6   2} { 4  1   4   6   8   2}"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        const reducer::Outcome o = runReducer(c.list);
        EXPECT_EQ(o.kind, c.kind) << o.report << o.message;
        EXPECT_EQ(o.resultText, c.text);
    }
}

} // namespace

namespace {

// The link front end takes the factors of a connected sum and the final
// diagram as numbers; they agree with the texts.
TEST(Reduce, FactorsAndDiagramAsNumbers) {
    const reducer::Outcome sum = runReducer(list({7, 0, 4, 6, 2, -10, -12, -14, -8}));
    ASSERT_EQ(sum.kind, OutcomeKind::ConnectedSum);
    EXPECT_EQ(sum.factor1.crossings, 3);
    EXPECT_EQ(sum.factor1.entries, std::vector<int>({4, 6, 2}));
    EXPECT_EQ(sum.factor2.crossings, 4);
    EXPECT_EQ(sum.factor2.entries, std::vector<int>({4, 6, 8, 2}));
    const reducer::Outcome knot = runReducer(list({4, 0, -8, -6, -2, -4}));
    ASSERT_EQ(knot.kind, OutcomeKind::Reduced);
    EXPECT_EQ(knot.diagram.crossings, 3);
    EXPECT_EQ(knot.diagram.entries, std::vector<int>({4, 6, 2}));
}

// The consistency report, on arrays broken by hand (an odd partner at point
// 1, point 4 named twice, a level 0) while the representative is the
// trefoil: the header with both counters 0, the rows under test, "ag", and the
// representative's entries.  No input reaches it: bad codes are refused first.
TEST(Consistency, ReportOfABrokenDiagram) {
    reducer::Options opts;
    auto s = reducer::detail::setUp(list({3, 0, 4, 6, 2}), opts);
    const reducer::detail::Row A{0, 3, 5, 6, 6, 2, 3};
    const reducer::detail::Row G{0, 0, 1, -1, 1, -1, 1};
    try {
        s->bugtest(A, G, 16);
        FAIL() << "the broken arrays passed";
    } catch (reducer::detail::EndOfRun& end) {
        const reducer::Outcome& o = end.outcome;
        EXPECT_EQ(o.kind, OutcomeKind::ConsistencyFailure);
        EXPECT_EQ(o.procedure, 16);
        EXPECT_EQ(o.resultText, "");
        EXPECT_EQ(o.report, "bug found; procedure  16, cknot=    0, lknot=    0\n"
                            "   3   5   6   6   2   3\n"
                            "   0   1  -1   1  -1   1\n"
                            "ag\n"
                            "   4   6   2\n");
    }
}

struct BadList {
    const char* name;
    std::vector<std::int32_t> list;
    const char* message;
};

TEST(Input, BadListsAreRefusedBeforeAnythingRuns) {
    const BadList cases[] = {
        {"empty", {}, "the code must start with a crossing count and an identifier"},
        {"no identifier", list({3}), "the code must start with a crossing count and an identifier"},
        {"zero crossings", list({0, 0}), "the crossing count 0 lies outside 1..49"},
        {"fifty crossings", list({50, 0}), "the crossing count 50 lies outside 1..49"},
        {"negative count", list({-3, 0, 4, 6, 2}), "the crossing count -3 lies outside 1..49"},
        {"short", list({3, 0, 4, 6}), "the code announces 3 entries but holds 2"},
        {"zero entry", list({3, 0, 4, 0, 2}), "entry 2 (0) lies outside -6..-1, 1..6"},
        {"entry too large", list({3, 0, 4, 6, 8}), "entry 3 (8) lies outside -6..-1, 1..6"},
        {"entry too small", list({3, 0, -7, 6, 2}), "entry 1 (-7) lies outside -6..-1, 1..6"},
        {"odd partner", list({3, 0, 3, 6, 2}),
         "entry 1 (3) is odd: odd point 1 needs an even partner"},
        {"odd partner, negative", list({4, 0, 4, 6, -5, 2}),
         "entry 3 (-5) is odd: odd point 5 needs an even partner"},
        {"partner given twice", list({3, 0, 4, 4, 2}), "entry 2 (4) repeats point 4 of entry 1"},
        {"partner given twice, signs differ", list({4, 0, 4, 6, 8, -6}),
         "entry 4 (-6) repeats point 6 of entry 2"},
    };
    for (const BadList& c : cases) {
        SCOPED_TRACE(c.name);
        const reducer::Outcome o = runReducer(c.list);
        EXPECT_EQ(o.kind, OutcomeKind::InputError);
        EXPECT_EQ(o.message, c.message);
        EXPECT_EQ(o.resultText, "");
    }
}

// Codes with and without a planar realisation (tests/data/realisability.tsv:
// random pairings, census codes with two partners exchanged, kinks, connected
// sums and Reidemeister-enlarged census knots, each decided by Euler's
// formula over every choice of cyclic orders at the crossings or by a planar
// embedding Regina found; see make-realisability.py).  One without is refused
// before any move, even where kinks and factors taken out first would leave a
// planar rest; one with gets an answer.
TEST(Input, CodesWithoutAPlanarRealisationAreRefused) {
    std::ifstream in(std::string(REDUCER_TEST_DATA) + "/realisability.tsv");
    std::string line;
    std::getline(in, line);
    int rows = 0;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::string kind, realisable, dt;
        std::getline(row, kind, '\t');
        std::getline(row, realisable, '\t');
        std::getline(row, dt, '\t');
        std::vector<std::int32_t> code;
        std::istringstream nums(dt);
        for (std::int32_t v; nums >> v;)
            code.push_back(v);
        SCOPED_TRACE(testing::Message() << kind << " " << dt);
        ++rows;
        const reducer::Outcome o = runReducer(code);
        if (realisable == "1") {
            EXPECT_TRUE(o.kind == OutcomeKind::Reduced || o.kind == OutcomeKind::Unknot ||
                        o.kind == OutcomeKind::ConnectedSum)
                << o.message << o.report;
        } else {
            EXPECT_EQ(o.kind, OutcomeKind::NoPlanarRealisation);
            EXPECT_EQ(o.message, "the code has no planar realisation");
            EXPECT_EQ(o.resultText, "");
        }
    }
    ASSERT_GT(rows, 0) << "the table was not read";
}

struct TextInput {
    const char* name;
    const char* text;
    const char* error; // empty when the text reads
    std::vector<std::int32_t> list;
};

TEST(Input, ReadingTheFileForm) {
    const TextInput cases[] = {
        {"plain", "3 0 4 6 2\n", "", list({3, 0, 4, 6, 2})},
        {"spread over lines, trailing text ignored", " 3\n17\n\t-4 6\r\n2 junk", "",
         list({3, 17, -4, 6, 2})},
        {"empty", "", "the input ends before the crossing count", {}},
        {"word", "three 0 4 6 2", "the crossing count is not a decimal integer: \"three\"", {}},
        {"count out of range", "60 0", "the crossing count 60 lies outside 1..49", {}},
        {"missing entry", "3 0 4 6", "the input ends before entry 3 of 3", {}},
        {"broken entry", "3 0 4 6x 2", "entry 2 of 3 is not a decimal integer: \"6x\"", {}},
        {"huge number",
         "3 0 4 99999999999 2",
         "entry 2 of 3 lies outside -2147483648..2147483647: \"99999999999\"",
         {}},
        // The 32-bit range: its ends are read, one beyond each end is refused.
        {"range ends", "3 -2147483648 4 6 +2147483647", "",
         list({3, -2147483648, 4, 6, 2147483647})},
        {"one below the range",
         "3 -2147483649 4 6 2",
         "the identifier lies outside -2147483648..2147483647: \"-2147483649\"",
         {}},
        {"one above the range",
         "3 0 4 6 2147483648",
         "entry 3 of 3 lies outside -2147483648..2147483647: \"2147483648\"",
         {}},
        // Words past 24 bytes are read whole, not split into two numbers.
        {"leading zeros",
         "000000000000000000000000003 0 +000000000000000000000000004 -0000000000000000000000000006 "
         "2",
         "", list({3, 0, 4, -6, 2})},
        {"two signs", "3 0 +-4 6 2", "entry 1 of 3 is not a decimal integer: \"+-4\"", {}},
        {"bare sign", "3 0 - 6 2", "entry 1 of 3 is not a decimal integer: \"-\"", {}},
        {"unprintable bytes",
         "3 0 4 \x01\x7f 2",
         "entry 2 of 3 is not a decimal integer: \"??\"",
         {}},
    };
    for (const TextInput& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::int32_t> got;
        EXPECT_EQ(reducer::readCodeText(c.text, got), c.error);
        if (!*c.error) {
            EXPECT_EQ(got, c.list);
        }
    }
}

// A stream whose read fails (as a read(2) error makes a file stream fail)
// once the text given is used up.
class FailingBuffer : public std::stringbuf {
  public:
    explicit FailingBuffer(const std::string& text) : std::stringbuf(text) {}

  protected:
    int_type underflow() override {
        const int_type c = std::stringbuf::underflow();
        if (traits_type::eq_int_type(c, traits_type::eof()))
            throw std::ios_base::failure("read error");
        return c;
    }
};

struct StreamInput {
    const char* name;
    std::string text;
    reducer::ReadResult result;
    std::string message;
    std::vector<std::int32_t> list;
    std::string left; // what the reader leaves unread
};

TEST(Input, ReadingAStreamHoldsEachWordWhole) {
    using reducer::ReadResult;
    const std::size_t limit = reducer::maxWordBytes;
    const std::string zeros(limit - 1, '0');
    const StreamInput cases[] = {
        {"plain, the rest unread", "3 0 4 6 2\nmore", ReadResult::Read, "", list({3, 0, 4, 6, 2}),
         "more"},
        {"a word of exactly the limit", "3 0 " + zeros + "4 6 2 ", ReadResult::Read, "",
         list({3, 0, 4, 6, 2}), ""},
        {"digits past the limit",
         "3 0 " + zeros + "04 6 2",
         ReadResult::WordTooLong,
         "entry 1 of 3 is longer than 4096 bytes",
         {},
         ""},
        {"junk past the limit",
         "3 " + std::string(limit + 10, 'x'),
         ReadResult::BadInput,
         "the identifier is not a decimal integer: \"xxxxxxxxxxxxxxxxxxxx\"",
         {},
         ""},
        {"out of range",
         "3 0 4 6 -99999999999999999999999999999",
         ReadResult::BadInput,
         "entry 3 of 3 lies outside -2147483648..2147483647: \"-9999999999999999999\"",
         {},
         ""},
        {"short", "3 0 4 6", ReadResult::BadInput, "the input ends before entry 3 of 3", {}, ""},
    };
    for (const StreamInput& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.text);
        std::vector<std::int32_t> got;
        const reducer::CodeReading r = reducer::readCodeStream(in, got);
        EXPECT_EQ(r.result, c.result);
        EXPECT_EQ(r.message, c.message);
        if (c.result == ReadResult::Read) {
            EXPECT_EQ(got, c.list);
            std::string rest;
            std::getline(in, rest, '\0');
            EXPECT_EQ(rest, c.left);
        }
    }
    // A read error is no end of input.
    FailingBuffer failing("3 0 4 6");
    std::istream in(&failing);
    std::vector<std::int32_t> got;
    EXPECT_EQ(reducer::readCodeStream(in, got).result, ReadResult::StreamFailed);
}

} // namespace
