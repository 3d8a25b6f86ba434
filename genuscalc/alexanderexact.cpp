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
// One prime q.  Pick t0 = 0, 1, 2, ... until W = A - t0 B is invertible mod q.
// With u = t - t0,
//     A - t B = W - u B = W (I - u C),   C = W^-1 B,
// so p(t) = det W * det(I - u C) = det W * sum_k chi(d - k) u^k, where chi is the
// characteristic polynomial det(x I - C), found through the Hessenberg form of
// C.  Substituting u = t - t0 (Horner) gives the coefficients in t.  If d + 1
// values of t0 all leave W singular, p has d + 1 roots mod q while its degree is
// at most d, so p = 0 mod q.  Every step is exact, for every prime.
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

// Arithmetic modulo an odd prime q < 2^31: products of two residues fit in 64 bits.
struct ModPrime {
    u64 q;

    u64 mul(u64 a, u64 b) const { return a * b % q; }
    u64 add(u64 a, u64 b) const { return (a + b) % q; }
    u64 sub(u64 a, u64 b) const { return (a + q - b) % q; }
    u64 neg(u64 a) const { return a == 0 ? 0 : q - a; }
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
    const ModPrime f{n};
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

// Gauss-Jordan on the d x w row-major matrix a (w >= d) modulo q, reducing its
// left d x d block to the identity.  Returns the determinant of that block, or 0
// (leaving a partly reduced) when it is singular.
u64 reduceLeftBlock(std::span<u64> a, std::size_t d, std::size_t w, const ModPrime& f) {
    u64 det = 1;
    for (std::size_t j = 0; j < d; ++j) {
        std::size_t p = j;
        while (p < d && a[p * w + j] == 0) ++p;
        if (p == d) return 0;
        if (p != j) {
            for (std::size_t c = 0; c < w; ++c) std::swap(a[p * w + c], a[j * w + c]);
            det = f.neg(det);
        }
        const u64 pivot = a[j * w + j];
        det = f.mul(det, pivot);
        const u64 pivotInv = f.inv(pivot);
        u64* rowJ = &a[j * w];
        for (std::size_t c = j; c < w; ++c) rowJ[c] = f.mul(rowJ[c], pivotInv);
        for (std::size_t k = 0; k < d; ++k) {
            if (k == j) continue;
            u64* rowK = &a[k * w];
            const u64 factor = rowK[j];
            if (factor == 0) continue;
            const u64 minus = f.q - factor;
            for (std::size_t c = j; c < w; ++c) rowK[c] = (rowK[c] + minus * rowJ[c]) % f.q;
        }
    }
    return det;
}

// Characteristic polynomial det(x I - C) of the n x n row-major matrix c (which is
// overwritten), coefficient of x^k at index k.  Step 1 brings C to upper
// Hessenberg form by similarity transformations; step 2 runs the recurrence
//   p_m(x) = (x - h(m-1,m-1)) p_{m-1}(x)
//            - sum_{i=1}^{m-1} h(m-1-i,m-1) * h(m-1,m-2)...h(m-i,m-i-1) * p_{m-1-i}(x)
// over the leading m x m blocks.
std::vector<u64> characteristicPolynomial(std::span<u64> c, std::size_t n, const ModPrime& f) {
    const auto at = [&](std::size_t r, std::size_t k) -> u64& { return c[r * n + k]; };
    // Step 1.
    for (std::size_t j = 0; j + 2 < n; ++j) {
        std::size_t i = j + 1;
        while (i < n && at(i, j) == 0) ++i;
        if (i == n) continue;
        if (i != j + 1) {
            for (std::size_t k = 0; k < n; ++k) std::swap(at(i, k), at(j + 1, k));
            for (std::size_t r = 0; r < n; ++r) std::swap(at(r, i), at(r, j + 1));
        }
        const u64 inv = f.inv(at(j + 1, j));
        for (std::size_t k = j + 2; k < n; ++k) {
            const u64 u = f.mul(at(k, j), inv);
            if (u == 0) continue;
            // Row k -= u row j+1, then column j+1 += u column k (the inverse).
            const u64 minus = f.q - u;
            for (std::size_t col = 0; col < n; ++col)
                at(k, col) = (at(k, col) + minus * at(j + 1, col)) % f.q;
            for (std::size_t r = 0; r < n; ++r) at(r, j + 1) = (at(r, j + 1) + u * at(r, k)) % f.q;
        }
    }
    // Step 2: p[m] holds p_m, degree m, in a flat (n+1) x (n+1) table.
    std::vector<u64> p((n + 1) * (n + 1), 0);
    const auto poly = [&](std::size_t m) { return std::span<u64>(p).subspan(m * (n + 1), n + 1); };
    poly(0)[0] = 1;
    for (std::size_t m = 1; m <= n; ++m) {
        std::span<u64> pm = poly(m);
        std::span<const u64> prev = poly(m - 1);
        const u64 diag = at(m - 1, m - 1);
        for (std::size_t k = 0; k < m; ++k) {
            pm[k + 1] = f.add(pm[k + 1], prev[k]);
            pm[k] = f.sub(pm[k], f.mul(diag, prev[k]));
        }
        u64 t = 1;
        for (std::size_t i = 1; i < m; ++i) {
            t = f.mul(t, at(m - i, m - i - 1));
            const u64 factor = f.mul(at(m - 1 - i, m - 1), t);
            if (factor == 0) continue;
            std::span<const u64> older = poly(m - 1 - i);
            for (std::size_t k = 0; k + i < m; ++k) pm[k] = f.sub(pm[k], f.mul(factor, older[k]));
        }
    }
    const std::span<u64> last = poly(n);
    return {last.begin(), last.end()};
}

// The coefficients of det(M - t M^T) modulo q.
std::vector<u64> alexanderModPrime(const IntMatrix& m, const ModPrime& f) {
    const std::size_t d = m.size();
    const std::size_t w = 2 * d;
    std::vector<u64> a(d * d), b(d * d), aug(d * w);
    for (std::size_t i = 0; i < d; ++i) {
        for (std::size_t j = 0; j < d; ++j) {
            a[i * d + j] = f.fromInt(m[i][j]);
            b[i * d + j] = f.fromInt(m[j][i]);
        }
    }
    for (u64 t0 = 0; t0 <= d; ++t0) {
        // aug = [W | B] with W = A - t0 B.
        for (std::size_t i = 0; i < d; ++i) {
            for (std::size_t j = 0; j < d; ++j) {
                aug[i * w + j] = f.sub(a[i * d + j], f.mul(t0, b[i * d + j]));
                aug[i * w + d + j] = b[i * d + j];
            }
        }
        const u64 detW = reduceLeftBlock(aug, d, w, f);
        if (detW == 0) continue;
        std::vector<u64> c(d * d);
        for (std::size_t i = 0; i < d; ++i)
            for (std::size_t j = 0; j < d; ++j) c[i * d + j] = aug[i * w + d + j];
        const std::vector<u64> chi = characteristicPolynomial(c, d, f);
        // In u: r(k) = det W * chi(d - k).  Then Horner in t with u = t - t0.
        std::vector<u64> result(d + 1, 0);
        for (std::size_t k = d + 1; k-- > 0;) {
            // result <- result * (t - t0) + r(k)
            for (std::size_t e = d; e > 0; --e)
                result[e] = f.sub(result[e - 1], f.mul(t0, result[e]));
            result[0] = f.sub(f.mul(detW, chi[d - k]), f.mul(t0, result[0]));
        }
        return result;
    }
    return std::vector<u64>(d + 1, 0);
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
        const ModPrime f{q};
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
