// What the link program answers for each kind of reducer outcome, in the
// normal and the diagnostic build, and the class-size table of its calls.
#include "linkprogram.h"

#include <gtest/gtest.h>

namespace {

using reducer::OutcomeKind;
using Kind = reduktlink::Answer::Kind;

TEST(LinkAnswer, EachOutcomeInBothBuilds) {
    struct Case {
        OutcomeKind outcome;
        Kind normal;
        std::string normalText;
        Kind diagnostic;
        std::string diagnosticText;
    };
    // The reducer's own text for reduced diagrams and connected sums; "{1}"
    // for the unknot (redukt writes "unknot\n"); "{-1}" or the end of the
    // program for a failed consistency check; "$Failed" for input the reducer
    // refuses.
    const std::vector<Case> cases = {
        {OutcomeKind::Reduced, Kind::Text, "{ 3     4   6   2}", Kind::Text, "{ 3     4   6   2}"},
        {OutcomeKind::ConnectedSum, Kind::Text, "{ 3  1   4   6   2} { 3  1   4   6   2}", Kind::Text,
         "{ 3  1   4   6   2} { 3  1   4   6   2}"},
        {OutcomeKind::Unknot, Kind::Text, "{1}", Kind::Text, "{1}"},
        {OutcomeKind::ConsistencyFailure, Kind::Text, "{-1}", Kind::EndProgram, ""},
        {OutcomeKind::InputError, Kind::Failed, "", Kind::Failed, ""},
        {OutcomeKind::NoPlanarRealisation, Kind::Failed, "", Kind::Failed, ""},
        {OutcomeKind::Aborted, Kind::Abort, "", Kind::Abort, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.outcome));
        reducer::Outcome o;
        o.kind = c.outcome;
        if (c.outcome == OutcomeKind::Reduced || c.outcome == OutcomeKind::ConnectedSum)
            o.resultText = c.normalText;
        if (c.outcome == OutcomeKind::Unknot) o.resultText = "unknot\n";
        if (c.outcome == OutcomeKind::ConsistencyFailure) o.report = "bug found; ...\n";

        const auto normal = reduktlink::answerFor(o, {.diagnostic = false});
        EXPECT_EQ(normal.kind, c.normal);
        EXPECT_EQ(normal.text, c.normalText);
        const auto diag = reduktlink::answerFor(o, {.diagnostic = true});
        EXPECT_EQ(diag.kind, c.diagnostic);
        EXPECT_EQ(diag.text, c.diagnosticText);
        if (c.diagnostic == Kind::EndProgram) {
            EXPECT_EQ(diag.report, o.report);
        }
    }
}

TEST(LinkAnswer, ClassSizesOfACall) {
    // 150 (diagnostic: 50) for 1 to 10 crossings; the console table above.
    const reducer::ClassSizeTable console = reducer::defaultClassSizes();
    for (bool diagnostic : {false, true}) {
        SCOPED_TRACE(diagnostic);
        const reducer::Options o = reduktlink::callOptions({.diagnostic = diagnostic});
        EXPECT_EQ(o.diagnostic, diagnostic);
        EXPECT_EQ(o.maxClassSize[0], 0);
        for (int c = 1; c <= 10; ++c) EXPECT_EQ(o.maxClassSize[c], diagnostic ? 50 : 150) << c;
        const int expected[] = {120, 300, 800, 2000, 6000, 10000};
        for (int c = 11; c <= 16; ++c) EXPECT_EQ(o.maxClassSize[c], expected[c - 11]) << c;
        for (int c = 17; c <= reducer::maxCrossings; ++c) EXPECT_EQ(o.maxClassSize[c], 500) << c;
        for (int c = 11; c <= reducer::maxCrossings; ++c) EXPECT_EQ(o.maxClassSize[c], console[c]);
    }
}

}  // namespace
