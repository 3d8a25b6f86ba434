// Results: the rows of the H-polynomial and the derived Jones and Alexander texts.
//
// Both derived polynomials are substitutions in H, in the variable x = t^(1/2):
//     Jones(t)     = H(l = i t, m = i (x - x^-1)),
//     Alexander(t) = H(l = i,   m = i (x - x^-1)).
// A term c l^k m^f becomes s c x^(2k-f) (x^2-1)^f (Jones) and s c x^-f (x^2-1)^f
// (Alexander) with s = (-1)^((k+f)/2); k + f is always even.  Rows with negative f
// (links) are first multiplied by (x^2-1)^(f - mbase) and the sum is divided by
// (x^2-1)^-mbase at the end; for knots mbase = 0 and every row is multiplied directly.
// Arithmetic is modulo 2^128 (division by the monic x^2-1 is exact in that ring too), so
// every derived coefficient below 2^127 in magnitude is exact.  A result held in the
// wide form (coefficients past 128 bits) goes through the same steps with unbounded
// integers; the values keep their meaning, the low bits of the same sums.
#include "poly/results.h"
#include "poly/messages.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <type_traits>
#include <vector>

namespace polycalc {

namespace {

constexpr int kAccOffset = 1024;
constexpr int kAccSize = 2 * kAccOffset + 1;

// The coefficients by row r (m-power mbase + r) and l-power, in the triangle or in the
// wide form: rows 0..top(), l-powers lo(r)..hi(r) held, zero outside.
struct TriangleRows {
    using Value = Coef;
    const PolyState& s;
    int top() const { return highest_row(s); }
    int lo(int r) const { return -s.tri.centre(r); }
    int hi(int r) const { return s.tri.centre(r); }
    const Coef& at(int r, int lpow) const {
        return s.hpoly[s.tri.index(r, s.tri.entry_of(r, lpow))];
    }
};

struct WideRows {
    using Value = WideCoef;
    std::vector<int> lo_;                    // lowest l-power of each row
    std::vector<std::vector<WideCoef>> row_; // dense, from lo_
    explicit WideRows(const PolyState& s) {
        for (const WideTerm& t : s.wide) {
            const auto r = static_cast<std::size_t>(t.m - s.mbase);
            if (r >= row_.size()) {
                row_.resize(r + 1);
                lo_.resize(r + 1, 0);
            }
            std::vector<WideCoef>& cells = row_[r];
            if (cells.empty()) {
                lo_[r] = t.l; // terms come sorted by l within a row
            }
            cells.resize(static_cast<std::size_t>(t.l - lo_[r]) + 1);
            cells.back() = t.coef;
        }
    }
    int top() const { return static_cast<int>(row_.size()) - 1; }
    int lo(int r) const { return lo_[static_cast<std::size_t>(r)]; }
    int hi(int r) const {
        return lo(r) + static_cast<int>(row_[static_cast<std::size_t>(r)].size()) - 1;
    }
    const WideCoef& at(int r, int lpow) const {
        return row_[static_cast<std::size_t>(r)][static_cast<std::size_t>(lpow - lo(r))];
    }
};

template <class T> T from_int(long long v) {
    if constexpr (std::is_same_v<T, Coef>) {
        return to_coef(v);
    } else {
        return T{static_cast<long>(v)};
    }
}
// The same for the wide form are in poly/wide.h.
using polycalc::low_bits;
// The low `bits` bits (at most 64) of v as an unsigned number.
std::uint64_t low_bits(Coef v, unsigned bits) {
    return static_cast<std::uint64_t>(v) & (~std::uint64_t{0} >> (64 - bits));
}

// Multiplies the polynomial in acc (x-powers, x^0 in the middle) by x^2 - 1; its
// nonzero entries lie in [lo, hi], afterwards in [lo, hi + 2].
template <class T> void multiply_by_x2_minus_1(std::vector<T>& acc, int lo, int hi) {
    for (int p = hi + 2; p >= lo; --p) {
        T& cell = acc[static_cast<std::size_t>(p)];
        cell = p - 2 >= lo ? T(acc[static_cast<std::size_t>(p - 2)] - cell) : T(-cell);
    }
}

// Narrows [lo, hi] to the nonzero entries of acc inside it (lo > hi when none).
template <class T> void trim(const std::vector<T>& acc, int& lo, int& hi) {
    while (lo <= hi && acc[static_cast<std::size_t>(lo)] == 0) {
        ++lo;
    }
    while (hi >= lo && acc[static_cast<std::size_t>(hi)] == 0) {
        --hi;
    }
}

// Divides by x^2 - 1 from the low end, in place; the nonzero entries lie in [lo, hi]
// before and after.  False when the division is inexact.
template <class T> bool divide_by_x2_minus_1(std::vector<T>& acc, int& lo, int& hi) {
    trim(acc, lo, hi);
    if (lo > hi) {
        return true;
    }
    // q[j] = q[j-2] - acc[j]; q(x) (x^2 - 1) = acc(x), q[j] the coefficient of x^(j - offset).
    for (int j = lo; j <= hi; ++j) {
        T& cell = acc[static_cast<std::size_t>(j)];
        cell = j - 2 >= lo ? T(acc[static_cast<std::size_t>(j - 2)] - cell) : T(-cell);
    }
    if ((hi - 1 >= lo && acc[static_cast<std::size_t>(hi - 1)] != 0) ||
        acc[static_cast<std::size_t>(hi)] != 0) {
        return false;
    }
    return true;
}

// (-1)^(floor(f/2) + floor(k/2) + e) as the derivation defines it; equal to
// (-1)^((k+f)/2) whenever k + f is even.
int row_sign(int k, int f) {
    auto floor_half = [](int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };
    int e = 0;
    int fh = 0;
    if (f >= 0) {
        fh = f / 2;
        e = f % 2;
    } else {
        fh = (-f) / 2;
    }
    return ((fh + floor_half(k) + e) % 2 == 0) ? 1 : -1;
}

// Appends pieces to a derived text while it stays within kMaxText characters.
struct TextBuilder {
    std::string text;
    bool overflow = false;
    int would_be = 0;
    bool add(const std::string& piece) {
        const int len = static_cast<int>(text.size() + piece.size());
        if (len > kMaxText) {
            overflow = true;
            would_be = len;
            return false;
        }
        text += piece;
        return true;
    }
};

template <class T> struct ValueSums { T v0{0}, v1{0}, v2{0}, sum3{0}, sum4{0}; };

int mod(int a, int m) {
    return ((a % m) + m) % m;
}

// Builds the text of acc; when sums is given, accumulates the values at even offsets.
// Writes the text of acc, whose nonzero entries lie in [lo, hi].
template <class T>
bool build_text(const std::vector<T>& acc, int zero, int lo, int hi, int ncomp, TextBuilder& tb,
                ValueSums<T>* sums) {
    trim(acc, lo, hi);
    if (lo > hi) {
        lo = hi = zero;
    }
    lo = std::min(lo, zero);
    hi = std::max(hi, zero);
    const int parity = mod(ncomp - 1, 2);
    static constexpr int kR4[] = {1, 0, -1, 0};
    static constexpr int kR6[] = {2, 1, -1, -2, -1, 1};
    static constexpr int kS6[] = {0, 1, 1, 0, -1, -1};
    for (int p = lo; p <= hi; ++p) {
        const int offset = p - zero;
        const T& v = acc[static_cast<std::size_t>(p)];
        bool appended = false;
        if (offset == 0) {
            if (!tb.add("[") || !tb.add(coef_text(v)) || !tb.add("]")) {
                return false;
            }
            appended = true;
        } else if (mod(offset, 2) == parity) {
            if (!tb.add(coef_text(v))) {
                return false;
            }
            appended = true;
        }
        if (appended && p != hi && !tb.add(" ")) {
            return false;
        }
        if (sums != nullptr && mod(offset, 2) == 0) {
            const int q = offset / 2;
            sums->v0 += from_int<T>(static_cast<long long>(q) * (q - 1)) * v;
            sums->v1 += from_int<T>(mod(q, 2) == 0 ? 1 : -1) * v;
            sums->v2 += from_int<T>(kR4[mod(q, 4)]) * v;
            sums->sum3 += from_int<T>(kR6[mod(q, 6)]) * v;
            sums->sum4 += from_int<T>(kS6[mod(q, 6)]) * v;
        }
    }
    return tb.add("\n");
}

} // namespace

int highest_row(const PolyState& s) {
    if (!s.wide.empty()) { // sorted by (m, l)
        return s.wide.back().m - s.mbase;
    }
    // Rows are stored one after another, so the last nonzero cell lies in the top row.
    // Blocks of 16 cells are OR-ed together (the high rows are usually empty).
    int end = static_cast<int>(s.hpoly_used);
    while (end >= 16) {
        Coef any = 0;
        for (int k = 1; k <= 16; ++k) {
            any |= s.hpoly[static_cast<std::size_t>(end - k)];
        }
        if (any != 0) {
            break;
        }
        end -= 16;
    }
    int last = end - 1;
    while (last >= 0 && s.hpoly[static_cast<std::size_t>(last)] == 0) {
        --last;
    }
    if (last < 0) {
        return -1;
    }
    return s.tri.row_of(static_cast<std::size_t>(last));
}

namespace {

template <class Rows> std::string format_rows_of(const Rows& rows, int mbase) {
    std::string out;
    const int top = rows.top();
    bool written = false;
    int p = mbase;
    for (int r = 0; r <= top; ++r, ++p) {
        int lo = 0;
        for (int l = rows.lo(r); l < 0; ++l) {
            if (rows.at(r, l) != 0) {
                lo = l;
                break;
            }
        }
        int hi = 0;
        for (int l = rows.hi(r); l > 0; --l) {
            if (rows.at(r, l) != 0) {
                hi = l;
                break;
            }
        }
        const bool holds_zero = rows.lo(r) <= 0 && rows.hi(r) >= 0;
        const auto at = [&](int l) {
            using Value = typename Rows::Value;
            return l >= rows.lo(r) && l <= rows.hi(r) ? rows.at(r, l) : Value{0};
        };
        if (!written && p < 0 && lo == 0 && hi == 0 && (!holds_zero || at(0) == 0)) {
            continue;
        }
        written = true;
        if (p == 0) {
            out += "[";
        }
        for (int l = lo; l <= hi; ++l) {
            if (l == 0) {
                out += '[';
                out += coef_text(at(l));
                out += ']';
            } else {
                out += coef_text(at(l));
            }
            if (l != hi) {
                out += " ";
            }
        }
        if (p == 0) {
            out += "]";
        }
        out += "\n";
    }
    return out;
}

// The derivation of vpoly over the rows, with the accumulators jones and alex (all
// zero on entry and on return).
template <class Rows>
int vpoly_of(const Rows& rows, PolyState& s, std::vector<typename Rows::Value>& jones,
             std::vector<typename Rows::Value>& alex, DerivedLines& lines, std::ostream& out) {
    // x^0 sits at the middle of the accumulators.
    const int zero = static_cast<int>(jones.size()) / 2;
    using T = typename Rows::Value;
    const int top = rows.top();
    const int fmin = s.mbase;
    T coefficient_sum{0};
    // Horner in (x^2-1) from the top row: afterwards the accumulators hold
    // sum over rows r of Q_r(x) (x^2-1)^r, r = f - mbase.
    int jlo = static_cast<int>(jones.size()); // nonzero ranges of the accumulators
    int jhi = -1;
    int alo = static_cast<int>(alex.size());
    int ahi = -1;
    for (int r = top; r >= 0; --r) {
        if (jlo <= jhi) {
            multiply_by_x2_minus_1(jones, jlo, jhi);
            jhi += 2;
        }
        if (alo <= ahi) {
            multiply_by_x2_minus_1(alex, alo, ahi);
            ahi += 2;
        }
        const int f = fmin + r;
        for (int k = rows.lo(r); k <= rows.hi(r); ++k) {
            const T& c = rows.at(r, k);
            if (c == 0) {
                continue;
            }
            const T sc = from_int<T>(row_sign(k, f)) * c;
            const int jp = zero + 2 * k - f;
            const int ap = zero - f;
            jones[static_cast<std::size_t>(jp)] += sc;
            alex[static_cast<std::size_t>(ap)] += sc;
            jlo = std::min(jlo, jp);
            jhi = std::max(jhi, jp);
            alo = std::min(alo, ap);
            ahi = std::max(ahi, ap);
            coefficient_sum += c;
        }
    }
    // The rows of negative m-powers still carry (x^2-1)^-mbase too many.
    for (int t = 0; t < -fmin; ++t) {
        if (!divide_by_x2_minus_1(jones, jlo, jhi) || !divide_by_x2_minus_1(alex, alo, ahi)) {
            out << msg::kVpolyDivide;
            throw EndOfRun{1};
        }
    }
    s.ncomp = 1 - s.mbase;
    TextBuilder jt;
    ValueSums<T> sums;
    const bool jones_ok = build_text(jones, zero, jlo, jhi, s.ncomp, jt, &sums);
    TextBuilder at;
    const bool alex_ok = jones_ok && build_text(alex, zero, alo, ahi, s.ncomp, at,
                                                static_cast<ValueSums<T>*>(nullptr));
    if (jlo <= jhi) {
        std::fill(jones.begin() + jlo, jones.begin() + jhi + 1, T{0});
    }
    if (alo <= ahi) {
        std::fill(alex.begin() + alo, alex.begin() + ahi + 1, T{0});
    }
    if (!jones_ok || !alex_ok) {
        char buf[96];
        std::snprintf(buf, sizeof buf, msg::kMxtFormat, jones_ok ? at.would_be : jt.would_be);
        out << buf;
        return 1;
    }
    lines.jones = jt.text;
    lines.alexander = at.text;
    const auto low16 = [](const T& v) {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(low_bits(v, 16)));
    };
    // The values are the low bits of 32-bit sums, as they always were.
    const auto low32_half = [](const T& v) {
        return static_cast<std::int16_t>(
            static_cast<std::int32_t>(static_cast<std::uint32_t>(low_bits(v, 32))) / 2);
    };
    lines.vals[0] = low16(sums.v0);
    lines.vals[1] = low16(sums.v1);
    lines.jones_at_minus_one = coef_text(sums.v1);
    lines.vals[2] = low16(sums.v2);
    lines.vals[3] = low32_half(sums.sum3);
    lines.vals[4] = low32_half(sums.sum4);
    lines.vals[5] = low16(coefficient_sum);
    return 0;
}

} // namespace

