// The H-polynomial of a closed braid as the Markov trace of its word in the Hecke
// algebra, and what that costs.
#pragma once

#include "poly/braid.h"
#include "poly/evaluate.h"

#include <cstddef>
#include <functional>
#include <optional>

namespace polycalc {

// The most strands the algebra is built for: its basis has strands! elements.
constexpr int kMaxHeckeStrands = 10;

// The estimated work of hecke_homfly on b: seconds on one core
// of the machine the figures in README.md were measured on, and the peak of memory.
struct HeckeCost {
    double seconds = 0;
    double bytes = 0;
};
HeckeCost hecke_cost(const BraidWord& b);

// The H-polynomial (poly's convention, terms sorted by (m, l)) of the closure of b.
// `stop`, when given, is asked between generators; nullopt when it said yes.  Coefficients
// are exact at any size: a term beyond 128 bits carries its decimal digits (HTerm).  Throws
// std::invalid_argument for more than kMaxHeckeStrands strands or a generator out of
// range.
std::optional<HPolynomial> hecke_homfly(const BraidWord& b, const std::function<bool()>& stop = {});

} // namespace polycalc
