// reduktlink: the knot diagram reducer as the Mathematica function fReduktML,
// over a link named by -linkname fd:N (see mlink.h for the wire form).
#include "knottools_version.h"
#include "reducer/reduktlink/linkprogram.h"

#include <csignal>
#include <iostream>
#include <string_view>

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

constexpr std::string_view helpText =
    "Usage: reduktlink -linkmode connect -linkname fd:N\n"
    "Serve the knot diagram reducer as the function fReduktML[x_List] over a link.\n"
    "\n"
    "The program is started by its host (mlhost, or Mathematica), which gives it\n"
    "the link: N is an inherited descriptor of a stream socket.  The host receives\n"
    "the definition of fReduktML and calls it with lists {nc, id, entries...}: the\n"
    "crossing count, an identifier (ignored) and the signed even partners of the\n"
    "odd points 1, 3, ..., 2nc-1 of a DT code.  Each call is answered by a string:\n"
    "the reduced code, \"{1}\" for the unknot, the two factors of a connected sum,\n"
    "or \"{-1}\"; a malformed call by $Failed, an aborted one by Abort[].\n"
    "SIGTERM and SIGINT end the program as closing its window would.\n"
    "\n"
    "  -linkmode connect    connect to the host's end of the link\n"
    "  -linkname fd:N       the link: descriptor N\n"
    "  -linkprotocol fd     the only protocol there is (optional)\n"
    "  --help               print this help and exit\n"
    "  --version            print the version and exit\n"
    "\n"
    "Exit status: 0 after a terminate message, a signal or the end of the program;\n"
    "1 when the link could not be opened or the host closed it without terminating.\n"
    "\n"
    "Example (mlhost reads the calls from standard input):\n"
    "  echo 'fReduktML[{3, 0, 4, 6, 2}]' | mlhost reduktlink\n";

// --help or --version anywhere on the command line is answered at once,
// before any link is opened; no link argument can have either form.
bool answeredInfoRequest(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help") {
            std::cout << helpText
                      << (REDUKTLINK_DIAGNOSTIC != 0 ? "\nThis is the diagnostic build.\n" : "");
            return true;
        }
        if (arg == "--version") {
            std::cout << "reduktlink (knottools) " KNOTTOOLS_VERSION "\n";
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (answeredInfoRequest(argc, argv))
        return std::cout.flush() ? 0 : 2;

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
    sa.sa_flags = 0; // no SA_RESTART: the wait wakes up and yields
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);

    reduktlink::Config config;
    config.diagnostic = REDUKTLINK_DIAGNOSTIC != 0;
    config.waitSignalMask = waitMask;
    return reduktlink::runLinkProgram(argc, argv, config, signalled);
}
