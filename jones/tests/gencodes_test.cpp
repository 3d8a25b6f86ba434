// Enumeration and canonical forms of Gauss codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "jones/errors.h"
#include "jones/gauss.h"
#include "jones/gencodes.h"

namespace {

class GenCodes : public ::testing::Test {
  protected:
    void SetUp() override {
        initcrossings(5000);
        codeoptions.reset();
    }
    void TearDown() override { codeoptions.reset(); }
};

// Number of classes of loop-free unsigned codes with sz crossings, by brute force over
// every order of the 2sz passages: a class is identified by the least of its renumbered
// forms over the allowed rotations and reversal, with lexicographic order on
// (crossing, position) pairs.  Nothing of the code under test is used.
std::size_t bruteforceclasses(int sz, bool cyclic, bool reversible) {
    using seq = std::vector<std::pair<int, int>>; // (crossing, position)
    auto renumber = [](seq s) {
        std::vector<int> to(s.size(), -1);
        int next = 0;
        for (auto& [c, p] : s) {
            if (to[static_cast<std::size_t>(c)] < 0)
                to[static_cast<std::size_t>(c)] = next++;
            c = to[static_cast<std::size_t>(c)];
        }
        return s;
    };
    std::vector<int> order(2 * static_cast<std::size_t>(sz));
    std::iota(order.begin(), order.end(), 0); // passage 2c + p
    std::set<seq> classes;
    do {
        seq s;
        for (int x : order)
            s.emplace_back(x / 2, x % 2);
        bool loop = false;
        for (std::size_t i = 0; i + 1 < s.size(); ++i)
            loop = loop || s[i].first == s[i + 1].first;
        if (cyclic && s.size() >= 2)
            loop = loop || s.front().first == s.back().first;
        if (loop)
            continue;
        seq best = renumber(s);
        const std::size_t rots = cyclic ? std::max<std::size_t>(s.size(), 1) : 1;
        for (int dir = 0; dir < (reversible ? 2 : 1); ++dir) {
            seq base = s;
            if (dir == 1)
                std::reverse(base.begin(), base.end());
            for (std::size_t r = 0; r < rots; ++r) {
                seq t = base;
                std::rotate(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(r), t.end());
                best = std::min(best, renumber(t));
            }
        }
        classes.insert(best);
    } while (std::next_permutation(order.begin(), order.end()));
    return classes.size();
}

TEST_F(GenCodes, CountsMatchABruteForceOverAllCodes) {
    for (int cyclic = 0; cyclic <= 1; ++cyclic)
        for (int reversible = 0; reversible <= 1; ++reversible) {
            codeoptions.cyclic = cyclic;
            codeoptions.reversible = reversible;
            for (int sz = 0; sz <= 4; ++sz) {
                SCOPED_TRACE("cyclic " + std::to_string(cyclic) + " reversible " +
                             std::to_string(reversible) + " sz " + std::to_string(sz));
                std::size_t count = 99;
                const std::vector<code> codes = gencodes(sz, count);
                EXPECT_EQ(count, codes.size());
                EXPECT_EQ(count, bruteforceclasses(sz, cyclic != 0, reversible != 0));
                for (std::size_t i = 0; i < codes.size(); ++i) {
                    EXPECT_NO_THROW(checkcode(codes[i], "test"));
                    EXPECT_EQ(compare(first(codes[i]), codes[i]), 0);
                    for (codeelem v : codes[i].code)
                        EXPECT_EQ(v % 3, 1u); // unsigned
                    if (i > 0) {              // increasing, hence also distinct
                        EXPECT_LT(compare2(codes[i - 1], codes[i], 0), 0);
                    }
                    // Every member of the class has this code as its canonical form.
                    code r = codes[i];
                    for (std::size_t k = 0; k < (cyclic != 0 ? r.code.size() : 1); ++k) {
                        EXPECT_EQ(compare(first(r), codes[i]), 0);
                        if (reversible != 0) {
                            code b{std::vector<codeelem>(r.code.rbegin(), r.code.rend()), r.n};
                            fixnums(b);
                            EXPECT_EQ(compare(first(b), codes[i]), 0);
                        }
                        r = rotate(r);
                    }
                }
            }
        }
    std::size_t count = 0;
    EXPECT_EQ(gencodes(0, count).size(), 1u); // the code without passages
    EXPECT_EQ(gencodes(1, count).size(), 0u); // O1U1 is a loop
}

TEST_F(GenCodes, FindInASortedList) {
    codeoptions.cyclic = 1;
    std::size_t count = 0;
    const std::vector<code> list = gencodes(5, count);
    ASSERT_GT(list.size(), 10u);
    const auto size = static_cast<std::int64_t>(list.size());
    for (std::int64_t i = 0; i < size; ++i) {
        EXPECT_EQ(find(list[static_cast<std::size_t>(i)], list, 0, size), i);
        EXPECT_EQ(find(list[static_cast<std::size_t>(i)], list, i, i + 1), i);
        EXPECT_EQ(find(list[static_cast<std::size_t>(i)], list, i + 1, size), -1);
    }
    EXPECT_EQ(find(list[0], list, 0, 0), -1);
    // Signs do not count in the search.
    code signedcode = list[3];
    for (codeelem& v : signedcode.code)
        v += 1;
    EXPECT_EQ(find(signedcode, list, 0, size), 3);
    // A rotation that is not the least one is not in the list.
    const code rot = rotate(list[3]);
    if (compare(rot, list[3]) != 0) {
        EXPECT_EQ(find(rot, list, 0, size), -1);
    }
    // Other crossing counts are not in it either.
    EXPECT_EQ(find(parsecode("O1-U2-O3-U1-O2-U3-"), list, 0, size), -1);
}

TEST_F(GenCodes, OrderAndRenumbering) {
    const code neg = parsecode("O1-U2-O3-U1-O2-U3-");
    const code pos = parsecode("O1+U2+O3+U1+O2+U3+");
    EXPECT_EQ(compare2(neg, pos, 0), 0);
    EXPECT_EQ(compare(neg, pos), -1); // sign part: - (0) before + (2)
    EXPECT_EQ(compare(pos, neg), 1);
    EXPECT_EQ(compare(parsecode("O1-U2-O2-U1-"), neg), -1); // fewer crossings first
    EXPECT_EQ(compare(parsecode("U1-O2-U3-O1-U2-O3-"), neg), 1);

    code c = parsecode("O3-U1+O2-U3-O1+U2-");
    fixnums(c);
    EXPECT_EQ(sprintcode(c), "O1-U2+O3-U1-O2+U3-");
    EXPECT_EQ(sprintcode(rotate(neg)), "U1-O2-U3-O1-U2-O3-");
    EXPECT_EQ(sprintcode(firstrot(parsecode("U1-O2-U3-O1-U2-O3-"))), "O1-U2-O3-U1-O2-U3-");
}

TEST_F(GenCodes, CanonicalFormUnderTheOptions) {
    struct Case {
        const char* text;
        int cyclic, reversible;
        const char* canonical;
    };
    const Case cases[] = {
        {"U1-O2-U3-O1-U2-O3-", 0, 0, "U1-O2-U3-O1-U2-O3-"},
        {"U1-O2-U3-O1-U2-O3-", 1, 0, "O1-U2-O3-U1-O2-U3-"},
        // Rotations by 2 and 4 give the same unsigned code; the signs decide:
        // + - - + - -, - + - - + -, - - + - - + (least).
        {"O1+U2-O3-U1+O2-U3-", 1, 0, "O1-U2-O3+U1-O2-U3+"},
        // Reversed: O3 U2 O1 U3 O2 U1, renumbered O1 U2 O3 U1 O2 U3.
        {"U1-O2-U3-O1-U2-O3-", 0, 1, "O1-U2-O3-U1-O2-U3-"},
        {"O1+O2+U1+U2+", 0, 1, "O1+O2+U1+U2+"},
        // Rotated by two, renumbered: O1 O2 U1 U2; the reversal reaches the same form.
        {"U1+U2+O1+O2+", 1, 1, "O1+O2+U1+U2+"},
        {"U1+U2+O1+O2+", 1, 0, "O1+O2+U1+U2+"},
        // Not cyclic, reversal of O1 U2 U1 O2 is O2 U1 U2 O1 -> O1 U2 U1 O2: itself.
        {"O1-U2-U1-O2-", 0, 1, "O1-U2-U1-O2-"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.text) + " cyclic " + std::to_string(k.cyclic) + " reversible " +
                     std::to_string(k.reversible));
        codeoptions.cyclic = k.cyclic;
        codeoptions.reversible = k.reversible;
        EXPECT_EQ(sprintcode(first(parsecode(k.text))), k.canonical);
    }
}

