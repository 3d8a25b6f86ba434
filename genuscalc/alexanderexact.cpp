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
#include "alexander.h"

#include "errors.h"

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

    u64 reduce(u64 x) const {
        const auto estimate = static_cast<u64>((static_cast<unsigned __int128>(x) * mu) >> 64);
        const u64 r = x - estimate * q;
        return r >= q ? r - q : r;
    }
    u64 mul(u64 a, u64 b) const { return reduce(a * b); }
    u64 add(u64 a, u64 b) const { return reduce(a + b); }
    u64 sub(u64 a, u64 b) const { return reduce(a + q - b); }
    u64 neg(u64 a) const { return a == 0 ? 0 : q - a; }
    // x + g * y for residues x, y, g.
    u64 addMul(u64 x, u64 g, u64 y) const { return reduce(x + g * y); }
    // alpha * x + beta * y for residues.
    u64 combine(u64 alpha, u64 x, u64 beta, u64 y) const { return reduce(alpha * x + beta * y); }
    u64 power(u64 a, u64 e) const {
        u64 r = 1;
        for (; e > 0; e >>= 1, a = mul(a, a))
            if (e & 1) r = mul(r, a);
        return r;
    }
    u64 inv(u64 a) const { return power(a, q - 2); }
    u64 fromInt(std::int64_t v) const {
        const std::int64_t r = v % static_cast<std::int64_t>(q);
        return static_cast<u64>(r < 0 ? r + static_cast<std::int64_t>(q) : r);
    }
};

