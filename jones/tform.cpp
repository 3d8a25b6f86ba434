// The Jones polynomial in t = A^-4: exponents, terms and the t-form text.
//
// A term c A^e is c t^(-e/4).  The walk goes from the highest A-exponent down, so the
// powers of t come out ascending; the coefficients are copied as they are (their decimal
// text, the wide form's included).
#include "jones/tform.h"

#include <numeric>
#include <ostream>

namespace {

// The decimal text of coefficient i of p, in either form.
std::string coefat(const poly& p, std::size_t i) {
    return p.wide.empty() ? coefftext(p.coeffs[i]) : p.wide[i];
}

std::string powertext(const TPower& k) {
    if (k.den == 1)
        return std::to_string(k.num);
    return "(" + std::to_string(k.num) + "/" + std::to_string(k.den) + ")";
}

} // namespace

TPower tpower(std::int64_t aexp) {
    // -aexp/4 with the sign on the numerator; gcd(aexp, 4) is 1, 2 or 4.
    const std::int64_t g = std::gcd(aexp, std::int64_t{4});
    return {-aexp / g, 4 / g};
}

std::vector<TTerm> tterms(const poly& p) {
    std::vector<TTerm> terms;
    for (std::size_t i = p.coeffs.size(); i-- > 0;) {
        std::string c = coefat(p, i);
        if (c == "0")
            continue;
        const std::int64_t e = std::int64_t{p.m} + static_cast<std::int64_t>(i);
        terms.push_back({tpower(e), std::move(c)});
    }
    return terms;
}

std::string plaintpoly(const poly& p) {
    std::string out;
    for (const TTerm& term : tterms(p)) {
        const bool negative = term.coef.front() == '-';
        const std::string_view size = std::string_view(term.coef).substr(negative ? 1 : 0);
        const bool unit = size == "1";
        out += negative ? '-' : '+';
        if (!unit)
            out += size;
        if (term.power.num == 0) {
            if (unit)
                out += '1';
            continue;
        }
        out += 't';
        if (term.power != TPower{1, 1}) {
            out += '^';
            out += powertext(term.power);
        }
    }
    return out;
}

void printtpoly(std::ostream& out, const poly& p) {
    out << plaintpoly(p);
}

std::optional<JonesVariable> parsejonesvariable(std::string_view name) {
    if (name == "A")
        return JonesVariable::A;
    if (name == "t")
        return JonesVariable::T;
    return std::nullopt;
}

std::string jonestext(const poly& p, JonesVariable v) {
    return v == JonesVariable::T ? plaintpoly(p) : plainpoly(p);
}
