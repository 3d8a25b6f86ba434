// The reader of the reducer's input-file form, shared by both front ends and
// the fuzz harness: whitespace-separated decimal integers (crossing count,
// identifier, then that many entries), read into the integer list that
// runReducer takes.  One tokeniser serves a text in memory and a stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace reducer {

// Reads the input-file form (whitespace-separated decimal integers: crossing
// count, identifier, then that many entries; nothing after the last entry is
// read) into `list`.  Returns an empty string on success, else a one-line
// description of the defect (no line end) and leaves `list` unspecified.
// A number outside the signed 32-bit range is a defect of its own ("entry 2 of
// 3 lies outside -2147483648..2147483647: \"99999999999\"").
std::string readCodeText(std::string_view text, std::vector<std::int32_t>& list);

// The longest word readCodeStream holds; the longest number is 11 bytes
// (-2147483648), so only leading zeros or a stream of junk come near it.
constexpr std::size_t maxWordBytes = 4096;

enum class ReadResult {
    Read,         // `list` holds the code
    BadInput,     // the words read are no usable code; `message` names the defect
    WordTooLong,  // a word of digits runs past maxWordBytes; `message` names the word
    StreamFailed, // the stream reported a read error (its reason is the caller's)
};

struct CodeReading {
    ReadResult result = ReadResult::Read;
    std::string message;
};

// Reads the input-file form from `in` as readCodeText reads a text, word by
// word, each word whole.  Nothing after the blank that ends the last entry is
// read.  A word longer than maxWordBytes whose bytes held so far already are no
// number is bad input as any such word; one that could still be a number is
// WordTooLong, so an endless input is refused in bounded memory.
CodeReading readCodeStream(std::istream& in, std::vector<std::int32_t>& list);

} // namespace reducer
