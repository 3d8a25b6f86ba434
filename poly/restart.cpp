// The restart file "vardex.rst": the whole state of an interrupted evaluation.
//
// Raw little-endian bytes:
//   title[82] file-name[12] ncross l_exp m_sign unknots pos_clasps neg_clasps
//   records[8*ncross] mbase(i16) reserved(4, zero) stack-size(u16) stack[stack-size]
//   branch_counts(120 x i32) hpoly(14640 x i32) [hpoly-high(14640 x 12 bytes)]
// The coefficients are kept to 128 bits; when every one fits in 32 bits (as it always
// did in the original format) the file ends after hpoly, else bits 32..127 of each
// follow.
// Records carry the crossing code in the high nibble of their second byte, as on the
// diagram stack.  Reading checks every field before anything is restored: sizes add
// up exactly, links are symmetric and in range, codes are crossing codes, and every
// stack entry parses, so a short or damaged file is refused rather than evaluated.
#include "poly.h"

#include <algorithm>
#include <limits>

namespace polycalc {

namespace {

constexpr std::size_t kTitleField = 82;
constexpr std::size_t kNameField = 12;
constexpr std::size_t kCountBytes = 4 * kMaxCrossings;
constexpr std::size_t kHpolyBytes = 4 * kTriangleEntries;

// The three factor counters of a stored diagram (unknots and the two clasp counts, in
// either order) sum to at most 2 x kMaxCrossings in any real evaluation: every circle
// and every clasp comes from crossings of the original diagram.  Larger sums only come
// from damaged files, and would make the leaf that multiplies them out take seconds.
bool plausibleFactors(const std::uint8_t* counters) {
    return counters[0] + counters[1] + counters[2] <= 2 * static_cast<int>(kMaxCrossings);
}

void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int b = 0; b < 4; ++b) {
        out.push_back(static_cast<std::uint8_t>((v >> (8 * b)) & 0xFF));
    }
}
std::uint32_t get32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool valid_code(int c) { return c == 2 || c == 3 || c == 6 || c == 7; }

// Decodes k records from p into d; false unless they form a consistent diagram.
bool decode_records(const std::uint8_t* p, int k, Diagram& d) {
    d.ncross = k;
    for (int i = 0; i < k; ++i, p += 8) {
        const int code = p[1] >> 4;
        if (!valid_code(code)) {
            return false;
        }
        d.crossing_code[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(code);
        for (std::size_t b = 0; b < 4; ++b) {
            const auto nb = static_cast<std::int8_t>(p[2 * b]);
            const int slot_byte = b == 0 ? (p[1] & 0x0F) : p[2 * b + 1];
            if (nb < 0 || nb >= k || (slot_byte & ~6) != 0) {
                return false;
            }
            d.rec[static_cast<std::size_t>(i)][b] = Link{nb, static_cast<std::uint8_t>(slot_byte)};
        }
    }
    for (int i = 0; i < k; ++i) {
        for (int slot = 0; slot < 8; slot += 2) {
            const Link l = d.at(i, slot);
            if (!(d.at(l.nb, l.slot) == Link{static_cast<std::int8_t>(i), static_cast<std::uint8_t>(slot)})) {
                return false;
            }
            const bool exit = slot == kSlotA || slot == exit_slot(d.code(i));
            const bool arrives_at_exit = l.slot == kSlotA || l.slot == exit_slot(d.code(l.nb));
            if (exit == arrives_at_exit) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

std::vector<std::uint8_t> write_restart(const PolyState& s) {
    std::vector<std::uint8_t> out;
    out.reserve(kTitleField + kNameField + 6 + 8 * kMaxCrossings + 8 + s.stack.size() + kCountBytes +
                kHpolyBytes);
    std::array<std::uint8_t, kTitleField> title{};
    std::copy_n(s.title.begin(), std::min(s.title.size(), kMaxTitle), title.begin());
    out.insert(out.end(), title.begin(), title.end());
    std::array<std::uint8_t, kNameField> name{};
    const std::size_t keep = std::min<std::size_t>(s.file_name.size(), kNameField - 1);
    std::copy_n(s.file_name.end() - static_cast<std::ptrdiff_t>(keep), keep, name.begin());
    out.insert(out.end(), name.begin(), name.end());
    const Diagram& d = s.cur;
    out.push_back(static_cast<std::uint8_t>(d.ncross));
    out.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(s.l_exp)));
    out.push_back(static_cast<std::uint8_t>(s.m_sign));
    out.push_back(static_cast<std::uint8_t>(s.unknots));
    out.push_back(static_cast<std::uint8_t>(s.pos_clasps));
    out.push_back(static_cast<std::uint8_t>(s.neg_clasps));
    for (int i = 0; i < d.ncross; ++i) {
        const auto& r = d.rec[static_cast<std::size_t>(i)];
        out.push_back(static_cast<std::uint8_t>(r[0].nb));
        out.push_back(static_cast<std::uint8_t>(r[0].slot | (d.code(i) << 4)));
        for (std::size_t b = 1; b < 4; ++b) {
            out.push_back(static_cast<std::uint8_t>(r[b].nb));
            out.push_back(r[b].slot);
        }
    }
    put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(s.mbase)));
    put32(out, 0);
    put16(out, static_cast<std::uint16_t>(s.stack.size()));
    out.insert(out.end(), s.stack.begin(), s.stack.end());
    for (std::uint32_t c : s.branch_counts) {
        put32(out, c);
    }
    bool wide = false;
    for (Coef c : s.hpoly) {
        const auto v = static_cast<SCoef>(c);
        wide = wide || v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max();
        put32(out, static_cast<std::uint32_t>(c));
    }
    if (wide) {
        for (Coef c : s.hpoly) {
            for (int k = 4; k < 16; ++k) {
                out.push_back(static_cast<std::uint8_t>(c >> (8 * k)));
            }
        }
    }
    return out;
}

