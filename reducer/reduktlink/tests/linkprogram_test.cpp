// What the link program answers for each kind of reducer outcome, in the
// normal and the diagnostic build, and the class-size table of its calls;
// then whole runs of the program over a socketpair, with the host's side
// written in advance: failures before any call, a host that goes away during
// a call, and the calls a signal leaves behind.
#include "reducer/reduktlink/linkprogram.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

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
        {OutcomeKind::ConnectedSum, Kind::Text, "{ 3  1   4   6   2} { 3  1   4   6   2}",
         Kind::Text, "{ 3  1   4   6   2} { 3  1   4   6   2}"},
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
        if (c.outcome == OutcomeKind::Unknot)
            o.resultText = "unknot\n";
        if (c.outcome == OutcomeKind::ConsistencyFailure)
            o.report = "bug found; ...\n";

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
        for (int c = 1; c <= 10; ++c)
            EXPECT_EQ(o.maxClassSize[c], diagnostic ? 50 : 150) << c;
        const int expected[] = {120, 300, 800, 2000, 6000, 10000};
        for (int c = 11; c <= 16; ++c)
            EXPECT_EQ(o.maxClassSize[c], expected[c - 11]) << c;
        for (int c = 17; c <= reducer::maxCrossings; ++c)
            EXPECT_EQ(o.maxClassSize[c], 500) << c;
        for (int c = 11; c <= reducer::maxCrossings; ++c)
            EXPECT_EQ(o.maxClassSize[c], console[c]);
    }
}

// ----- whole runs ------------------------------------------------------------

