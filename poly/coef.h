// Coefficients of poly and the coefficient triangle that holds an H-polynomial.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace polycalc {

// Coefficients are kept modulo 2^128 and read back as signed 128-bit numbers.  The
// evaluation also adds up the magnitudes of all it adds (Evaluation::mass); while that
// bound stays below kMaxMass no sum can leave the signed range, so every coefficient
// is exact, and a result beyond it is refused rather than printed wrapped.  (32-bit
// coefficients, as once kept, wrap on 100-crossing braid closures.)
using Coef = unsigned __int128;
using SCoef = __int128;
constexpr double kMaxMass = 1.2676506002282294e30; // 2^100
inline Coef to_coef(long long v) {
    return static_cast<Coef>(static_cast<SCoef>(v));
}
inline double magnitude(Coef v) {
    const auto s = static_cast<SCoef>(v);
    const auto low = static_cast<std::int64_t>(s);
    if (low == s) { // the common case, without the 128-bit conversion
        return low < 0 ? -static_cast<double>(low) : static_cast<double>(low);
    }
    return s < 0 ? -static_cast<double>(s) : static_cast<double>(s);
}
std::string coef_text(Coef v); // as a signed decimal number

// The shape of a coefficient triangle of `rows` rows.  Row r holds the m-power
// mbase + r and the l-powers -(rows - r) .. rows - r, one entry each: entry j is the
// coefficient of l^(j - centre(r)).  Rows are stored one after another, so the rows
// before r take r (2 rows + 2 - r) entries.  The triangle of 120 rows is the one of the
// restart file (14640 entries).
struct TriangleGeometry {
    int rows = 120;

    constexpr int centre(int r) const { return rows - r; }
    constexpr int width(int r) const { return 2 * (rows - r) + 1; }
    constexpr std::size_t entries() const {
        return static_cast<std::size_t>(rows) * static_cast<std::size_t>(rows + 2);
    }
    constexpr std::size_t row_start(int r) const {
        return static_cast<std::size_t>(r) * static_cast<std::size_t>(2 * rows + 2 - r);
    }
    constexpr std::size_t index(int r, int j) const {
        return row_start(r) + static_cast<std::size_t>(j);
    }
    // Whether row r holds l^lpow, and its entry there.
    constexpr bool holds(int r, int lpow) const {
        return r >= 0 && r < rows && lpow >= -(rows - r) && lpow <= rows - r;
    }
    constexpr int entry_of(int r, int lpow) const { return lpow + centre(r); }
    constexpr int lpow_of(int r, int j) const { return j - centre(r); }
    // The row that holds the entry at `index` (below entries()).
    constexpr int row_of(std::size_t index) const {
        int r = 0;
        while (row_start(r + 1) <= index) {
            ++r;
        }
        return r;
    }
    friend bool operator==(const TriangleGeometry&, const TriangleGeometry&) = default;
};
// The triangle of the restart file's body.
constexpr TriangleGeometry kFileTriangle{};
constexpr std::size_t kTriangleEntries = kFileTriangle.entries(); // 14640

// Allocates zeroed memory (calloc, whose large blocks the system fills in only when a
// page is first touched) and leaves value-initialised elements as they are, so a
// triangle of which an evaluation uses a few rows costs only those rows.  Only for
// vectors that never shrink and grow again within their capacity.
template <class T> struct ZeroAllocator {
    using value_type = T;
    ZeroAllocator() = default;
    template <class U> ZeroAllocator(const ZeroAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        void* p = std::calloc(n, sizeof(T));
        if (p == nullptr) {
            throw std::bad_alloc();
        }
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }
    template <class U> void construct(U*) noexcept {} // the memory is zero already
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    friend bool operator==(const ZeroAllocator&, const ZeroAllocator&) { return true; }
};
using CoefTriangle = std::vector<Coef, ZeroAllocator<Coef>>;

// One term coef * l^l * m^m of a polynomial kept as a list (leaf factors, stored H).
struct FactorTerm {
    int l = 0;
    int m = 0;
    Coef coef = 0;
};

// The powers a set of terms spans: l in [l_lo, l_hi], m in [m_lo, m_hi] (empty when
// l_lo > l_hi).
struct TermBox {
    int l_lo = 1;
    int l_hi = 0;
    int m_lo = 1;
    int m_hi = 0;
    bool empty() const { return l_lo > l_hi; }
    void add(int l, int m) {
        if (empty()) {
            l_lo = l_hi = l;
            m_lo = m_hi = m;
            return;
        }
        l_lo = std::min(l_lo, l);
        l_hi = std::max(l_hi, l);
        m_lo = std::min(m_lo, m);
        m_hi = std::max(m_hi, m);
    }
    // The box of the products of a term of this box and one of `o`.
    TermBox plus(const TermBox& o) const {
        if (empty() || o.empty()) {
            return {};
        }
        return {l_lo + o.l_lo, l_hi + o.l_hi, m_lo + o.m_lo, m_hi + o.m_hi};
    }
    TermBox shifted(int dl, int dm) const { return plus(TermBox{dl, dl, dm, dm}); }
};

} // namespace polycalc
