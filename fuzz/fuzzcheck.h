// Helpers shared by the fuzz harnesses.
//
// A harness fails by aborting: libFuzzer (and the sanitizers of the standalone
// driver) then keep the input.  `fuzzcheck` is for properties that must hold on
// every input the code under test accepts, such as two algorithms agreeing; it is
// never compiled out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzzing {

[[noreturn]] inline void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "fuzz property broken: %s\n", what);
    std::fwrite(detail.data(), 1, detail.size(), stderr); // the detail may hold zero bytes
    std::fputc('\n', stderr);
    std::abort();
}

inline void fuzzcheck(bool ok, const char* what, const std::string& detail = {}) {
    if (!ok)
        fail(what, detail);
}

// Consumes bytes from the front of a fuzz input.
class Bytes {
  public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    std::size_t left() const { return size_ - pos_; }
    // The next byte, or 0 when none is left.
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    // The next four bytes as a little-endian word (missing bytes read as 0).
    std::uint32_t word() {
        std::uint32_t w = 0;
        for (int k = 0; k < 4; ++k)
            w |= static_cast<std::uint32_t>(byte()) << (8 * k);
        return w;
    }
    // Everything not yet consumed, as text.
    std::string_view rest() {
        std::string_view r(reinterpret_cast<const char*>(data_) + pos_, size_ - pos_);
        pos_ = size_;
        return r;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

} // namespace fuzzing
