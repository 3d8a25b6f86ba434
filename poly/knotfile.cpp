// Knot files and the consistency check of a diagram.
//
// A knot file is a sequence of blocks separated by empty lines.  A block is an
// optional title line followed by crossing lines such as "1+3b2a2d3c": a label,
// the type letter (+ V positive, - v negative) and four entries "<crossing><branch>"
// for the branches a, b, c, d.  A line that does not begin with "1" and a type letter
// is a title.  The file is read line by line from a KnotSource: one line (at most
// kMaxLine characters) and one read piece are held, so a file of any length, or one
// that never ends, is read in bounded memory; CR LF line ends count as LF.
#include "poly/knotfile.h"

#include "poly/local_array.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace polycalc {

namespace {

// What one read from the source asks for: the line limit, so that a line of the limit
// and its line end take at most two reads.
constexpr std::size_t kReadPiece = kMaxLine;

int code_of_letter(char c) {
    switch (c) {
    case '+':
        return 6;
    case 'V':
        return 7;
    case '-':
        return 2;
    case 'v':
        return 3;
    default:
        return -1;
    }
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

StringKnotSource::StringKnotSource(std::string text, std::size_t piece)
    : text_(std::move(text)), piece_(std::max<std::size_t>(piece, 1)) {}

KnotSource::ReadResult StringKnotSource::read(std::span<char> into) {
    if (pos_ >= text_.size()) {
        return {ReadStatus::End, 0};
    }
    const std::size_t n = std::min({into.size(), piece_, text_.size() - pos_});
    std::memcpy(into.data(), text_.data() + pos_, n);
    pos_ += n;
    return {ReadStatus::Data, n};
}

KnotFileReader::KnotFileReader(std::string text)
    : KnotFileReader(std::make_unique<StringKnotSource>(std::move(text))) {}

KnotFileReader::KnotFileReader(std::unique_ptr<KnotSource> source)
    : source_(std::move(source)), buf_(kReadPiece) {}

// Takes the next line into line_, without its LF (and the CR of a CR LF).  End when
// no text is left; a last line without a line end is a Line.  TooLong once the line
// passes kMaxLine characters (the rest of it is not read); Interrupted and Error come
// from the source, with the part of the line read so far dropped.
KnotFileReader::LineStatus KnotFileReader::next_line() {
    line_.clear();
    bool any = false;
    for (;;) {
        if (begin_ == end_) {
            if (source_ended_) {
                if (!any) {
                    return LineStatus::End;
                }
                ++line_number_;
                return line_.size() > kMaxLine ? LineStatus::TooLong : LineStatus::Line;
            }
            const KnotSource::ReadResult r =
                source_->read(std::span<char>(buf_.data(), buf_.size()));
            switch (r.status) {
            case KnotSource::ReadStatus::Data:
                begin_ = 0;
                end_ = r.size;
                continue;
            case KnotSource::ReadStatus::End:
                source_ended_ = true;
                continue;
            case KnotSource::ReadStatus::Interrupted:
                return LineStatus::Interrupted;
            case KnotSource::ReadStatus::Error:
                return LineStatus::Error;
            }
        }
        any = true;
        const char* from = buf_.data() + begin_;
        const char* stop = buf_.data() + end_;
        const char* nl = std::find(from, stop, '\n');
        // One character beyond the limit is kept, so that a CR of a CR LF still fits.
        if (line_.size() + static_cast<std::size_t>(nl - from) > kMaxLine + 1) {
            ++line_number_;
            return LineStatus::TooLong;
        }
        line_.append(from, nl);
        if (nl == stop) {
            begin_ = end_;
            continue;
        }
        begin_ = static_cast<std::size_t>(nl - buf_.data()) + 1;
        if (!line_.empty() && line_.back() == '\r') {
            line_.pop_back();
        }
        ++line_number_;
        if (line_.size() > kMaxLine) {
            return LineStatus::TooLong;
        }
        return LineStatus::Line;
    }
}

// Parses line_ as a crossing line into record `index`; false when it is unreadable
// (a last line cut short by the end of the file included).
bool KnotFileReader::parse_crossing_line(Diagram& d, int index) {
    const std::string& t = line_;
    const std::size_t n = t.size();
    std::size_t pos = 0;
    while (pos < n && is_digit(t[pos])) {
        ++pos;
    }
    if (pos >= n) {
        return false;
    }
    const int code = code_of_letter(t[pos]);
    if (code < 0) {
        return false;
    }
    ++pos;
    for (int branch = 0; branch < 4; ++branch) {
        long value = 0;
        std::size_t digits = 0;
        while (pos < n && is_digit(t[pos])) {
            value = std::min<long>(value * 10 + (t[pos] - '0'), 100000);
            ++pos;
            ++digits;
        }
        // A neighbour above the table size cannot be stored: refused as unreadable.
        if (digits == 0 || value == 0 || value > kMaxCrossings || pos >= n) {
            return false;
        }
        const char letter = t[pos];
        if (letter < 'a' || letter > 'd') {
            return false;
        }
        ++pos;
        Link& link = d.rec[static_cast<std::size_t>(index)][static_cast<std::size_t>(branch)];
        link.nb = static_cast<CrossingIndex>(value - 1);
        link.slot = static_cast<std::uint8_t>(2 * (letter - 'a'));
    }
    if (pos != n) {
        return false; // anything after the fourth entry, a space included
    }
    d.crossing_code[static_cast<std::size_t>(index)] = static_cast<std::int8_t>(code);
    return true;
}

BlockResult KnotFileReader::next_block(Diagram& d, std::string& title) {
    d.ncross = 0;
    auto stopped = [](LineStatus st) -> BlockResult {
        switch (st) {
        case LineStatus::TooLong:
            return {BlockStatus::LineTooLong, false};
        case LineStatus::Interrupted:
            return {BlockStatus::Interrupted, false};
        case LineStatus::Error:
            return {BlockStatus::ReadError, false};
        case LineStatus::End:
            return {BlockStatus::End, true};
        case LineStatus::Line:
            break;
        }
        return {BlockStatus::Block, true};
    };
    LineStatus st = next_line();
    while (st == LineStatus::Line && line_.empty()) {
        st = next_line();
    }
    if (st != LineStatus::Line) {
        return stopped(st);
    }
    const bool crossing_first =
        line_.size() >= 2 && line_[0] == '1' && code_of_letter(line_[1]) >= 0;
    if (!crossing_first) {
        title.assign(line_, 0, std::min(line_.size(), kMaxTitle));
        // The title ends at a zero byte, as in its zero-terminated field of the restart
        // file; otherwise a resumed run would write a shorter title than an
        // uninterrupted one.
        title.resize(std::min(title.size(), title.find('\0')));
        st = next_line();
    }
    for (;; st = next_line()) {
        if (st == LineStatus::End) {
            return {BlockStatus::Block, true};
        }
        if (st != LineStatus::Line) {
            return stopped(st);
        }
        if (line_.empty()) {
            return {BlockStatus::Block, false};
        }
        if (d.ncross == kMaxCrossings) {
            return {BlockStatus::TooMany, false};
        }
        d.make_room(d.ncross + 1);
        if (!parse_crossing_line(d, d.ncross)) {
            return {BlockStatus::Unreadable, false};
        }
        ++d.ncross;
    }
}

namespace {

char branch_letter(int slot) {
    return static_cast<char>('a' + slot / 2);
}

// Follows one component from crossing `start` leaving by `slot`; returns false after
// writing the diagnostic of the first defect.
bool walk_component(const Diagram& d, int start, int slot, std::span<bool> walked,
                    std::ostream& out) {
    int i = start;
    int x = slot;
    walked[strand_index(i, strand_of(x))] = true;
    for (;;) {
        const Link link = d.at(i, x);
        const int j = link.nb;
        const int y = link.slot;
        if (j < 0 || j >= d.ncross) {
            out << "error at crossing #" << i + 1 << ", knot can't have a crossing #" << j + 1
                << "\n";
            return false;
        }
        if (!(d.at(j, y) == Link{static_cast<CrossingIndex>(i), static_cast<std::uint8_t>(x)})) {
            out << "the possible connection from branch " << i + 1 << branch_letter(x)
                << " to branch " << j + 1 << branch_letter(y) << " is inconsistent\n";
            return false;
        }
        if (y == kSlotA) {
            out << "a-c part of crossing #" << j + 1 << " is oriented backwards\n"
                << "with respect to crossing #" << i + 1 << "\n";
            return false;
        }
        if (y == exit_slot(d.code(j))) {
            out << "b-d part of crossing #" << j + 1 << " is oriented backwards\n"
                << "with respect to crossing #" << i + 1 << "\n";
            return false;
        }
        const std::size_t strand = strand_index(j, strand_of(y));
        if (walked[strand]) {
            return true;
        }
        walked[strand] = true;
        i = j;
        x = y ^ 4;
    }
}

} // namespace

int validate_knot(const Diagram& d, int& mbase, std::ostream& out) {
    PerStrand<bool> walked(2 * static_cast<std::size_t>(d.ncross), false);
    std::span<bool> marks(walked.data(), walked.size());
    mbase = 1;
    for (int strand = 0; strand < 2 * d.ncross; ++strand) {
        if (marks[static_cast<std::size_t>(strand)]) {
            continue;
        }
        --mbase;
        const int i = strand / 2;
        const int slot = (strand % 2 == 0) ? kSlotA : exit_slot(d.code(i));
        if (!walk_component(d, i, slot, marks, out)) {
            return 1;
        }
    }
    return 0;
}

} // namespace polycalc
