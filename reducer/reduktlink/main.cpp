// reduktlink: the knot diagram reducer as the Mathematica function fReduktML,
// over a link named by -linkname fd:N (see mlink.h for the wire form).
#include "reducer/reduktlink/linkprogram.h"

#include <csignal>

#ifndef REDUKTLINK_DIAGNOSTIC
#define REDUKTLINK_DIAGNOSTIC 0
#endif

namespace {

// Set by SIGTERM and SIGINT; the yield function turns it into *done* and
// *abort*, as closing the program's window does on a windowed platform.
volatile std::sig_atomic_t signalled = 0;

extern "C" void onSignal(int) {
    signalled = 1;
}

}  // namespace

int main(int argc, char** argv) {
    // SIGTERM and SIGINT stay blocked except inside the link's waits (ppoll
    // with `waitMask`): a signal is then taken either before a wait starts or
    // as its wake-up, and never before bytes that are already waiting to be
    // read, so no call the host sent before signalling is left unread.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    sigset_t waitMask;
    sigprocmask(SIG_BLOCK, &ending, &waitMask);
    sigdelset(&waitMask, SIGTERM);
    sigdelset(&waitMask, SIGINT);

    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: the wait wakes up and yields
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);

    reduktlink::Config config;
    config.diagnostic = REDUKTLINK_DIAGNOSTIC != 0;
    config.waitSignalMask = waitMask;
    return reduktlink::runLinkProgram(argc, argv, config, signalled);
}
