// Further invariants of Gauss and PD codes: the Jones polynomial of a Gauss code by two
// routes (a recursive bracket on the code itself, and the PD state sum), the sign sum of
// crossings whose passages lie an even distance apart, and the generalised Alexander
// polynomial in s and t as the determinant of a matrix of `twopoly` entries, with its
// two mirrors.
//
// The generalised Alexander polynomial.  Every edge of the diagram gets a generator; at a
// crossing of sign e the outgoing over-edge is s^e times the incoming over-edge, and the
// outgoing under-edge is t^e times the incoming under-edge plus (1 - s^e t^e) times the
// incoming over-edge.  The 2n relations in 2n generators form a square matrix whose
// determinant, up to a unit +-s^i t^j, is an invariant of virtual knots; it is 0 on every
// classical knot (the relations are then dependent), so it detects non-classicality.
#pragma once

#include <cstdint>
#include <vector>

#include "jones/gauss.h"
#include "jones/laurent.h"
#include "jones/pd.h"

// The Jones polynomial in A (t = A^-4) through the recursive `bracket`, and through
// code2PD and the state sum `bracket2`; both are (-A^3)^(-w) <D> with w = writhe(c).
// Throw BadInput when c is not a knot code (or, for jonespoly, has an unsigned crossing).
poly jonespoly(const code& c);
poly jonespoly2(const code& c);

// The Kauffman bracket of a link given by Gauss codes, normalised so that one circle has
// bracket 1, resolving the crossings numbered k, k+1, ... in turn (numbers below k must no
// longer occur; gaps in the numbering are skipped).  Both smoothings of a crossing of
// sign e are formed on the codes: the oriented one with factor A^e, the other, which
// reverses part of a component, with A^-e.  Exponential in the number of crossings.
poly bracket(const struct link& l, std::int32_t k);

// Sum of the signs of the crossings whose two passages are an even number of places
// apart in the code; 0 on classical knot codes, whose passages are always an odd distance
// apart.  Throws BadInput when c is not a knot code.
std::int32_t Jinvar(const code& c);

// The generalised Alexander polynomial, from the code's own passages (one relation per
// passage) or from a PD code (two relations per crossing, signs read by pxsign).  A code
// without crossings gives the zero polynomial.  pgenalexander throws BadInput for a PD
// that breaks checkPD or has a crossing of sign 0; both throw LimitError beyond what
// `det` takes.
twopoly genalexander(const code& c);
twopoly pgenalexander(const PD& p);

// A square matrix of observed `twopoly` entries: row i, column j.  Entries that are known
// to be zero point to one shared zero value; det and detr skip them by pointer identity.
using twomatrix = std::vector<std::vector<const twopoly*>>;

// Bounds of `det`: at most 64 columns (a set of used columns is one 64-bit mask), at most
// maxdetnodes partial permutations visited (about a minute), and exponents spanning at
// most maxdetgrid monomials s^i t^j.
constexpr std::int32_t maxdetsize = 64;
constexpr std::uint64_t maxdetnodes = std::uint64_t{1} << 30;
constexpr std::int64_t maxdetgrid = std::int64_t{1} << 24;

// The determinant of the m x m matrix a: the permutation expansion over the non-zero
// entries, depth first, keeping the product of the rows so far and cutting a branch as
// soon as a later row has no free non-zero column.  The result spans the whole box of
// exponents its terms could reach (zero coefficients included).  Throws LimitError
// beyond the bounds above.
twopoly det(const twomatrix& a, std::int32_t m, const twopoly* zero);

// The plain permutation expansion: for depth d < m it tries every unused column c, in
// ascending order, whose entry in row d is not zero, records c in perm[d] and recurses;
// at depth m it adds sign(perm) times the product of the chosen entries to `sum`.
// iszero[i][j] marks the zero entries.  Exponential; kept as the reference for `det`.
void detr(const twomatrix& a, std::int32_t m, twopoly& sum, std::vector<std::int32_t>& perm,
          std::int32_t depth, std::vector<char>& used,
          const std::vector<std::vector<char>>& iszero);
// The determinant by detr from depth 0.
twopoly detperm(const twomatrix& a, std::int32_t m, const twopoly* zero);

// p with s replaced by s^-1 and t by t^-1.
twopoly genalexhmirror(const twopoly& p);
// p with s and t exchanged: the coefficient of s^a t^b moves to s^b t^a.
twopoly genalexvmirror(const twopoly& p);