bool read_restart(PolyState& s, std::span<const std::uint8_t> bytes) {
    const std::size_t fixed_head = kTitleField + kNameField + 6;
    if (bytes.size() < fixed_head) {
        return false;
    }
    const std::uint8_t* p = bytes.data();
    if (std::find(p, p + kTitleField, 0) == p + kTitleField ||
        std::find(p + kTitleField, p + kTitleField + kNameField, 0) == p + kTitleField + kNameField) {
        return false;
    }
    const int n = p[kTitleField + kNameField];
    // A diagram without crossings is a circle, so its unknot counter is at least 1
    // (the engine takes the last circle for the diagram itself).
    if (n > kMaxCrossings || (n == 0 && p[kTitleField + kNameField + 3] == 0) ||
        !plausibleFactors(p + kTitleField + kNameField + 3)) {
        return false;
    }
    const std::size_t records_at = fixed_head;
    const std::size_t after_records = records_at + 8 * static_cast<std::size_t>(n);
    if (bytes.size() < after_records + 8) {
        return false;
    }
    const std::size_t stack_size = p[after_records + 6] | (static_cast<std::size_t>(p[after_records + 7]) << 8);
    const std::size_t stack_at = after_records + 8;
    const std::size_t plain_size = stack_at + stack_size + kCountBytes + kHpolyBytes;
    const bool wide = bytes.size() == plain_size + 3 * kHpolyBytes;
    if (bytes.size() != plain_size && !wide) {
        return false;
    }
    const auto mbase = static_cast<std::int16_t>(p[after_records] | (p[after_records + 1] << 8));
    if (mbase > 0 || mbase < 1 - 2 * kMaxCrossings || get32(p + after_records + 2) != 0) {
        return false;
    }
    Diagram d;
    if (!decode_records(p + records_at, n, d)) {
        return false;
    }
    // Every stack entry must parse, from the top down to the bottom.
    std::size_t top = stack_size;
    const std::uint8_t* st = p + stack_at;
    while (top > 0) {
        const int k = st[top - 1];
        const std::size_t entry = 8 * static_cast<std::size_t>(k) + 6;
        if (k > kMaxCrossings || entry > top || (k == 0 && st[top - 4] == 0) ||
            !plausibleFactors(st + top - 6) || !decode_records(st + top - entry, k, s.scratch)) {
            return false;
        }
        top -= entry;
    }
    const std::uint8_t* h = p + stack_at + stack_size;
    s.title.assign(reinterpret_cast<const char*>(p));
    s.file_name.assign(reinterpret_cast<const char*>(p + kTitleField));
    s.cur = d;
    const std::uint8_t* f = p + kTitleField + kNameField;
    s.l_exp = static_cast<std::int8_t>(f[1]);
    s.m_sign = f[2];
    s.unknots = f[3];
    s.pos_clasps = f[4];
    s.neg_clasps = f[5];
    s.mbase = mbase;
    s.stack.assign(st, st + stack_size);
    for (std::size_t i = 0; i < kMaxCrossings; ++i) {
        s.branch_counts[i] = get32(h + 4 * i);
    }
    h += kCountBytes;
    s.mass = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(kTriangleEntries); ++i) {
        Coef c = 0;
        if (wide) {
            c = get32(h + 4 * i);
            const std::uint8_t* hi = h + kHpolyBytes + 12 * i;
            for (int k = 0; k < 12; ++k) {
                c |= static_cast<Coef>(hi[k]) << (32 + 8 * k);
            }
        } else {
            c = to_coef(static_cast<std::int32_t>(get32(h + 4 * i)));
        }
        s.hpoly[i] = c;
        s.mass += magnitude(c);
    }
    s.hpoly_used = kTriangleEntries;
    s.frames.clear();
    s.current_finished = false;
    s.branched = true; // resumed inside the skein tree: keep rerouting
    s.reroute_in_tree = true;
    return true;
}

} // namespace polycalc