TEST_F(GenCodes, SimplifyRemovesLoops) {
    struct Case {
        const char* text;
        int cyclic;
        const char* simple;
    };
    const Case cases[] = {
        {"O1+U1+", 0, ""},
        {"O1-U2-O3-U1-O4+U4+O2-U3-", 0, "O1-U2-O3-U1-O2-U3-"},
        // Nested: dropping O2 U2 makes O1 U1 neighbours.
        {"O1+O2+U2+U1+O3-U4-O5-U3-O4-U5-", 0, "O1-U2-O3-U1-O2-U3-"},
        // Met first and last: a loop only when the code is cyclic.
        {"U1+O2-U3-O4-U2-O3-U4-O1+", 0, "U1+O2-U3-O4-U2-O3-U4-O1+"},
        {"U1+O2-U3-O4-U2-O3-U4-O1+", 1, "O1-U2-O3-U1-O2-U3-"},
        // No loop, no options: left as it is (not rotated).
        {"U1-O2-U3-O1-U2-O3-", 0, "U1-O2-U3-O1-U2-O3-"},
        {"O1+O2+U1+U2+", 0, "O1+O2+U1+U2+"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.text) + " cyclic " + std::to_string(k.cyclic));
        codeoptions.cyclic = k.cyclic;
        const code s = simplify(parsecode(k.text));
        EXPECT_EQ(sprintcode(s), k.simple);
        EXPECT_EQ(static_cast<std::size_t>(s.n) * 2, s.code.size());
    }
}