// The link program on one end of a socketpair; the host's end is written in
// advance and read back after the run.
struct ProgramOnSocket {
    int program = -1;
    int host = -1;
    ProgramOnSocket() {
        int sv[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
        program = sv[0];
        host = sv[1];
    }
    ~ProgramOnSocket() {
        if (host >= 0)
            ::close(host);
    }
    void send(const std::string& wire) const {
        EXPECT_EQ(::write(host, wire.data(), wire.size()), static_cast<ssize_t>(wire.size()));
    }
    // Runs the program to its end on descriptor `fd` (the program's end of
    // the pair unless a case names another one).
    int run(const reduktlink::Config& config, const volatile std::sig_atomic_t& signalled,
            int fd = -1) const {
        const std::string name = "fd:" + std::to_string(fd < 0 ? program : fd);
        const char* argv[] = {"reduktlink", "-linkmode", "connect", "-linkname", name.c_str()};
        return reduktlink::runLinkProgram(5, argv, config, signalled);
    }
    // What the program sent after its hello and the definitions.
    std::string answers() const {
        std::string all;
        char buf[4096];
        ssize_t n;
        while ((n = ::recv(host, buf, sizeof buf, MSG_DONTWAIT)) > 0)
            all.append(buf, static_cast<std::size_t>(n));
        const std::string installed =
            "H mlink 1\nF 3\nY DefineExternal\nS fReduktML[x_List]\nS {x}\nI 0\n"
            "S fReduktML::usage = \"fReduktML[x_List].\"\nY End\n";
        EXPECT_EQ(all.substr(0, installed.size()), installed);
        return all.substr(std::min(all.size(), installed.size()));
    }
};

std::string callPacket(const std::vector<int>& list, bool extraArgument = false) {
    std::string w = "F 2\nY CallPacket\nI 0\nF " + std::string(extraArgument ? "2" : "1") +
                    "\nY List\nF " + std::to_string(list.size()) + "\nY List\n";
    for (int v : list)
        w += "I " + std::to_string(v) + "\n";
    if (extraArgument)
        w += "I 1\n";
    return w + "E\n";
}

// The Gompf-Scharlemann-Thompson knot (48 crossings, DT code from Regina): its
// class searches poll the abort check some 600 times.
const std::vector<int> gst = {48, 0,   28,  74,  -46, -18, 20, -62, 44,  -48, -2,  -30, 32,
                              78, 58,  -72, 8,   -10, -64, 42, -50, 70,  56,  -24, -60, -4,
                              26, -40, -84, 92,  -36, -14, 76, 22,  -80, 86,  -90, 38,  16,
                              6,  -12, -34, -94, 68,  -54, 82, -96, 52,  -66, -88};
const std::string hello = "H mlink 1\n";
const std::string abortAnswer = "F 0\nY Abort\nE\n";

TEST(LinkRun, FailuresBeforeAnyCallAreReported) {
    struct Case {
        const char* name;
        std::string hostSends;
        bool hostCloses;
        bool onPipe; // the link names a pipe instead of the socket
        int status;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a pipe", "", false, true, 1,
         "reduktlink: cannot open the link: the link descriptor is not a stream socket\n"},
        {"another version", "H mlink 2\n", false, false, 1,
         "reduktlink: cannot connect: the other side's first line is not the hello \"H mlink "
         "1\"\n"},
        {"a call before the hello", callPacket({3, 0, 4, 6, 2}), false, false, 1,
         "reduktlink: cannot connect: the other side's first line is not the hello \"H mlink "
         "1\"\n"},
        {"no hello, closed", "", true, false, 1,
         "reduktlink: cannot connect: the other side closed the link\n"},
        // The good start, ended by a terminate message: nothing to report.
        {"hello, terminate", hello + "M 1 0\n", false, false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramOnSocket r;
        r.send(c.hostSends);
        if (c.hostCloses) {
            ::close(r.host);
            r.host = -1;
        }
        int pipeFds[2] = {-1, -1};
        ASSERT_EQ(::pipe(pipeFds), 0);
        const volatile std::sig_atomic_t signalled = 0;
        testing::internal::CaptureStderr();
        const int status = r.run({}, signalled, c.onPipe ? pipeFds[0] : -1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        EXPECT_EQ(status, c.status);
        if (!c.onPipe)
            ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        if (c.onPipe)
            ::close(r.program);
    }
}

TEST(LinkRun, AHostThatHasGoneEndsTheCall) {
    // The host closes its end (or only its sending half) at the 10th poll of
    // the call.  Gone, it stops the call within the 64 polls between two
    // looks at the link; half-closed, it still reads, so the call runs on.
    for (const bool halfClose : {false, true}) {
        SCOPED_TRACE(halfClose ? "sending half shut" : "closed");
        ProgramOnSocket r;
        r.send(hello + callPacket(gst));
        long polls = 0;
        long pollsAfter = 0;
        reduktlink::Config config;
        config.stopCall = [&] {
            if (++polls == 10) {
                if (halfClose) {
                    ::shutdown(r.host, SHUT_WR);
                } else {
                    ::close(r.host);
                }
            } else if (polls > 10) {
                ++pollsAfter;
            }
            return false;
        };
        const volatile std::sig_atomic_t signalled = 0;
        EXPECT_EQ(r.run(config, signalled), 1);
        if (halfClose) {
            EXPECT_GT(pollsAfter, 5 * 64);
            EXPECT_EQ(r.answers().substr(0, 5), "S {48");
        } else {
            r.host = -1;
            EXPECT_LE(pollsAfter, 64);
        }
    }
}

TEST(LinkRun, ASignalAnswersEveryCallAlreadyReceived) {
    // Behind a long call the host has sent a short call, a malformed one and
    // the start of another.  A signal during the long call (as the handler
    // would set the flag) aborts it and answers each complete call received:
    // Abort[] without a run, $Failed for the malformed one; the cut one is not
    // a call.  A terminate message behind the long call ends the reading there.
    struct Case {
        const char* name;
        std::string afterLongCall;
        bool signal;
        int status;
        std::string answers;
    };
    const std::string queued = callPacket({3, 0, 4, 6, 2}) + callPacket({3, 0, 4, 6, 2}, true) +
                               "F 2\nY CallPacket\nI 0\n";
    const std::vector<Case> cases = {
        {"signal", queued, true, 0, abortAnswer + abortAnswer + "Y $Failed\nE\n"},
        {"terminate message", "M 1 0\n" + queued, false, 0, abortAnswer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramOnSocket r;
        r.send(hello + callPacket(gst) + c.afterLongCall);
        volatile std::sig_atomic_t signalled = 0;
        long polls = 0;
        reduktlink::Config config;
        config.stopCall = [&] {
            if (++polls == 10 && c.signal)
                signalled = 1;
            return false;
        };
        EXPECT_EQ(r.run(config, signalled), c.status);
        EXPECT_LT(polls, 200);
        EXPECT_EQ(r.answers(), c.answers);
    }
}

} // namespace
