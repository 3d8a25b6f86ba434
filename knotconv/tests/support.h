// What the knotconv tests share: the Jones polynomial of a diagram, by the Jones
// library's state sum, as the plain A-form text pdjones prints.
#pragma once

#include <string>

#include "jones/bracket.h"
#include "jones/laurent.h"
#include "knotconv/diagram.h"

namespace knotconv::testing {

inline std::string jonesOf(const Diagram& d) {
    initpascal(5200);
    return plainpoly(pjonespoly(toPD(d)));
}

} // namespace knotconv::testing
