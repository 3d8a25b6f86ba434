// The diagram every conversion of knotconv passes through, and its planarity test.
//
// A diagram is an oriented knot or link diagram given by what a traveller meets: for each
// component, in order of travel, the passages through crossings (which crossing, over or
// under), and for each crossing its sign.  This is a signed Gauss code with the components
// kept apart; every format knotconv reads is turned into one, and every format it writes
// is made from one.  The PD code of a diagram is the Jones library's (link2PD): edges are
// numbered in one run over the components, edge e running from passage e to passage e+1.
//
// Planarity.  A signed Gauss code need not describe a diagram in the plane (a virtual
// knot has one too).  The PD code fixes the cyclic order of the four edges at every
// crossing, so the faces can be traced: entering a crossing by the edge at position p,
// a face turns to the edge at position p+1 (counterclockwise) and leaves by it.  A
// connected diagram with n crossings has 2n edges and lies in the sphere exactly when
// Euler's formula n - 2n + F = 2 holds, that is when it has n + 2 faces; a diagram of k
// separate pieces needs n + 2k.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "jones/pd.h"

namespace knotconv {

// A code that knotconv cannot read or convert; the message says what is wrong.
class ConvertError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One passage through a crossing.
struct Passage {
    std::int32_t crossing = 0; // 0-based
    bool over = false;
    friend bool operator==(const Passage&, const Passage&) = default;
};

// Invariant (checkDiagram): every crossing 0..signs.size()-1 is passed exactly once over
// and once under, every sign is +1 or -1, no component is empty.  `braid` holds the
// generators (1-based, signed) when the diagram was read as a braid word, else it is
// empty; the closure's crossing k is generator k.
struct Diagram {
    std::vector<std::vector<Passage>> components;
    std::vector<std::int8_t> signs;
    std::vector<std::int32_t> braid;

    std::int32_t crossingCount() const { return static_cast<std::int32_t>(signs.size()); }
    friend bool operator==(const Diagram&, const Diagram&) = default;
};

// Throws ConvertError unless d keeps the invariant above.
void checkDiagram(const Diagram& d);

// The diagram of a PD code: checkPD's conditions, every edge entering one crossing and
// leaving another (the under-strand from position 0 to 2, the over-strand as its sign
// says), components ordered by their lowest label and started where that edge begins,
// crossings numbered as in the code.  Throws ConvertError.
Diagram fromPD(const PD& p);
// The PD code of d (link2PD).  Assumes checkDiagram(d) holds.
PD toPD(const Diagram& d);

// The number of faces of the PD code p traced as in the file comment, and the number of
// its pieces (crossing sets joined by no edge).  Assumes checkPD(p) holds.
struct FaceCount {
    std::int64_t faces = 0;
    std::int64_t pieces = 0;
};
FaceCount countFaces(const PD& p);

// Throws ConvertError unless d is a diagram in the plane (faces = n + 2 * pieces).
void checkPlanar(const Diagram& d);

// d with its crossings renumbered in the order in which the components first meet them.
Diagram numberedByTravel(const Diagram& d);

} // namespace knotconv
