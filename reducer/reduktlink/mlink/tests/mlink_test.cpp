// The link library over a socketpair in one process: tokens survive the wire,
// messages take effect in stream order, failed reads leave the link usable
// after MLClearError, opening refuses bad link names and descriptors, long
// lines cost linear time and are cut at the limit, a peer that has gone is
// reported, and a signal never overtakes the data sent before it.
#include "reducer/reduktlink/mlink/mlink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Pair {
    MLEnvPtr env = MLInitialize();
    MLLinkPtr a, b;
    Pair() {
        int sv[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
        a = open(sv[0]);
        b = open(sv[1]);
    }
    MLLinkPtr open(int fd) {
        const std::string name = "fd:" + std::to_string(fd);
        const char* argv[] = {"prog", "-linkmode", "connect", "-linkname", name.c_str()};
        long err = -1;
        MLLinkPtr l = MLOpenArgcArgv(*env, 5, argv, &err);
        EXPECT_TRUE(l);
        EXPECT_EQ(err, MLEOK);
        return l;
    }
};

TEST(MLink, StringsSurviveTheWire) {
    // Each byte that the line form must escape, and plain text around it.
    const std::vector<std::string> cases = {"",
                                            "plain",
                                            "fReduktML::usage = \"fReduktML[x_List].\"",
                                            "a\\b",
                                            "two\nlines\r",
                                            std::string("nul\0byte", 8),
                                            "\x01\x1f\x7f",
                                            "tab\there",
                                            "\\n is not a newline",
                                            "\xc3\xa9t\xc3\xa9"};
    Pair p;
    for (const std::string& s : cases)
        ASSERT_TRUE(MLPutString(*p.a, s));
    ASSERT_TRUE(MLFlush(*p.a));
    for (const std::string& s : cases) {
        SCOPED_TRACE(s);
        std::string got;
        ASSERT_EQ(MLGetNext(*p.b), MLTKSTR);
        ASSERT_TRUE(MLGetString(*p.b, &got));
        EXPECT_EQ(got, s);
    }
}

TEST(MLink, ExpressionsAndPackets) {
    Pair p;
    // CallPacket[0, List[{3, 0, 4, 6, 2}]], then EvaluatePacket[-2147483648, 2.5, x]
    MLPutFunction(*p.a, "CallPacket", 2);
    MLPutInteger(*p.a, 0);
    MLPutFunction(*p.a, "List", 1);
    MLPutFunction(*p.a, "List", 5);
    for (int v : {3, 0, 4, 6, 2})
        MLPutInteger(*p.a, v);
    MLEndPacket(*p.a);
    MLPutFunction(*p.a, "EvaluatePacket", 3);
    MLPutInteger(*p.a, -2147483647 - 1);
    MLPutReal(*p.a, 2.5);
    MLPutSymbol(*p.a, "x");
    MLEndPacket(*p.a);
    ASSERT_TRUE(MLFlush(*p.a));

    ASSERT_EQ(MLNextPacket(*p.b), CALLPKT);
    int fn = -1;
    long n = 0;
    ASSERT_TRUE(MLGetInteger(*p.b, &fn));
    EXPECT_EQ(fn, 0);
    ASSERT_TRUE(MLCheckFunction(*p.b, "List", &n));
    EXPECT_EQ(n, 1);
    std::span<const int> list;
    ASSERT_TRUE(MLGetIntegerList(*p.b, &list));
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()), (std::vector<int>{3, 0, 4, 6, 2}));
    MLDisownIntegerList(*p.b, list);

    ASSERT_EQ(MLNextPacket(*p.b), EVALUATEPKT);
    int i = 0;
    double x = 0;
    std::string sym;
    ASSERT_TRUE(MLGetInteger(*p.b, &i));
    EXPECT_EQ(i, -2147483647 - 1);
    ASSERT_TRUE(MLGetReal(*p.b, &x));
    EXPECT_EQ(x, 2.5);
    ASSERT_TRUE(MLGetSymbol(*p.b, &sym));
    EXPECT_EQ(sym, "x");
    EXPECT_TRUE(MLNewPacket(*p.b));
}

