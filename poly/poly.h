// poly: the H-polynomial calculator.
//
// The program reads knot files of crossing lists, evaluates for every diagram the
// two-variable skein polynomial H(l, m) with
//     l·H(L+) + l^-1·H(L-) + m·H(L0) = 0,   H(unknot) = 1,
// derives the Jones and the Alexander polynomial and six integer values from it and
// appends everything to "liss.out".  An evaluation can be interrupted (a checkpoint
// request) and resumed from the restart file "vardex.rst".
//
// This header includes the contract of every unit; each unit's header and the files
// that define it:
//   diagram.h    diagrams, links, crossing codes, the error types
//   coef.h       coefficients, the coefficient triangle's geometry, term boxes
//   knotfile.h   knotfile.cpp: StringKnotSource, KnotFileReader, validate_knot
//   engine.h     engine.cpp: PolyState and its parts, the step loop, leaves, branching,
//                the stack, add_term, hpoly_at, factor_terms_for
//   cache.h      cache.cpp: frames, the store of shared H-polynomials, canonical_key,
//                enter_diagram, flush_frames, settle_evaluation
//   moves.h      moves.cpp (apply_moves, curls and bigons, passes, traverse,
//                choose_crossing, deletions, smoothing), loops.cpp, reroute.cpp,
//                triangles.cpp; trace_faces inline
//   results.h    results.cpp: highest_row, format_rows, vpoly
//   restart.h    restart.cpp: write_restart, read_restart (restart_file.h/.cpp: the
//                atomic replacement of the file)
//   threads.h    threads.cpp: the skein tree on several threads, evaluate_on_threads
//   program.h    driver.cpp: PolyIo, FileIo, run_poly
//   evaluate.h   evaluate.cpp: the in-process entry for other programs
// The fixed texts are in messages.h.
#pragma once

#include "poly/cache.h"
#include "poly/coef.h"
#include "poly/diagram.h"
#include "poly/engine.h"
#include "poly/knotfile.h"
#include "poly/moves.h"
#include "poly/program.h"
#include "poly/restart.h"
#include "poly/results.h"
#include "poly/threads.h"
