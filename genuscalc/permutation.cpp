// Strand permutation, cycle count, sub-pretzels and genus.
//
// The permutation is found by sweeping once through the regions with an array
// `strandAt` of the strand currently at each position 0..m+1 (position 0 is
// reached only through level-0 regions and starts empty): a region of level l
// exchanges the strands at l and l+1.  This gives, for every start position at
// once, the end position that following the strand region by region would give.
#include "genuscalc/permutation.h"

#include "genuscalc/errors.h"
#include "genuscalc/messages.h"

#include <algorithm>
#include <string>

namespace genuscalc {

PermutationResult strandPermutation(const Pretzel& pretzel) {
    std::uint32_t m = 0;
    for (const TwistRegion& r : pretzel)
        m = std::max(m, r.level);
    const std::size_t positions = std::size_t{m} + 2;
    constexpr std::uint32_t noStrand = 0;
    std::vector<std::uint32_t> strandAt(positions);
    for (std::size_t p = 1; p < positions; ++p)
        strandAt[p] = static_cast<std::uint32_t>(p);
    strandAt[0] = noStrand;
    for (const TwistRegion& r : pretzel)
        std::swap(strandAt[r.level], strandAt[r.level + 1]);

    StrandPermutation perm(positions - 1, 0);
    for (std::size_t p = 0; p < positions; ++p)
        if (strandAt[p] != noStrand)
            perm[strandAt[p] - 1] = static_cast<std::uint32_t>(p);
    return {perm, m};
}

std::int32_t countCycles(const StrandPermutation& permutation) {
    if (permutation.empty())
        throw EndOfRun(std::string(msg::noPermutations), msg::statusPermutation);
    const std::size_t n = permutation.size();
    const auto invalid = [] {
        return EndOfRun(std::string(msg::invalidPermutation), msg::statusPermutation);
    };
    std::vector<bool> visited(n + 1, false);
    std::int32_t count = 0;
    for (std::size_t p = 1; p <= n; ++p) {
        if (visited[p])
            continue;
        visited[p] = true;
        std::size_t q = permutation[p - 1];
        while (q != p) {
            // 0 is a strand that left the diagram; a position beyond N or one met
            // twice means the entries are no permutation and the walk would not end.
            if (q == 0 || q > n || visited[q])
                throw invalid();
            visited[q] = true;
            q = permutation[q - 1];
        }
        ++count;
    }
    return count;
}

std::vector<Pretzel> splitSubPretzels(const Pretzel& pretzel) {
    std::uint32_t m = 0;
    for (const TwistRegion& r : pretzel)
        m = std::max(m, r.level);
    std::vector<bool> present(std::size_t{m} + 1, false);
    for (const TwistRegion& r : pretzel)
        present[r.level] = true;

    // Step 3: each run of consecutive missing levels gives one separator (its
    // largest value); every further missing level of a run gives an empty piece.
    std::vector<std::uint32_t> separators;
    std::size_t extraEmpty = 0;
    for (std::uint32_t l = 1; l <= m; ++l) {
        if (present[l])
            continue;
        if (l > 1 && !present[l - 1]) {
            ++extraEmpty;
            separators.back() = l;
        } else {
            separators.push_back(l);
        }
    }
    if (separators.empty())
        return {pretzel};

    // Piece k holds the levels strictly between separators k-1 and k (separator
    // -1 being 0); the last piece holds the levels above the last separator.
    std::vector<std::size_t> pieceOfLevel(std::size_t{m} + 1, 0);
    std::size_t piece = 0;
    for (std::uint32_t l = 1; l <= m; ++l) {
        if (piece < separators.size() && l == separators[piece])
            ++piece;
        pieceOfLevel[l] = piece;
    }
    std::vector<Pretzel> pieces(separators.size() + 1 + extraEmpty);
    for (const TwistRegion& r : pretzel)
        pieces[pieceOfLevel[r.level]].push_back(r);
    return pieces;
}

std::int32_t surfaceGenus(std::int32_t n, std::int32_t s, std::int32_t c, std::int32_t m) {
    return (n + 2 * s - c - m - 1) / 2;
}

std::int32_t subPretzelGenus(const Pretzel& subPretzel) {
    std::uint32_t lowest = subPretzel.front().level;
    for (const TwistRegion& r : subPretzel)
        lowest = std::min(lowest, r.level);
    Pretzel shifted = subPretzel;
    for (TwistRegion& r : shifted)
        r.level -= lowest - 1;
    const PermutationResult perm = strandPermutation(shifted);
    const std::int32_t c = countCycles(perm.permutation);
    const auto n = static_cast<std::int32_t>(shifted.size());
    const auto m = static_cast<std::int32_t>(perm.largestLevel);
    return (n - m - c + 1) / 2;
}

} // namespace genuscalc
