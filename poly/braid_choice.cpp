// The automatic choice of the evaluator and the braid path of an evaluation.
//
// The braid path costs the braid form (linear in the crossings for a closed braid, a
// few passes over the diagram per Vogel move otherwise) and the Hecke trace, about
// strands! · length^2 / 8 coefficient updates; the skein tree grows exponentially with
// the crossings.  Both give the same polynomial, written into the same triangle, so
// the results text is the same byte for byte whichever runs.
#include "poly/braid_choice.h"
#include "poly/threads.h"

#include "poly/braid.h"
#include "poly/hecke.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace polycalc {

namespace {

// The braid path is not worth its set-up below this.
constexpr double kSkeinAlwaysBelow = 1e-3;
// Nor beyond this much memory.
constexpr double kMaxBraidBytes = 4e9;

bool at_start(const PolyState& s) {
    if (!s.stack.empty() || !s.frames.empty() || s.l_exp != 0 || s.m_sign != 0 || s.unknots != 0 ||
        s.pos_clasps != 0 || s.neg_clasps != 0 || s.branched || s.reroutes != 0 ||
        s.current_finished || s.branch_counts[0] == 0) {
        return false;
    }
    for (std::size_t i = 1; i < s.branch_counts.size(); ++i) {
        if (s.branch_counts[i] != 0) {
            return false;
        }
    }
    for (std::size_t i = 0; i < s.hpoly_used && i < s.hpoly.size(); ++i) {
        if (s.hpoly[i] != 0) {
            return false;
        }
    }
    return true;
}

// The braid form of the current diagram when `which` wants it.
std::optional<BraidWord> chosen_braid(const PolyState& s, Evaluator which) {
    if (which == Evaluator::SkeinTree || !at_start(s)) {
        return std::nullopt;
    }
    const double skein = skein_cost(s.cur);
    if (which == Evaluator::Auto && skein < kSkeinAlwaysBelow) {
        return std::nullopt;
    }
    if (count_seifert_circles(s.cur).circles > kMaxHeckeStrands) {
        return std::nullopt;
    }
    std::optional<BraidWord> b = braid_form(s.cur);
    if (!b || b->strands > kMaxHeckeStrands) {
        return std::nullopt;
    }
    if (which == Evaluator::Auto) {
        const HeckeCost c = hecke_cost(*b);
        if (c.seconds >= skein || c.bytes > kMaxBraidBytes) {
            return std::nullopt;
        }
    }
    return b;
}

} // namespace

double skein_cost(const Diagram& d) {
    return 1e-5 * std::pow(1.15, d.ncross);
}

EvalOutcome evaluate_chosen(PolyState& s, Evaluator which, CheckpointRequest* checkpoint) {
    s.wide.clear();
    const std::optional<BraidWord> b = chosen_braid(s, which);
    if (!b) {
        return evaluate_on_threads(s, checkpoint);
    }
    const auto stop = [checkpoint] { return checkpoint != nullptr && checkpoint->requested(); };
    const std::optional<HPolynomial> h = hecke_homfly(*b, stop);
    if (!h) {
        return EvalOutcome::Checkpoint;
    }
    // The triangle holds what its magnitude bound proves exact; a larger result (or
    // one past 128 bits) goes to the wide form, the triangle staying zero.
    double mass = 0;
    bool wide = false;
    for (const HTerm& t : h->terms) {
        mass += std::fabs(static_cast<double>(t.coef));
        wide = wide || !t.digits.empty();
    }
    if (wide || mass >= kMaxMass) {
        for (const HTerm& t : h->terms) {
            s.wide.push_back(
                {t.l, t.m, t.digits.empty() ? to_wide(t.coef) : WideCoef(t.digits, 10)});
        }
        s.mass = 0;
        s.cur.ncross = 0;
        return EvalOutcome::Finished;
    }
    for (const HTerm& t : h->terms) {
        hpoly_at(s, t.l, t.m) = static_cast<Coef>(t.coef);
    }
    s.mass = mass;
    s.cur.ncross = 0;
    return EvalOutcome::Finished;
}

} // namespace polycalc
