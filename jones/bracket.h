// The Kauffman bracket of a PD code by a state sum over partial smoothings, and the
// Jones polynomial from it.
//
// Crossings are absorbed one at a time in the order of absorptionorder (order.h), chosen
// from the diagram's graph; after each, the states are the
// distinct ways the open edge-ends are joined in pairs (webs), each with its coefficient,
// and equal webs are merged.  See bracket.cpp for the method.
//
// Two units define what is declared here: bracket.cpp the fast sum (bracket2, pwrithe,
// pjonespoly, crossingorder, defaultmemorylimit), bracketweb.cpp the plain sum it is
// checked against (webcompare, sortweb, printweb, bracketweb).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <vector>

#include "jones/laurent.h"
#include "jones/pd.h"

// <D> in A, normalised so that one circle has bracket 1; a split diagram carries one
// factor -A^2 - A^-2 for every group of crossings beyond the first.  Coefficients are
// exact at any size: the sum runs in the narrowest fixed width a bound proves safe (32,
// 64 or 128 bits, then multi-limb integers of 192 to 512 bits once a coefficient passes
// 128 bits) and goes on in GMP integers past 512; a result with a coefficient past 128
// bits comes back in the wide form of `poly`.  Throws BadInput when the code
// breaks checkPD, LimitError when more than 256 edge-ends are open at once or the states
// would take more than memorylimit bytes (by default a quarter of the machine's memory).
poly bracket2(const PD& p);
poly bracket2(const PD& p, std::size_t memorylimit);
std::size_t defaultmemorylimit();
// bracket2 absorbing the crossings in the given order (a permutation of 0..n-1): the
// result is the same in every order, the time and memory are not.  Codes that are not
// planar are summed by bracketweb in its own order.
poly bracketorder(const PD& p, std::span<const std::int32_t> order, std::size_t memorylimit);
// Sum of the crossing signs of pdsigns; throws what pdsigns throws.
std::int32_t pwrithe(const PD& p);
// The Jones polynomial in A (t = A^-4): (-A^3)^(-w) <D>, w = pwrithe(p).
poly pjonespoly(const PD& p);

// The greedy order of the code's own numbering: next is the unused crossing with the most
// labels already met (each label counted once), ties to the lower index.  The first
// candidate of absorptionorder, which the state sums use.
std::vector<std::int32_t> crossingorder(const PD& p);

// Webs of the literal state sum: pair k of a state is web[2k], web[2k+1], the two labels
// it joins, the smaller first.  The fast sum in bracket2 keeps its states differently;
// these serve `bracketweb`, the plain version of the same sum kept as a cross-check.
using weblabel = std::int32_t;

// Compares two pairs (first label, then second): -1, 0 or 1.
int webcompare(const weblabel* x, const weblabel* y);
// Sorts states [a, b) by (pair count, labels) and folds equal webs together, adding their
// coefficients; the distinct states end up at a, a+1, ...; returns their number.
std::int32_t sortweb(std::vector<std::vector<weblabel>>& web, std::vector<std::int32_t>& webns,
                     std::vector<poly>& polys, std::int32_t a, std::int32_t b);
// Diagnostic listing: per state its coefficient, then " P(x,y)" for each pair.
void printweb(std::ostream& out, const std::vector<std::vector<weblabel>>& web,
              const std::vector<std::int32_t>& webns, const std::vector<poly>& polys,
              std::int32_t nweb);
// The state sum exactly as first described (a vector of pairs per state, merge sort after
// every crossing); slow, kept to check bracket2 against and to sum the codes that are not
// planar.  Throws BadInput when the code breaks checkPD, LimitError when the states
// would take more than memorylimit bytes (by default a quarter of the machine's memory).
poly bracketweb(const PD& p);
poly bracketweb(const PD& p, std::size_t memorylimit);
