// poly knotfile [knotfile ...] | poly -r
// SIGINT and SIGTERM request a checkpoint: the evaluation stops at the top of its next
// step, saves "vardex.rst" and the program ends with status 0.
#include "poly.h"

#include <csignal>
#include <iostream>

namespace {

// The one piece of state a signal handler may touch.
volatile std::sig_atomic_t checkpoint_flag = 0;

extern "C" void request_checkpoint(int /*signo*/) { checkpoint_flag = 1; }

class SignalCheckpoint : public polycalc::CheckpointRequest {
  public:
    bool requested() override { return checkpoint_flag != 0; }
    void clear() override { checkpoint_flag = 0; }
};

} // namespace

int main(int argc, char** argv) {
    struct sigaction sa {};
    sa.sa_handler = request_checkpoint;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    std::vector<std::string> args(argv + 1, argv + argc);
    polycalc::FileIo io;
    SignalCheckpoint checkpoint;
    const int status = polycalc::run_poly(args, io, std::cout, &checkpoint);
    std::cout.flush();
    return status;
}
