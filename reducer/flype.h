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

#include "state.h"

namespace reducer::detail {

constexpr int maxCircles = 19;
constexpr int maxPlaces = 5;
constexpr int maxDistributions = 1499;
constexpr int maxCombinations = 19999;

struct IncidenceTables {
    RegionTables reg;  // side (the global f), c2, c3, er, rm
    Matrix c4{};       // edge x: the four edges met by the other strands at its ends
    Matrix dop{};      // regions that are opposite corners of some crossing
    Matrix cop{};      // [region][point]: the region opposite that corner
    Matrix kf{};       // [region][point]: crossing type seen from a corner region
    Matrix opp{};      // [region][edge]: the region across that edge
    Matrix label{};    // [region][region]: circle whose poles are the two regions
    Row circ{};        // point: its crossing's circle, 0 if none
    Row direc1{};      // odd point: +1 poles at corners 1/3, -1 at corners 2/4, 0 if no middle
    Row ecirc{};       // circ, crossings outside every circle numbered after the circles
    int ncirc = 0;
    int necirc = 0;
};

using CircleRow = std::array<std::int8_t, rowLength>;

struct FlypeTables {
    Matrix pole1{}, mid1{};  // per odd point and region
    std::array<CircleRow, maxCircles + 1> pole{}, mid{}, u{}, te{}, tb{}, ngap{}, tang{};
    std::array<int, maxCircles + 1> direc{}, gcirc{}, ntangle{}, totactive{}, tangmin{};
    std::array<std::array<int, maxPlaces + 1>, maxCircles + 1> nactive{};
    std::array<std::array<std::array<int, 2>, maxPlaces + 1>, maxCircles + 1> ins{}, rins{};
    Row xcirc{};
    std::array<int, rowLength> gxcirc{};
    int nxcirc = 0;
    std::array<int, rowLength> nplait{};
    std::array<std::array<std::int8_t, maxCircles + 1>, rowLength> plait{};
    std::array<int, rowLength> stretch{};
    int la1t = 0, la1 = 0;
    Row circ1{}, xcirc1{};  // of the stretched diagram
    // dist[c][row][place], rows from 1; rows are written before they are read.
    std::unique_ptr<std::array<std::int8_t, maxPlaces + 1>[]> dist;
    std::array<int, maxCircles + 1> ndist{};
    std::array<std::int8_t, maxPlaces + 1>& distRow(int c, int r) {
        return dist[static_cast<std::size_t>(c * (maxDistributions + 1) + r)];
    }
};

}  // namespace reducer::detail