TEST_F(GenCodes, SignedCodesByIndex) {
    knot range = 0;
    const std::vector<code> all = genallcodes(3, range);
    std::size_t c0 = 0, c2 = 0, c3 = 0;
    const std::size_t n0 = gencodes(0, c0).size(), n2 = gencodes(2, c2).size(),
                      n3 = gencodes(3, c3).size();
    ASSERT_EQ(all.size(), n0 + n2 + n3);
    EXPECT_EQ(range, static_cast<knot>(all.size()) * 8);

    // Entry 0 is the empty code: only sign bits 0 name a code.
    EXPECT_EQ(getcode(all, 3, 0).n, 0);
    EXPECT_EQ(getcode(all, 3, 1).n, -1);
    // The first 3-crossing entry.
    const knot base = static_cast<knot>(n0 + n2) << 3;
    const code& plain = all[n0 + n2];
    ASSERT_EQ(plain.n, 3);
    for (knot b = 0; b < 8; ++b) {
        SCOPED_TRACE(b);
        const code c = getcode(all, 3, base + b);
        ASSERT_EQ(c.n, 3);
        EXPECT_EQ(compare2(c, plain, 0), 0);
        for (codeelem v : c.code) {
            // Bit n - x - 1 gives crossing x its sign.
            const bool positive = ((b >> (2 - v / 6)) & 1) != 0;
            EXPECT_EQ(v % 3, positive ? 2u : 0u);
        }
        EXPECT_EQ(getsigns(c), b);
    }
    // A 2-crossing entry has 4 sign choices.
    const knot two = static_cast<knot>(n0) << 3;
    EXPECT_EQ(getcode(all, 3, two + 3).n, 2);
    EXPECT_EQ(getcode(all, 3, two + 4).n, -1);
    EXPECT_THROW(getcode(all, 3, range), BadInput);
}

TEST_F(GenCodes, ListFullEndsTheEnumerationWithTheMessage) {
    std::size_t all = 0;
    const std::vector<code> every = gencodes(4, all);
    ASSERT_GT(all, 3u);
    codeoptions.maxcodes = 3;
    std::ostringstream err;
    std::size_t count = 0;
    const std::vector<code> some = gencodes(4, count, err);
    EXPECT_EQ(err.str(), "Array space exhausted\n"); // once, and the run ends
    ASSERT_EQ(count, 3u);
    for (std::size_t i = 0; i < 3; ++i) // the codes found so far are kept
        EXPECT_EQ(compare(some[i], every[i]), 0);
}

} // namespace
