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
// every derived coefficient below 2^127 in magnitude is exact.
#include "poly/results.h"
#include "poly/messages.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace polycalc {

namespace {

constexpr int kAccOffset = 1024;
constexpr int kAccSize = 2 * kAccOffset + 1;

Coef entry(const PolyState& s, int r, int j) {
    return s.hpoly[s.tri.index(r, j)];
}

// Multiplies the polynomial in acc (x-powers, offset kAccOffset) by x^2 - 1; its
// nonzero entries lie in [lo, hi], afterwards in [lo, hi + 2].
void multiply_by_x2_minus_1(std::vector<Coef>& acc, int lo, int hi) {
    for (int p = hi + 2; p >= lo; --p) {
        const Coef lower = p - 2 >= lo ? acc[static_cast<std::size_t>(p - 2)] : Coef{0};
        acc[static_cast<std::size_t>(p)] = lower - acc[static_cast<std::size_t>(p)];
    }
}

// Narrows [lo, hi] to the nonzero entries of acc inside it (lo > hi when none).
void trim(const std::vector<Coef>& acc, int& lo, int& hi) {
    while (lo <= hi && acc[static_cast<std::size_t>(lo)] == 0) {
        ++lo;
    }
    while (hi >= lo && acc[static_cast<std::size_t>(hi)] == 0) {
        --hi;
    }
}

// Divides by x^2 - 1 from the low end, in place; the nonzero entries lie in [lo, hi]
// before and after.  False when the division is inexact.
bool divide_by_x2_minus_1(std::vector<Coef>& acc, int& lo, int& hi) {
    trim(acc, lo, hi);
    if (lo > hi) {
        return true;
    }
    // q[j] = q[j-2] - acc[j]; q(x) (x^2 - 1) = acc(x), q[j] the coefficient of x^(j - offset).
    for (int j = lo; j <= hi; ++j) {
        const Coef lower = j - 2 >= lo ? acc[static_cast<std::size_t>(j - 2)] : Coef{0};
        acc[static_cast<std::size_t>(j)] = lower - acc[static_cast<std::size_t>(j)];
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

struct ValueSums {
    Coef v0 = 0, v1 = 0, v2 = 0, sum3 = 0, sum4 = 0;
};

int mod(int a, int m) {
    return ((a % m) + m) % m;
}

// Builds the text of acc; when sums is given, accumulates the values at even offsets.
// Writes the text of acc, whose nonzero entries lie in [lo, hi].
bool build_text(const std::vector<Coef>& acc, int lo, int hi, int ncomp, TextBuilder& tb,
                ValueSums* sums) {
    trim(acc, lo, hi);
    if (lo > hi) {
        lo = hi = kAccOffset;
    }
    lo = std::min(lo, kAccOffset);
    hi = std::max(hi, kAccOffset);
    const int parity = mod(ncomp - 1, 2);
    static constexpr int kR4[] = {1, 0, -1, 0};
    static constexpr int kR6[] = {2, 1, -1, -2, -1, 1};
    static constexpr int kS6[] = {0, 1, 1, 0, -1, -1};
    for (int p = lo; p <= hi; ++p) {
        const int offset = p - kAccOffset;
        const Coef v = acc[static_cast<std::size_t>(p)];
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
            sums->v0 += to_coef(q) * to_coef(q - 1) * v;
            sums->v1 += (mod(q, 2) == 0 ? Coef{1} : ~Coef{0}) * v;
            sums->v2 += to_coef(kR4[mod(q, 4)]) * v;
            sums->sum3 += to_coef(kR6[mod(q, 6)]) * v;
            sums->sum4 += to_coef(kS6[mod(q, 6)]) * v;
        }
    }
    return tb.add("\n");
}

} // namespace

int highest_row(const PolyState& s) {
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

std::string format_rows(const PolyState& s) {
    std::string out;
    const int top = highest_row(s);
    bool written = false;
    int p = s.mbase;
    for (int r = 0; r <= top; ++r, ++p) {
        const int c = s.tri.centre(r);
        int lo = c;
        for (int j = 0; j < c; ++j) {
            if (entry(s, r, j) != 0) {
                lo = j;
                break;
            }
        }
        int hi = c;
        for (int j = s.tri.width(r) - 1; j > c; --j) {
            if (entry(s, r, j) != 0) {
                hi = j;
                break;
            }
        }
        if (!written && p < 0 && lo == c && hi == c && entry(s, r, c) == 0) {
            continue;
        }
        written = true;
        if (p == 0) {
            out += "[";
        }
        for (int j = lo; j <= hi; ++j) {
            if (j == c) {
                out += '[';
                out += coef_text(entry(s, r, j));
                out += ']';
            } else {
                out += coef_text(entry(s, r, j));
            }
            if (j != hi) {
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

int vpoly(PolyState& s, DerivedLines& lines, std::ostream& out) {
    // Two accumulators kept in the state and all zero between calls.
    if (s.jones_acc.empty()) {
        s.jones_acc.assign(kAccSize, Coef{0});
        s.alex_acc.assign(kAccSize, Coef{0});
    }
    std::vector<Coef>& jones = s.jones_acc;
    std::vector<Coef>& alex = s.alex_acc;
    const int top = highest_row(s);
    const int fmin = s.mbase;
    Coef coefficient_sum = 0;
    // Horner in (x^2-1) from the top row: afterwards the accumulators hold
    // sum over rows r of Q_r(x) (x^2-1)^r, r = f - mbase.
    int jlo = kAccSize; // nonzero ranges of the accumulators
    int jhi = -1;
    int alo = kAccSize;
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
        for (int j = 0; j < s.tri.width(r); ++j) {
            const Coef c = entry(s, r, j);
            if (c == 0) {
                continue;
            }
            const int k = s.tri.lpow_of(r, j);
            const Coef sc = to_coef(row_sign(k, f)) * c;
            const int jp = kAccOffset + 2 * k - f;
            const int ap = kAccOffset - f;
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
    ValueSums sums;
    const bool jones_ok = build_text(jones, jlo, jhi, s.ncomp, jt, &sums);
    TextBuilder at;
    const bool alex_ok = jones_ok && build_text(alex, alo, ahi, s.ncomp, at, nullptr);
    if (jlo <= jhi) {
        std::fill(jones.begin() + jlo, jones.begin() + jhi + 1, Coef{0});
    }
    if (alo <= ahi) {
        std::fill(alex.begin() + alo, alex.begin() + ahi + 1, Coef{0});
    }
    if (!jones_ok || !alex_ok) {
        char buf[96];
        std::snprintf(buf, sizeof buf, msg::kMxtFormat, jones_ok ? at.would_be : jt.would_be);
        out << buf;
        return 1;
    }
    lines.jones = jt.text;
    lines.alexander = at.text;
    lines.vals[0] = static_cast<std::int16_t>(sums.v0 & 0xFFFF);
    lines.vals[1] = static_cast<std::int16_t>(sums.v1 & 0xFFFF);
    lines.jones_at_minus_one = static_cast<SCoef>(sums.v1);
    lines.vals[2] = static_cast<std::int16_t>(sums.v2 & 0xFFFF);
    // The values are the low bits of 32-bit sums, as they always were.
    lines.vals[3] = static_cast<std::int16_t>(
        static_cast<std::int32_t>(static_cast<std::uint32_t>(sums.sum3)) / 2);
    lines.vals[4] = static_cast<std::int16_t>(
        static_cast<std::int32_t>(static_cast<std::uint32_t>(sums.sum4)) / 2);
    lines.vals[5] = static_cast<std::int16_t>(coefficient_sum & 0xFFFF);
    return 0;
}

} // namespace polycalc
