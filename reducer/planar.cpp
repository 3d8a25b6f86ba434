// Planarity of a DT code, decided on the input before any move runs.
//
// A DT code is the Gauss word of a closed curve: the walk meets crossing k
// (the chord joining odd point 2k+1 and its partner) twice.  Two chords are
// interlaced when exactly one end of the one lies strictly between the ends
// of the other.  Rosenstiehl's characterisation (1976; proved in full by de
// Fraysseix and Ossona de Mendez, 1999): the word is realised by a closed
// curve in the plane exactly when
//   (1) every chord is interlaced with an even number of chords;
//   (2) two chords that are not interlaced have an even number of chords
//       interlaced with both;
//   (3) the interlaced pairs with an even number of chords interlaced with
//       both form a cut of the interlacement graph: the chords can be coloured
//       in two colours so that an interlaced pair gets two colours exactly when
//       it has an even number of common interlaced chords.
// (1) holds for every DT code, since a chord from an odd to an even point
// encloses an even number of points, but costs nothing to check.
//
// Worked example, the figure-eight knot 4 6 8 2: chords a = (1,4), b = (3,6),
// c = (5,8), d = (7,2); interlaced: a-b, b-c, c-d, d-a, a cycle of four.  The
// non-interlaced pairs a, c and b, d share two chords each (2 holds); every
// interlaced pair shares none, so all four edges must join different colours:
// a, c one colour and b, d the other (3 holds).  For the trefoil 4 6 2 every
// pair is interlaced and shares the third chord: no edge joins different
// colours, one colour for all.
//
// Why not `orient`: it reads the sides off chords interlaced with chords it
// has already processed, so it cannot reach a kink or the chords of a second
// factor; the reducing moves remove those before the pass moves orient what
// is left.  The test here decides every code, whatever its interlacement.
//
// Chord sets are bit masks (at most 49 chords fit 64 bits); the work is
// O(nc^2) word operations, nothing next to one canonical form.
#include "reducer/state.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace reducer::detail {

bool isRealisable(const Row& A, int np) {
    const int nc = np / 2;
    // chord[x]: the chord of point x, numbered by its odd end.
    auto chord = [&](int x) { return ((x % 2 == 1 ? x : A[x]) - 1) / 2; };
    // interlaced[k]: the chords with exactly one end strictly inside chord k;
    // a chord with both ends inside is toggled twice and drops out.
    std::array<std::uint64_t, rowLength / 2> interlaced{};
    for (int k = 0; k < nc; ++k) {
        const int i = 2 * k + 1;
        const int lo = std::min(i, static_cast<int>(A[i]));
        const int hi = std::max(i, static_cast<int>(A[i]));
        std::uint64_t m = 0;
        for (int x = lo + 1; x < hi; ++x)
            m ^= std::uint64_t{1} << chord(x);
        interlaced[static_cast<std::size_t>(k)] = m;
    }
    auto common = [&](int k, int l) {
        return std::popcount(interlaced[static_cast<std::size_t>(k)] &
                             interlaced[static_cast<std::size_t>(l)]);
    };
    auto isInterlaced = [&](int k, int l) {
        return (interlaced[static_cast<std::size_t>(k)] >> l & 1U) != 0;
    };
    // (1) and (2).
    for (int k = 0; k < nc; ++k) {
        if (std::popcount(interlaced[static_cast<std::size_t>(k)]) % 2 != 0)
            return false;
        for (int l = k + 1; l < nc; ++l) {
            if (!isInterlaced(k, l) && common(k, l) % 2 != 0)
                return false;
        }
    }
    // (3): colour each component of the interlacement graph from one chord,
    // depth first with an explicit stack; colour -1 means not yet coloured.
    std::array<int, rowLength / 2> colour{};
    colour.fill(-1);
    std::array<int, rowLength / 2> stack{};
    for (int start = 0; start < nc; ++start) {
        if (colour[static_cast<std::size_t>(start)] >= 0)
            continue;
        colour[static_cast<std::size_t>(start)] = 0;
        int top = 0;
        stack[static_cast<std::size_t>(top++)] = start;
        while (top > 0) {
            const int k = stack[static_cast<std::size_t>(--top)];
            for (int l = 0; l < nc; ++l) {
                if (!isInterlaced(k, l))
                    continue;
                const int want =
                    colour[static_cast<std::size_t>(k)] ^ (common(k, l) % 2 == 0 ? 1 : 0);
                int& c = colour[static_cast<std::size_t>(l)];
                if (c < 0) {
                    c = want;
                    stack[static_cast<std::size_t>(top++)] = l;
                } else if (c != want) {
                    return false;
                }
            }
        }
    }
    return true;
}

} // namespace reducer::detail
