// The restart file "vardex.rst": the whole state of an interrupted evaluation.
//
// Raw little-endian bytes, the body first:
//   title[82] file-name[12] ncross l_exp m_sign unknots pos_clasps neg_clasps
//   records[8*ncross] mbase(i16) reserved(4, zero) stack-size(u16) stack[stack-size]
//   branch_counts(120 x i32) hpoly(14640 x i32) [hpoly-high(14640 x 12 bytes)]
// The coefficients are kept to 128 bits; when every one fits in 32 bits (as it always
// did in the original format) the body ends after hpoly, else bits 32..127 of each
// follow.  Records carry the crossing code in the high nibble of their second byte, as
// on the diagram stack.
//
// Files written now continue with an extension and end with a trailer:
//   extension: version(u8 = 1) flags(u8) bottom-size(u32) stack-bottom[bottom-size]
//              store-scheme(u8) entries(u32)
//              entries x { key-length(u16) key term-count(u32) terms x { l(i8) m(i8) coef } }
//   trailer:   "VDXSUM1\n" extension-length(u64) digest(u64)
// The digest is 64-bit FNV-1a over every byte before it.  The flags keep the rerouting
// policy of the evaluation (bit 0: it has branched, bit 1: it reroutes inside the skein
// tree, bit 2: it rerouted before branching); the entries are the store of shared
// H-polynomials (cache.cpp), so a resumed evaluation finds what the interrupted one had
// already computed; each coefficient is a zigzag LEB128 number of up to 128 bits.  The
// stored polynomials only make the rest of the run as fast as it would have been; a
// store written under another scheme of canonical codes (store-scheme) is skipped.
// The stack of pending diagrams grows past the 65535 bytes the body's size field can
// count on large diagrams; then the body holds its top entries and the extension the
// rest, stack-bottom, whose size is also written into the reserved field.  So a body
// alone keeps its full meaning whenever its reserved field is zero, and one whose
// reserved field is not zero is refused without its extension.
//
// A file that ends with the trailer's mark must match its digest, with a body of
// exactly one of the two sizes; a file without the mark (from before the trailer) is
// read as a bare body.  Every field is checked before anything is restored: sizes add
// up exactly, links are symmetric and in range, codes are crossing codes, and every
// stack entry parses, so a short or damaged file is refused rather than evaluated.
#include "poly/restart.h"

#include "poly/knotfile.h"

#include <algorithm>
#include <limits>
#include <span>
#include <unordered_map>

namespace polycalc {

namespace {

constexpr std::size_t kTitleField = 82;
constexpr std::size_t kNameField = 12;
constexpr std::size_t kCountBytes = 4 * kCompactCrossings;
constexpr std::size_t kHpolyBytes = 4 * kTriangleEntries;

// The three factor counters of a stored diagram (unknots and the two clasp counts, in
// either order) sum to at most twice the crossings of the original diagram in any real
// evaluation: every circle and every clasp comes from its crossings.  Larger sums only
// come from damaged files, and would make the leaf that multiplies them out take seconds.
bool plausibleFactors(const std::uint8_t* counters) {
    return counters[0] + counters[1] + counters[2] <= 2 * kCompactCrossings;
}
bool plausibleFactors(const Pending& p, int crossings) {
    return p.unknots >= 0 && p.pos_clasps >= 0 && p.neg_clasps >= 0 &&
           static_cast<long>(p.unknots) + p.pos_clasps + p.neg_clasps <= 2L * crossings;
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

std::uint64_t get64(const std::uint8_t* p) {
    return static_cast<std::uint64_t>(get32(p)) | (static_cast<std::uint64_t>(get32(p + 4)) << 32);
}
void put64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    put32(out, static_cast<std::uint32_t>(v));
    put32(out, static_cast<std::uint32_t>(v >> 32));
}

constexpr std::array<std::uint8_t, 8> kTrailerMark{'V', 'D', 'X', 'S', 'U', 'M', '1', '\n'};
constexpr std::size_t kTrailerBytes = 24; // mark, extension length, digest
constexpr std::uint8_t kExtensionVersion = 1;
// The scheme of canonical codes the stored keys were made with (canonical_key in
// cache.cpp); to be raised whenever that code changes, so old keys are never matched.
constexpr std::uint8_t kStoreScheme = 1;
constexpr std::uint8_t kFlagBranched = 1;
constexpr std::uint8_t kFlagRerouteInTree = 2;
constexpr std::uint8_t kFlagRerouted = 4;

// 64-bit FNV-1a.
std::uint64_t digest(std::span<const std::uint8_t> bytes) {
    std::uint64_t h = 0xCBF29CE484222325ULL;
    for (std::uint8_t b : bytes) {
        h = (h ^ b) * 0x100000001B3ULL;
    }
    return h;
}

// Zigzag LEB128: 7 bits per byte, low first, the sign in bit 0.
void put_coef(std::vector<std::uint8_t>& out, Coef c) {
    Coef z = (c << 1) ^ (static_cast<SCoef>(c) < 0 ? ~Coef{0} : Coef{0});
    while (z >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(z | 0x80));
        z >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(z));
}

// Reads the extension; any field that runs past its end clears ok.
struct ExtensionReader {
    const std::uint8_t* p;
    const std::uint8_t* end;
    bool ok = true;

