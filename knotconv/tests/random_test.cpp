// Random DT codes (fixed seed): those that a plane curve realises include kinks and
// connected sums, which the census lacks.  Every format brings each back with the same
// Jones polynomial and writes it again unchanged; the codes no plane curve realises are
// refused by the criterion, never by the planarity check that follows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "knotconv/formats.h"
#include "knotconv/tests/support.h"

namespace knotconv {
namespace {

using testing::jonesOf;

TEST(RandomDT, RealisedCodesRoundTripInEveryFormat) {
    std::mt19937 random(20261231);
    int realised = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const int n = 1 + static_cast<int>(random() % 9);
        std::vector<int> partners;
        for (int e = 2; e <= 2 * n; e += 2)
            partners.push_back(e);
        std::shuffle(partners.begin(), partners.end(), random);
        std::string code;
        for (const int e : partners)
            code += (code.empty() ? "" : " ") + std::to_string(random() % 2 == 0 ? e : -e);
        SCOPED_TRACE(code);
        Diagram d;
        try {
            d = readCode(code, Format::DT);
        } catch (const ConvertError& e) {
            EXPECT_NE(std::string(e.what()).find("no plane curve has this word"), std::string::npos)
                << e.what();
            continue;
        }
        ++realised;
        const std::string jones = jonesOf(d);
        for (const Format f : allFormats()) {
            if (f == Format::Poly)
                continue;
            SCOPED_TRACE(formatName(f));
            const std::string text = writeCode(d, f);
            const Diagram back = readCode(text, f);
            EXPECT_EQ(jonesOf(back), jones);
            EXPECT_EQ(writeCode(back, f), text);
        }
    }
    EXPECT_GT(realised, 50);
}

} // namespace
} // namespace knotconv
