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
// nothing to set up.  Invariant: data_ points at inline_ when n <= N, else at heap_.
template <class T, std::size_t N> class LocalArray {
  public:
    explicit LocalArray(std::size_t n) : n_(n) {
        if (n > N) {
            heap_ = std::make_unique_for_overwrite<T[]>(n);
            data_ = heap_.get();
        } else {
            data_ = inline_.data();
        }
    }
    LocalArray(std::size_t n, const T& fill) : LocalArray(n) { std::fill_n(data_, n, fill); }
    LocalArray(const LocalArray& o) : LocalArray(o.n_) { std::copy_n(o.data_, n_, data_); }
    LocalArray(LocalArray&& o) noexcept : n_(o.n_) {
        data_ = inline_.data();
        if (o.heap_) {
            heap_ = std::move(o.heap_);
            data_ = heap_.get();
            o.data_ = o.inline_.data();
            o.n_ = 0;
        } else {
            std::copy_n(o.data_, n_, data_);
        }
    }
    LocalArray& operator=(const LocalArray&) = delete;
    LocalArray& operator=(LocalArray&&) = delete;
    ~LocalArray() = default;

    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    std::size_t size() const { return n_; }
    T* begin() { return data_; }
    T* end() { return data_ + n_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + n_; }

  private:
    std::size_t n_;
    std::array<T, N> inline_;
    std::unique_ptr<T[]> heap_;
    T* data_ = nullptr;
};

// The inline capacities of tables per crossing, per strand and per half-edge.
template <class T> using PerCrossing = LocalArray<T, kInlineCrossings>;
template <class T> using PerStrand = LocalArray<T, 2 * kInlineCrossings + 1>;
template <class T> using PerHalf = LocalArray<T, 4 * kInlineCrossings + 1>;

} // namespace polycalc
