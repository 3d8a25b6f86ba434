// Strand permutation, components, sub-pretzels and genus of a diagram.
//
// The Seifert surface has one disc per strand position 1..m+1 (m the largest
// level) and one band per twist region.  Every region exchanges the two strands
// it joins once, whatever its twist, so the strands' end positions form a
// permutation whose cycles are the link's components.  Regions on levels that
// share no position lie on separate pieces of the surface: the sub-pretzels.
#pragma once

#include "genuscalc/reader.h"

#include <cstdint>
#include <vector>

namespace genuscalc {

// Entry p-1 is the end position of the strand that starts at position p, for
// p = 1..m+1.  An entry of 0 marks a strand that left through a level-0 region.
using StrandPermutation = std::vector<std::uint32_t>;

struct PermutationResult {
    StrandPermutation permutation;
    std::uint32_t largestLevel = 0;

    friend bool operator==(const PermutationResult&, const PermutationResult&) = default;
};

// Assumes a non-empty pretzel whose levels are at most maxLevel.
PermutationResult strandPermutation(const Pretzel& pretzel);

// The number of cycles.  Throws EndOfRun (status 4) with "Error: No strand
// permutations!" for an empty permutation and "Error: Invalid strand
// permutation!" when a strand ends at position 0 or the entries are no
// permutation of 1..N.
std::int32_t countCycles(const StrandPermutation& permutation);

// The sub-pretzels, at least one.  Assumes every level is at least 1.
std::vector<Pretzel> splitSubPretzels(const Pretzel& pretzel);

// g = (n + 2S - c - m - 1) / 2 for n regions, S pieces, c boundary circles and
// largest level m: the Euler characteristic is (m + 1) - n = 2S - 2g - c.
std::int32_t surfaceGenus(std::int32_t n, std::int32_t s, std::int32_t c, std::int32_t m);

// The genus of the piece of one non-empty sub-pretzel, shifted down to level 1.
std::int32_t subPretzelGenus(const Pretzel& subPretzel);

} // namespace genuscalc
