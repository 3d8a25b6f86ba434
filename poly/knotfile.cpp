// Knot files and the consistency check of a diagram.
//
// A knot file is a sequence of blocks separated by empty lines.  A block is an
// optional title line followed by crossing lines such as "1+3b2a2d3c": a label,
// the type letter (+ V positive, - v negative) and four entries "<crossing><branch>"
// for the branches a, b, c, d.  A line that does not begin with "1" and a type letter
// is a title.  The whole file is read into memory, so a block of any length is read
// whole; CR LF line ends count as LF.
#include "poly.h"

#include <algorithm>

namespace polycalc {

namespace {

int code_of_letter(char c) {
    switch (c) {
    case '+': return 6;
    case 'V': return 7;
    case '-': return 2;
    case 'v': return 3;
    default: return -1;
    }
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string without_carriage_returns(std::string text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

} // namespace

KnotFileReader::KnotFileReader(std::string text) : text_(without_carriage_returns(std::move(text))) {}

// Parses one crossing line at pos_ into record `index`; false when it is unreadable
// (including a line cut short by the end of the file).  On success pos_ is after the
// line's newline (or at the end of the text).
bool KnotFileReader::parse_crossing_line(Diagram& d, int index) {
    const std::size_t n = text_.size();
    while (pos_ < n && is_digit(text_[pos_])) {
        ++pos_;
    }
    if (pos_ >= n) {
        return false;
    }
    const int code = code_of_letter(text_[pos_]);
    if (code < 0) {
        return false;
    }
    ++pos_;
    for (int branch = 0; branch < 4; ++branch) {
        long value = 0;
        std::size_t digits = 0;
        while (pos_ < n && is_digit(text_[pos_])) {
            value = std::min<long>(value * 10 + (text_[pos_] - '0'), 100000);
            ++pos_;
            ++digits;
        }
        // A neighbour above the table size cannot be stored: refused as unreadable.
        if (digits == 0 || value == 0 || value > kMaxCrossings || pos_ >= n) {
            return false;
        }
        const char letter = text_[pos_];
        if (letter < 'a' || letter > 'd') {
            return false;
        }
        ++pos_;
        Link& link = d.rec[static_cast<std::size_t>(index)][static_cast<std::size_t>(branch)];
        link.nb = static_cast<std::int8_t>(value - 1);
        link.slot = static_cast<std::uint8_t>(2 * (letter - 'a'));
    }
    if (pos_ < n) {
        if (text_[pos_] != '\n') {
            return false; // anything after the fourth entry, a space included
        }
        ++pos_;
    }
    d.crossing_code[static_cast<std::size_t>(index)] = static_cast<std::int8_t>(code);
    return true;
}

BlockResult KnotFileReader::next_block(Diagram& d, std::string& title) {
    const std::size_t n = text_.size();
    while (pos_ < n && text_[pos_] == '\n') {
        ++pos_;
    }
    d.ncross = 0;
    if (pos_ >= n) {
        return {BlockStatus::End, true};
    }
    const bool crossing_first = pos_ + 1 < n && text_[pos_] == '1' && code_of_letter(text_[pos_ + 1]) >= 0;
    if (!crossing_first) {
        std::size_t end = text_.find('\n', pos_);
        if (end == std::string::npos) {
            end = n;
        }
        title.assign(text_, pos_, std::min(end - pos_, kMaxTitle));
        // The title ends at a zero byte, as in its zero-terminated field of the restart
        // file; otherwise a resumed run would write a shorter title than an
        // uninterrupted one.
        title.resize(std::min(title.size(), title.find('\0')));
        pos_ = end < n ? end + 1 : n;
    }
    for (;;) {
        if (pos_ >= n) {
            return {BlockStatus::Block, true};
        }
        if (text_[pos_] == '\n') {
            ++pos_;
            return {BlockStatus::Block, false};
        }
        if (d.ncross == kMaxCrossings) {
            pos_ = n;
            return {BlockStatus::TooMany, false};
        }
        if (!parse_crossing_line(d, d.ncross)) {
            pos_ = n;
            return {BlockStatus::Unreadable, false};
        }
        ++d.ncross;
    }
}

namespace {

char branch_letter(int slot) { return static_cast<char>('a' + slot / 2); }

// Follows one component from crossing `start` leaving by `slot`; returns false after
// writing the diagnostic of the first defect.
bool walk_component(const Diagram& d, int start, int slot, std::span<bool> walked, std::ostream& out) {
    int i = start;
    int x = slot;
    walked[static_cast<std::size_t>(2 * i + strand_of(x))] = true;
    for (;;) {
        const Link link = d.at(i, x);
        const int j = link.nb;
        const int y = link.slot;
        if (j < 0 || j >= d.ncross) {
            out << "error at crossing #" << i + 1 << ", knot can't have a crossing #" << j + 1 << "\n";
            return false;
        }
        if (!(d.at(j, y) == Link{static_cast<std::int8_t>(i), static_cast<std::uint8_t>(x)})) {
            out << "the possible connection from branch " << i + 1 << branch_letter(x) << " to branch "
                << j + 1 << branch_letter(y) << " is inconsistent\n";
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
        const std::size_t strand = static_cast<std::size_t>(2 * j + strand_of(y));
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
    std::array<bool, 2 * kMaxCrossings> walked{};
    std::span<bool> marks(walked.data(), static_cast<std::size_t>(2 * d.ncross));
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
