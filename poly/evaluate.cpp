// The in-process entry: one evaluation through a PolyState of its own, read back from
// the coefficient triangle into a sorted term list.
#include "poly/evaluate.h"

#include "poly/braid_choice.h"
#include "poly/knotfile.h"
#include "poly/messages.h"
#include "poly/results.h"
#include "poly/threads.h"

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace polycalc {

// Runs one evaluation on a PolyState made for that call and turns the result into a term list.
// Both entries validate the diagram first, which gets mbase by reference, then share
// evaluate_checked, which prepares the state, runs the chosen evaluator and reads the result back.
// Reading relies on mbase being 1 minus the number of components.
HPolynomial read_result(const PolyState& s) {
    // Tested before either form is read, so a state at the limit throws even when it holds wide
    // terms.
    if (s.mass >= kMaxMass) {
        throw CoefficientLimitError("the coefficients may have left 128 bits");
    }
    HPolynomial h;
    h.components = 1 - s.mbase;
    if (!s.wide.empty()) {
        // Terms are copied in stored order, so the (m, l) ordering of HPolynomial rests on the
        // order of s.wide.
        for (const WideTerm& t : s.wide) {
            h.terms.emplace_back(t.l, t.m, low_128(t.coef),
                                 fits_128(t.coef) ? std::string() : coef_text(t.coef));
        }
        return h;
    }
    const int top = highest_row(s);
    for (int r = 0; r <= top; ++r) {
        for (int j = 0; j < s.tri.width(r); ++j) {
            const Coef c = s.hpoly[s.tri.index(r, j)];
            if (c != 0) {
                // Row r holds the power mbase + r of m: with three components mbase is -2, so row
                // 0 is m^-2 and row 2 is m^0.
                h.terms.emplace_back(s.tri.lpow_of(r, j), s.mbase + r, static_cast<SCoef>(c));
            }
        }
    }
    return h;
}

namespace {

HPolynomial evaluate_checked(PolyState& s, const EvaluateOptions& options) {
    begin_evaluation(s);
    s.threads = thread_count(options.threads);
    // The null last argument goes with a run that has no checkpoints, so any outcome but Finished
    // is an internal error, not a partial result.
    if (evaluate_chosen(s, options.evaluator, nullptr) != EvalOutcome::Finished) {
        throw InternalError("evaluate: an evaluation without checkpoints stopped");
    }
    return read_result(s);
}

} // namespace

HPolynomial evaluate(const Diagram& d, const EvaluateOptions& options) {
    auto s = std::make_unique<PolyState>();
    std::ostringstream diagnostic;
    if (validate_knot(d, s->mbase, diagnostic) != 0) {
        throw std::invalid_argument(diagnostic.str());
    }
    // Copied only once validation has passed, so a refused diagram never reaches the state.
    s->cur = d;
    return evaluate_checked(*s, options);
}

HPolynomial evaluate_knot_text(std::string_view text, const EvaluateOptions& options) {
    auto s = std::make_unique<PolyState>();
    KnotFileReader reader{std::string(text)};
    for (;;) {
        const BlockResult r = reader.next_block(s->cur, s->title);
        switch (r.status) {
        case BlockStatus::Block:
            break;
        case BlockStatus::Unreadable:
            throw std::invalid_argument(msg::kUnreadable);
        case BlockStatus::TooMany:
            throw std::invalid_argument(msg::kTooManyCrossings);
        case BlockStatus::LineTooLong:
            throw std::invalid_argument(std::string(msg::kLinePrefix) +
                                        std::to_string(reader.line_number()) +
                                        " is longer than 65536 characters\n");
        default: // End; a text in memory is neither interrupted nor unreadable
            throw std::invalid_argument(msg::kNoCrossings);
        }
        // As the program does: a last block of fewer than two crossing lines is no
        // diagram, an empty block is skipped.
        if (r.at_end_of_text && s->cur.ncross < 2) {
            throw std::invalid_argument(msg::kNoCrossings);
        }
        // An empty last block has already thrown above, so this continues only while text remains.
        if (s->cur.ncross == 0) {
            continue;
        }
        std::ostringstream diagnostic;
        if (validate_knot(s->cur, s->mbase, diagnostic) != 0) {
            throw std::invalid_argument(diagnostic.str());
        }
        // Returns at the first block with crossings; later blocks are not read.
        return evaluate_checked(*s, options);
    }
}

} // namespace polycalc
