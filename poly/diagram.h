// poly's diagrams: crossing records with their links and codes, the slot and strand
// conventions, and the error types every unit of poly raises.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace polycalc {

// The largest diagram: the tables per half-edge (4 per crossing) hold 16-bit indices.
constexpr int kMaxCrossings = 8191;
// The largest diagram of the compact layouts (one byte per neighbour, per crossing
// count and per exponent): the stack records and the restart file of 120 crossings or
// fewer keep them.
constexpr int kCompactCrossings = 120;

// Branch slots.  The opposite branch of slot s is s ^ 4; a-c is one strand, b-d the other.
constexpr int kSlotA = 0;
constexpr int kSlotB = 2;
constexpr int kSlotC = 4;
constexpr int kSlotD = 6;

// One end of an edge: the crossing at the other end and the slot at which it arrives.
using CrossingIndex = std::int16_t;
struct Link {
    CrossingIndex nb = 0;
    std::uint16_t slot = 0; // 16 bits, not a character type: stores to it alias nothing else
    friend bool operator==(const Link&, const Link&) = default;
};

// Crossing codes: 6 ("+") and 7 ("V") positive, 2 ("-") and 3 ("v") negative.
// Bit 2 is the type; bit 0 only records which letter was used.
inline bool is_positive(int code) {
    return (code & 4) != 0;
}
// Exit slot of the b-d strand: d (6) at a positive, b (2) at a negative crossing.
inline int exit_slot(int code) {
    return ((code >> 1) & 3) * 2;
}
inline int entry_slot(int code) {
    return exit_slot(code) ^ 4;
}
// Strand index of a slot: 0 for the a-c strand, 1 for the b-d strand.
inline int strand_of(int slot) {
    return (slot >> 1) & 1;
}
// Strand st of crossing x in the tables kept per strand (2 * ncross cells).
inline std::size_t strand_index(int x, int st) {
    return 2 * static_cast<std::size_t>(x) + static_cast<std::size_t>(st);
}

// A diagram: crossing records and codes, crossings 0 .. ncross-1.
// Invariant (after validate_knot and after every move): links are symmetric, every
// neighbour index is below ncross, and every link joins an exit branch (a, or the b-d
// exit slot) to an entry branch (c, or the b-d entry slot).  The tables hold at least
// ncross records (room for kCompactCrossings from the start); make_room grows them.
struct Diagram {
    std::vector<std::array<Link, 4>> rec;
    std::vector<std::int8_t> crossing_code;
    int ncross = 0;

    Diagram() : rec(kCompactCrossings), crossing_code(kCompactCrossings) {}
    // Room for n records; ncross and the records below it are kept.
    void make_room(int n) {
        if (static_cast<std::size_t>(n) > rec.size()) {
            rec.resize(static_cast<std::size_t>(n));
            crossing_code.resize(static_cast<std::size_t>(n));
        }
    }

    Link& at(int i, int slot) {
        return rec[static_cast<std::size_t>(i)][static_cast<std::size_t>(slot >> 1)];
    }
    const Link& at(int i, int slot) const {
        return rec[static_cast<std::size_t>(i)][static_cast<std::size_t>(slot >> 1)];
    }
    int code(int i) const { return crossing_code[static_cast<std::size_t>(i)]; }
};

// Raised when a limit of the fixed formats would be exceeded (a term outside the
// coefficient triangle, an exponent that does not fit its byte).
struct LimitError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The limit was the size of the coefficients (128 bits in the skein tree), not the
// triangle.
struct CoefficientLimitError : LimitError {
    using LimitError::LimitError;
};
// Raised on a state that the algorithms never produce.
struct InternalError : std::logic_error {
    using std::logic_error::logic_error;
};
// Ends the run with a fixed message (already written) and exit status.
struct EndOfRun {
    int status;
};

} // namespace polycalc
