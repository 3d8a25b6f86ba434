// The link loop of `reduktlink`.
//
// Life of the program: set up the link environment, open the link named on
// the command line, connect and send the definitions of `fReduktML`, then
// answer call packets one at a time until a link error, a terminate message
// or a signal ends it.  Each call runs the reducer afresh on its integer list.
//
// There is no window on this platform.  The yield function, called by the
// link library whenever a read waits (at least every 100 ms), plays the part
// of the window's message pump: it turns a SIGTERM or SIGINT into *done* and
// *abort*, as closing the window would, and returns *done*.
//
// A signal has no place in the stream, so it is given one: it takes effect
// after everything received when the program sees it.  The call it finds
// running answers Abort[], and so does every complete call packet received
// by then (without running the reducer); then the program ends.  A terminate
// message instead ends the reading where it stands in the stream.
//
// During a call the reducer's abort check looks at the link every 64th time
// (MLReady): messages that arrived take effect, a pending signal is taken,
// and a host that has closed the link ends the call, whose answer could no
// longer reach it.
#include "reducer/reduktlink/linkprogram.h"

#include "reducer/reduktlink/mlink/mlink.h"
#include "reducer/reduktlink/texts.h"

#include <cstdio>
#include <cstring>
#include <poll.h>
#include <vector>

namespace reduktlink {

Answer answerFor(const reducer::Outcome& outcome, const Config& config) {
    using reducer::OutcomeKind;
    Answer a;
    switch (outcome.kind) {
    case OutcomeKind::Reduced:
    case OutcomeKind::ConnectedSum:
        a.kind = Answer::Kind::Text;
        a.text = outcome.resultText;
        break;
    case OutcomeKind::Unknot:
        a.kind = Answer::Kind::Text;
        a.text = unknotAnswer;
        break;
    case OutcomeKind::ConsistencyFailure:
        if (config.diagnostic) {
            a.kind = Answer::Kind::EndProgram;
            a.report = outcome.report;
        } else {
            a.kind = Answer::Kind::Text;
            a.text = consistencyFailureAnswer;
        }
        break;
    case OutcomeKind::Aborted:
        a.kind = Answer::Kind::Abort;
        break;
    case OutcomeKind::InputError:
    case OutcomeKind::NoPlanarRealisation:
        a.kind = Answer::Kind::Failed;
        break;
    }
    return a;
}

reducer::Options callOptions(const Config& config) {
    reducer::Options o;
    o.maxClassSize = reducer::linkClassSizes(config.diagnostic);
    o.diagnostic = config.diagnostic;
    return o;
}

namespace {

class LinkProgram {
  public:
    LinkProgram(const Config& config, const volatile std::sig_atomic_t& signalled)
        : config_(config), signalled_(signalled) {}

    int run(int argc, const char* const* argv);
    int run(MLLinkPtr link);

  private:
    // Steps 3 to 5; the failure text when the installation failed, else nullptr.
    const char* serve();
    // Polls for signals; returns *done*.
    bool yield() {
        if (signalled_ != 0) {
            if (!done_)
                stoppedBySignal_ = true;
            done_ = true;
            abort_ = true;
        }
        return done_;
    }
    // Takes a signal still pending when the link has ended: the host may
    // signal and then close the link, and a wait that finds the end of the
    // stream returns it before taking the signal.
    void takePendingSignal() {
        if (!config_.waitSignalMask)
            return;
        const timespec now{0, 0};
        ::ppoll(nullptr, 0, &now, &*config_.waitSignalMask);
        yield();
    }
    void onMessage(int message) {
        if (message == MLTerminateMessage) {
            done_ = true;
            abort_ = true;
        } else if (message == MLInterruptMessage || message == MLAbortMessage) {
            abort_ = true;
        }
    }
    const char* install();
    int answerLoop();
    void processCall();
    bool refuseToBeAFrontEnd();

