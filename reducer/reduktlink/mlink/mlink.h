// A small link library with the calls of Mathematica's MathLink that an
// installable program and its host need: opening and connecting a link,
// building and reading packets of expressions, out-of-band messages, a yield
// function and a message handler.
//
// Wire form.  A link is one stream socket (usually one end of a socketpair the
// host created, inherited by the program as an open descriptor and named
// `fd:N`).  Both directions carry lines of text, one token per line; the first
// character of a line names the token:
//
//   H mlink 1    hello, sent by each side on connecting (protocol version 1)
//   I <int>      an integer (signed 32-bit decimal)
//   R <real>     a real number (decimal text, e.g. 4.5)
//   S <text>     a string; backslash escapes \\ \n \r \t and \xHH for other
//                control bytes, every other byte as it is
//   Y <name>     a symbol
//   F <n>        a function of n arguments; the head (an expression, usually a
//                symbol) follows, then the n arguments
//   E            end of packet
//   M <c> <p>    a message with code c and parameter p (1 terminate,
//                2 interrupt, 3 abort); it may stand between any two tokens
//
// A line holds at most `MLLineLimit` bytes before its line end.  A longer one
// is cut out of the stream as it arrives (its bytes are dropped, never
// stored) and stands in the stream as one token that every read refuses with
// MLETOOLONG; skipping a packet passes over it, so a call holding it can be
// answered and the link goes on.
//
// An expression is a token sequence in prefix order, so Abort[] is the two
// lines "F 0" and "Y Abort", and {3, 0} is "F 2", "Y List", "I 3", "I 0".
// A packet is an expression whose head names the packet (CallPacket,
// EvaluatePacket, ReturnPacket, SuspendPacket, ResumePacket) followed by "E";
// the answer to a call packet is a bare expression followed by "E".
//
// Messages take effect in stream order: the handler runs when a read reaches
// the message, or earlier when the program asks `MLReady`, which delivers
// every message already received.  So a message sent right after a call
// packet arrives "during" that call, and one sent before it arrives before.
//
// Errors.  Every operation that fails sets the link's error code (`MLError`)
// and returns 0; later reads and writes fail until `MLClearError`.  The
// environment and links are owned by the handles `MLEnvPtr` and `MLLinkPtr`.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Packet codes.
constexpr int ILLEGALPKT = 0;
constexpr int RETURNPKT = 3;
constexpr int CALLPKT = 7;
constexpr int EVALUATEPKT = 13;
constexpr int SUSPENDPKT = 17;
constexpr int RESUMEPKT = 18;

// Token types reported by `MLGetNext` (the first character of the line).
constexpr int MLTKERR = 0;
constexpr int MLTKINT = 'I';
constexpr int MLTKREAL = 'R';
constexpr int MLTKSTR = 'S';
constexpr int MLTKSYM = 'Y';
constexpr int MLTKFUNC = 'F';
constexpr int MLTKEND = 'E'; // end of packet

// Messages.
constexpr int MLTerminateMessage = 1;
constexpr int MLInterruptMessage = 2;
constexpr int MLAbortMessage = 3;

// Error codes.
constexpr long MLEOK = 0;         // no error
constexpr long MLEDEAD = 1;       // the other side closed the link
constexpr long MLEGBAD = 2;       // the next token is not of the type asked for
constexpr long MLEGSEQ = 3;       // a token could not be read
constexpr long MLEPSEQ = 4;       // put out of sequence (string pieces)
constexpr long MLEABORT = 5;      // the yield function asked to stop waiting
constexpr long MLENONAME = 6;     // no link name given
constexpr long MLEBADNAME = 7;    // the link name is not fd:N with an open descriptor
constexpr long MLEBADMODE = 8;    // a link mode or protocol other than connect / fd
constexpr long MLECONNECT = 9;    // the other side does not speak this protocol
constexpr long MLEIO = 10;        // reading or writing the descriptor failed
constexpr long MLEINIT = 11;      // no environment
constexpr long MLENOTSOCKET = 12; // the link descriptor is not a stream socket
constexpr long MLETOOLONG = 13;   // the next token's line is longer than MLLineLimit

// The longest line the link reads (bytes before the line end): far above any
// token of a real call (a code of 49 crossings is some 50 short lines, an
// answer string below 500 bytes).
constexpr std::size_t MLLineLimit = std::size_t{1} << 20;

struct MLEnvironment;
class MLLink;
struct MLEnvironmentRelease {
    void operator()(MLEnvironment* env) const;
};
struct MLLinkRelease {
    void operator()(MLLink* link) const;
};
// Owning handles; dropping one releases the environment or closes the link,
// as `MLDeinitialize` and `MLClose` do.
using MLEnvPtr = std::unique_ptr<MLEnvironment, MLEnvironmentRelease>;
using MLLinkPtr = std::unique_ptr<MLLink, MLLinkRelease>;

// Called while a read waits for data (and from `MLReady`); returning true
// gives up the wait, which then fails with MLEABORT.
using MLYieldFunction = std::function<bool(MLLink&)>;
// Called with the message code and parameter when a message takes effect.
using MLMessageHandler = std::function<void(MLLink&, int message, int param)>;

