// The line reader of pdjones and cabling.
//
// std::getline catches an allocation failure of the line itself and only sets badbit,
// after which the programs would stop as if the input had ended.  This reader takes the
// characters from the stream buffer and lets the failure through to the reading loop,
// which reports it for that line and goes on with the next.
#include "lines.h"

#include <istream>
#include <new>
#include <string>

bool readline(std::istream& in, std::string& line)
{
    line.clear();
    std::streambuf* buf = in.rdbuf();
    if (buf == nullptr)
        return false;
    using traits = std::istream::traits_type;
    traits::int_type ch = buf->sbumpc();
    if (traits::eq_int_type(ch, traits::eof())) {
        in.setstate(std::ios::eofbit);
        return false;
    }
    try {
        for (; !traits::eq_int_type(ch, traits::eof()) && traits::to_char_type(ch) != '\n'; ch = buf->sbumpc())
            line.push_back(traits::to_char_type(ch));
    } catch (const std::bad_alloc&) {
        std::string().swap(line);
        while (!traits::eq_int_type(ch, traits::eof()) && traits::to_char_type(ch) != '\n')
            ch = buf->sbumpc();
        throw;
    }
    if (traits::eq_int_type(ch, traits::eof()))
        in.setstate(std::ios::eofbit);
    return true;
}
