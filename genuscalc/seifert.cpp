// Seifert matrix of the surface built from a pretzel.
//
// For the loop i, running from region i to its closing region e on level l(i):
// - its self-linking is M[i][i] = (-t(i) - t(e)) / 2, half the twists of the two
//   bands it crosses;
// - a loop j that starts at e shares band e with loop i and links it by
//   M[i][j] = (t(j) - 1) / 2, M[j][i] = (t(j) + 1) / 2;
// - a loop j opened strictly inside loop i one level lower (l(i) = l(j) + 1) gives
//   M[j][i] = -1, one level higher gives M[i][j] = 1; farther levels do not link.
// Only pairs with loop j closing no earlier than loop i are looked at, and each
// entry is assigned once.  The rows of regions that open no loop are left out.
#include "genuscalc/seifert.h"

#include <algorithm>
#include <ostream>
#include <sstream>

namespace genuscalc {

Hom buildHom(const Pretzel& pretzel) {
    const std::size_t n = pretzel.size();
    if (n < 2)
        return {};
    std::uint32_t maxLevel = 0;
    for (const TwistRegion& r : pretzel)
        maxLevel = std::max(maxLevel, r.level);
    // nextOnLevel[l]: 1-based number of the nearest region on level l after the
    // one being looked at, 0 if none; filled walking backwards.
    std::vector<std::uint32_t> nextOnLevel(std::size_t{maxLevel} + 1, 0);
    Hom hom(n - 1, 0);
    for (std::size_t i = n; i-- > 0;) {
        if (i < n - 1)
            hom[i] = nextOnLevel[pretzel[i].level];
        nextOnLevel[pretzel[i].level] = static_cast<std::uint32_t>(i + 1);
    }
    return hom;
}

IntMatrix buildSeifertMatrix(const Pretzel& pretzel) {
    const Hom hom = buildHom(pretzel);
    const std::size_t rows = hom.size();
    // row[i]: index of region i's loop in the reduced matrix, or `none`.
    constexpr auto none = static_cast<std::size_t>(-1);
    std::vector<std::size_t> row(rows, none);
    std::size_t d = 0;
    for (std::size_t i = 0; i < rows; ++i)
        if (hom[i] != 0)
            row[i] = d++;

    IntMatrix m(d, std::vector<std::int32_t>(d, 0));
    const auto twist = [&](std::size_t k) { return std::int64_t{pretzel[k].twist}; };
    const auto level = [&](std::size_t k) { return std::int64_t{pretzel[k].level}; };
    for (std::size_t i = 0; i < rows; ++i) {
        if (hom[i] == 0)
            continue;
        const std::size_t e = hom[i] - 1;
        const std::size_t a = row[i];
        // Sums of two 32-bit twists are formed in 64 bits; halves of odd sums fit.
        m[a][a] = static_cast<std::int32_t>((-twist(i) - twist(e)) / 2);
        for (std::size_t j = i + 1; j < rows && j <= e; ++j) {
            if (hom[j] < hom[i])
                continue; // includes hom[j] == 0: no loop j
            const std::size_t b = row[j];
            if (j == e) {
                m[a][b] = static_cast<std::int32_t>((twist(j) - 1) / 2);
                m[b][a] = static_cast<std::int32_t>((twist(j) + 1) / 2);
            } else if (level(i) == level(j) + 1) {
                m[b][a] = -1;
            } else if (level(i) == level(j) - 1) {
                m[a][b] = 1;
            }
        }
    }
    return m;
}

void printIntMatrix(std::ostream& out, const IntMatrix& matrix) {
    out << '[';
    for (const auto& r : matrix) {
        out << '[';
        for (std::size_t k = 0; k < r.size(); ++k) {
            if (k > 0)
                out << ", ";
            out << r[k];
        }
        out << ']';
    }
    out << ']';
}

std::string sprintIntMatrix(const IntMatrix& matrix) {
    std::ostringstream out;
    printIntMatrix(out, matrix);
    return out.str();
}

} // namespace genuscalc
