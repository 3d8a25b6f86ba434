// The skein tree on several threads.
//
// An evaluation starts on the calling thread exactly as on one thread.  If it has not
// finished after Policy::solo_steps steps, its open frames are folded back and a pool of
// workers takes over: each owns a PolyState of its own (current diagram, stack, frames,
// scratch and coefficient triangle) and shares only the store of H-polynomials.  A
// worker without work asks for some; a busy worker hands over, at the top of one of its
// steps, the lowest pending diagram of its stack of at least Policy::share_min crossings (the
// largest subtree it has left),
// composed with the frames around it, which then do not store their H.  The result is
// the sum of the workers' triangles: exact integers, so it does not depend on the order
// of the work, and the rows printed are those of one thread.
//
// A checkpoint stops every worker at the top of a step, folds its frames and gathers
// the pending work into one state, in this order: the diagrams handed over but not yet
// taken, in the order they were handed over; then each worker's stack, bottom first,
// with its current diagram on top, worker after worker; the topmost of all becomes the
// current diagram.  That state is saved as a one-thread checkpoint is and resumes with
// any number of threads.
#pragma once

#include "poly/engine.h"

namespace polycalc {

// The number of threads to use for `requested` (0: the processors this process may run on).
unsigned thread_count(unsigned requested);

// evaluate_diagram on s.threads threads (1: evaluate_diagram itself).  On Checkpoint the
// state s holds all pending work as a one-thread evaluation does after a checkpoint, on
// Finished the result, as evaluate_diagram leaves them.  An exception of a worker ends
// the others and is rethrown, with s at the top of a step for std::bad_alloc.
EvalOutcome evaluate_on_threads(PolyState& s, CheckpointRequest* checkpoint);

} // namespace polycalc
