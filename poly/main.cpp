// poly knotfile [knotfile ...] | poly -r
// SIGINT and SIGTERM interrupt the run at any point after the handlers are installed:
// during an evaluation it stops at the top of its next step, saves "vardex.rst" and the
// program ends with status 0; while a knot file is waited for, the reading stops, nothing
// is saved and the status is 0 as well.  The handlers are installed without SA_RESTART,
// so a read or a write that waits returns to poly when one arrives.
//
// Standard output goes through a buffer of its own over descriptor 1 that keeps the
// reason of a failed write; every record is flushed, and the final flush and the close
// of the descriptor are checked.  When standard output fails, the reason goes to standard
// error (the only diagnostic poly writes there) and the status is 1.
#include "poly/messages.h"
#include "poly/poly.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <unistd.h>

namespace {

// The one piece of state a signal handler may touch.
volatile std::sig_atomic_t checkpoint_flag = 0;

extern "C" void request_checkpoint(int /*signo*/) { checkpoint_flag = 1; }

class SignalCheckpoint : public polycalc::CheckpointRequest {
  public:
    bool requested() override { return checkpoint_flag != 0; }
    void clear() override { checkpoint_flag = 0; }
};

// A write buffer over a descriptor.  A failed write makes every later one fail too and
// keeps its errno; an interrupted write is retried unless an interrupt was requested
// (a blocked pipe then gives up with EINTR instead of holding the run).
class DescriptorBuf : public std::streambuf {
  public:
    explicit DescriptorBuf(int fd) : fd_(fd) { setp(buf_.data(), buf_.data() + buf_.size()); }
    // 0, or the errno of the first failed write.
    int error() const { return error_; }

  protected:
    int_type overflow(int_type ch) override {
        if (!drain()) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }
    int sync() override { return drain() ? 0 : -1; }

  private:
    bool drain() {
        const char* p = pbase();
        const char* end = pptr();
        while (error_ == 0 && p < end) {
            const ssize_t w = ::write(fd_, p, static_cast<std::size_t>(end - p));
            if (w > 0) {
                p += w;
            } else if (w < 0 && errno == EINTR && checkpoint_flag == 0) {
                continue;
            } else {
                error_ = w < 0 ? errno : EIO;
            }
        }
        setp(buf_.data(), buf_.data() + buf_.size());
        return error_ == 0;
    }

    int fd_;
    int error_ = 0;
    std::array<char, 1 << 16> buf_{};
};

} // namespace

int main(int argc, char** argv) {
    struct sigaction sa {};
    sa.sa_handler = request_checkpoint;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    DescriptorBuf stdout_buf(STDOUT_FILENO);
    std::ostream out(&stdout_buf);
    std::vector<std::string> args(argv + 1, argv + argc);
    polycalc::FileIo io(&checkpoint_flag);
    SignalCheckpoint checkpoint;
    int status = polycalc::run_poly(args, io, out, &checkpoint);
    out.flush();
    int why = stdout_buf.error();
    if (::close(STDOUT_FILENO) != 0 && why == 0 && errno != EINTR) {
        why = errno;
    }
    if (why != 0) {
        std::cerr << polycalc::msg::kCannotWriteStdout << std::strerror(why) << "\n";
        if (status == 0) {
            status = 1;
        }
    }
    return status;
}
