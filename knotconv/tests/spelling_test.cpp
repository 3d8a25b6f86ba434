// The spellings of the tables, Regina and this suite's programs, read to the knot they
// name; the realisation of unsigned codes (kinks, connected sums); and bad input.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "knotconv/formats.h"
#include "knotconv/tests/support.h"

namespace knotconv {
namespace {

using testing::jonesOf;

// Jones polynomials in A (t = A^-4).  The trefoils, the figure-eight knot and the Hopf
// links from the census and by hand; the connected sums are products of the factors'
// (hand-multiplied), T+ # T+ the granny and T+ # T- the square knot.
constexpr const char* unknot = "+1";
// Expected values are compared as whole strings, so they must copy the printed form exactly:
// exponents ascending, a sign on the first term too, and a coefficient of 1 left out except in a
// constant. With t = A^-4 this one is t + t^3 - t^4, highest power of t first.
constexpr const char* trefoilPlus = "-A^-16+A^-12+A^-4";
// A mirror image negates every exponent, so this is trefoilPlus read backwards: A^-4 becomes A^4
// and -A^-16 becomes -A^16. The two differ, so a reader that reflects a trefoil is caught.
constexpr const char* trefoilMinus = "+A^4+A^12-A^16";
// Unchanged when the exponents are negated, since the knot equals its mirror image; the
// figure-eight cases therefore cannot reveal a reflected reading.
constexpr const char* figureEight = "+A^-8-A^-4+1-A^4+A^8";
// The exponents -10 and -2 are t^(5/2) and t^(1/2): a link of two components has half-integer
// powers of t, which stay whole numbers in A.
constexpr const char* hopfPlus = "-A^-10-A^-2";
constexpr const char* hopfMinus = "-A^2-A^10";
// The square of trefoilPlus; for example -2A^-28 is twice -A^-16 times A^-12, and +2A^-16 is twice
// A^-12 times A^-4.
constexpr const char* granny = "+A^-32-2A^-28+A^-24-2A^-20+2A^-16+A^-8";
// The constant 3 collects the three products of opposite exponents: 16 with -16, 12 with -12 and 4
// with -4.
constexpr const char* square = "-A^-12+A^-8-A^-4+3-A^4+A^8-A^12";

struct Spelling {
    const char* text;
    std::optional<Format> from; // nullopt: recognised
    const char* jones;
};

TEST(Spellings, ReadToTheKnotTheyName) {
    // Spellings of one code sit side by side with one expected value. The letters of "bca" are
    // halved DT partners, b = 4, c = 6, a = 2, with capitals for negative entries. "3 0 4 6 2" and
    // "3 17 4 6 2" differ only in their second number, which must not change the knot. The tuples
    // starting at (0, 4, 1, 3) are the list above them with every label lowered by one.
    const std::vector<Spelling> cases{
        {"PD[X[1,5,2,4], X[3,1,4,6], X[5,3,6,2]]", {}, trefoilPlus},
        {"pd[x[1,5,2,4],x[3,1,4,6],x[5,3,6,2]]", {}, trefoilPlus},
        {"X[1,5,2,4] X[3,1,4,6] X[5,3,6,2]", {}, trefoilPlus},
        {"3_1 PD[X[1, 5, 2, 4], X[3, 1, 4, 6], X[5, 3, 6, 2]]", {}, trefoilPlus},
        {"PD[X[1,4,2,5], X[3,6,4,1], X[5,2,6,3]]", {}, trefoilMinus},
        {"[[1, 5, 2, 4], [3, 1, 4, 6], [5, 3, 6, 2]]", {}, trefoilPlus},
        {"[[1,5,2,4],[3,1,4,6],[5,3,6,2]]", {}, trefoilPlus},
        {"[(1, 5, 2, 4), (3, 1, 4, 6), (5, 3, 6, 2)]", {}, trefoilPlus},
        {"[(0, 4, 1, 3), (2, 0, 3, 5), (4, 2, 5, 1)]", {}, trefoilPlus},
        {"[[1, 4, 2, 3], [4, 1, 3, 2]]", {}, hopfPlus},
        {"[[1, 4, 2, 3], [4, 1, 3, 2]]", Format::PD, hopfPlus},
        // DT codes: a positive entry puts the odd point over.
        {"4 6 2", {}, trefoilPlus},
        {"4, 6, 2", {}, trefoilPlus},
        {"[4, 6, 2]", {}, trefoilPlus},
        {"{4 6 2}", {}, trefoilPlus},
        {"-4 -6 -2", {}, trefoilMinus},
        {"bca", {}, trefoilPlus},
        {"BCA", {}, trefoilMinus},
        {"3 0 4 6 2", {}, trefoilPlus},
        {"3 17 4 6 2", {}, trefoilPlus},
        {"4 6 8 2", {}, figureEight},
        {"bcda", {}, figureEight},
        {"4 0 4 6 8 2", {}, figureEight},
        // Kinks, and connected sums: each factor as its code alone.
        {"2", {}, unknot},
        {"2 4 6", {}, unknot},
        {"4 2", {}, unknot},
        {"4 6 2 10 12 8", {}, granny},
        {"4 6 2 -10 -12 -8", {}, square},
        {"2 6 8 4 12 14 10", {}, granny},
        // Gauss codes.
        {"O1+U2+O3+U1+O2+U3+", {}, trefoilPlus},
        {"o1+u2+o3+u1+o2+u3+", {}, trefoilPlus},
        {"O1+ U2+ O3+ U1+ O2+ U3+", {}, trefoilPlus},
        {"O1-U2-O3-U1-O2-U3-", {}, trefoilMinus},
        {"O1+U2+/U1+O2+/", {}, hopfPlus},
        {"U1-O2-/O1-U2-", {}, hopfMinus},
        {"1 -2 3 -1 2 -3", Format::Classical, trefoilPlus},
        {"{1, -2, 3, -1, 2, -3}", Format::Classical, trefoilPlus},
        {"-1 2 -3 1 -2 3", Format::Classical, trefoilMinus},
        {"1 -2 3 -4 2 -1 4 -3", Format::Classical, figureEight},
        {"1 -2 3 -1 2 -3 4 -5 6 -4 5 -6", Format::Classical, granny},
        {"1 -2 3 -1 2 -3; + + +", {}, trefoilPlus},
        {"1 -2 3 -1 2 -3; +1 +1 +1", {}, trefoilPlus},
        // Every sign reversed: the plane curve reflected, the mirror image.
        {"1 -2 3 -1 2 -3; - - -", {}, trefoilMinus},
        {"1 -2 / -1 2; + +", {}, hopfPlus},
        {"-1 2 / 1 -2; - -", {}, hopfMinus},
        {"+<1 ->2 +<3 ->1 +<2 ->3", {}, trefoilPlus},
        {"['+<1', '->2', '+<3', '->1', '+<2', '->3']", {}, trefoilPlus},
        {"->1 +<2 -<3 +>4 ->2 +<1 -<4 +>3", {}, figureEight},
        // Braid words: generator i positive, the strand from position i passing over.
        {"1 1 1", {}, trefoilPlus},
        {"{1,1,1}", {}, trefoilPlus},
        {"1,1,1", {}, trefoilPlus},
        {"{1, 1, 1}", {}, trefoilPlus},
        {"-1 -1 -1", {}, trefoilMinus},
        {"1 -2 1 -2", {}, figureEight},
        {"{1,-2,1,-2}", {}, figureEight},
        {"1,-2,1,-2", {}, figureEight},
        {"1 1", {}, hopfPlus},
        {"-1 -1", {}, hopfMinus},
        {"2 2 2 1", Format::Braid, trefoilPlus},
    };
    // A format is named where recognition cannot settle the line: "1 -2 3 -1 2 -3" is a classical
    // code and a braid word alike, and detectFormat refuses it in the next test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Format f = c.from ? *c.from : detectFormat(c.text);
        EXPECT_EQ(jonesOf(readCode(c.text, f)), c.jones);
    }
}

struct BadCode {
    const char* text;
    std::optional<Format> from;
    const char* message; // what the message must contain
};

TEST(Spellings, BadInputIsRefusedWithItsDefect) {
    // Each row breaks one rule. In "4 6 8" three entries allow partners only up to 6; in "1 2 -1
    // -2" a single passage lies between the two visits to crossing 1; "6 8 10 12 2 4" is a proper
    // permutation of the even numbers and fails only for want of a plane curve. "2 2 2" leaves
    // strand 1 idle, whereas "2 2 2 1" above ties it in and still closes to the trefoil.
    const std::vector<BadCode> cases{
        {"", {}, "the line holds no code"},
        {"hello, world", {}, "no format reads the line"},
        {"1 -2 3 -1 2 -3", {}, "ambiguous: the line reads as classical and braid"},
        {"PD[]", Format::PD, "the PD code has no crossings"},
        {"PD[X[1,5,2,4], X[3,1,4,6]]", {}, "checkPD"},
        {"PD[X[1,5,2], X[3,1,4,6], X[5,3,6,2]]", {}, "parsePD"},
        {"[[1, 5, 2], [3, 1, 4, 6]]", {}, "crossing 1 has 3 labels, not 4"},
        {"[[-1, 5, 2, 4]]", {}, "labels start at 1 (or 0)"},
        {"[[1, 5, 2, 4), [3, 1, 4, 6]]", {}, "(')') is no part of a list of numbers"},
        {"4 6 8", Format::DT, "DT entry 3 (8) is not an even number from 2 to 6"},
        {"4 4 2", Format::DT, "DT entry 2 repeats the partner 4"},
        {"4 6 3", Format::DT, "DT entry 3 (3) is not an even number"},
        {"6 8 10 12 2 4", {}, "no plane curve has this word"},
        {"b1a", {}, "no format reads the line"},
        {"b1a", Format::DTAlpha, "'1' is no letter"},
        {"3 0 4 6", Format::Redukt, ""},
        {"3 0 4 6 2 8", Format::Redukt, "the line goes on after the 3 entries"},
        {"O1+U2+O3+U1-O2+U3+", {}, "crossing 1 carries two signs"},
        {"O1+U2+O3-U1+O2+U3-", {}, "no diagram in the plane"},
        {"O1-O2-U1-U2-", {}, "no diagram in the plane"},
        {"1 -2 3 -1 2 -3; + + -", {}, "no diagram in the plane"},
        {"O1-U2-O1-U2-", {}, "parsecode"},
        {"O1+/U1+/", {}, "no diagram in the plane"},
        {"1 -2 3 -1 2 -3; + +", {}, "3 crossings but 2 signs"},
        {"1 -2 3 -1 2 -3; + x +", {}, "'x' is no crossing sign"},
        {"1 -2 3 -2 1 -3", Format::Classical, "crossing 1 is passed 2 time(s) over"},
        {"1 -2 / 2 -1", Format::Classical, "not realised; give the crossing signs"},
        {"1 2 -1 -2", Format::Classical, "odd number of passages lies between"},
        {"+<1 -<1", {}, "give it different signs"},
        {"+<1 =>2", {}, "is not +<k, +>k, -<k or ->k"},
        {"1 0 1", Format::Braid, "braid generators are nonzero"},
        {"2 2 2", Format::Braid, "strand 1 of the braid meets no crossing"},
        {"1 x 2", Format::Braid, "braid: "},
        {"{1,1,1", Format::Braid, "braid: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            // Detection belongs inside the try, because several rows are refused there, before any
            // reader runs.
            const Format f = c.from ? *c.from : detectFormat(c.text);
            readCode(c.text, f);
            // Reached only when nothing was thrown; the failure is not fatal, so the remaining
            // rows still run.
            ADD_FAILURE() << "read without complaint";
        } catch (const ConvertError& e) {
            // A substring is enough, so the rest of a message may be reworded without touching the
            // table.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// What a format cannot hold is refused by the writer.
TEST(Spellings, WritersRefuseWhatTheirFormatCannotHold) {
    // Two crossings on two strands return each strand to its own place, so the closure has two
    // components, which knotWord refuses.
    const Diagram hopf = readCode("1 1", Format::Braid);
    const Diagram trefoil = readCode("4 6 2", Format::DT);
    // 27 is one more than the alphabet has letters, and it is odd, so the closure of this
    // two-strand braid is a knot. DTAlpha can then refuse it only for its size, not for being a
    // link.
    std::string torus27;
    for (int i = 0; i < 27; ++i)
        torus27 += "1 ";
    const std::vector<std::tuple<const Diagram*, Format, const char*>> cases{
        {&hopf, Format::DT, "the dt format holds knots, and this is a link of 2 components"},
        {&hopf, Format::Oriented, "holds knots"},
        {&hopf, Format::Classical, "holds knots"},
    };
    // The diagram is the same in every row, so the trace names the format instead.
    for (const auto& [d, f, message] : cases) {
        SCOPED_TRACE(formatName(f));
        try {
            writeCode(*d, f);
            ADD_FAILURE() << "written without complaint";
        } catch (const ConvertError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
    const Diagram big = readCode(torus27, Format::Braid);
    // T(2,27): the odd point i meets the point i + 27.
    std::string dt27;
    // Entry k belongs to the odd point 2k + 1, whose partner 2k + 28 is wrapped into 1 to 54.
    // Subtracting 1 before the remainder and adding it after keeps 54 from becoming 0: k = 0 gives
    // 28, k = 13 gives 54, k = 14 gives 2 and k = 26 gives 26.
    for (int k = 0; k < 27; ++k)
        dt27 += (k > 0 ? " " : "") + std::to_string((2 * k + 28 - 1) % 54 + 1);
    // The numeric form has no such limit, which shows that the refusal below comes from the
    // letters and not from the diagram.
    EXPECT_EQ(writeCode(big, Format::DT), dt27);
    EXPECT_THROW(writeCode(big, Format::DTAlpha), ConvertError);
    // A diagram read from a braid word gives that word back from d.braid. The trefoil below came
    // from a DT code, so its word has to be found by poly's braid form.
    EXPECT_EQ(writeCode(hopf, Format::Braid), "1 1");
    // A closed braid's diagram is read as it stands.
    EXPECT_EQ(writeCode(trefoil, Format::Braid), "1 1 1");
}

} // namespace
} // namespace knotconv
