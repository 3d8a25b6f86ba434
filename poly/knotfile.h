// Knot files: their text delivered in pieces, the reader of blocks of crossing lines,
// and the consistency check of a diagram read.
#pragma once

#include "poly/diagram.h"

#include <cstddef>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace polycalc {

constexpr std::size_t kMaxTitle = 81;

// LineTooLong, ReadError and Interrupted end the reading of the file (the block
// read so far is dropped); Interrupted: an interrupt request came while waiting for text.
enum class BlockStatus { Block, End, Unreadable, TooMany, LineTooLong, ReadError, Interrupted };
struct BlockResult {
    BlockStatus status = BlockStatus::End;
    bool at_end_of_text = false; // the block ran into the end of the file
};

// The longest line a knot file may have, its line end not counted.  A crossing line
// needs about 20 characters, so only a damaged or endless file (/dev/zero) reaches it;
// with at most one line held and one block's records (kMaxCrossings at most), reading
// one knot file holds at most this much text at a time.
constexpr std::size_t kMaxLine = 65536;

// The text of a knot file, delivered in pieces.
class KnotSource {
  public:
    enum class ReadStatus { Data, End, Interrupted, Error };
    struct ReadResult {
        ReadStatus status = ReadStatus::End;
        std::size_t size = 0; // bytes written into the buffer (Data only)
    };
    virtual ~KnotSource() = default;
    // Fills the front of `into` with the next text (at least one byte for Data).
    virtual ReadResult read(std::span<char> into) = 0;
    // After Error: the system's reason.
    virtual std::string error() const { return {}; }
};

// A knot file held in memory, delivered in pieces of at most `piece` bytes.
class StringKnotSource : public KnotSource {
  public:
    explicit StringKnotSource(std::string text, std::size_t piece = kMaxLine);
    ReadResult read(std::span<char> into) override;

  private:
    std::string text_;
    std::size_t pos_ = 0;
    std::size_t piece_;
};

// Walks the blocks of one knot file, reading it line by line: it holds one line of at
// most kMaxLine characters and one block's records, whatever the length of the file.
// CR LF line ends are read as LF.
class KnotFileReader {
  public:
    explicit KnotFileReader(std::string text);
    explicit KnotFileReader(std::unique_ptr<KnotSource> source);
    // Reads the next block into d and title (a title line replaces title, cut to 81
    // characters).
    BlockResult next_block(Diagram& d, std::string& title);
    // The number of the line read last (from 1), for messages.
    long line_number() const { return line_number_; }
    // After ReadError: the system's reason.
    std::string read_error() const { return source_->error(); }

  private:
    enum class LineStatus { Line, End, TooLong, Interrupted, Error };
    LineStatus next_line();
    bool parse_crossing_line(Diagram& d, int index);
    std::unique_ptr<KnotSource> source_;
    std::vector<char> buf_; // text read but not yet taken: [begin_, end_)
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool source_ended_ = false;
    std::string line_; // the current line, without its line end
    long line_number_ = 0;
};

// Checks orientation and links; writes a diagnostic and returns 1 on the first
// defect, else sets mbase = 1 - components and returns 0.
int validate_knot(const Diagram& d, int& mbase, std::ostream& out);

} // namespace polycalc
