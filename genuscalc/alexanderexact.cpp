// Exact Alexander polynomial p(t) = det(A - t B) with A = M, B = M^T.
//
// Method: compute p modulo enough primes q < 2^31 and combine the residues by
// the Chinese remainder theorem.
//
// Size of the coefficients.  p(t) = (1/2 pi i) ... gives |c(k)| <= max |p(t)| over
// |t| = 1, and by Hadamard's inequality, row i of A - tB having norm at most
// |row i of M| + |column i of M| there,
//     |c(k)| <= H = prod_i (|row i of M| + |column i of M|).
// Primes are taken until their product exceeds 8 H, so the symmetric residue is
// the coefficient itself.
//
// One prime q.  Equivalence transformations (row and column exchanges, which
// flip the sign of the determinant, and additions of multiples of rows or
// columns, which keep it) bring the pencil A - t B to a form with B upper
// triangular and A upper Hessenberg (the Hessenberg-triangular form, here with
// Gaussian elimination in place of rotations).  The pencil is then upper
// Hessenberg with entries of degree at most 1 and a constant subdiagonal, and
// its determinant follows from the leading principal blocks by the Hessenberg
// expansion along the last column.  This costs O(d^3) per prime and works for
// every pencil, including those whose determinant vanishes identically.
#include "genuscalc/alexander.h"

#include "genuscalc/errors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace genuscalc {

namespace {

using u64 = std::uint64_t;

// Arithmetic modulo an odd prime q < 2^31: products of two residues fit in 64
// bits, sums of two products too.  reduce() is Barrett's reduction with
// mu = floor((2^64 - 1) / q): for x < 2^64 the estimated quotient falls short of
// floor(x / q) by at most 1.
struct ModPrime {
    u64 q;
    u64 mu;

    explicit ModPrime(u64 prime) : q(prime), mu(~u64{0} / prime) {}

    [[nodiscard]] u64 reduce(u64 x) const {
        const auto estimate = static_cast<u64>((static_cast<unsigned __int128>(x) * mu) >> 64);
        const u64 r = x - estimate * q;
        return r >= q ? r - q : r;
    }
    [[nodiscard]] u64 mul(u64 a, u64 b) const { return reduce(a * b); }
    [[nodiscard]] u64 add(u64 a, u64 b) const { return reduce(a + b); }
    [[nodiscard]] u64 sub(u64 a, u64 b) const { return reduce(a + q - b); }
    [[nodiscard]] u64 neg(u64 a) const { return a == 0 ? 0 : q - a; }
    // x + g * y for residues x, y, g.
    [[nodiscard]] u64 addMul(u64 x, u64 g, u64 y) const { return reduce(x + g * y); }
    // alpha * x + beta * y for residues.
    [[nodiscard]] u64 combine(u64 alpha, u64 x, u64 beta, u64 y) const {
        return reduce(alpha * x + beta * y);
    }
    [[nodiscard]] u64 power(u64 a, u64 e) const {
        u64 r = 1;
        for (; e > 0; e >>= 1, a = mul(a, a))
            if (e & 1)
                r = mul(r, a);
        return r;
    }
    [[nodiscard]] u64 inv(u64 a) const { return power(a, q - 2); }
    [[nodiscard]] u64 fromInt(std::int64_t v) const {
        const std::int64_t r = v % static_cast<std::int64_t>(q);
        return static_cast<u64>(r < 0 ? r + static_cast<std::int64_t>(q) : r);
    }
};

// Deterministic Miller-Rabin for n < 2^32 with the bases 2, 7 and 61.
bool isPrime32(u64 n) {
    if (n < 2)
        return false;
    for (const u64 p : {2u, 3u, 5u, 7u, 11u, 13u, 61u})
        if (n % p == 0)
            return n == p;
    u64 d = n - 1;
    int s = 0;
    while (d % 2 == 0) {
        d /= 2;
        ++s;
    }
    const ModPrime f(n);
    for (const u64 a : {2u, 7u, 61u}) {
        u64 x = f.power(a, d);
        if (x == 1 || x == n - 1)
            continue;
        bool composite = true;
        for (int r = 1; r < s && composite; ++r) {
            x = f.mul(x, x);
            if (x == n - 1)
                composite = false;
        }
        if (composite)
            return false;
    }
    return true;
}

// log2 of the Hadamard bound H of the file head; -infinity when a row of
// A - tB vanishes, so that p = 0.
double log2CoefficientBound(const IntMatrix& m) {
    const std::size_t d = m.size();
    double bits = 0;
    for (std::size_t i = 0; i < d; ++i) {
        double row = 0, col = 0;
        for (std::size_t j = 0; j < d; ++j) {
            row += static_cast<double>(m[i][j]) * m[i][j];
            col += static_cast<double>(m[j][i]) * m[j][i];
        }
        bits += std::log2(std::sqrt(row) + std::sqrt(col));
    }
    return bits;
}

// det(A - t B) modulo one prime at a time, with A = M and B = M^T held as flat
// row-major d x d tables that are reused from prime to prime.  The ranges of the
// row and column operations skip entries known to be zero in both rows (before
// column fromA of A, fromB of B) or in both columns (after row untilB of B).
class PencilModPrime {
  public:
    explicit PencilModPrime(const IntMatrix& m) : m_(m), d_(m.size()) {}

