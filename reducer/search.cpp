// Class search: breadth-first exploration of the diagrams with the same
// crossing number reached by crossing-preserving moves and flypes.
#include "state.h"

namespace reducer::detail {

bool State::filter() { return false; }

}  // namespace reducer::detail
