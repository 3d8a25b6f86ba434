// Crossing signs for a knot code that gives only over and under: the Gauss code without
// signs and the DT code.
//
// The word of passages fixes the plane curve up to a reflection of the sphere when the
// curve is prime, and up to a reflection of every prime factor when it is not.  For a
// crossing c met at times s < t (0-based positions in the word) let eps(c) = +1 when the
// curve at time t crosses the curve at time s from its right to its left, else -1.  The
// crossing's sign is eps(c) when the first passage is the over one, -eps(c) otherwise.
//
// Method.  Call chords c and d interlaced when exactly one of d's times lies between c's.
// Rosenstiehl's theorem (1976; de Fraysseix and Ossona de Mendez, 1999) says the word is
// the Gauss word of a plane curve exactly when (1) every chord is interlaced with an even
// number of chords, (2) two chords that are not interlaced share an even number of
// interlaced chords, and (3) the chords can be coloured with two colours so that two
// interlaced chords get different colours exactly when they share an even number of
// interlaced chords.  For a plane curve the colouring is kappa(c) = eps(c) * (-1)^s: it
// does not depend on where the word starts (moving the start by one passage changes the
// sign of every kappa), and it is the colouring of (3) (checked on every knot of the
// census).  So the colouring is propagated through each component of the interlacement
// graph from one chord, and eps follows.
//
// Choice.  Each component of the interlacement graph is one prime factor of the curve (a
// kink is a factor with one crossing).  Its first chord in the word gets eps = +1: every
// factor is realised as its own code would be alone, read from where it starts.  For a
// prime knot this is the convention of the knot tables and of Regina: DT 4 6 2 and Gauss
// 1 -2 3 -1 2 -3 are the positive trefoil.  A connected sum has other realisations
// (flipping a factor mirrors that factor); this one is checked to be planar.
#pragma once

#include <cstdint>
#include <vector>

#include "knotconv/diagram.h"

namespace knotconv {

// The colouring of (3) for a word, and the interlacement component of every chord.
// Both depend only on which chords are interlaced, so they serve every word read from
// another start or in the other direction along the same curve.
struct Colouring {
    std::vector<std::int8_t> kappa;      // per crossing, +1 or -1
    std::vector<std::int32_t> component; // per crossing, numbered from 0
};

// The colouring of the one-component word `word` (every crossing 0..crossings-1 passed
// once over and once under).  Throws ConvertError when no plane curve has the word,
// naming the condition that fails.  O(n^3 / 64).
Colouring colourChords(const std::vector<Passage>& word, std::int32_t crossings);

// The signs of the crossings of `word`, a word with the interlacement that `colouring`
// was made for, as described above: each component's first chord in `word` gets
// eps = +1.  O(n).
std::vector<std::int8_t> signsFromColouring(const std::vector<Passage>& word,
                                            const Colouring& colouring);

// Both in one.
std::vector<std::int8_t> realiseSigns(const std::vector<Passage>& word, std::int32_t crossings);

// The knot diagram of the word with the signs above, checked to be planar.
Diagram realise(const std::vector<Passage>& word, std::int32_t crossings);

} // namespace knotconv
