// Fixed multi-limb integers for the bracket state sum's coefficients past 128 bits.
//
// Limbs<L> is an integer of L 64-bit limbs in two's complement, least significant limb
// first, held inline: a pool of them is one flat array, and adding into it allocates
// nothing and calls nothing (a carry chain of L limbs).  The sum picks L from a bound
// on its coefficients (bracket.cpp), so that no sum of that generation can pass
// 64L - 1 bits; the operations here therefore wrap silently, like unsigned arithmetic.
// GMP's integers take over only beyond the widest L the sum keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include <gmpxx.h>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

// Invariant: the value is sum_i w[i] 2^(64 i) - (w[L-1] >> 63) 2^(64 L); a value-initialised
// Limbs is 0.
template <std::size_t L> struct Limbs {
    static_assert(L >= 2);
    std::uint64_t w[L];
};

template <class T> struct IsLimbs : std::false_type {};
template <std::size_t L> struct IsLimbs<Limbs<L>> : std::true_type {
    static constexpr std::size_t limbs = L;
};

// d += v and d -= v: carry chains, in the processor's add-with-carry where there is one.
template <std::size_t L> inline void addlimbs(Limbs<L>& d, const Limbs<L>& v) {
#if defined(__x86_64__)
    unsigned char carry = 0;
    for (std::size_t i = 0; i < L; ++i) {
        unsigned long long r;
        carry = _addcarry_u64(carry, d.w[i], v.w[i], &r);
        d.w[i] = r;
    }
#else
    unsigned carry = 0;
    for (std::size_t i = 0; i < L; ++i) {
        const unsigned __int128 s =
            static_cast<unsigned __int128>(d.w[i]) + v.w[i] + static_cast<unsigned __int128>(carry);
        d.w[i] = static_cast<std::uint64_t>(s);
        carry = static_cast<unsigned>(s >> 64);
    }
#endif
}

template <std::size_t L> inline void sublimbs(Limbs<L>& d, const Limbs<L>& v) {
#if defined(__x86_64__)
    unsigned char borrow = 0;
    for (std::size_t i = 0; i < L; ++i) {
        unsigned long long r;
        borrow = _subborrow_u64(borrow, d.w[i], v.w[i], &r);
        d.w[i] = r;
    }
#else
    unsigned borrow = 0;
    for (std::size_t i = 0; i < L; ++i) {
        const std::uint64_t a = d.w[i], b = v.w[i];
        d.w[i] = a - b - borrow;
        borrow = (a < b || (a == b && borrow != 0)) ? 1U : 0U;
    }
#endif
}

template <std::size_t L> inline bool iszerolimbs(const Limbs<L>& x) {
    std::uint64_t any = 0;
    for (std::size_t i = 0; i < L; ++i)
        any |= x.w[i];
    return any == 0;
}

// x as L limbs: sign-extended from a narrower integer or narrower limbs, cut from wider
// limbs (assumes the value fits L limbs then).
template <std::size_t L, class T> inline Limbs<L> tolimbs(const T& x) {
    Limbs<L> r;
    if constexpr (IsLimbs<T>::value) {
        constexpr std::size_t k = IsLimbs<T>::limbs;
        const std::uint64_t fill = (x.w[k - 1] >> 63) != 0 ? ~std::uint64_t{0} : 0;
        for (std::size_t i = 0; i < L; ++i)
            r.w[i] = i < k ? x.w[i] : fill;
    } else {
        const auto v = static_cast<__int128>(x);
        r.w[0] = static_cast<std::uint64_t>(v);
        r.w[1] = static_cast<std::uint64_t>(static_cast<unsigned __int128>(v) >> 64);
        const std::uint64_t fill = v < 0 ? ~std::uint64_t{0} : 0;
        for (std::size_t i = 2; i < L; ++i)
            r.w[i] = fill;
    }
    return r;
}

// Folds x into acc so that, over a pool, acc's bit length bounds every magnitude: x for
// x >= 0 and ~x = |x| - 1 for x < 0 are ORed in, and |x| <= 2^bitlength(acc) follows.
template <std::size_t L> inline void foldmagnitude(Limbs<L>& acc, const Limbs<L>& x) {
    const std::uint64_t sign = (x.w[L - 1] >> 63) != 0 ? ~std::uint64_t{0} : 0;
    for (std::size_t i = 0; i < L; ++i)
        acc.w[i] |= x.w[i] ^ sign;
}

// The bit length of a non-negative value (0 for 0).
template <std::size_t L> inline std::size_t bitlength(const Limbs<L>& x) {
    for (std::size_t i = L; i-- > 0;)
        if (x.w[i] != 0)
            return 64 * i + 64 - static_cast<std::size_t>(__builtin_clzll(x.w[i]));
    return 0;
}

// z = x.
template <std::size_t L> inline void setbig(mpz_class& z, const Limbs<L>& x) {
    const bool negative = (x.w[L - 1] >> 63) != 0;
    Limbs<L> magnitude = x;
    if (negative) {
        magnitude = Limbs<L>{};
        sublimbs(magnitude, x);
    }
    mpz_import(z.get_mpz_t(), L, -1, sizeof(std::uint64_t), 0, 0, magnitude.w);
    if (negative)
        mpz_neg(z.get_mpz_t(), z.get_mpz_t());
}
