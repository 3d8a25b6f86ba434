// The line reader of pdjones and cabling, and their stream buffers over file descriptors.
//
// std::getline catches an allocation failure of the line itself and only sets badbit,
// after which the programs would stop as if the input had ended, and it holds a line of
// any length.  This reader takes the characters from the stream buffer, stops storing at
// the bound, and lets an allocation failure through to the reading loop, which reports it
// for that line and goes on with the next.
#include "jones/lines.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <istream>
#include <new>
#include <string>

#include <unistd.h>

namespace {

using traits = std::istream::traits_type;

bool endsline(traits::int_type ch)
{
    return traits::eq_int_type(ch, traits::eof()) || traits::to_char_type(ch) == '\n';
}

} // namespace

LineRead readline(std::istream& in, std::string& line, std::size_t maxbytes)
{
    line.clear();
    std::streambuf* buf = in.rdbuf();
    if (buf == nullptr)
        return LineRead::End;
    traits::int_type ch = buf->sbumpc();
    if (traits::eq_int_type(ch, traits::eof())) {
        in.setstate(std::ios::eofbit);
        return LineRead::End;
    }
    try {
        for (; !endsline(ch); ch = buf->sbumpc()) {
            if (line.size() == maxbytes) {
                std::string().swap(line);
                return LineRead::TooLong;
            }
            // Grown by doubling, but never past the bound.
            if (line.size() == line.capacity())
                line.reserve(std::min(maxbytes, std::max<std::size_t>(2 * line.capacity(), 64)));
            line.push_back(traits::to_char_type(ch));
        }
    } catch (const std::bad_alloc&) {
        std::string().swap(line);
        while (!endsline(ch))
            ch = buf->sbumpc();
        throw;
    }
    if (traits::eq_int_type(ch, traits::eof()))
        in.setstate(std::ios::eofbit);
    return LineRead::Line;
}

void skipline(std::istream& in)
{
    std::streambuf* buf = in.rdbuf();
    if (buf == nullptr)
        return;
    traits::int_type ch = buf->sbumpc();
    while (!endsline(ch))
        ch = buf->sbumpc();
    if (traits::eq_int_type(ch, traits::eof()))
        in.setstate(std::ios::eofbit);
}

FdInBuf::int_type FdInBuf::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    for (;;) {
        const ssize_t got = ::read(fd_, buf_.data(), buf_.size());
        if (got > 0) {
            setg(buf_.data(), buf_.data(), buf_.data() + got);
            return traits_type::to_int_type(*gptr());
        }
        if (got == 0)
            return traits_type::eof();
        if (errno != EINTR)
            throw ReadError(std::strerror(errno));
    }
}

FdOutBuf::FdOutBuf(int fd) : fd_(fd)
{
    setp(buf_.data(), buf_.data() + buf_.size());
}

// Writes the buffer out; after a failure the buffer is dropped and nothing more is written.
bool FdOutBuf::drain()
{
    const char* at = pbase();
    while (error_ == 0 && at < pptr()) {
        const ssize_t put = ::write(fd_, at, static_cast<std::size_t>(pptr() - at));
        if (put >= 0)
            at += put;
        else if (errno != EINTR)
            error_ = errno;
    }
    setp(buf_.data(), buf_.data() + buf_.size());
    return error_ == 0;
}

FdOutBuf::int_type FdOutBuf::overflow(int_type ch)
{
    if (!drain())
        return traits_type::eof();
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return traits_type::not_eof(ch);
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
    return ch;
}

int FdOutBuf::sync()
{
    return drain() ? 0 : -1;
}

bool FdOutBuf::close()
{
    const bool drained = drain();
    if (fd_ >= 0 && ::close(fd_) != 0 && error_ == 0)
        error_ = errno;
    fd_ = -1;
    return drained && error_ == 0;
}
