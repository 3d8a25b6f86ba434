// Braid closures as PD codes, for the tests of the state sum's order and coefficients.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <random>
#include <vector>

#include "jones/pd.h"

namespace {

// The PD code of the closure of a braid word on the given strands (generator i > 0
// crosses positions i, i+1 one way, -i the other), edges numbered along the braid.
inline PD braidclosure(std::int32_t strands, const std::vector<std::int32_t>& word) {
    std::vector<std::int32_t> at(static_cast<std::size_t>(strands));
    std::iota(at.begin(), at.end(), 0);
    std::int32_t next = strands;
    PD p;
    for (std::int32_t g : word) {
        const auto i = static_cast<std::size_t>(std::abs(g) - 1);
        const std::int32_t a = at[i], b = at[i + 1], na = next, nb = next + 1;
        next += 2;
        p.crossings.push_back(g > 0 ? std::array{b, nb, na, a} : std::array{a, b, nb, na});
        at[i] = na;
        at[i + 1] = nb;
    }
    // Closing: the top edge at each position is the bottom edge there.
    std::vector<std::int32_t> rename(static_cast<std::size_t>(next));
    std::iota(rename.begin(), rename.end(), 0);
    for (std::int32_t s = 0; s < strands; ++s)
        rename[static_cast<std::size_t>(at[static_cast<std::size_t>(s)])] = s;
    // Compact the labels to 0..2n-1 (the bottom edges of strands never crossed vanish).
    std::vector<std::int32_t> compact(static_cast<std::size_t>(next), -1);
    std::int32_t used = 0;
    for (auto& x : p.crossings)
        for (auto& l : x) {
            auto& c = compact[static_cast<std::size_t>(rename[static_cast<std::size_t>(l)])];
            if (c < 0)
                c = used++;
            l = c;
        }
    p.n = static_cast<std::int32_t>(p.crossings.size());
    return p;
}

// A random braid word of the given length in which every generator occurs, so that its
// closure is one connected diagram.
inline std::vector<std::int32_t> randomword(std::int32_t strands, std::int32_t length,
                                            std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<std::int32_t> word;
    for (std::int32_t g = 1; g < strands; ++g)
        word.push_back(g);
    while (static_cast<std::int32_t>(word.size()) < length) {
        const auto g =
            static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(strands - 1)) + 1;
        word.push_back(rng() % 2 ? g : -g);
    }
    return word;
}

inline PD randombraid(std::int32_t strands, std::int32_t length, std::uint32_t seed) {
    return braidclosure(strands, randomword(strands, length, seed));
}

// The components of the closure of a braid word: the cycles of its permutation.
inline std::int32_t countbraidcomponents(std::int32_t strands,
                                         const std::vector<std::int32_t>& word) {
    std::vector<std::int32_t> perm(static_cast<std::size_t>(strands));
    std::iota(perm.begin(), perm.end(), 0);
    for (std::int32_t g : word)
        std::swap(perm[static_cast<std::size_t>(std::abs(g) - 1)],
                  perm[static_cast<std::size_t>(std::abs(g))]);
    std::vector<std::uint8_t> seen(perm.size(), 0);
    std::int32_t cycles = 0;
    for (std::size_t s = 0; s < perm.size(); ++s)
        if (!seen[s]) {
            ++cycles;
            for (std::size_t t = s; !seen[t]; t = static_cast<std::size_t>(perm[t]))
                seen[t] = 1;
        }
    return cycles;
}

} // namespace
