// Every census knot through every format knotconv writes and back: the census's PD,
// Gauss and DT columns are read, the diagram is written in each format and read again,
// and the Jones polynomial of what comes back equals the census's (Regina's) column.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "knotconv/formats.h"
#include "knotconv/tests/support.h"
#include "testsupport/census.h"

namespace knotconv {
namespace {

using testing::jonesOf;

std::string dtLine(const std::vector<std::int32_t>& dt) {
    std::string s;
    for (const std::int32_t x : dt)
        s += (s.empty() ? "" : " ") + std::to_string(x);
    return s;
}

// The blocks of the census's crossing-list file, in census order.
std::vector<std::string> polyBlocks() {
    std::ifstream in(KNOT_DATA_DIR "/knots-upto-11.poly");
    std::vector<std::string> blocks(1);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) {
            blocks.emplace_back();
            continue;
        }
        blocks.back() += (blocks.back().empty() ? "" : "\n") + line;
    }
    while (!blocks.empty() && blocks.back().empty())
        blocks.pop_back();
    return blocks;
}

// The columns are recognised, read to one diagram, and written back as they stand.
TEST(Census, ColumnsAreRecognisedAndWrittenBack) {
    const auto blocks = polyBlocks();
    ASSERT_EQ(blocks.size(), testsupport::census().size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto& row = testsupport::census()[i];
        SCOPED_TRACE(row.name);
        const std::string dt = dtLine(row.dt);
        EXPECT_EQ(detectFormat(row.pd), Format::PD);
        EXPECT_EQ(detectFormat(row.gauss), Format::Gauss);
        EXPECT_EQ(detectFormat(dt), Format::Redukt);
        const Diagram fromPD = readCode(row.pd, Format::PD);
        EXPECT_EQ(writeCode(fromPD, Format::PD), row.pd);
        EXPECT_EQ(writeCode(readCode(row.gauss, Format::Gauss), Format::Gauss), row.gauss);
        EXPECT_EQ(writeCode(fromPD, Format::Poly, row.name), blocks[i]);
        // The unsigned DT code, realised in the plane, is the census knot, not its mirror.
        EXPECT_EQ(jonesOf(readCode(dt, Format::Redukt)), row.jones_a);
    }
}

// Every written format reads back to a diagram of the same knot, and writing that
// diagram again gives the same text (each format's form is canonical for the diagram).
class EveryFormat : public ::testing::TestWithParam<Format> {};

TEST_P(EveryFormat, RoundTripsTheCensus) {
    const Format f = GetParam();
    for (const auto& row : testsupport::census()) {
        SCOPED_TRACE(row.name);
        const std::string text = writeCode(readCode(row.pd, Format::PD), f);
        // A classical Gauss code always reads as a braid word too.  (A braid word is
        // poly's braid form, a diagram of its own with the same knot.)
        if (f == Format::Classical)
            EXPECT_THROW(detectFormat(text), ConvertError);
        else
            EXPECT_EQ(detectFormat(text), f);
        const Diagram back = readCode(text, f);
        if (f != Format::Braid) {
            EXPECT_EQ(back.crossingCount(), row.crossings);
        }
        EXPECT_EQ(jonesOf(back), row.jones_a);
        EXPECT_EQ(writeCode(back, f), text);
    }
}

INSTANTIATE_TEST_SUITE_P(Census, EveryFormat,
                         ::testing::Values(Format::PD, Format::PDList, Format::DT, Format::DTAlpha,
                                           Format::Redukt, Format::Gauss, Format::Classical,
                                           Format::ClassicalSigns, Format::Oriented, Format::Braid),
                         [](const auto& info) {
                             std::string name = formatName(info.param);
                             std::erase(name, '-');
                             return name;
                         });

} // namespace
} // namespace knotconv