    bool has(std::size_t n) {
        ok = ok && static_cast<std::size_t>(end - p) >= n;
        return ok;
    }
    std::uint32_t u(std::size_t n) {
        if (!has(n)) {
            return 0;
        }
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < n; ++i) {
            v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
        }
        p += n;
        return v;
    }
    Coef coef() {
        Coef z = 0;
        for (int shift = 0; shift < 133; shift += 7) {
            if (!has(1)) {
                return 0;
            }
            const std::uint8_t b = *p++;
            z |= static_cast<Coef>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) {
                return (z >> 1) ^ ((z & 1) != 0 ? ~Coef{0} : Coef{0});
            }
        }
        ok = false;
        return 0;
    }
};

struct Extension {
    std::uint8_t flags = kFlagBranched | kFlagRerouteInTree; // a bare body: keep rerouting
    std::vector<std::uint8_t> stack_bottom;
    std::unordered_map<std::string, std::vector<FactorTerm>> store;
};

// Parses the extension into ext; false when it is malformed.  An extension of a later
// version is skipped whole, a store of another scheme of codes is skipped.
bool parse_extension(std::span<const std::uint8_t> bytes, Extension& ext) {
    if (bytes.empty()) {
        return true;
    }
    ExtensionReader r{bytes.data(), bytes.data() + bytes.size()};
    if (r.u(1) != kExtensionVersion) {
        return r.ok;
    }
    ext.flags = static_cast<std::uint8_t>(r.u(1));
    const std::uint32_t bottom = r.u(4);
    if (!r.has(bottom)) {
        return false;
    }
    ext.stack_bottom.assign(r.p, r.p + bottom);
    r.p += bottom;
    const std::uint32_t scheme = r.u(1);
    const std::uint32_t entries = r.u(4);
    if (scheme == kStoreScheme &&
        r.has(7 * static_cast<std::size_t>(entries))) { // 7: the least an entry takes
        ext.store.reserve(entries);
    }
    for (std::uint32_t e = 0; e < entries && r.ok; ++e) {
        const std::uint32_t key_length = r.u(2);
        if (key_length == 0 || !r.has(key_length)) {
            return false;
        }
        std::string key(reinterpret_cast<const char*>(r.p), key_length);
        r.p += key_length;
        const std::uint32_t count = r.u(4);
        if (!r.has(3 * static_cast<std::size_t>(count))) { // a term takes at least 3 bytes
            return false;
        }
        std::vector<FactorTerm> terms(count);
        for (FactorTerm& t : terms) {
            t.l = static_cast<std::int8_t>(r.u(1));
            t.m = static_cast<std::int8_t>(r.u(1));
            t.coef = r.coef();
        }
        if (scheme == kStoreScheme && r.ok) {
            ext.store.emplace(std::move(key), std::move(terms));
        }
    }
    return r.ok && r.p == r.end;
}