TEST(MLink, NextPacketSkipsWhatIsLeftOfTheLastOne) {
    Pair p;
    for (int k = 0; k < 2; ++k) {
        MLPutFunction(*p.a, k == 0 ? "CallPacket" : "SuspendPacket", 2);
        MLPutFunction(*p.a, "f", 1);
        MLPutString(*p.a, "E"); // a string that reads like the end mark
        MLPutInteger(*p.a, k);
        MLEndPacket(*p.a);
    }
    ASSERT_TRUE(MLFlush(*p.a));
    EXPECT_EQ(MLNextPacket(*p.b), CALLPKT);
    EXPECT_EQ(MLNextPacket(*p.b), SUSPENDPKT);
    long n = 0;
    EXPECT_TRUE(MLCheckFunction(*p.b, "f", &n));
}

TEST(MLink, FailedListReadsRecoverAfterClearError) {
    struct Case {
        const char* name;
        void (*put)(MLLink&);
    };
    const Case cases[] = {
        {"real in the list",
         [](MLLink& l) {
             MLPutFunction(l, "List", 3);
             MLPutInteger(l, 3);
             MLPutReal(l, 0.5);
             MLPutInteger(l, 4);
         }},
        {"nested list",
         [](MLLink& l) {
             MLPutFunction(l, "List", 1);
             MLPutFunction(l, "List", 0);
         }},
        {"not a list", [](MLLink& l) { MLPutString(l, "{3, 0, 4, 6, 2}"); }},
        {"other head",
         [](MLLink& l) {
             MLPutFunction(l, "Sequence", 1);
             MLPutInteger(l, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pair p;
        MLPutFunction(*p.a, "CallPacket", 1);
        c.put(*p.a);
        MLEndPacket(*p.a);
        MLPutFunction(*p.a, "CallPacket", 1);
        MLPutInteger(*p.a, 7);
        MLEndPacket(*p.a);
        ASSERT_TRUE(MLFlush(*p.a));

        ASSERT_EQ(MLNextPacket(*p.b), CALLPKT);
        std::span<const int> list;
        EXPECT_FALSE(MLGetIntegerList(*p.b, &list));
        EXPECT_EQ(MLError(*p.b), MLEGBAD);
        // Reads keep failing until the error is cleared.
        int i = 0;
        EXPECT_FALSE(MLGetInteger(*p.b, &i));
        EXPECT_TRUE(MLClearError(*p.b));
        EXPECT_TRUE(MLNewPacket(*p.b));
        ASSERT_EQ(MLNextPacket(*p.b), CALLPKT);
        ASSERT_TRUE(MLGetInteger(*p.b, &i));
        EXPECT_EQ(i, 7);
    }
}

TEST(MLink, MalformedLinesAreRefused) {
    enum class Read { Integer, ArgCount, String, Next, Transfer };
    struct Case {
        const char* raw;
        Read read;
        long err;
    };
    const Case cases[] = {
        {"I 2147483648\n", Read::Integer, MLEGBAD},
        {"I 12x\n", Read::Integer, MLEGBAD},
        {"F -1\nY List\n", Read::ArgCount, MLEGBAD},
        {"F 9223372036854775807\nY List\n", Read::Transfer, MLEGSEQ},
        {"F 2147483648\nY List\n", Read::ArgCount, MLEGBAD},
        {"S bad\\q\n", Read::String, MLEGSEQ},
        {"S cut\\x4\n", Read::String, MLEGSEQ},
        {"Q what\n", Read::Next, MLEGSEQ},
        {"\n", Read::Next, MLEGSEQ},
        {"E\n", Read::Transfer, MLEGBAD},
        // A transfer reads every token as its reader would, so it never passes
        // a malformed one on.
        {"F 1\nY f\nS bad\\q\n", Read::Transfer, MLEGSEQ},
        {"F 2\nY List\nI 1\nI 2147483648\n", Read::Transfer, MLEGSEQ},
        {"F 1\nY two words\nI 1\n", Read::Transfer, MLEGSEQ},
        {"R 1.5e\n", Read::Transfer, MLEGSEQ},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        Pair p;
        int sv[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
        MLLinkPtr reader = p.open(sv[0]);
        const std::string raw = c.raw;
        ASSERT_EQ(::write(sv[1], raw.data(), raw.size()), static_cast<ssize_t>(raw.size()));
        int i = 0;
        long n = 0;
        std::string s;
        bool ok = true;
        switch (c.read) {
        case Read::Integer:
            ok = MLGetInteger(*reader, &i);
            break;
        case Read::ArgCount:
            ok = MLGetArgCount(*reader, &n);
            break;
        case Read::String:
            ok = MLGetString(*reader, &s);
            break;
        case Read::Next:
            ok = MLGetNext(*reader) != MLTKERR;
            break;
        case Read::Transfer:
            ok = MLTransferExpression(*p.a, *reader);
            break;
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(MLError(*reader), c.err);
        ::close(sv[1]);
    }
}

TEST(MLink, MessagesTakeEffectInStreamOrder) {
    Pair p;
    std::vector<int> seen;
    MLSetMessageHandler(*p.b, [&](MLLink&, int m, int) { seen.push_back(m); });
    // interrupt; CallPacket[1]; abort; CallPacket[2]; terminate
    MLPutMessage(*p.a, MLInterruptMessage);
    for (int k = 1; k <= 2; ++k) {
        MLPutFunction(*p.a, "CallPacket", 1);
        MLPutInteger(*p.a, k);
        MLEndPacket(*p.a);
        MLPutMessage(*p.a, k == 1 ? MLAbortMessage : MLTerminateMessage);
    }
    ASSERT_TRUE(MLFlush(*p.a));

    ASSERT_EQ(MLNextPacket(*p.b), CALLPKT);
    EXPECT_EQ(seen, (std::vector<int>{MLInterruptMessage}));
    int i = 0;
    ASSERT_TRUE(MLGetInteger(*p.b, &i));
    ASSERT_TRUE(MLNewPacket(*p.b));
    // The abort after the first packet waits until asked for ...
    EXPECT_EQ(seen.size(), 1u);
    // ... and MLReady delivers it, and the terminate behind the second packet.
    EXPECT_TRUE(MLReady(*p.b));
    EXPECT_EQ(seen, (std::vector<int>{MLInterruptMessage, MLAbortMessage, MLTerminateMessage}));
    ASSERT_EQ(MLNextPacket(*p.b), CALLPKT);
    ASSERT_TRUE(MLGetInteger(*p.b, &i));
    EXPECT_EQ(i, 2);
}

TEST(MLink, YieldFunctionEndsAWait) {
    Pair p;
    int calls = 0;
    MLSetYieldFunction(*p.b, [&](MLLink&) { return ++calls == 2; });
    EXPECT_EQ(MLNextPacket(*p.b), 0);
    EXPECT_EQ(MLError(*p.b), MLEABORT);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(MLClearError(*p.b)); // a given-up wait is not recoverable
}

TEST(MLink, ClosedPeerIsADeadLink) {
    Pair p;
    MLPutInteger(*p.a, 1);
    MLClose(std::move(p.a)); // flushes the integer, then closes
    int i = 0;
    ASSERT_TRUE(MLGetInteger(*p.b, &i));
    EXPECT_EQ(i, 1);
    EXPECT_EQ(MLNextPacket(*p.b), 0);
    EXPECT_EQ(MLError(*p.b), MLEDEAD);
    MLClearError(*p.b);
    EXPECT_FALSE(MLPutInteger(*p.b, 2) && MLFlush(*p.b));
}

TEST(MLink, TransferExpressionToTheSameLink) {
    Pair p;
    // ResumePacket[LinkObject["x", 1, 2]] read back and passed on unchanged.
    MLPutFunction(*p.a, "ResumePacket", 1);
    MLPutFunction(*p.a, "LinkObject", 3);
    MLPutString(*p.a, "x");
    MLPutInteger(*p.a, 1);
    MLPutInteger(*p.a, 2);
    MLEndPacket(*p.a);
    MLPutSymbol(*p.a, "after");
    ASSERT_TRUE(MLFlush(*p.a));
    ASSERT_EQ(MLNextPacket(*p.b), RESUMEPKT);
    MLPutFunction(*p.b, "Set", 2);
    MLPutSymbol(*p.b, "y");
    ASSERT_TRUE(MLTransferExpression(*p.b, *p.b));
    ASSERT_TRUE(MLFlush(*p.b));

    long n = 0;
    std::string s;
    int i = 0, j = 0;
    ASSERT_TRUE(MLCheckFunction(*p.a, "Set", &n));
    ASSERT_TRUE(MLGetSymbol(*p.a, &s));
    ASSERT_TRUE(MLCheckFunction(*p.a, "LinkObject", &n));
    EXPECT_EQ(n, 3);
    ASSERT_TRUE(MLGetString(*p.a, &s));
    ASSERT_TRUE(MLGetInteger(*p.a, &i));
    ASSERT_TRUE(MLGetInteger(*p.a, &j));
    EXPECT_EQ(s + std::to_string(i) + std::to_string(j), "x12");
    // The transfer took exactly one expression.
    ASSERT_TRUE(MLNewPacket(*p.b));
    ASSERT_TRUE(MLGetSymbol(*p.b, &s));
    EXPECT_EQ(s, "after");
}

TEST(MLink, StringInPieces) {
    Pair p;
    const std::string a = "fReduktML::usage = ", b = "\"fReduktML[x_List].\"";
    ASSERT_TRUE(MLPutNext(*p.a, MLTKSTR));
    ASSERT_TRUE(
        MLPut8BitCharacters(*p.a, 1, {reinterpret_cast<const unsigned char*>(a.data()), a.size()}));
    // Nothing else may be put while the string is open.
    EXPECT_FALSE(MLPutInteger(*p.a, 1));
    EXPECT_EQ(MLError(*p.a), MLEPSEQ);
    EXPECT_TRUE(MLClearError(*p.a));
    ASSERT_TRUE(MLPutNext(*p.a, MLTKSTR));
    ASSERT_TRUE(
        MLPut8BitCharacters(*p.a, 1, {reinterpret_cast<const unsigned char*>(a.data()), a.size()}));
    ASSERT_TRUE(
        MLPut8BitCharacters(*p.a, 0, {reinterpret_cast<const unsigned char*>(b.data()), b.size()}));
    ASSERT_TRUE(MLFlush(*p.a));
    std::string got;
    ASSERT_TRUE(MLGetString(*p.b, &got));
    EXPECT_EQ(got, a + b);
}

TEST(MLink, ConnectExchangesHellos) {
    Pair p;
    int sv[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    MLLinkPtr good = p.open(sv[0]);
    const std::string hello = "H mlink 1\nH mlink 2\n";
    ASSERT_EQ(::write(sv[1], hello.data(), hello.size()), static_cast<ssize_t>(hello.size()));
    EXPECT_TRUE(MLConnect(*good));
    EXPECT_FALSE(MLConnect(*good)); // the second hello speaks another version
    EXPECT_EQ(MLError(*good), MLECONNECT);
    char buf[32] = {};
    ASSERT_GT(::read(sv[1], buf, sizeof buf - 1), 0);
    EXPECT_STREQ(buf, "H mlink 1\nH mlink 1\n");
    ::close(sv[1]);

    // A peer that closes before its hello is a dead link, not a wrong one.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    MLLinkPtr lonely = p.open(sv[0]);
    ::close(sv[1]);
    EXPECT_FALSE(MLConnect(*lonely));
    EXPECT_EQ(MLError(*lonely), MLEDEAD);
}

TEST(MLink, OpenRefusesBadArguments) {
    MLEnvPtr env = MLInitialize();
    // Open descriptors of the wrong kind: a pipe and a datagram socket.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const std::string pipeName = "fd:" + std::to_string(pipeFds[0]);
    int dgram[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_DGRAM, 0, dgram), 0);
    const std::string dgramName = "fd:" + std::to_string(dgram[0]);
    const int closedFd = ::dup(0);
    ::close(closedFd);
    const std::string closedName = "fd:" + std::to_string(closedFd);
    struct Case {
        std::vector<std::string> args;
        long err;
    };
    const std::vector<Case> cases = {
        {{"prog"}, MLENONAME},
        {{"prog", "-linkname"}, MLENONAME},
        {{"prog", "-linkname", "3"}, MLEBADNAME},
        {{"prog", "-linkname", "fd:"}, MLEBADNAME},
        {{"prog", "-linkname", "fd:-1"}, MLEBADNAME},
        {{"prog", "-linkname", "fd:1x"}, MLEBADNAME},
        {{"prog", "-linkname", closedName}, MLEBADNAME},
        {{"prog", "-linkmode", "listen", "-linkname", "fd:0"}, MLEBADMODE},
        {{"prog", "-linkname", "fd:0", "-linkprotocol", "TCPIP"}, MLEBADMODE},
        {{"prog", "-linkname", pipeName}, MLENOTSOCKET},
        {{"prog", "-linkname", dgramName}, MLENOTSOCKET},
    };
    for (const Case& c : cases) {
        std::string joined;
        std::vector<const char*> argv;
        for (const std::string& a : c.args) {
            argv.push_back(a.c_str());
            joined += a + ' ';
        }
        SCOPED_TRACE(joined);
        long err = MLEOK;
        EXPECT_FALSE(MLOpenArgcArgv(*env, static_cast<int>(argv.size()), argv.data(), &err));
        EXPECT_EQ(err, c.err);
    }
}

TEST(MLink, ScanString) {
    struct Case {
        const char* line;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"", {}},
        {"  reduktlink   -linkname fd:3 ", {"reduktlink", "-linkname", "fd:3"}},
        {R"(a "b c" d"")", {"a", "b c", "d"}},
        {"\"\"", {""}},
        {"x\ty", {"x", "y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(MLScanString(c.line), c.args);
    }
}

TEST(MLink, LongLinesAreReadWholeOrCutAtTheLimit) {
    // A string token of the given line length (its "S " included), sent in
    // 4 KiB pieces, then a second packet that must still be read.  Searching
    // the whole unfinished line again at every piece made 32 MiB take half a
    // minute; the limit bounds what a line can hold.
    struct Case {
        std::size_t lineBytes;
        bool read;
    };
    const Case cases[] = {
        {MLLineLimit, true},
        {MLLineLimit + 1, false},
        {32 * MLLineLimit, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lineBytes);
        Pair p;
        int sv[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
        MLLinkPtr reader = p.open(sv[0]);
        const std::string text(c.lineBytes - 2, 'a');
        const std::string wire =
            "F 1\nY CallPacket\nS " + text + "\nE\nF 1\nY CallPacket\nI 9\nE\n";
        const auto start = std::chrono::steady_clock::now();
        std::thread writer([&] {
            for (std::size_t at = 0; at < wire.size();) {
                const ssize_t n =
                    ::write(sv[1], wire.data() + at, std::min<std::size_t>(4096, wire.size() - at));
                if (n <= 0)
                    break;
                at += static_cast<std::size_t>(n);
            }
        });
        ASSERT_EQ(MLNextPacket(*reader), CALLPKT);
        std::string got;
        const bool read = MLGetString(*reader, &got);
        const auto seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(read, c.read);
        if (read) {
            EXPECT_EQ(got, text);
        } else {
            EXPECT_EQ(MLError(*reader), MLETOOLONG);
            EXPECT_EQ(MLGetNext(*reader), MLTKERR); // the cut line stays in place ...
            EXPECT_TRUE(MLClearError(*reader));     // ... until the packet is skipped
        }
        ASSERT_EQ(MLNextPacket(*reader), CALLPKT);
        int i = 0;
        ASSERT_TRUE(MLGetInteger(*reader, &i));
        EXPECT_EQ(i, 9);
        writer.join();
        EXPECT_LT(seconds, 10.0);
        ::close(sv[1]);
    }
}

TEST(MLink, ReadyReportsAPeerThatHasGone) {
    // Closing its end takes the peer away even with tokens left unread: no
    // answer could reach it.  Ending only its sending half does not.
    for (const bool halfClose : {false, true}) {
        SCOPED_TRACE(halfClose ? "shutdown of the sending half" : "close");
        Pair p;
        MLPutInteger(*p.a, 1);
        ASSERT_TRUE(MLFlush(*p.a));
        EXPECT_TRUE(MLReady(*p.b));
        EXPECT_EQ(MLError(*p.b), MLEOK);
        int i = 0;
        if (halfClose) {
            ::shutdown(std::stoi(MLName(*p.a).substr(3)), SHUT_WR);
            EXPECT_TRUE(MLReady(*p.b));
            ASSERT_TRUE(MLGetInteger(*p.b, &i));
            EXPECT_FALSE(MLReady(*p.b));
            EXPECT_EQ(MLError(*p.b), MLEOK);
            ASSERT_TRUE(MLPutInteger(*p.b, 2) && MLFlush(*p.b)); // the peer still reads
            ASSERT_TRUE(MLGetInteger(*p.a, &i));
            EXPECT_EQ(i, 2);
        }
        MLClose(std::move(p.a));
        EXPECT_FALSE(MLReady(*p.b));
        EXPECT_EQ(MLError(*p.b), MLEDEAD);
    }
}

volatile std::sig_atomic_t usr1Seen = 0;
extern "C" void onUsr1(int) {
    usr1Seen = 1;
}

TEST(MLink, SignalNeverOvertakesTheDataSentBeforeIt) {
    // SIGUSR1 is blocked except in the link's waits.  It is raised after the
    // peer sent an integer: the read gets the integer without taking the
    // signal, and the next wait, finding nothing, takes it and asks the
    // yield function at once, which sees it on its first call.
    struct sigaction sa {};
    sa.sa_handler = onUsr1;
    sigemptyset(&sa.sa_mask);
    ASSERT_EQ(::sigaction(SIGUSR1, &sa, nullptr), 0);
    sigset_t usr1, waitMask;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &usr1, &waitMask), 0);
    sigdelset(&waitMask, SIGUSR1);

    Pair p;
    MLSetWaitSignalMask(*p.b, waitMask);
    std::vector<int> seenAtYield;
    MLSetYieldFunction(*p.b, [&](MLLink&) {
        seenAtYield.push_back(static_cast<int>(usr1Seen));
        return usr1Seen != 0;
    });
    MLPutInteger(*p.a, 5);
    ASSERT_TRUE(MLFlush(*p.a));
    ASSERT_EQ(::raise(SIGUSR1), 0);
    int i = 0;
    ASSERT_TRUE(MLGetInteger(*p.b, &i));
    EXPECT_EQ(i, 5);
    EXPECT_EQ(usr1Seen, 0);
    EXPECT_FALSE(MLGetInteger(*p.b, &i));
    EXPECT_EQ(MLError(*p.b), MLEABORT);
    EXPECT_EQ(seenAtYield, std::vector<int>{1});
    ::pthread_sigmask(SIG_UNBLOCK, &usr1, nullptr);
}

} // namespace
