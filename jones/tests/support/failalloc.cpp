// Replacement operator new and delete that fail on demand, and the check that runs a
// reading loop with each of its allocations failing in turn.
//
// The counter is one global record, touched only by the allocation functions and the
// three calls of the header; tests are single-threaded.
#include "jones/tests/support/failalloc.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <new>
#include <sstream>
#include <streambuf>

namespace {

struct Counter {
    std::uint64_t seen = 0;   // allocations since failat
    std::uint64_t target = 0; // the one that fails; 0: none
    // Stays true until the next failat, because seen has moved past target by then and cannot
    // match it again.
    bool failed = false;
};
// Constant-initialised, so allocations made while other globals are still being constructed
// already find target 0 and merely count.
Counter counter;

// True when this allocation is the armed one.
bool failsnow() {
    // The count goes up before the comparison, so numbering starts at 1: after failat(3), calls 1
    // and 2 pass, call 3 fails, and call 4 passes since 4 != 3.
    if (++counter.seen != counter.target || counter.target == 0)
        return false;
    counter.failed = true;
    return true;
}

void* take(std::size_t size) {
    if (failsnow())
        throw std::bad_alloc();
    // malloc(0) may return null without being out of memory; asking for one byte makes null mean
    // failure only.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// Counts once per request, like take, so aligned and plain allocations share one numbering.
void* takealigned(std::size_t size, std::align_val_t align) {
    if (failsnow())
        throw std::bad_alloc();
    const auto a = static_cast<std::size_t>(align);
    // Rounds up to a multiple of the alignment, which aligned_alloc may require: size 20 at
    // alignment 16 gives 35 / 16 * 16 = 32. Size 0 stays 0 and is raised to one full alignment
    // unit below.
    const std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded == 0 ? a : rounded))
        return p;
    throw std::bad_alloc();
}

// An output buffer of fixed size: what a run writes never allocates.
class FixedOut : public std::streambuf {
  public:
    // With no overflow override, the base class reports end of file once the 16384 characters are
    // used up, and the stream goes bad instead of growing.
    FixedOut() { setp(text_.data(), text_.data() + text_.size()); }
    // The returned string may allocate, so call it only after the count has been read and the
    // failure disarmed.
    std::string str() const { return std::string(pbase(), pptr()); }

  private:
    std::array<char, 1 << 14> text_{};
};

// A trailing newline adds no empty last line, and a last line without one is still kept.
std::vector<std::string> splitlines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

void* operator new(std::size_t size) {
    return take(size);
}
void* operator new[](std::size_t size) {
    return take(size);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return takealigned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return takealigned(size, a);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return take(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept {
    // Forwarding to the scalar form counts the request once.
    return operator new(size, t);
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    try {
        return takealigned(size, a);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t& t) noexcept {
    return operator new(size, a, t);
}
// Blocks from malloc and aligned_alloc are both released by free, so every delete form can have
// the same body.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace failalloc {

void failat(std::uint64_t k) {
    // Resets all three fields together; read count() and hasfailed() before calling this again.
    counter = Counter{0, k, false};
}

std::uint64_t count() {
    return counter.seen;
}

bool hasfailed() {
    return counter.failed;
}

void checkeveryfailure(const Loop& run, const std::string& input,
                       const std::vector<std::string>& expected, int status,
                       const std::set<std::string>& steps) {
    std::uint64_t total = 0;
    {
        std::istringstream in(input);
        FixedOut buf;
        std::ostream out(&buf);
        failat(0);
        const int s = run(in, out);
        // Read before the assertions and splitlines, whose own allocations would be counted too.
        total = count();
        ASSERT_EQ(s, status);
        ASSERT_EQ(splitlines(buf.str()), expected);
    }
    // With a total of 0 the loop below would run no cases and pass vacuously.
    ASSERT_GT(total, 0U);
    std::set<std::string> named;
    // Relies on run allocating the same way each time up to the k-th request; if it makes fewer,
    // the check of failed stops the test.
    for (std::uint64_t k = 1; k <= total; ++k) {
        SCOPED_TRACE("allocation " + std::to_string(k) + " of " + std::to_string(total) + " fails");
        std::istringstream in(input);
        FixedOut buf;
        std::ostream out(&buf);
        // Armed only after the trace text and streams are built, so that k counts from the start
        // of run.
        failat(k);
        const int s = run(in, out);
        const bool failed = hasfailed();
        // Disarms before the test allocates again, since an unreached k could otherwise fail in
        // the checks. The flag is saved first because this clears it.
        failat(0);
        ASSERT_TRUE(failed);
        EXPECT_EQ(s, status);
        const std::vector<std::string> lines = splitlines(buf.str());
        // Must stop here on a mismatch: the loop below indexes expected by the line number.
        ASSERT_EQ(lines.size(), expected.size()) << buf.str();
        std::size_t errors = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] == expected[i])
                continue;
            ++errors;
            const std::string head = "error: ", tail = ": out of memory";
            // The strict size test keeps head and tail from overlapping and the step name from
            // being empty.
            ASSERT_TRUE(lines[i].size() > head.size() + tail.size() && lines[i].starts_with(head) &&
                        lines[i].ends_with(tail))
                << "line " << i + 1 << ": " << lines[i];
            // For "error: read: out of memory", 26 - 7 - 15 = 4 characters from offset 7 give
            // "read".
            const std::string step =
                lines[i].substr(head.size(), lines[i].size() - head.size() - tail.size());
            EXPECT_TRUE(steps.count(step)) << "line " << i + 1 << ": " << lines[i];
            named.insert(step);
        }
        EXPECT_EQ(errors, 1U) << buf.str();
    }
    // Set equality also catches a step that no failing allocation ever named.
    EXPECT_EQ(named, steps);
}

} // namespace failalloc