// Deterministic Miller-Rabin for n < 2^32 with the bases 2, 7 and 61.
bool isPrime32(u64 n) {
    if (n < 2) return false;
    for (const u64 p : {2u, 3u, 5u, 7u, 11u, 13u, 61u})
        if (n % p == 0) return n == p;
    u64 d = n - 1;
    int s = 0;
    while (d % 2 == 0) {
        d /= 2;
        ++s;
    }
    const ModPrime f(n);
    for (const u64 a : {2u, 7u, 61u}) {
        u64 x = f.power(a, d);
        if (x == 1 || x == n - 1) continue;
        bool composite = true;
        for (int r = 1; r < s && composite; ++r) {
            x = f.mul(x, x);
            if (x == n - 1) composite = false;
        }
        if (composite) return false;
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

// The coefficients of det(A - t B) modulo q, where A = M and B = M^T.
std::vector<u64> alexanderModPrime(const IntMatrix& m, const ModPrime& f) {
    const std::size_t d = m.size();
    std::vector<u64> a(d * d), b(d * d);
    for (std::size_t i = 0; i < d; ++i) {
        for (std::size_t j = 0; j < d; ++j) {
            a[i * d + j] = f.fromInt(m[i][j]);
            b[i * d + j] = f.fromInt(m[j][i]);
        }
    }
    const auto at = [d](std::vector<u64>& x, std::size_t r, std::size_t c) -> u64& {
        return x[r * d + c];
    };
    bool negate = false;
    // The ranges of the row and column operations below skip entries known to be
    // zero in both rows (before column fromA of A, fromB of B) or both columns
    // (after row untilB of B).
    const auto swapRows = [&](std::size_t r, std::size_t s, std::size_t fromA, std::size_t fromB) {
        for (std::size_t c = fromA; c < d; ++c) std::swap(at(a, r, c), at(a, s, c));
        for (std::size_t c = fromB; c < d; ++c) std::swap(at(b, r, c), at(b, s, c));
        negate = !negate;
    };
    // Row r -= g row s, in both matrices.
    const auto subtractRow = [&](std::size_t r, std::size_t s, u64 g, std::size_t fromA,
                                 std::size_t fromB) {
        const u64 minus = f.neg(g);
        u64* ar = &at(a, r, 0);
        const u64* as = &at(a, s, 0);
        for (std::size_t c = fromA; c < d; ++c) ar[c] = f.addMul(ar[c], minus, as[c]);
        u64* br = &at(b, r, 0);
        const u64* bs = &at(b, s, 0);
        for (std::size_t c = fromB; c < d; ++c) br[c] = f.addMul(br[c], minus, bs[c]);
    };
    // Step 2 avoids one modular inverse per operation (a power with 30-odd
    // products) by fraction-free operations, which scale the determinant by
    // alpha; `scale` collects these factors and is divided out once at the end.
    u64 scale = 1;
    // Row r <- alpha row r + beta row s, in both matrices.
    const auto combineRows = [&](std::size_t r, std::size_t s, u64 alpha, u64 beta,
                                 std::size_t fromA, std::size_t fromB) {
        u64* ar = &at(a, r, 0);
        const u64* as = &at(a, s, 0);
        for (std::size_t c = fromA; c < d; ++c) ar[c] = f.combine(alpha, ar[c], beta, as[c]);
        u64* br = &at(b, r, 0);
        const u64* bs = &at(b, s, 0);
        for (std::size_t c = fromB; c < d; ++c) br[c] = f.combine(alpha, br[c], beta, bs[c]);
        scale = f.mul(scale, alpha);
    };
    const auto swapColumns = [&](std::size_t c, std::size_t e, std::size_t untilB) {
        for (std::size_t r = 0; r < d; ++r) std::swap(at(a, r, c), at(a, r, e));
        for (std::size_t r = 0; r <= untilB; ++r) std::swap(at(b, r, c), at(b, r, e));
        negate = !negate;
    };
    // Column c <- alpha column c + beta column e, in both matrices.
    const auto combineColumns = [&](std::size_t c, std::size_t e, u64 alpha, u64 beta,
                                    std::size_t untilB) {
        for (std::size_t r = 0; r < d; ++r)
            at(a, r, c) = f.combine(alpha, at(a, r, c), beta, at(a, r, e));
        for (std::size_t r = 0; r <= untilB; ++r)
            at(b, r, c) = f.combine(alpha, at(b, r, c), beta, at(b, r, e));
        scale = f.mul(scale, alpha);
    };

    // Step 1: B upper triangular by row operations.
    for (std::size_t j = 0; j < d; ++j) {
        std::size_t p = j;
        while (p < d && at(b, p, j) == 0) ++p;
        if (p == d) continue;
        if (p != j) swapRows(p, j, 0, j);
        const u64 inv = f.inv(at(b, j, j));
        for (std::size_t k = j + 1; k < d; ++k)
            if (at(b, k, j) != 0) subtractRow(k, j, f.mul(at(b, k, j), inv), 0, j);
    }
    // Step 2: A upper Hessenberg, column by column from the bottom up; each row
    // operation on rows i-1, i may put an entry at (i, i-1) of B, which a column
    // operation on columns i-1, i removes again without touching column j of A.
    for (std::size_t j = 0; j + 2 < d; ++j) {
        for (std::size_t i = d - 1; i >= j + 2; --i) {
            if (at(a, i, j) == 0) continue;
            if (at(a, i - 1, j) == 0) {
                swapRows(i - 1, i, j, i - 1);
            } else {
                combineRows(i, i - 1, at(a, i - 1, j), f.neg(at(a, i, j)), j, i - 1);
            }
            if (at(b, i, i - 1) == 0) continue;
            if (at(b, i, i) == 0) {
                swapColumns(i - 1, i, i);
            } else {
                combineColumns(i - 1, i, at(b, i, i), f.neg(at(b, i, i - 1)), i);
            }
        }
    }
    // Step 3: with E = A - t B upper Hessenberg and its subdiagonal constant,
    //   P_m = E(m-1,m-1) P_{m-1}
    //         + sum_{i=1}^{m-1} (-1)^i E(m-1-i,m-1) E(m-1,m-2)...E(m-i,m-i-1) P_{m-1-i}
    // over the leading m x m blocks; P_m has degree at most m.
    std::vector<u64> p((d + 1) * (d + 1), 0);
    const auto poly = [&](std::size_t k) { return std::span<u64>(p).subspan(k * (d + 1), d + 1); };
    // target += (h - t tau) * source, for polynomials of degree below `len`.
    const auto addLinearTimes = [&](std::span<u64> target, u64 h, u64 tau,
                                    std::span<const u64> source, std::size_t len) {
        const u64 minusTau = f.neg(tau);
        for (std::size_t k = 0; k < len; ++k) {
            target[k] = f.addMul(target[k], h, source[k]);
            target[k + 1] = f.addMul(target[k + 1], minusTau, source[k]);
        }
    };
    poly(0)[0] = 1;
    for (std::size_t mm = 1; mm <= d; ++mm) {
        std::span<u64> pm = poly(mm);
        addLinearTimes(pm, at(a, mm - 1, mm - 1), at(b, mm - 1, mm - 1), poly(mm - 1), mm);
        u64 s = 1;
        for (std::size_t i = 1; i < mm; ++i) {
            s = f.mul(s, f.neg(at(a, mm - i, mm - i - 1)));
            if (s == 0) break;  // every later term carries the same zero factor
            const std::size_t r = mm - 1 - i;
            const u64 h = f.mul(s, at(a, r, mm - 1));
            const u64 tau = f.mul(s, at(b, r, mm - 1));
            if (h != 0 || tau != 0) addLinearTimes(pm, h, tau, poly(r), r + 1);
        }
    }
    std::vector<u64> result(poly(d).begin(), poly(d).end());
    const u64 unscale = negate ? f.neg(f.inv(scale)) : f.inv(scale);
    for (u64& c : result) c = f.mul(c, unscale);
    return result;
}

} // namespace

AlexanderPolynomial alexanderPolynomial(const IntMatrix& m) {
    const std::size_t d = m.size();
    for (const auto& row : m)
        if (row.size() != d) throw InternalError("alexanderPolynomial: matrix is not square");
    if (d == 0) return {mpz_class(1)};

    const double bound = log2CoefficientBound(m);
    if (std::isinf(bound) && bound < 0) return AlexanderPolynomial(d + 1, mpz_class(0));
    const double neededBits = std::max(bound, 0.0) + 3;

    // Garner's incremental Chinese remaindering: x = x mod (modulus) throughout.
    AlexanderPolynomial x(d + 1, mpz_class(0));
    mpz_class modulus = 1;
    double bits = 0;
    for (u64 q = (u64{1} << 31) - 1; bits < neededBits; q -= 2) {
        if (!isPrime32(q)) continue;
        const ModPrime f(q);
        const std::vector<u64> r = alexanderModPrime(m, f);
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
        if (c > half) c -= modulus;
    return x;
}

} // namespace genuscalc
