// The line reader and the stream buffers over file descriptors: the bound on a line, the
// skip that stores nothing, and the system's errors kept for the programs' messages.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "jones/lines.h"

namespace {

// What the reading loops do with each line: the text of a line, "<too long>" for one
// past the bound (then skipped), nothing more at the end.
std::vector<std::string> readall(std::istream& in, std::size_t maxbytes,
                                 std::size_t* mostheld = nullptr) {
    std::vector<std::string> got;
    std::string line;
    for (;;) {
        const LineRead r = readline(in, line, maxbytes);
        if (mostheld != nullptr)
            *mostheld = std::max(*mostheld, line.capacity());
        if (r == LineRead::End)
            return got;
        if (r == LineRead::TooLong) {
            got.emplace_back("<too long>");
            skipline(in);
        } else {
            got.push_back(line);
        }
    }
}

TEST(Readline, BoundOnOneLine) {
    const std::string eight(8, 'x'), nine(9, 'y');
    struct Case {
        const char* name;
        std::string input;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"exactly the bound", eight + "\n" + eight, {eight, eight}},
        {"one past it, between two lines", "a\n" + nine + "\nb\n", {"a", "<too long>", "b"}},
        {"one past it, last line without line end", "a\n" + nine, {"a", "<too long>"}},
        {"far past it", std::string(100000, '\0') + "\nc", {"<too long>", "c"}},
        {"empty lines stay lines", "\n\n" + nine + "\n\n", {"", "", "<too long>", ""}},
        {"no input", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.input);
        EXPECT_EQ(readall(in, 8), c.lines);
    }
}

TEST(Readline, OverlongLineIsNeverHeld) {
    // A 4 MiB line under a 64 KiB bound: the reader never holds more than the bound, and
    // the line after it is read whole.
    const std::size_t bound = std::size_t{64} << 10;
    std::istringstream in(std::string(std::size_t{4} << 20, '\0') + "\nPD[]\n");
    std::size_t held = 0;
    EXPECT_EQ(readall(in, bound, &held), (std::vector<std::string>{"<too long>", "PD[]"}));
    EXPECT_LE(held, bound);
}

// A file descriptor owned for one test.
struct Fd {
    int fd;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
};

TEST(FdBufs, WrittenLinesReadBack) {
    char name[] = "/tmp/linestestXXXXXX";
    const int w = ::mkstemp(name);
    ASSERT_GE(w, 0);
    {
        // More than one buffer of output, so that writes happen before the close.
        FdOutBuf buf(w);
        std::ostream out(&buf);
        for (int i = 0; i < 20000; ++i)
            out << "line " << i << '\n';
        EXPECT_TRUE(out.good());
        EXPECT_TRUE(buf.close());
        EXPECT_EQ(buf.error(), 0);
    }
    Fd r(::open(name, O_RDONLY));
    ::unlink(name);
    ASSERT_GE(r.fd, 0);
    FdInBuf buf(r.fd);
    std::istream in(&buf);
    const std::vector<std::string> lines = readall(in, maxlinebytes);
    ASSERT_EQ(lines.size(), 20000U);
    EXPECT_EQ(lines.front(), "line 0");
    EXPECT_EQ(lines.back(), "line 19999");
}

TEST(FdBufs, FullDeviceIsAnError) {
    Fd w(::open("/dev/full", O_WRONLY));
    ASSERT_GE(w.fd, 0);
    FdOutBuf buf(w.fd);
    w.fd = -1; // closed by buf
    std::ostream out(&buf);
    out << "+A^4+A^12-A^16\n";
    EXPECT_TRUE(out.good()); // still in the buffer
    out.flush();
    EXPECT_FALSE(out.good());
    EXPECT_EQ(buf.error(), ENOSPC);
    // The close fails too, even with nothing left to write: the error stays.
    EXPECT_FALSE(buf.close());
    EXPECT_EQ(buf.error(), ENOSPC);

    // Unflushed output that only the close writes.
    Fd w2(::open("/dev/full", O_WRONLY));
    ASSERT_GE(w2.fd, 0);
    FdOutBuf buf2(w2.fd);
    w2.fd = -1;
    std::ostream out2(&buf2);
    out2 << "-A^-2-A^2\n";
    EXPECT_FALSE(buf2.close());
    EXPECT_EQ(buf2.error(), ENOSPC);
}

TEST(FdBufs, DirectoryIsAReadErrorNotTheEnd) {
    Fd d(::open("/tmp", O_RDONLY | O_DIRECTORY));
    ASSERT_GE(d.fd, 0);
    FdInBuf buf(d.fd);
    std::istream in(&buf);
    std::string line;
    try {
        readline(in, line);
        ADD_FAILURE() << "no exception";
    } catch (const ReadError& e) {
        EXPECT_STREQ(e.what(), "Is a directory");
    }
}

} // namespace
