// Replacing a file atomically, as the checkpoints of poly need it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace polycalc {

// The system calls of one replacement, in order; each one is offered to the hook.
enum class FileCall { Open, Write, Sync, Close, Rename, OpenDirectory, SyncDirectory };

// Fault injection: asked before every system call of a replacement; returning an errno
// value makes that call fail with it instead of being made, 0 lets it run.
class FileCallHook {
  public:
    virtual ~FileCallHook() = default;
    virtual int fail(FileCall call) = 0;
};

// Writes bytes to "<path>.tmp" in the same directory (in writes of at most
// kReplaceChunk bytes), syncs it, renames it over path and syncs the directory, so path
// holds at every moment, and after a crash or power cut, either its old content or the
// new one whole.  On a failure before the rename the temporary is removed, path is left
// as it was, false is returned and error names the call and the system's reason.  Once
// the rename is made path holds the new content; a failed sync of the directory after
// it is reported the same way (the new content is in place, its permanence unknown).
bool replace_file(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error,
                  FileCallHook* hook = nullptr);
constexpr std::size_t kReplaceChunk = 16384;

} // namespace polycalc