    // The d + 1 coefficients of det(A - t B) modulo f.q.
    std::vector<u64> coefficients(const ModPrime& f);

  private:
    u64& a(std::size_t r, std::size_t c) { return a_[r * d_ + c]; }
    u64& b(std::size_t r, std::size_t c) { return b_[r * d_ + c]; }
    std::span<u64> poly(std::size_t k) { return std::span<u64>(p_).subspan(k * (d_ + 1), d_ + 1); }

    void swapRows(std::size_t r, std::size_t s, std::size_t fromA, std::size_t fromB);
    void subtractRow(std::size_t r, std::size_t s, u64 g, std::size_t fromA, std::size_t fromB);
    void combineRows(std::size_t r, std::size_t s, u64 alpha, u64 beta, std::size_t fromA,
                     std::size_t fromB);
    void swapColumns(std::size_t c, std::size_t e, std::size_t untilB);
    void combineColumns(std::size_t c, std::size_t e, u64 alpha, u64 beta, std::size_t untilB);
    void triangulariseB();
    void hessenbergA();
    void expandDeterminant();

    const IntMatrix& m_;
    std::size_t d_;
    ModPrime f_{2};
    std::vector<u64> a_, b_;
    std::vector<u64> p_;  // P_0 ... P_d of step 3, d + 1 coefficients each
    bool negate_ = false; // an odd number of exchanges so far
    // Step 2 avoids one modular inverse per operation (a power with 30-odd
    // products) by fraction-free operations, each scaling the determinant by its
    // alpha; scale_ is their product, divided out once at the end.
    u64 scale_ = 1;
};

void PencilModPrime::swapRows(std::size_t r, std::size_t s, std::size_t fromA, std::size_t fromB) {
    for (std::size_t c = fromA; c < d_; ++c)
        std::swap(a(r, c), a(s, c));
    for (std::size_t c = fromB; c < d_; ++c)
        std::swap(b(r, c), b(s, c));
    negate_ = !negate_;
}

// Row r -= g row s, in both matrices.
void PencilModPrime::subtractRow(std::size_t r, std::size_t s, u64 g, std::size_t fromA,
                                 std::size_t fromB) {
    const u64 minus = f_.neg(g);
    for (std::size_t c = fromA; c < d_; ++c)
        a(r, c) = f_.addMul(a(r, c), minus, a(s, c));
    for (std::size_t c = fromB; c < d_; ++c)
        b(r, c) = f_.addMul(b(r, c), minus, b(s, c));
}

// Row r <- alpha row r + beta row s, in both matrices.
void PencilModPrime::combineRows(std::size_t r, std::size_t s, u64 alpha, u64 beta,
                                 std::size_t fromA, std::size_t fromB) {
    for (std::size_t c = fromA; c < d_; ++c)
        a(r, c) = f_.combine(alpha, a(r, c), beta, a(s, c));
    for (std::size_t c = fromB; c < d_; ++c)
        b(r, c) = f_.combine(alpha, b(r, c), beta, b(s, c));
    scale_ = f_.mul(scale_, alpha);
}

void PencilModPrime::swapColumns(std::size_t c, std::size_t e, std::size_t untilB) {
    for (std::size_t r = 0; r < d_; ++r)
        std::swap(a(r, c), a(r, e));
    for (std::size_t r = 0; r <= untilB; ++r)
        std::swap(b(r, c), b(r, e));
    negate_ = !negate_;
}

// Column c <- alpha column c + beta column e, in both matrices.
void PencilModPrime::combineColumns(std::size_t c, std::size_t e, u64 alpha, u64 beta,
                                    std::size_t untilB) {
    for (std::size_t r = 0; r < d_; ++r)
        a(r, c) = f_.combine(alpha, a(r, c), beta, a(r, e));
    for (std::size_t r = 0; r <= untilB; ++r)
        b(r, c) = f_.combine(alpha, b(r, c), beta, b(r, e));
    scale_ = f_.mul(scale_, alpha);
}

// Step 1: B upper triangular by row operations.
void PencilModPrime::triangulariseB() {
    for (std::size_t j = 0; j < d_; ++j) {
        std::size_t p = j;
        while (p < d_ && b(p, j) == 0)
            ++p;
        if (p == d_)
            continue;
        if (p != j)
            swapRows(p, j, 0, j);
        const u64 inv = f_.inv(b(j, j));
        for (std::size_t k = j + 1; k < d_; ++k)
            if (b(k, j) != 0)
                subtractRow(k, j, f_.mul(b(k, j), inv), 0, j);
    }
}

// Step 2: A upper Hessenberg, column by column from the bottom up; each row
// operation on rows i-1, i may put an entry at (i, i-1) of B, which a column
// operation on columns i-1, i removes again without touching column j of A.
void PencilModPrime::hessenbergA() {
    for (std::size_t j = 0; j + 2 < d_; ++j) {
        for (std::size_t i = d_ - 1; i >= j + 2; --i) {
            if (a(i, j) == 0)
                continue;
            if (a(i - 1, j) == 0) {
                swapRows(i - 1, i, j, i - 1);
            } else {
                combineRows(i, i - 1, a(i - 1, j), f_.neg(a(i, j)), j, i - 1);
            }
            if (b(i, i - 1) == 0)
                continue;
            if (b(i, i) == 0) {
                swapColumns(i - 1, i, i);
            } else {
                combineColumns(i - 1, i, b(i, i), f_.neg(b(i, i - 1)), i);
            }
        }
    }
}

// Step 3: with E = A - t B upper Hessenberg and its subdiagonal constant,
//   P_m = E(m-1,m-1) P_{m-1}
//         + sum_{i=1}^{m-1} (-1)^i E(m-1-i,m-1) E(m-1,m-2)...E(m-i,m-i-1) P_{m-1-i}
// over the leading m x m blocks; P_m has degree at most m.
void PencilModPrime::expandDeterminant() {
    // target += (h - t tau) * source, for polynomials of degree below `len`.
    const auto addLinearTimes = [this](std::span<u64> target, u64 h, u64 tau,
                                       std::span<const u64> source, std::size_t len) {
        const u64 minusTau = f_.neg(tau);
        for (std::size_t k = 0; k < len; ++k) {
            target[k] = f_.addMul(target[k], h, source[k]);
            target[k + 1] = f_.addMul(target[k + 1], minusTau, source[k]);
        }
    };
    poly(0)[0] = 1;
    for (std::size_t mm = 1; mm <= d_; ++mm) {
        std::span<u64> pm = poly(mm);
        addLinearTimes(pm, a(mm - 1, mm - 1), b(mm - 1, mm - 1), poly(mm - 1), mm);
        u64 s = 1;
        for (std::size_t i = 1; i < mm; ++i) {
            s = f_.mul(s, f_.neg(a(mm - i, mm - i - 1)));
            if (s == 0)
                break; // every later term carries the same zero factor
            const std::size_t r = mm - 1 - i;
            const u64 h = f_.mul(s, a(r, mm - 1));
            const u64 tau = f_.mul(s, b(r, mm - 1));
            if (h != 0 || tau != 0)
                addLinearTimes(pm, h, tau, poly(r), r + 1);
        }
    }
}

std::vector<u64> PencilModPrime::coefficients(const ModPrime& f) {
    f_ = f;
    negate_ = false;
    scale_ = 1;
    a_.resize(d_ * d_);
    b_.resize(d_ * d_);
    for (std::size_t i = 0; i < d_; ++i) {
        for (std::size_t j = 0; j < d_; ++j) {
            a(i, j) = f_.fromInt(m_[i][j]);
            b(i, j) = f_.fromInt(m_[j][i]);
        }
    }
    p_.assign((d_ + 1) * (d_ + 1), 0);
    triangulariseB();
    hessenbergA();
    expandDeterminant();
    const std::span<u64> last = poly(d_);
    std::vector<u64> result(last.begin(), last.end());
    const u64 unscale = negate_ ? f_.neg(f_.inv(scale_)) : f_.inv(scale_);
    for (u64& c : result)
        c = f_.mul(c, unscale);
    return result;
}

} // namespace