MLEnvPtr MLInitialize();
void MLDeinitialize(MLEnvPtr env);

// Opens a link from program arguments: `-linkname fd:N` names the descriptor,
// which must be an open stream socket; `-linkmode connect` and
// `-linkprotocol fd` are accepted, other modes and protocols refused; every
// other argument is ignored.  On failure returns nullptr and stores the error
// code in `*err`.
MLLinkPtr MLOpenArgcArgv(MLEnvironment& env, int argc, const char* const* argv, long* err);
// The same from one command string, split by `MLScanString`.
MLLinkPtr MLOpenString(MLEnvironment& env, std::string_view command, long* err);
// Opens a link over memory (used by the fuzz harness): `received` is all the
// other side ever sends, arriving in one piece at the first read or
// `MLReady`; the stream ends when a read waits for more (an unfinished last
// line is never read).  What this side sends is appended to `sent`, which
// must outlive the link.
MLLinkPtr MLOpenMemory(MLEnvironment& env, std::string_view received, std::string& sent);
// Splits a command line into arguments at blanks; double quotes group blanks
// into one argument and are removed.
std::vector<std::string> MLScanString(std::string_view command);
const char* MLErrorString(MLEnvironment& env, long err);
// Shows a message to the user (standard error on this platform).
void MLAlert(MLEnvironment& env, std::string_view message);
void MLClose(MLLinkPtr link);

const std::string& MLName(const MLLink& link);
void MLSetYieldFunction(MLLink& link, MLYieldFunction yield);
void MLSetMessageHandler(MLLink& link, MLMessageHandler handler);
// The signal mask in force while the link waits for data (and while MLReady
// looks for it): the waits use ppoll with it.  A program that blocks its
// signals everywhere else and lets them through here sees each signal either
// before a wait starts or as the wait's wake-up, never in between; and a wait
// that finds data ready returns it before a pending signal is taken, so bytes
// sent before a signal are always received before it.  Without a mask the
// waits keep the program's mask.
void MLSetWaitSignalMask(MLLink& link, const sigset_t& mask);

// Exchanges hellos with the other side: sends its own, then reads the other
// side's, which must be the first line it sends (messages aside).  Fails with
// MLECONNECT on any other first line, MLEDEAD when the other side closes the
// link first.
int MLConnect(MLLink& link);
int MLFlush(MLLink& link);

long MLError(const MLLink& link);
int MLClearError(MLLink& link);

// Writing.  Tokens collect in the link's output buffer; `MLFlush` sends them,
// and every read that has to wait sends them first.
int MLPutFunction(MLLink& link, std::string_view head, long argc);
int MLPutString(MLLink& link, std::string_view s);
int MLPutInteger(MLLink& link, int i);
int MLPutReal(MLLink& link, double x);
int MLPutSymbol(MLLink& link, std::string_view name);
// Announces the type of the next token; only MLTKSTR is supported, whose text
// then follows in pieces through `MLPut8BitCharacters` (the last piece with
// `remaining` = 0 completes the string).
int MLPutNext(MLLink& link, int type);
int MLPut8BitCharacters(MLLink& link, long remaining, std::span<const unsigned char> bytes);
int MLEndPacket(MLLink& link);
int MLPutMessage(MLLink& link, int message);

// Reading.
// Skips what is left of the current packet, then reads the head of the next
// one and returns its code; the packet's arguments remain to be read.
// ILLEGALPKT when the next expression is not a known packet (its first token
// is then consumed), 0 on error.
int MLNextPacket(MLLink& link);
// Skips what is left of the current packet, through its end mark.
int MLNewPacket(MLLink& link);
int MLGetNext(MLLink& link);
int MLGetInteger(MLLink& link, int* i);
int MLGetReal(MLLink& link, double* x);
int MLGetString(MLLink& link, std::string* s);
int MLGetSymbol(MLLink& link, std::string* name);
// Reads a function token; `*argc` receives its argument count.  The head
// follows as the next expression.
int MLGetArgCount(MLLink& link, long* argc);
// Reads a function whose head is the symbol `head`; `*argc` receives its
// argument count.  Fails with MLEGBAD on any other expression.
int MLCheckFunction(MLLink& link, std::string_view head, long* argc);
// Reads List[i1, ..., in] of integers.  The list stays owned by the link until
// `MLDisownIntegerList` gives it back.
int MLGetIntegerList(MLLink& link, std::span<const int>* list);
void MLDisownIntegerList(MLLink& link, std::span<const int> list);
// Reads one expression from `src` and writes it to `dest` (which may be the
// same link).
int MLTransferExpression(MLLink& dest, MLLink& src);
// Receives what has arrived without waiting, delivers every message received
// so far, and tells whether a token is ready to be read.  Fails with MLEDEAD
// once the other side has closed its end altogether (hung up), even with
// tokens left unread: nothing written to the link could reach it any more.
// A side that only ended its sending half is not gone.
int MLReady(MLLink& link);
