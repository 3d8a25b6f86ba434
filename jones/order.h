// The order in which the bracket state sums absorb the crossings of a PD code.
//
// The work of a state sum is governed by its front: after each crossing, the edge-ends
// with one end absorbed.  The states over k open ends number up to Catalan(k/2), about
// 2^k, so an order is weighed by the sum over its steps of 2^open (`ordercost`).  How
// wide the front must be is a property of the diagram, not of how its crossings happen
// to be numbered; `absorptionorder` looks for a narrow one from the diagram's graph.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "jones/pd.h"

// The widest front of an order and its weight: the sum over the steps of 2^open (open
// capped at 1000 so that the weight stays finite).
struct OrderCost {
    std::int32_t widest = 0;
    double weight = 0;
};
OrderCost ordercost(const PD& p, std::span<const std::int32_t> order);

// The greedy order with a rank to break ties: next is the unused crossing with the most
// labels already met (each label counted once), ties to the lower rank.  With the rank
// of every crossing its own index this is `crossingorder`.
std::vector<std::int32_t> greedyorder(const PD& p, std::span<const std::int32_t> rank);

// Improves an order in place by reordering windows of consecutive steps optimally for the
// steps before them, pass after pass while a pass gains; a code of at most
// exactcrossings crossings is one window, and its order becomes one of least weight.
void improveorder(const PD& p, std::vector<std::int32_t>& order);

// The order every state sum of the library uses.  Candidates: the greedy order of the
// code's own numbering; greedy sweeps out of several starting crossings with ties broken
// by breadth-first order from the start (the ends of a longest shortest path, and
// crossings spread through the numbering); the best of these improved by improveorder.
// A candidate replaces the best so far when it weighs clearly less (three quarters or
// less), so the choice is deterministic and a near tie keeps the code's own greedy
// order; a greedy order that is already light, or never opens 14 ends, is kept without
// a search.  Takes
// a code that passes checkPD.
std::vector<std::int32_t> absorptionorder(const PD& p);

// Codes of at most this many crossings get the exact search.
constexpr std::int32_t exactcrossings = 12;