std::string format_rows(const PolyState& s) {
    if (!s.wide.empty()) {
        return format_rows_of(WideRows(s), s.mbase);
    }
    return format_rows_of(TriangleRows{s}, s.mbase);
}

int vpoly(PolyState& s, DerivedLines& lines, std::ostream& out) {
    if (!s.wide.empty()) {
        // x-powers 2l - m, widened by 2 per row of the Horner scheme.
        int reach = 0;
        for (const WideTerm& t : s.wide) {
            reach = std::max(reach, 2 * std::abs(t.l) + std::abs(t.m));
        }
        const WideRows rows(s);
        reach += 2 * (rows.top() + 2) + 2 * std::abs(s.mbase);
        std::vector<WideCoef> jones(static_cast<std::size_t>(2 * reach + 1));
        std::vector<WideCoef> alex(jones.size());
        return vpoly_of(rows, s, jones, alex, lines, out);
    }
    // Two accumulators kept in the state and all zero between calls.
    if (s.jones_acc.empty()) {
        s.jones_acc.assign(kAccSize, Coef{0});
        s.alex_acc.assign(kAccSize, Coef{0});
    }
    return vpoly_of(TriangleRows{s}, s, s.jones_acc, s.alex_acc, lines, out);
}

} // namespace polycalc
