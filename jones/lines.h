// Reading the input and writing the output of the line-by-line programs.
//
// Lines.  Every line the programs read is held in memory whole, so the reader bounds what
// it holds: a line longer than the bound is not stored; the reader says so as soon as the
// bound is passed, and the caller skips the rest of the line (`skipline`), which stores
// nothing, so a line of any length, even an endless one, takes at most the bound.
//
// Standard streams.  The programs' own stream buffers over the file descriptors record the
// system's error, which the standard streams drop: a read error (standard input is a
// directory) is thrown as ReadError from the buffer, so that the reader cannot take it for
// the end of input, and a write error (a full device) puts the output stream in a failed
// state and keeps the error for the message.
#pragma once

#include <array>
#include <cstddef>
#include <iosfwd>
#include <stdexcept>
#include <streambuf>
#include <string>

// The longest line read: far above any real code (the 4001-crossing PD code of the tests
// is 80 KiB), far below the memory of a machine.
constexpr std::size_t maxlinebytes = std::size_t{64} << 20;

// What readline found.
enum class LineRead {
    Line,    // a whole line is in `line`
    End,     // the input has run out; `line` is empty
    TooLong, // the line passed the bound; `line` is empty, the rest of the line is unread
};

// Reads the next line of `in` into `line`, without its line end; a last line without one
// counts.  A line of more than `maxbytes` characters is TooLong as soon as its character
// maxbytes + 1 is read: nothing of it is kept and the rest of it (after that character)
// is left for skipline.
// When the line does not fit in memory, throws std::bad_alloc after releasing the partial
// line and consuming the rest of it, so the next call reads the next line.  Lets
// through what the stream buffer throws (ReadError).
LineRead readline(std::istream& in, std::string& line, std::size_t maxbytes = maxlinebytes);
// Consumes the rest of the current line, its line end included, storing nothing.
void skipline(std::istream& in);

// The system could not read an input stream; what() is the reason (strerror).
class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Input from a file descriptor.  A failed read(2) (other than an interrupted one) throws
// ReadError; end of file is end of input.
class FdInBuf : public std::streambuf {
public:
    explicit FdInBuf(int fd) : fd_(fd) {}

protected:
    int_type underflow() override;

private:
    int fd_;
    std::array<char, 1 << 16> buf_{};
};

// Output to a file descriptor, written in blocks.  A failed write(2) (other than an
// interrupted one) makes every later write fail too and keeps errno for `error`.
class FdOutBuf : public std::streambuf {
public:
    explicit FdOutBuf(int fd);
    // The errno of the first failed write, 0 while every write has succeeded.
    int error() const { return error_; }
    // Writes what is buffered and closes the descriptor; false (and error() set) when
    // either fails.  Nothing can be written afterwards.
    bool close();

protected:
    int_type overflow(int_type ch) override;
    int sync() override;

private:
    bool drain();
    int fd_;
    int error_ = 0;
    std::array<char, 1 << 16> buf_{};
};