    const Config& config_;
    const volatile std::sig_atomic_t& signalled_;
    MLLinkPtr link_;
    bool abort_ = false;
    bool done_ = false;
    bool endProgram_ = false;      // diagnostic build: a consistency check failed
    bool stoppedBySignal_ = false; // *done* came from a signal, not a message
};

int LinkProgram::run(int argc, const char* const* argv) {
    // 1. The environment.
    MLEnvPtr env = MLInitialize();
    if (!env)
        return done_ ? 0 : 1;

    // 2. The link.
    long err = MLEOK;
    link_ = MLOpenArgcArgv(*env, argc, argv, &err);
    if (!link_) {
        MLAlert(*env, std::string(openFailure) + MLErrorString(*env, err));
    } else {
        const char* failure = serve();
        if (failure != nullptr && !done_)
            MLAlert(*env, std::string(failure) + MLErrorString(*env, MLError(*link_)));
    }
    // 6. Release everything.
    MLClose(std::move(link_));
    MLDeinitialize(std::move(env));
    return done_ || endProgram_ ? 0 : 1;
}

int LinkProgram::run(MLLinkPtr link) {
    link_ = std::move(link);
    serve();
    MLClose(std::move(link_));
    return done_ || endProgram_ ? 0 : 1;
}

// Steps 3 to 5 on the open link.
const char* LinkProgram::serve() {
    // 3. Yield function and message handler.
    MLSetYieldFunction(*link_, [this](MLLink&) { return yield(); });
    MLSetMessageHandler(*link_, [this](MLLink&, int message, int) { onMessage(message); });
    if (config_.waitSignalMask)
        MLSetWaitSignalMask(*link_, *config_.waitSignalMask);

    // 4. Installation, then 5. the answer loop.
    const char* failure = install();
    if (failure == nullptr) {
        int result = answerLoop();
        while (result == RESUMEPKT && !endProgram_ && !done_) {
            if (!refuseToBeAFrontEnd())
                break;
            result = answerLoop();
        }
    }
    takePendingSignal();
    return failure;
}

const char* LinkProgram::install() {
    MLLink& l = *link_;
    if (!MLConnect(l))
        return connectFailure;
    const auto* usage = reinterpret_cast<const unsigned char*>(usageDefinition);
    const bool sent = MLPutFunction(l, "DefineExternal", 3) && MLPutString(l, definePattern) &&
                      MLPutString(l, defineArguments) && MLPutInteger(l, functionNumber) &&
                      MLPutNext(l, MLTKSTR) &&
                      MLPut8BitCharacters(l, 0, {usage, std::strlen(usageDefinition)}) &&
                      MLPutSymbol(l, "End") && MLFlush(l);
    return sent ? nullptr : installFailure;
}

// Answers call packets; returns the code of the first other packet, or 0
// when the loop ended through *done*, a link error or the end of the program.
int LinkProgram::answerLoop() {
    int result = 0;
    while (!endProgram_ && MLError(*link_) == MLEOK) {
        // After a signal the packets already received are still read (MLReady
        // also takes the messages in front of them, so no yield after a
        // message gives up the read); any wait then gives up.
        if (done_ && (!stoppedBySignal_ || !MLReady(*link_)))
            break;
        const int pkt = MLNextPacket(*link_);
        if (pkt != CALLPKT) {
            result = MLError(*link_) == MLEOK ? pkt : 0;
            break;
        }
        // A call packet clears *abort*, except once the program is ending.
        abort_ = done_;
        processCall();
    }
    abort_ = false;
    return result;
}

void LinkProgram::processCall() {
    MLLink& l = *link_;
    // 1.-2. Function number 0 and exactly one argument, a list of integers.
    int fn = -1;
    long argc = 0;
    std::span<const int> list;
    const bool wellFormed = MLGetInteger(l, &fn) && fn == functionNumber &&
                            MLCheckFunction(l, "List", &argc) && argc == 1 &&
                            MLGetIntegerList(l, &list);
    if (!wellFormed) {
        MLClearError(l);
        MLPutSymbol(l, failedSymbol);
    } else if (abort_) {
        // Read after a signal ended the program: answered without a run.
        MLNewPacket(l);
        MLPutFunction(l, abortHead, 0);
    } else {
        // 3. Run the reducer; messages that arrived meanwhile are delivered
        // before the answer is chosen.
        MLNewPacket(l);
        const std::vector<std::int32_t> code(list.begin(), list.end());
        reducer::Options options = callOptions(config_);
        unsigned polls = 0;
        options.abortCheck = [this, &polls] {
            // A link error here means the host has gone: stop.
            if (++polls % 64 == 0 && !MLReady(*link_) && MLError(*link_) != MLEOK)
                return true;
            yield();
            return abort_ || (config_.stopCall && config_.stopCall());
        };
        const Answer answer = answerFor(reducer::runReducer(code, options), config_);
        MLReady(l);
        yield();
        if (answer.kind == Answer::Kind::EndProgram) {
            std::fputs(answer.report.c_str(), stdout);
            std::fflush(stdout);
            endProgram_ = true;
            MLDisownIntegerList(l, list);
            return;
        }
        if (abort_ || answer.kind == Answer::Kind::Abort)
            MLPutFunction(l, abortHead, 0);
        else if (answer.kind == Answer::Kind::Failed)
            MLPutSymbol(l, failedSymbol);
        else
            MLPutString(l, answer.text);
    }
    // 4. Release the list, end the answer and send it (a later fault of the
    // link must not take the answers to calls already read with it), skip
    // what is left of the call.
    MLDisownIntegerList(l, list);
    MLEndPacket(l);
    MLFlush(l);
    MLNewPacket(l);
}

// Answers a resume packet, which only a front end would send to its kernel:
// asks the host to restore its parent link and report that this program is
// not a front end, then waits for the suspend packet.
bool LinkProgram::refuseToBeAFrontEnd() {
    MLLink& l = *link_;
    MLPutFunction(l, "EvaluatePacket", 1);
    MLPutFunction(l, "Module", 2);
    MLPutFunction(l, "List", 1);
    MLPutFunction(l, "Set", 2);
    MLPutSymbol(l, "me");
    MLPutSymbol(l, "$ParentLink");
    MLPutFunction(l, "CompoundExpression", 3);
    MLPutFunction(l, "Set", 2);
    MLPutSymbol(l, "$ParentLink");
    MLTransferExpression(l, l);
    MLPutFunction(l, "Message", 2);
    MLPutFunction(l, "MessageName", 2);
    MLPutSymbol(l, "$ParentLink");
    MLPutString(l, "notfe");
    MLPutSymbol(l, "me");
    MLPutSymbol(l, "me");
    MLEndPacket(l);
    MLFlush(l);
    for (;;) {
        const int pkt = MLNextPacket(l);
        if (pkt == 0 && MLError(l) != MLEOK)
            break;
        if (pkt == SUSPENDPKT)
            break;
    }
    MLNewPacket(l);
    return MLError(l) == MLEOK;
}

} // namespace

int runLinkProgram(int argc, const char* const* argv, const Config& config,
                   const volatile std::sig_atomic_t& signalled) {
    LinkProgram program(config, signalled);
    return program.run(argc, argv);
}

int runLinkProgram(MLLinkPtr link, const Config& config,
                   const volatile std::sig_atomic_t& signalled) {
    LinkProgram program(config, signalled);
    return program.run(std::move(link));
}

} // namespace reduktlink