AlexanderPolynomial alexanderPolynomial(const IntMatrix& m) {
    const std::size_t d = m.size();
    for (const auto& row : m)
        if (row.size() != d)
            throw InternalError("alexanderPolynomial: matrix is not square");
    if (d == 0)
        return {mpz_class(1)};

    const double bound = log2CoefficientBound(m);
    if (std::isinf(bound) && bound < 0)
        return AlexanderPolynomial(d + 1, mpz_class(0));
    const double neededBits = std::max(bound, 0.0) + 3;

    // Garner's incremental Chinese remaindering: x = x mod (modulus) throughout.
    AlexanderPolynomial x(d + 1, mpz_class(0));
    mpz_class modulus = 1;
    double bits = 0;
    PencilModPrime pencil(m);
    for (u64 q = (u64{1} << 31) - 1; bits < neededBits; q -= 2) {
        if (!isPrime32(q))
            continue;
        const ModPrime f(q);
        const std::vector<u64> r = pencil.coefficients(f);
        const u64 modInv = f.inv(mpz_fdiv_ui(modulus.get_mpz_t(), q));
        for (std::size_t k = 0; k <= d; ++k) {
            const u64 xk = mpz_fdiv_ui(x[k].get_mpz_t(), q);
            const u64 step = f.mul(f.sub(r[k], xk), modInv);
            x[k] += modulus * static_cast<unsigned long>(step);
        }
        modulus *= static_cast<unsigned long>(q);
        bits += std::log2(static_cast<double>(q));
    }
    const mpz_class half = modulus / 2;
    for (mpz_class& c : x)
        if (c > half)
            c -= modulus;
    return x;
}

} // namespace genuscalc
