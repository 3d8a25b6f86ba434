// The choice between the skein tree and the braid path for one diagram, made where an
// evaluation starts or resumes (the driver's evaluation of a block, and evaluate).
#pragma once

#include "poly/engine.h"
#include "poly/evaluate.h"

namespace polycalc {

// Rough seconds the skein tree takes on d (fitted to the figures in README.md: a few
// tens of microseconds for a census knot, growing by about 15 % per crossing on braids).
double skein_cost(const Diagram& d);

// Evaluates the current diagram of s as evaluate_diagram does, by the evaluator that
// `which` names, or for Auto by the cheaper one by skein_cost and hecke_cost.  The
// braid path is taken only on a state at the start of its diagram (as
// begin_evaluation leaves it, or as a restart file saved there restores it); it fills
// hpoly as the skein tree would and leaves the state finished, or, when the checkpoint
// request comes between two generators, returns Checkpoint with the state unchanged,
// so the restart file holds the diagram at its start and a resumed run chooses again.
// Evaluator::Braid falls back to the skein tree where the braid path cannot go (more
// than kMaxHeckeStrands Seifert circles, or a state past its start).
EvalOutcome evaluate_chosen(PolyState& s, Evaluator which, CheckpointRequest* checkpoint);

} // namespace polycalc
