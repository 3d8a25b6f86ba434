// Region tables of the class search and the tables of the flype generator.
//
// A flype circle is a circle in the plane meeting the diagram in one crossing
// and two edges: its two poles are opposite corner regions r, r' of the
// crossing and it closes through a middle region adjacent to both.  Crossings
// sharing a pole pair (the crossings of one twist region) share a circle, and
// a flype carries crossings of that twist from one side of a tangle to the
// other.  The generator stretches the diagram so that every place (tangle
// side) of a circle holds all of the circle's crossings, then deletes crossings
// again according to each distribution of the crossings over the places.
#pragma once

#include "reducer/state.h"

namespace reducer::detail {

// Capacities of the flype generator; a candidate beyond any of them is put in
// the class unchanged, as if it had no flype variants.
constexpr int maxCircles = 19;         // flype circles of one candidate
constexpr int maxPlaces = 5;           // places (tangles) of one circle
constexpr int maxDistributions = 1499; // distributions of one circle's crossings
constexpr int maxCombinations = 19999; // product of the distribution counts

// Region tables of the current diagram a/g, filled by incidence(): for the
// class entry before the crossing-preserving moves read them, then again for
// each candidate inside flype().  Regions 1..nr, points and edges 1..np;
// indexed from 1, entries past nr or np stale.
struct IncidenceTables {
    RegionTables reg; // side, c2, c3, er, rm, as for reduce()
    Matrix c4{};      // edge x: the four edges met by the other strands at its ends
    Matrix dop{};     // regions that are opposite corners of some crossing
    Matrix cop{};     // [region][point]: the region opposite that corner
    Matrix kf{};      // [region][point]: crossing type seen from a corner region
    Matrix opp{};     // [region][edge]: the region across that edge
    Matrix label{};   // [region][region]: circle whose poles are the two regions
    Row circ{};       // point: its crossing's circle, 0 if none
    Row direc1{};     // odd point: +1 poles at corners 1/3, -1 at corners 2/4, 0 if no middle
    Row ecirc{};      // circ, crossings outside every circle numbered after the circles
    int ncirc = 0;    // circles found; label and circ number them 1..ncirc (capped at 127)
    int necirc = 0;   // numbers in ecirc: ncirc plus the crossings outside every circle
};

// A row indexed by region or edge (1..99), one per circle in FlypeTables.
using CircleRow = std::array<std::int8_t, rowLength>;

// Working tables of one flype() call on the candidate a/g, written and read by
// flype() and its steps only and rebuilt on every call.  Circles are those of
// IncidenceTables (c in 1..ncirc, index 0 unused).  Along a circle the
// diagram alternates between tangles and places: a place is a run of matched
// edges where the two strands through the circle's twist run side by side
// between the poles, holding some of its crossings; a flype moves crossings
// from place to place.  Each place starts with one edge pair and gains one
// pair per crossing sitting there.
struct FlypeTables {
    // [odd point][region], per crossing of the candidate: pole1[i][r] the
    // opposite pole when r is a pole of i's circle, else 0; mid1[i][r] 1 for
    // the middle regions found for i and the two corners of i that are not
    // poles.  Written by findCircles(true); rows 0..np cleared first.
    Matrix pole1{}, mid1{};
    // [circle][region]: pole1 of the circle's highest odd point, and the union
    // of mid1 over its odd points: the circle's middle regions.
    std::array<CircleRow, maxCircles + 1> pole{}, mid{};
    // [circle][edge]: the matched edge, 0 if unmatched.  For a pole r and a
    // middle region m, the edge between r and m is matched with the edge
    // between the opposite pole and m: the two edges a circle through m cuts.
    std::array<CircleRow, maxCircles + 1> u{};
    // [circle][edge]: u[c][x] where point x (te) or point x+1 (tb) is not a
    // crossing of c, else 0: where a strand enters (te) or leaves (tb) a place
    // from a tangle.  Two tb edges per place.
    std::array<CircleRow, maxCircles + 1> te{}, tb{};
    // [circle][edge]: place 1..ntangle[c] of a matched edge and of its match,
    // 0 for unmatched edges.  Written by placeEdges().
    std::array<CircleRow, maxCircles + 1> ngap{};
    // [circle][edge]: for an unmatched edge, the tangle of c it lies in,
    // 1..ntangle[c]; 0 for matched edges.  Written by tangleNumbers(), read by
    // orderSharedEdges().
    std::array<CircleRow, maxCircles + 1> tang{};
    // +1 when the circle's poles are corners 1/3, -1 when 2/4 (direc1 of its
    // highest odd point that has one): +1 pairs the points inserted on the two
    // edges of a place in the same order, -1 in opposite orders.
    std::array<int, maxCircles + 1> direc{};
    // Level at the odd point of the circle's lowest odd point; every crossing
    // of the circle gets it at its odd point in each flyped variant.
    std::array<int, maxCircles + 1> gcirc{};
    std::array<int, maxCircles + 1> ntangle{}; // places of the circle: tb entries / 2, 1..maxPlaces
    std::array<int, maxCircles + 1>
        totactive{}; // the circle's crossings: sum of nactive over its places
    // Lowest tangle counter reached by tangleNumbers() (start 1), taken off
    // the counters so that tang runs from 1.
    std::array<int, maxCircles + 1> tangmin{};
    // [circle][place 1..ntangle]: crossings of the circle at that place in
    // the candidate, the place's matched edge pairs less one.
    std::array<std::array<int, maxPlaces + 1>, maxCircles + 1> nactive{};
    // [circle][place]: ins the place's two insertion edges of the candidate,
    // its lowest te edge and that edge's match; rins, for each of them, the
    // point of the stretched diagram after which the place's inserted points
    // follow (1..la1).  Deletions in a variant start after rins[c][t][0].
    std::array<std::array<std::array<int, 2>, maxPlaces + 1>, maxCircles + 1> ins{}, rins{};
    // Point 1..np of the candidate: number 1..nxcirc of its crossing among the
    // crossings outside every circle (in odd-point order), 0 for a circle's
    // crossing; gxcirc[k] the level at the odd point of the k-th such crossing,
    // which it keeps in every variant.
    Row xcirc{};
    std::array<int, rowLength> gxcirc{};
    int nxcirc = 0;
    // Edge 1..np of the candidate: nplait[e] places inserting on it (at most
    // one per circle), plait[e][1..nplait[e]] their circles in the order their
    // points follow along e: the circle of the crossing at e's start first,
    // that of its end last (orderSharedEdges()).
    std::array<int, rowLength> nplait{};
    std::array<std::array<std::int8_t, maxCircles + 1>, rowLength> plait{};
    // Point 1..np of the candidate: points inserted before it, so that point x
    // becomes x + stretch[x] of the stretched diagram.
    std::array<int, rowLength> stretch{};
    int la1t = 0; // points inserted by the stretching, in all
    int la1 = 0;  // points of the stretched diagram: np + la1t, below rowLength
    // Point 1..la1 of the stretched diagram in a1: circ and xcirc carried over
    // from the candidate, the circle for every inserted point.
    Row circ1{}, xcirc1{};
    // distRow(c, r)[t] for circle c, row r in 1..ndist[c] and place t in
    // 1..ntangle[c]: the crossings of c put at place t by the r-th way of
    // spreading totactive[c] crossings over the places (each row sums to
    // totactive[c]).  (maxCircles + 1) * (maxDistributions + 1) rows, allocated
    // once and untouched: rows are written before they are read.
    std::unique_ptr<std::array<std::int8_t, maxPlaces + 1>[]> dist;
    // Rows of dist per circle: C(totactive + ntangle - 1, ntangle - 1), at
    // most maxDistributions.
    std::array<int, maxCircles + 1> ndist{};
    std::array<std::int8_t, maxPlaces + 1>& distRow(int c, int r) {
        const int row = c * (maxDistributions + 1) + r;
        return dist[static_cast<std::size_t>(row)];
    }
};

} // namespace reducer::detail