// The number of bytes at the bottom of the stack that the body cannot hold: the top
// entries that fit the 16-bit size field go into the body, the rest into the extension.
std::size_t stack_bottom_size(const std::vector<std::uint8_t>& stack) {
    std::size_t top = stack.size();
    while (top > 0) {
        PendingEntry e;
        if (!locate_pending(stack, top, e)) {
            throw InternalError("write_restart: a stack entry does not parse");
        }
        if (stack.size() - e.base > 0xFFFF) {
            break;
        }
        top = e.base;
    }
    return top;
}

// Whether a term of a stored polynomial fits the compact store's bytes.
bool compact_terms(const std::vector<FactorTerm>& terms) {
    return std::all_of(terms.begin(), terms.end(), [](const FactorTerm& t) {
        return t.l >= -128 && t.l <= 127 && t.m >= -128 && t.m <= 127;
    });
}

void write_extension(const PolyState& s, std::size_t bottom, std::vector<std::uint8_t>& out) {
    out.push_back(kExtensionVersion);
    out.push_back(static_cast<std::uint8_t>((s.branched ? kFlagBranched : 0) |
                                            (s.reroute_in_tree ? kFlagRerouteInTree : 0) |
                                            (s.reroutes > 0 ? kFlagRerouted : 0)));
    put32(out, static_cast<std::uint32_t>(bottom));
    out.insert(out.end(), s.stack.begin(), s.stack.begin() + static_cast<std::ptrdiff_t>(bottom));
    out.push_back(kStoreScheme);
    // In key order, so that equal states give equal files.
    // Only the polynomials the compact layout can hold (those of larger diagrams
    // evaluated earlier in the run may not fit): the store is only an accelerator.
    std::vector<std::pair<const std::string*, const std::vector<FactorTerm>*>> entries;
    for (const auto& entry : s.store->sorted()) {
        if (entry.first->size() <= 0xFFFF && compact_terms(*entry.second)) {
            entries.push_back(entry);
        }
    }
    put32(out, static_cast<std::uint32_t>(entries.size()));
    for (const auto& [key, terms] : entries) {
        put16(out, static_cast<std::uint16_t>(key->size()));
        out.insert(out.end(), key->begin(), key->end());
        put32(out, static_cast<std::uint32_t>(terms->size()));
        for (const FactorTerm& t : *terms) {
            out.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(t.l)));
            out.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(t.m)));
            put_coef(out, t.coef);
        }
    }
}

bool valid_code(int c) {
    return c == 2 || c == 3 || c == 6 || c == 7;
}

