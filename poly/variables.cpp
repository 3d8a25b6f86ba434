// The H-polynomial in Regina's and KnotInfo's variables, and the Jones polynomial in t.
//
// The HOMFLY variants are term-by-term substitutions (see the header).  The Jones
// polynomial is computed in x = t^(1/2): with s = x^-1 - x, a term c·l^p·m^q becomes
//     c·i^(p+q)·x^(-2p)·s^q,
// i^(p+q) = (-1)^((p+q)/2) being real because p and q have the same parity.  A link of
// k components has terms down to m^(1-k), so the rows R_q(x) (the terms of m-power q)
// are summed by Horner's rule in s from the highest q down to the lowest, q0, which
// leaves V·s^(-q0) when q0 < 0; the factor s^(-q0) is then divided out, each division
// by s = x^-1·(1 - x^2) exact for an H-polynomial of a link.  Horner keeps the
// intermediate coefficients near the size of the result, and every sum and product is
// checked against 128 bits.  An H-polynomial with coefficients past 128 bits (HTerm's
// digits) takes the same steps with unbounded integers; its Jones coefficients must
// still fit 128 bits.
#include "poly/variables.h"

#include "poly/wide.h"

#include <algorithm>
#include <map>
#include <type_traits>

namespace polycalc {

namespace {

// (-1)^(e/2) for an even e; InternalError for an odd one.
int half_sign(int e) {
    if (e % 2 != 0) {
        throw InternalError("homfly: a term whose l- and m-exponents differ in parity");
    }
    return (e / 2) % 2 == 0 ? 1 : -1;
}

bool has_wide_terms(const HPolynomial& h) {
    return std::any_of(h.terms.begin(), h.terms.end(),
                       [](const HTerm& t) { return !t.digits.empty(); });
}

WideCoef wide_coef(const HTerm& t) {
    return t.digits.empty() ? to_wide(t.coef) : WideCoef(t.digits, 10);
}

WideCoef checked_add(const WideCoef& a, const WideCoef& b) {
    return a + b;
}

SCoef checked_add(SCoef a, SCoef b) {
    SCoef r = 0;
    if (__builtin_add_overflow(a, b, &r)) {
        throw LimitError("the Jones polynomial in t has a coefficient beyond 128 bits");
    }
    return r;
}

// A Laurent polynomial in x: c[i] is the coefficient of x^(lo + i).
template <class T> struct XPoly {
    int lo = 0;
    std::vector<T> c;

    T at(int e) const {
        const int i = e - lo;
        return i >= 0 && i < static_cast<int>(c.size()) ? c[static_cast<std::size_t>(i)] : T{0};
    }
    int hi() const { return lo + static_cast<int>(c.size()) - 1; }
};

// p·s with s = x^-1 - x: coefficient e of the product is p[e+1] - p[e-1].
template <class T> XPoly<T> times_s(const XPoly<T>& p) {
    if (p.c.empty()) {
        return p;
    }
    XPoly<T> r{p.lo - 1, std::vector<T>(p.c.size() + 2, T{0})};
    for (int e = r.lo; e <= r.hi(); ++e) {
        r.c[static_cast<std::size_t>(e - r.lo)] = checked_add(p.at(e + 1), T(-p.at(e - 1)));
    }
    return r;
}

// p / s, exact: p / s = x·q with q·(1 - x^2) = p, q[e] = p[e] + q[e-2] from the low end;
// the division is exact when the two values past the top of q vanish.
template <class T> XPoly<T> divided_by_s(const XPoly<T>& p) {
    if (p.c.empty()) {
        return p;
    }
    std::vector<T> q(p.c.size(), T{0});
    for (std::size_t i = 0; i < q.size(); ++i) {
        q[i] = checked_add(p.c[i], i >= 2 ? q[i - 2] : T{0});
    }
    if (q.size() < 2 || q[q.size() - 1] != 0 || q[q.size() - 2] != 0) {
        throw InternalError("jones_in_t: the H-polynomial is not one of a link");
    }
    q.resize(q.size() - 2);
    return XPoly<T>{p.lo + 1, std::move(q)};
}

template <class T> XPoly<T> plus(const XPoly<T>& a, const XPoly<T>& b) {
    if (a.c.empty()) {
        return b;
    }
    if (b.c.empty()) {
        return a;
    }
    const int lo = std::min(a.lo, b.lo);
    const int hi = std::max(a.hi(), b.hi());
    XPoly<T> r{lo, std::vector<T>(static_cast<std::size_t>(hi - lo + 1), T{0})};
    for (int e = lo; e <= hi; ++e) {
        r.c[static_cast<std::size_t>(e - lo)] = checked_add(a.at(e), b.at(e));
    }
    return r;
}

void append_power(std::string& out, const char* letter, int e) {
    out += letter;
    if (e != 1) {
        out += '^';
        out += std::to_string(e);
    }
}

} // namespace

std::vector<HomflyTerm> homfly_terms(const HPolynomial& h, HomflyVariables v) {
    std::vector<HomflyTerm> terms;
    terms.reserve(h.terms.size());
    for (const HTerm& t : h.terms) {
        if (t.coef == 0) {
            continue;
        }
        const int sign = half_sign(t.m - t.l);
        switch (v) {
        case HomflyVariables::ReginaLM:
            terms.push_back({t.l, t.m, t.coef});
            break;
        case HomflyVariables::ReginaAZ:
            terms.push_back({t.l, t.m, sign * t.coef});
            break;
        case HomflyVariables::TablesVZ:
            terms.push_back({-t.l, t.m, sign * t.coef});
            break;
        }
    }
    std::sort(terms.begin(), terms.end(), [](const HomflyTerm& a, const HomflyTerm& b) {
        return a.x != b.x ? a.x > b.x : a.y > b.y;
    });
    return terms;
}

const char* homfly_letter_x(HomflyVariables v) {
    switch (v) {
    case HomflyVariables::ReginaLM:
        return "l";
    case HomflyVariables::ReginaAZ:
        return "a";
    case HomflyVariables::TablesVZ:
        return "v";
    }
    throw InternalError("homfly_letter_x: no such variables");
}

const char* homfly_letter_y(HomflyVariables v) {
    return v == HomflyVariables::ReginaLM ? "m" : "z";
}

namespace {

// A term of homfly_terms with a coefficient of any size.
struct WideHomflyTerm {
    int x = 0;
    int y = 0;
    WideCoef coef;
};

std::string size_text(SCoef v) {
    return coef_text(static_cast<Coef>(v));
}
std::string size_text(const WideCoef& v) {
    return coef_text(v);
}

template <class Term>
std::string homfly_text_of(const std::vector<Term>& terms, HomflyVariables v) {
    std::string out;
    for (const Term& t : terms) {
        const bool negative = t.coef < 0;
        if (out.empty()) {
            out += negative ? "-" : "";
        } else {
            out += negative ? " - " : " + ";
        }
        const auto size = negative ? decltype(t.coef)(-t.coef) : t.coef;
        const bool constant = t.x == 0 && t.y == 0;
        if (size != 1 || constant) {
            out += size_text(size);
            if (!constant) {
                out += ' ';
            }
        }
        if (t.x != 0) {
            append_power(out, homfly_letter_x(v), t.x);
            if (t.y != 0) {
                out += ' ';
            }
        }
        if (t.y != 0) {
            append_power(out, homfly_letter_y(v), t.y);
        }
    }
    return out.empty() ? "0" : out;
}

} // namespace

std::string homfly_text(const HPolynomial& h, HomflyVariables v) {
    if (!has_wide_terms(h)) {
        return homfly_text_of(homfly_terms(h, v), v);
    }
    // The terms as homfly_terms makes them, with the coefficients in full.
    std::vector<WideHomflyTerm> terms;
    for (const HTerm& t : h.terms) {
        const int sign = v == HomflyVariables::ReginaLM ? 1 : half_sign(t.m - t.l);
        terms.push_back({v == HomflyVariables::TablesVZ ? -t.l : t.l, t.m, wide_coef(t) * sign});
    }
    std::sort(terms.begin(), terms.end(), [](const WideHomflyTerm& a, const WideHomflyTerm& b) {
        return a.x != b.x ? a.x > b.x : a.y > b.y;
    });
    return homfly_text_of(terms, v);
}

namespace {

template <class T> std::vector<JonesTerm> jones_in_t_of(const HPolynomial& h) {
    // The rows R_q(x), q the power of m: c·(-1)^((p+q)/2)·x^(-2p) for each term c·l^p·m^q.
    std::map<int, XPoly<T>> rows;
    for (const HTerm& t : h.terms) {
        if (t.coef == 0 && t.digits.empty()) {
            continue;
        }
        const int sign = half_sign(t.l + t.m);
        if constexpr (std::is_same_v<T, SCoef>) {
            rows[t.m] = plus(rows[t.m], XPoly<T>{-2 * t.l, {sign * t.coef}});
        } else {
            rows[t.m] = plus(rows[t.m], XPoly<T>{-2 * t.l, {wide_coef(t) * sign}});
        }
    }
    if (rows.empty()) {
        return {};
    }
    // Horner in s: W = R_top; W = W·s + R_q for q = top-1 down to the lowest power q0,
    // so that W = V·s^-q0 (the powers of m below 0 still to be divided out).
    const int q0 = rows.begin()->first;
    XPoly<T> w;
    for (int q = rows.rbegin()->first; q >= q0; --q) {
        w = times_s(w);
        if (const auto it = rows.find(q); it != rows.end()) {
            w = plus(w, it->second);
        }
    }
    for (int k = q0; k > 0; --k) {
        w = times_s(w);
    }
    for (int k = q0; k < 0; ++k) {
        w = divided_by_s(w);
    }
    std::vector<JonesTerm> terms;
    for (std::size_t i = 0; i < w.c.size(); ++i) {
        if (w.c[i] == 0) {
            continue;
        }
        if constexpr (std::is_same_v<T, SCoef>) {
            terms.push_back({w.lo + static_cast<int>(i), w.c[i]});
        } else {
            if (!fits_128(w.c[i])) {
                throw LimitError("the Jones polynomial in t has a coefficient beyond 128 bits");
            }
            terms.push_back({w.lo + static_cast<int>(i), low_128(w.c[i])});
        }
    }
    return terms;
}

} // namespace

std::vector<JonesTerm> jones_in_t(const HPolynomial& h) {
    return has_wide_terms(h) ? jones_in_t_of<WideCoef>(h) : jones_in_t_of<SCoef>(h);
}

std::string jones_t_text(const HPolynomial& h) {
    std::string out;
    for (const JonesTerm& t : jones_in_t(h)) {
        const bool unit = t.coef == 1 || t.coef == -1;
        if (unit) {
            out += t.coef < 0 ? '-' : '+';
        } else {
            out += t.coef < 0 ? "" : "+";
            out += coef_text(static_cast<Coef>(t.coef));
        }
        if (t.halves == 0) {
            out += unit ? "1" : "";
            continue;
        }
        out += 't';
        if (t.halves % 2 != 0) {
            out += "^(" + std::to_string(t.halves) + "/2)";
        } else if (t.halves != 2) {
            out += '^';
            out += std::to_string(t.halves / 2);
        }
    }
    return out;
}

std::string variable_lines(const HPolynomial& h) {
    return "Jones t  : " + jones_t_text(h) +
           "\nHOMFLY lm: " + homfly_text(h, HomflyVariables::ReginaLM) +
           "\nHOMFLY az: " + homfly_text(h, HomflyVariables::ReginaAZ) +
           "\nHOMFLY vz: " + homfly_text(h, HomflyVariables::TablesVZ) + "\n";
}

} // namespace polycalc
