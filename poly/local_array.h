// Working arrays of one call, sized by the diagram: held inline for diagrams of up to
// the inline capacity (every diagram of the census and most of a skein tree), so those
// cost no allocation, and on the heap beyond.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>

namespace polycalc {

// Crossings a working array holds without allocating (per crossing; tables per strand
// or per half-edge take 2 or 4 times as many cells).
constexpr std::size_t kInlineCrossings = 128;

// n cells of T, inline when n <= N.  Cells are uninitialised unless a fill value is
// given (as std::array's are), so a table that is written before it is read costs
// nothing to set up.
template <class T, std::size_t N> class LocalArray {
  public:
    explicit LocalArray(std::size_t n) : n_(n) {
        if (n > N) {
            heap_ = std::make_unique_for_overwrite<T[]>(n);
        }
    }
    LocalArray(std::size_t n, const T& fill) : LocalArray(n) { std::fill_n(data(), n, fill); }

    T* data() { return n_ > N ? heap_.get() : inline_.data(); }
    const T* data() const { return n_ > N ? heap_.get() : inline_.data(); }
    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }
    std::size_t size() const { return n_; }
    T* begin() { return data(); }
    T* end() { return data() + n_; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + n_; }

  private:
    std::size_t n_;
    std::array<T, N> inline_;
    std::unique_ptr<T[]> heap_;
};

// The inline capacities of tables per crossing, per strand and per half-edge.
template <class T> using PerCrossing = LocalArray<T, kInlineCrossings>;
template <class T> using PerStrand = LocalArray<T, 2 * kInlineCrossings + 1>;
template <class T> using PerHalf = LocalArray<T, 4 * kInlineCrossings + 1>;

} // namespace polycalc
