// The restart file on disk: saved by an atomic replacement, read whole, removed once
// the evaluation it held is written.
//
// A checkpoint never overwrites "vardex.rst" in place: a full device or a kill in the
// middle of the write would leave neither the old state nor the new one.  The new file
// is written beside it as "vardex.rst.tmp" and fsynced, then renamed over it (rename
// replaces a name atomically), then the directory is fsynced so the rename itself
// survives a crash.  A temporary left by a kill -9 is harmless: the next save truncates
// it, and it is never read.
#include "poly/restart_file.h"
#include "poly/program.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace polycalc {

namespace {

const char* call_name(FileCall call) {
    switch (call) {
    case FileCall::Open:
        return "creating";
    case FileCall::Write:
        return "writing";
    case FileCall::Sync:
        return "syncing";
    case FileCall::Close:
        return "closing";
    case FileCall::Rename:
        return "renaming";
    case FileCall::OpenDirectory:
        return "opening the directory of";
    case FileCall::SyncDirectory:
        return "syncing the directory of";
    }
    return "?";
}

// One system call of a replacement: the hook may fail it instead.  Records the reason
// of a failure in error and returns false.
class Calls {
  public:
    Calls(FileCallHook* hook, std::string& error) : hook_(hook), error_(error) {}

    // name: the file the call is about, for the message.
    template <class Call> bool make(FileCall call, const std::string& name, Call&& body) {
        const int injected = hook_ != nullptr ? hook_->fail(call) : 0;
        bool ok = false;
        if (injected != 0) {
            errno = injected;
        } else {
            for (;;) {
                ok = body();
                if (ok || errno != EINTR) {
                    break;
                }
            }
        }
        if (!ok) {
            const int why = errno;
            error_ = std::string(call_name(call)) + " '" + name + "': " + std::strerror(why);
        }
        return ok;
    }

  private:
    FileCallHook* hook_;
    std::string& error_;
};

} // namespace

bool replace_file(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error,
                  FileCallHook* hook) {
    const std::string temp = path + ".tmp";
    Calls calls(hook, error);
    int fd = -1;
    if (!calls.make(FileCall::Open, temp, [&] {
            fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            return fd >= 0;
        })) {
        return false; // nothing was created
    }
    bool ok = true;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const std::size_t want = std::min(kReplaceChunk, bytes.size() - done);
        ok = calls.make(FileCall::Write, temp, [&] {
            const ssize_t w = ::write(fd, bytes.data() + done, want);
            if (w == 0) {
                errno = ENOSPC;
            }
            if (w > 0) {
                done += static_cast<std::size_t>(w);
            }
            return w > 0;
        });
    }
    ok = ok && calls.make(FileCall::Sync, temp, [&] { return ::fsync(fd) == 0; });
    // The descriptor is closed whatever happened before, and once only (after EINTR it
    // is closed already); a failed close can be the first report of a failed write.
    int close_errno = 0;
    const bool really_closed = ::close(fd) == 0 || errno == EINTR || (close_errno = errno, false);
    const bool closed = calls.make(FileCall::Close, temp, [&] {
        errno = close_errno;
        return really_closed;
    });
    ok = ok && closed;
    ok = ok && calls.make(FileCall::Rename, temp,
                          [&] { return std::rename(temp.c_str(), path.c_str()) == 0; });
    if (!ok) {
        std::remove(temp.c_str());
        return false;
    }
    const std::size_t slash = path.rfind('/');
    const std::string dir =
        slash == std::string::npos ? "." : path.substr(0, std::max<std::size_t>(slash, 1));
    int dfd = -1;
    if (!calls.make(FileCall::OpenDirectory, path, [&] {
            dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            return dfd >= 0;
        })) {
        return false;
    }
    const bool synced =
        calls.make(FileCall::SyncDirectory, path, [&] { return ::fsync(dfd) == 0; });
    ::close(dfd);
    return synced;
}

bool FileIo::save_restart(std::span<const std::uint8_t> bytes) {
    restart_error_.clear();
    return replace_file(restart_, bytes, restart_error_);
}

std::optional<std::vector<std::uint8_t>> FileIo::load_restart() {
    std::ifstream in(restart_, std::ios::binary | std::ios::ate);
    if (!in) {
        return std::nullopt;
    }
    const std::streamoff size = in.tellg();
    std::vector<std::uint8_t> bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in || in.peek() != std::ifstream::traits_type::eof()) {
        return std::vector<std::uint8_t>{}; // unreadable, or changed while read: refused as damaged
    }
    return bytes;
}

bool FileIo::remove_restart() {
    restart_error_.clear();
    if (::unlink(restart_.c_str()) == 0 || errno == ENOENT) {
        return true;
    }
    restart_error_ = "removing '" + restart_ + "': " + std::strerror(errno);
    return false;
}

} // namespace polycalc
