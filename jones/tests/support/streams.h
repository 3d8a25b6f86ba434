// Stream buffers that fail on purpose, for the tests of the programs' reading loops.
#pragma once

#include <streambuf>
#include <string>

#include "jones/lines.h"

namespace streams {

// Output that takes `room` characters and then fails, as a full device does.
class FullOut : public std::streambuf {
  public:
    explicit FullOut(std::size_t room) : room_(room) {}
    const std::string& text() const { return text_; }

  protected:
    int_type overflow(int_type ch) override {
        if (traits_type::eq_int_type(ch, traits_type::eof()))
            return traits_type::not_eof(ch);
        if (text_.size() == room_)
            return traits_type::eof();
        text_.push_back(traits_type::to_char_type(ch));
        return ch;
    }

  private:
    std::size_t room_;
    std::string text_;
};

// Input that serves `text` and then fails with ReadError, as a read(2) that fails does.
class BrokenIn : public std::streambuf {
  public:
    explicit BrokenIn(std::string text) : text_(std::move(text)) {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

  protected:
    int_type underflow() override { throw ReadError("Input/output error"); }

  private:
    std::string text_;
};

} // namespace streams
