// The in-process entry of poly: the H-polynomial of one diagram held in memory, or of
// the first diagram of a knot file's text, without files, checkpoints or results text.
//
// Library target: polycore (link it and include "poly/evaluate.h").  The polynomial is
// in poly's convention
//     l·H(L+) + l^-1·H(L-) + m·H(L0) = 0,   H(unknot) = 1,
// the same one the rows of "liss.out" hold.
#pragma once

#include "poly/coef.h"
#include "poly/diagram.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace polycalc {

// One term coef * l^l * m^m.  A coefficient beyond the signed 128-bit range (the braid
// path computes those exactly) is `digits`, its signed decimal text, with coef then its
// value modulo 2^128; digits is empty for every coefficient that fits.
struct HTerm {
    int l = 0;
    int m = 0;
    SCoef coef = 0;
    std::string digits;
    HTerm() = default;
    HTerm(int l_, int m_, SCoef coef_, std::string digits_ = {})
        : l(l_), m(m_), coef(coef_), digits(std::move(digits_)) {}
    friend bool operator==(const HTerm&, const HTerm&) = default;
};

// Invariant: terms are nonzero and sorted by (m, l) ascending, so equal polynomials
// compare equal.
struct HPolynomial {
    std::vector<HTerm> terms;
    int components = 1;
    friend bool operator==(const HPolynomial&, const HPolynomial&) = default;
};

// Which evaluator computes a diagram (Auto chooses per diagram).
enum class Evaluator { Auto, SkeinTree, Braid };

struct EvaluateOptions {
    Evaluator evaluator = Evaluator::Auto;
    unsigned threads = 1; // skein-tree workers; 0 = the machine's cores
};

struct PolyState;

// The H-polynomial held in the coefficient triangle of s after an evaluation.  Throws
// LimitError when the coefficients may have left 128 bits.
HPolynomial read_result(const PolyState& s);

// The H-polynomial of one diagram.  Throws LimitError beyond the limits (a term outside
// the coefficient triangle, coefficients that may have left 128 bits), and
// std::invalid_argument with the diagnostic of the consistency check when the diagram
// is not a consistent oriented diagram.
HPolynomial evaluate(const Diagram& d, const EvaluateOptions& options = {});

// The H-polynomial of the first diagram of a knot file's text (title lines allowed).
// Throws std::invalid_argument with poly's own diagnostic text when the block is
// unreadable, too large or refused by the consistency check, or the text holds no
// diagram; LimitError as evaluate does.
HPolynomial evaluate_knot_text(std::string_view text, const EvaluateOptions& options = {});

} // namespace polycalc