// Whether d's links are symmetric and join exit to entry branches.
bool consistent(const Diagram& d) {
    const int k = d.ncross;
    for (int i = 0; i < k; ++i) {
        if (!valid_code(d.code(i))) {
            return false;
        }
        for (int slot = 0; slot < 8; slot += 2) {
            const Link l = d.at(i, slot);
            if (l.nb < 0 || l.nb >= k || (l.slot & ~6) != 0) {
                return false;
            }
        }
    }
    for (int i = 0; i < k; ++i) {
        for (int slot = 0; slot < 8; slot += 2) {
            const Link l = d.at(i, slot);
            if (!(d.at(l.nb, l.slot) ==
                  Link{static_cast<CrossingIndex>(i), static_cast<std::uint8_t>(slot)})) {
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

// Decodes k records from p into d; false unless they form a consistent diagram.
bool decode_records(const std::uint8_t* p, int k, Diagram& d) {
    d.make_room(k);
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
            d.rec[static_cast<std::size_t>(i)][b] =
                Link{static_cast<CrossingIndex>(nb), static_cast<std::uint8_t>(slot_byte)};
        }
    }
    return consistent(d);
}

std::vector<std::uint8_t> write_compact(const PolyState& s) {
    std::vector<std::uint8_t> out;
    out.reserve(kTitleField + kNameField + 6 + 8 * kCompactCrossings + 8 + s.stack.size() +
                kCountBytes + kHpolyBytes);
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
    out.push_back(compact_m(s.m_sign));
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
    const std::size_t bottom = stack_bottom_size(s.stack);
    put32(out, static_cast<std::uint32_t>(bottom)); // zero unless the stack outgrows the body
    put16(out, static_cast<std::uint16_t>(s.stack.size() - bottom));
    out.insert(out.end(), s.stack.begin() + static_cast<std::ptrdiff_t>(bottom), s.stack.end());
    for (std::size_t i = 0; i < kCompactCrossings; ++i) {
        put32(out, s.branch_counts[i]);
    }
    bool wide = false;
    for (Coef c : s.hpoly) {
        const auto v = static_cast<SCoef>(c);
        wide = wide || v < std::numeric_limits<std::int32_t>::min() ||
               v > std::numeric_limits<std::int32_t>::max();
        put32(out, static_cast<std::uint32_t>(c));
    }
    if (wide) {
        for (Coef c : s.hpoly) {
            for (int k = 4; k < 16; ++k) {
                out.push_back(static_cast<std::uint8_t>(c >> (8 * k)));
            }
        }
    }
    const std::size_t extension_at = out.size();
    write_extension(s, bottom, out);
    const std::size_t extension_bytes = out.size() - extension_at;
    out.insert(out.end(), kTrailerMark.begin(), kTrailerMark.end());
    put64(out, extension_bytes);
    put64(out, digest(out));
    return out;
}

bool read_compact(PolyState& s, std::span<const std::uint8_t> file) {
    std::span<const std::uint8_t> bytes = file; // the body
    Extension ext;
    const std::size_t size = file.size();
    const auto mark_at = file.begin() + static_cast<std::ptrdiff_t>(
                                            size >= kTrailerBytes ? size - kTrailerBytes : 0);
    if (size >= kTrailerBytes && std::equal(kTrailerMark.begin(), kTrailerMark.end(), mark_at)) {
        const std::uint64_t extension_bytes = get64(file.data() + size - 16);
        if (get64(file.data() + size - 8) != digest(file.first(size - 8)) ||
            extension_bytes > size - kTrailerBytes) {
            return false;
        }
        const std::size_t body = size - kTrailerBytes - static_cast<std::size_t>(extension_bytes);
        bytes = file.first(body);
        if (!parse_extension(file.subspan(body, static_cast<std::size_t>(extension_bytes)), ext)) {
            return false;
        }
    }
    const std::size_t fixed_head = kTitleField + kNameField + 6;
    if (bytes.size() < fixed_head) {
        return false;
    }
    const std::uint8_t* p = bytes.data();
    if (std::find(p, p + kTitleField, 0) == p + kTitleField ||
        std::find(p + kTitleField, p + kTitleField + kNameField, 0) ==
            p + kTitleField + kNameField) {
        return false;
    }
    const int n = p[kTitleField + kNameField];
    // A diagram without crossings is a circle, so its unknot counter is at least 1
    // (the engine takes the last circle for the diagram itself).
    if (n > kCompactCrossings || (n == 0 && p[kTitleField + kNameField + 3] == 0) ||
        !plausibleFactors(p + kTitleField + kNameField + 3)) {
        return false;
    }
    const std::size_t records_at = fixed_head;
    const std::size_t after_records = records_at + 8 * static_cast<std::size_t>(n);
    if (bytes.size() < after_records + 8) {
        return false;
    }
    const std::size_t stack_size =
        p[after_records + 6] | (static_cast<std::size_t>(p[after_records + 7]) << 8);
    const std::size_t stack_at = after_records + 8;
    const std::size_t plain_size = stack_at + stack_size + kCountBytes + kHpolyBytes;
    const bool wide = bytes.size() == plain_size + 3 * kHpolyBytes;
    if (bytes.size() != plain_size && !wide) {
        return false;
    }
    const auto mbase = static_cast<std::int16_t>(p[after_records] | (p[after_records + 1] << 8));
    if (mbase > 0 || mbase < 1 - 2 * kCompactCrossings ||
        get32(p + after_records + 2) != ext.stack_bottom.size()) {
        return false;
    }
    Diagram d;
    if (!decode_records(p + records_at, n, d)) {
        return false;
    }
    // Every stack entry must parse, from the top down to the bottom.
    std::vector<std::uint8_t> stack = std::move(ext.stack_bottom);
    stack.insert(stack.end(), p + stack_at, p + stack_at + stack_size);
    std::size_t top = stack.size();
    const std::uint8_t* st = stack.data();
    while (top > 0) {
        const int k = st[top - 1];
        const std::size_t entry = 8 * static_cast<std::size_t>(k) + 6;
        if (k > kCompactCrossings || entry > top || (k == 0 && st[top - 4] == 0) ||
            !plausibleFactors(st + top - 6) || !decode_records(st + top - entry, k, s.scratch)) {
            return false;
        }
        top -= entry;
    }
    if (!(s.tri == kFileTriangle)) { // the last allocation: nothing is restored before it
        CoefTriangle(kFileTriangle.entries()).swap(s.hpoly);
        s.tri = kFileTriangle;
    }
    const std::uint8_t* h = p + stack_at + stack_size;
    s.title.assign(reinterpret_cast<const char*>(p));
    s.file_name.assign(reinterpret_cast<const char*>(p + kTitleField));
    s.cur = d;
    const std::uint8_t* f = p + kTitleField + kNameField;
    s.l_exp = static_cast<std::int8_t>(f[1]);
    s.m_sign = from_compact_m(f[2]);
    s.unknots = f[3];
    s.pos_clasps = f[4];
    s.neg_clasps = f[5];
    s.mbase = mbase;
    s.stack = std::move(stack);
    s.branch_counts.assign(kCompactCrossings, 0);
    for (std::size_t i = 0; i < kCompactCrossings; ++i) {
        s.branch_counts[i] = get32(h + 4 * i);
    }
    h += kCountBytes;
    s.mass = 0;
    for (std::size_t i = 0; i < kTriangleEntries; ++i) {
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
    s.branched = (ext.flags & kFlagBranched) != 0;
    s.reroute_in_tree = (ext.flags & kFlagRerouteInTree) != 0;
    s.reroutes = (ext.flags & kFlagRerouted) != 0 ? 1 : 0;
    s.store->clear();
    for (auto& [key, terms] : ext.store) {
        s.store->insert(key, std::move(terms));
    }
    return true;
}

// ---- the wide layout ------------------------------------------------------------

constexpr std::array<std::uint8_t, 8> kWideTrailerMark{'V', 'D', 'X', 'S', 'U', 'M', '2', '\n'};

// Whether the state fits the compact layout above: every diagram of at most
// kCompactCrossings crossings with its fields in their bytes, the triangle of the body.
bool fits_compact_file(const PolyState& s) {
    if (!(s.tri == kFileTriangle) ||
        !fits_compact(s.cur.ncross,
                      Pending{s.l_exp, s.m_sign, s.unknots, s.pos_clasps, s.neg_clasps}) ||
        s.mbase < 1 - 2 * kCompactCrossings ||
        std::any_of(s.branch_counts.begin() + kCompactCrossings, s.branch_counts.end(),
                    [](std::uint32_t c) { return c != 0; })) {
        return false;
    }
    for (std::size_t top = s.stack.size(); top > 0;) {
        PendingEntry e;
        if (!locate_pending(s.stack, top, e)) {
            throw InternalError("write_restart: a stack entry does not parse");
        }
        if (e.wide) {
            return false;
        }
        top = e.base;
    }
    return true;
}

void put_zigzag(std::vector<std::uint8_t>& out, long long v) {
    put_coef(out, to_coef(v));
}

// Records as in a wide stack entry: per branch a, b, c, d the neighbour (u16) and the
// slot, the crossing code in the high nibble of the a slot.
void put_wide_records(std::vector<std::uint8_t>& out, const Diagram& d) {
    for (int i = 0; i < d.ncross; ++i) {
        for (int b = 0; b < 4; ++b) {
            const Link l = d.at(i, 2 * b);
            put16(out, static_cast<std::uint16_t>(l.nb));
            out.push_back(static_cast<std::uint8_t>(l.slot | (b == 0 ? d.code(i) << 4 : 0)));
        }
    }
}
void get_wide_records(const std::uint8_t* p, int n, Diagram& d) {
    d.make_room(n);
    d.ncross = n;
    for (int i = 0; i < n; ++i, p += 12) {
        d.crossing_code[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(p[2] >> 4);
        for (int b = 0; b < 4; ++b) {
            const std::uint8_t* q = p + 3 * b;
            d.at(i, 2 * b) = Link{static_cast<CrossingIndex>(q[0] | (q[1] << 8)),
                                  static_cast<std::uint8_t>(q[2] & (b == 0 ? 0x0F : 0xFF))};
        }
    }
}

// The wide layout, for a state beyond the compact one:
//   title[82] file-name[12] ncross(u32) l_exp(i32) m-power(u32) negative(u8) unknots(u32)
//   pos_clasps(u32) neg_clasps(u32) records[12*ncross, as in a wide stack entry]
//   mbase(i32) rows(u32) stack-size(u64) stack[stack-size] count-cells(u32)
//   branch_counts(count-cells x u32) nonzero(u64) nonzero x { index(u64) coef }
//   flags(u8) store-scheme(u8) entries(u32)
//   entries x { key-length(u32) key term-count(u32) terms x { l m coef } }
//   "VDXSUM2\n" extension-length(u64, 0) digest(u64)
// Numbers after the records are zigzag LEB128 where no width is given; the triangle
// keeps only its nonzero cells.  Programs that know only the compact layout refuse it.
std::vector<std::uint8_t> write_wide(const PolyState& s) {
    std::vector<std::uint8_t> out;
    std::array<std::uint8_t, kTitleField> title{};
    std::copy_n(s.title.begin(), std::min(s.title.size(), kMaxTitle), title.begin());
    out.insert(out.end(), title.begin(), title.end());
    std::array<std::uint8_t, kNameField> name{};
    const std::size_t keep = std::min<std::size_t>(s.file_name.size(), kNameField - 1);
    std::copy_n(s.file_name.end() - static_cast<std::ptrdiff_t>(keep), keep, name.begin());
    out.insert(out.end(), name.begin(), name.end());
    const Pending head{s.l_exp, s.m_sign, s.unknots, s.pos_clasps, s.neg_clasps};
    put32(out, static_cast<std::uint32_t>(s.cur.ncross));
    put32(out, static_cast<std::uint32_t>(head.l_exp));
    put32(out, static_cast<std::uint32_t>(head.m_sign & kPowerMask));
    out.push_back((head.m_sign & kNegative) != 0 ? 1 : 0);
    put32(out, static_cast<std::uint32_t>(head.unknots));
    put32(out, static_cast<std::uint32_t>(head.pos_clasps));
    put32(out, static_cast<std::uint32_t>(head.neg_clasps));
    put_wide_records(out, s.cur);
    put32(out, static_cast<std::uint32_t>(s.mbase));
    put32(out, static_cast<std::uint32_t>(s.tri.rows));
    put64(out, s.stack.size());
    out.insert(out.end(), s.stack.begin(), s.stack.end());
    put32(out, static_cast<std::uint32_t>(s.branch_counts.size()));
    for (std::uint32_t c : s.branch_counts) {
        put32(out, c);
    }
    std::uint64_t nonzero = 0;
    for (Coef c : s.hpoly) {
        nonzero += c != 0 ? 1 : 0;
    }
    put64(out, nonzero);
    for (std::size_t i = 0; i < s.hpoly.size(); ++i) {
        if (s.hpoly[i] != 0) {
            put64(out, i);
            put_coef(out, s.hpoly[i]);
        }
    }
    out.push_back(static_cast<std::uint8_t>((s.branched ? kFlagBranched : 0) |
                                            (s.reroute_in_tree ? kFlagRerouteInTree : 0) |
                                            (s.reroutes > 0 ? kFlagRerouted : 0)));
    out.push_back(kStoreScheme);
    const auto entries = s.store->sorted();
    put32(out, static_cast<std::uint32_t>(entries.size()));
    for (const auto& [key, terms] : entries) {
        put32(out, static_cast<std::uint32_t>(key->size()));
        out.insert(out.end(), key->begin(), key->end());
        put32(out, static_cast<std::uint32_t>(terms->size()));
        for (const FactorTerm& t : *terms) {
            put_zigzag(out, t.l);
            put_zigzag(out, t.m);
            put_coef(out, t.coef);
        }
    }
    out.insert(out.end(), kWideTrailerMark.begin(), kWideTrailerMark.end());
    put64(out, 0);
    put64(out, digest(out));
    return out;
}

bool read_wide(PolyState& s, std::span<const std::uint8_t> file) {
    const std::size_t size = file.size();
    if (get64(file.data() + size - 8) != digest(file.first(size - 8)) ||
        get64(file.data() + size - 16) != 0) {
        return false;
    }
    ExtensionReader r{file.data(), file.data() + size - kTrailerBytes};
    if (!r.has(kTitleField + kNameField)) {
        return false;
    }
    const std::uint8_t* p = r.p;
    if (std::find(p, p + kTitleField, 0) == p + kTitleField ||
        std::find(p + kTitleField, p + kTitleField + kNameField, 0) ==
            p + kTitleField + kNameField) {
        return false;
    }
    r.p += kTitleField + kNameField;
    const auto n = static_cast<int>(r.u(4));
    Pending head;
    head.l_exp = static_cast<std::int32_t>(r.u(4));
    const std::uint32_t mpow = r.u(4);
    const std::uint32_t negative = r.u(1);
    head.unknots = static_cast<int>(r.u(4));
    head.pos_clasps = static_cast<int>(r.u(4));
    head.neg_clasps = static_cast<int>(r.u(4));
    if (!r.ok || n < 0 || n > kMaxCrossings || mpow >= static_cast<std::uint32_t>(kPowerMask) ||
        negative > 1 || !r.has(12 * static_cast<std::size_t>(n))) {
        return false;
    }
    head.m_sign = static_cast<int>(mpow) | (negative != 0 ? kNegative : 0);
    Diagram d;
    get_wide_records(r.p, n, d);
    r.p += 12 * static_cast<std::size_t>(n);
    const auto mbase = static_cast<std::int32_t>(r.u(4));
    const auto rows = static_cast<int>(r.u(4));
    const std::uint64_t stack_size = r.has(8) ? get64(r.p) : 0;
    r.p += r.ok ? 8 : 0;
    if (!r.ok || !consistent(d) || (n == 0 && head.unknots == 0) ||
        !plausibleFactors(head, kMaxCrossings) || mbase > 0 || mbase < 1 - 2 * kMaxCrossings ||
        rows < kFileTriangle.rows || rows > kMaxTriangleRows || !r.has(stack_size)) {
        return false;
    }
    std::vector<std::uint8_t> stack(r.p, r.p + stack_size);
    r.p += stack_size;
    for (std::size_t top = stack.size(); top > 0;) {
        PendingEntry e;
        if (!locate_pending(stack, top, e) || !plausibleFactors(e.trailer, kMaxCrossings) ||
            (e.k == 0 && e.trailer.unknots == 0)) {
            return false;
        }
        decode_pending(stack, e, s.scratch);
        if (!consistent(s.scratch)) {
            return false;
        }
        top = e.base;
    }
    const std::uint32_t cells = r.u(4);
    if (!r.ok || cells < kCompactCrossings || cells > static_cast<std::uint32_t>(kMaxCrossings) ||
        !r.has(4 * static_cast<std::size_t>(cells))) {
        return false;
    }
    std::vector<std::uint32_t> counts(cells);
    for (std::uint32_t& c : counts) {
        c = r.u(4);
    }
    const TriangleGeometry tri{rows};
    const std::uint64_t nonzero = r.has(8) ? get64(r.p) : 0;
    r.p += r.ok ? 8 : 0;
    if (!r.ok || nonzero > tri.entries() || !r.has(9 * nonzero)) { // index and one byte each
        return false;
    }
    CoefTriangle hpoly(tri.entries());
    double mass = 0;
    for (std::uint64_t k = 0; k < nonzero && r.ok; ++k) {
        const std::uint64_t at = r.has(8) ? get64(r.p) : tri.entries();
        r.p += r.ok ? 8 : 0;
        if (at >= tri.entries()) {
            return false;
        }
        hpoly[static_cast<std::size_t>(at)] = r.coef();
        mass += magnitude(hpoly[static_cast<std::size_t>(at)]);
    }
    const std::uint32_t flags = r.u(1);
    const std::uint32_t scheme = r.u(1);
    const std::uint32_t entries = r.u(4);
    std::unordered_map<std::string, std::vector<FactorTerm>> store;
    for (std::uint32_t e = 0; e < entries && r.ok; ++e) {
        const std::uint32_t key_length = r.u(4);
        if (key_length == 0 || !r.has(key_length)) {
            return false;
        }
        std::string key(reinterpret_cast<const char*>(r.p), key_length);
        r.p += key_length;
        const std::uint32_t count = r.u(4);
        if (!r.has(3 * static_cast<std::size_t>(count))) {
            return false;
        }
        std::vector<FactorTerm> terms(count);
        for (FactorTerm& t : terms) {
            t.l = static_cast<int>(static_cast<SCoef>(r.coef()));
            t.m = static_cast<int>(static_cast<SCoef>(r.coef()));
            t.coef = r.coef();
        }
        if (scheme == kStoreScheme && r.ok) {
            store.emplace(std::move(key), std::move(terms));
        }
    }
    if (!r.ok || r.p != r.end) {
        return false;
    }
    s.title.assign(reinterpret_cast<const char*>(p));
    s.file_name.assign(reinterpret_cast<const char*>(p + kTitleField));
    s.cur = std::move(d);
    s.l_exp = head.l_exp;
    s.m_sign = head.m_sign;
    s.unknots = head.unknots;
    s.pos_clasps = head.pos_clasps;
    s.neg_clasps = head.neg_clasps;
    s.mbase = mbase;
    s.stack = std::move(stack);
    s.branch_counts = std::move(counts);
    s.tri = tri;
    s.hpoly.swap(hpoly);
    s.hpoly_used = tri.entries();
    s.mass = mass;
    s.frames.clear();
    s.current_finished = false;
    s.branched = (flags & kFlagBranched) != 0;
    s.reroute_in_tree = (flags & kFlagRerouteInTree) != 0;
    s.reroutes = (flags & kFlagRerouted) != 0 ? 1 : 0;
    s.store->clear();
    for (auto& [key, terms] : store) {
        s.store->insert(key, std::move(terms));
    }
    return true;
}

} // namespace

std::vector<std::uint8_t> write_restart(const PolyState& s) {
    return fits_compact_file(s) ? write_compact(s) : write_wide(s);
}

bool read_restart(PolyState& s, std::span<const std::uint8_t> file) {
    const std::size_t size = file.size();
    if (size >= kTrailerBytes + kTitleField &&
        std::equal(kWideTrailerMark.begin(), kWideTrailerMark.end(),
                   file.begin() + static_cast<std::ptrdiff_t>(size - kTrailerBytes))) {
        return read_wide(s, file);
    }
    return read_compact(s, file);
}

} // namespace polycalc
