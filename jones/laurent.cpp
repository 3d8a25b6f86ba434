// Laurent polynomials: arithmetic with checked 128-bit coefficients and the text forms.
//
// Every operation builds a fresh value and leaves its arguments alone.  Sums and
// products of coefficients go through `addc`/`mulc`, which test for overflow before it
// happens and throw LimitError instead of wrapping.
#include "jones/laurent.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "jones/errors.h"

// Shared table read by loopspoly and filled through initpascal. It must be initialised with more
// than k rows before loopspoly(k) is asked for, otherwise that call throws BadInput.
PascalTriangle pascaltriangle;

std::string coefftext(coeff c) {
    // Digits of |c| from the lowest up; negating through the unsigned type is safe for
    // every value, the most negative included.
    unsigned __int128 u =
        c < 0 ? -static_cast<unsigned __int128>(c) : static_cast<unsigned __int128>(c);
    // A 128-bit magnitude has at most 39 decimal digits, so with the sign 40 characters are used.
    // The text is written backwards from the end of the buffer, and the do loop runs once even for
    // 0, giving "0" and not an empty string.
    char buf[48];
    char* end = buf + sizeof buf;
    char* p = end;
    do {
        *--p = static_cast<char>('0' + static_cast<int>(u % 10));
        u /= 10;
    } while (u != 0);
    if (c < 0)
        *--p = '-';
    return std::string(p, end);
}

namespace {

// The name in where ends up in the message, so a LimitError tells which public operation
// overflowed.
coeff addc(coeff a, coeff b, const char* where) {
    coeff r;
    if (__builtin_add_overflow(a, b, &r))
        throw LimitError(std::string(where) + ": coefficient beyond 128 bits");
    return r;
}

coeff mulc(coeff a, coeff b, const char* where) {
    coeff r;
    if (__builtin_mul_overflow(a, b, &r))
        throw LimitError(std::string(where) + ": coefficient beyond 128 bits");
    return r;
}

// Exponents are added up in 64 bits by the callers and pass through here before being stored in
// the 32-bit field m.
std::int32_t expcheck(std::int64_t e, const char* where) {
    if (e < INT32_MIN || e > INT32_MAX)
        throw LimitError(std::string(where) + ": exponent beyond 32 bits");
    return static_cast<std::int32_t>(e);
}

std::string num(coeff v) {
    return coefftext(v);
}

// One coefficient as the printers read it: its sign and its magnitude in decimal (the
// magnitude is only formed when it is not 1).
struct Term {
    int sign = 0; // -1, 0 or 1
    // True for 1 and -1. The printers then leave the digit out, except in the constant term, where
    // they write it themselves.
    bool unit = false;
    std::string digits;
};

// A non-empty wide list takes precedence over coeffs. Its entries are decimal strings in which
// zero is spelled exactly "0" and a minus sign comes first; digits never carries the sign.
Term termof(const poly& p, std::size_t i) {
    Term t;
    if (!p.wide.empty()) {
        const std::string& w = p.wide[i];
        t.sign = w == "0" ? 0 : w[0] == '-' ? -1 : 1;
        t.digits = t.sign < 0 ? w.substr(1) : w;
        t.unit = t.digits == "1";
        return t;
    }
    const coeff v = p.coeffs[i];
    t.sign = v < 0 ? -1 : v > 0 ? 1 : 0;
    t.unit = v == 1 || v == -1;
    if (t.sign != 0 && !t.unit)
        t.digits = coefftext(v).substr(v < 0 ? 1 : 0);
    return t;
}

// The sign-and-size part of one markup term, shared by scprintpoly and sprintjones.
void markupcoeff(std::string& out, const Term& v) {
    // Callers drop zero coefficients first, since a zero would fall into the third branch and
    // leave a term without digits. A plus is written only between terms, so out must hold just the
    // polynomial's own text when the first term arrives.
    if (v.sign < 0 && v.unit)
        out += "- ";
    else if (v.sign < 0) {
        out += "- ";
        out += v.digits;
    } else if (!v.unit) {
        if (!out.empty())
            out += "+ ";
        out += v.digits;
    } else if (!out.empty())
        out += "+ ";
}

// Refuses a wide operand where the arithmetic needs 128-bit coefficients.
void narrow(const poly& p, const char* where) {
    if (!p.wide.empty())
        throw LimitError(std::string(where) + ": coefficient beyond 128 bits");
}

void sup(std::string& out, const std::string& e, const char* tail) {
    out += "<sup>";
    out += e;
    out += tail;
    out += "</sup>";
}

} // namespace

// An empty list becomes the single coefficient 0 at exponent 0, so n is at least 1 in everything
// built here. Zeros at either end are kept, which means equal polynomials can have different m and
// n; compare them with comparepoly.
poly::poly(std::vector<coeff> c, std::int32_t lowexp) : coeffs(std::move(c)), m(lowexp) {
    if (coeffs.empty()) {
        coeffs.assign(1, 0);
        m = 0;
    }
    n = static_cast<std::int32_t>(coeffs.size());
}

twopoly::twopoly(std::vector<poly> t, std::int32_t lowexp) : terms(std::move(t)), m(lowexp) {
    if (terms.empty()) {
        terms.assign(1, poly{});
        m = 0;
    }
    n = static_cast<std::int32_t>(terms.size());
}

poly addpoly(const poly& a, const poly& b) {
    narrow(a, "addpoly");
    narrow(b, "addpoly");
    // 1-2. The window reaches from the lower start to the higher end.
    const std::int64_t lo = std::min(a.m, b.m);
    // The end is exclusive. With a covering exponents -2 to 0 and b covering 1 to 2, lo is -2 and
    // hi is 3, so the window has 5 slots and the first coefficient of b lands at index 3.
    const std::int64_t hi =
        std::max<std::int64_t>(std::int64_t{a.m} + a.n, std::int64_t{b.m} + b.n);
    // 3. Zeros, then a, then b added on top.
    std::vector<coeff> c(static_cast<std::size_t>(hi - lo), 0);
    // Plain assignment is enough here because the slots are still zero; only adding b can
    // overflow.
    for (std::int32_t i = 0; i < a.n; ++i)
        c[static_cast<std::size_t>(a.m - lo + i)] = a.coeffs[static_cast<std::size_t>(i)];
    for (std::int32_t i = 0; i < b.n; ++i) {
        coeff& t = c[static_cast<std::size_t>(b.m - lo + i)];
        t = addc(t, b.coeffs[static_cast<std::size_t>(i)], "addpoly");
    }
    return poly(std::move(c), static_cast<std::int32_t>(lo));
}

poly multpoly(const poly& a, const poly& b) {
    narrow(a, "multpoly");
    narrow(b, "multpoly");
    // Slot i + j stands for exponent a.m + b.m + i + j, and the largest index is (a.n - 1) + (b.n
    // - 1), hence the size. Both lists are non-empty, so the size is at least 1.
    std::vector<coeff> c(static_cast<std::size_t>(a.n) + static_cast<std::size_t>(b.n) - 1, 0);
    for (std::size_t i = 0; i < a.coeffs.size(); ++i) {
        const coeff x = a.coeffs[i];
        if (x == 0)
            continue;
        // Partial sums are checked as well as products, so a LimitError can come from an
        // intermediate value even if later terms would have cancelled it.
        for (std::size_t j = 0; j < b.coeffs.size(); ++j)
            c[i + j] = addc(c[i + j], mulc(x, b.coeffs[j], "multpoly"), "multpoly");
    }
    return poly(std::move(c), expcheck(std::int64_t{a.m} + b.m, "multpoly"));
}

poly loopspoly(std::int32_t k) {
    if (k < 0 || k >= pascaltriangle.rows)
        throw BadInput("loopspoly: " + std::to_string(k) + " loops, the binomial table has " +
                       std::to_string(pascaltriangle.rows) + " rows");
    // The table may hold fewer rows than were requested, because init stops at the first row that
    // overflows. A k within rows but past entries is therefore a size limit and not a bad
    // argument.
    if (static_cast<std::size_t>(k) >= pascaltriangle.entries.size())
        throw LimitError("loopspoly: coefficients of (-A^2-A^-2)^" + std::to_string(k) +
                         " beyond 128 bits");
    // delta^k = (-1)^k sum_i C(k,i) A^(4i-2k): entry 4i of a window starting at -2k.
    const auto& row = pascaltriangle.entries[static_cast<std::size_t>(k)];
    // Neighbouring terms differ by A^4, so only each fourth slot is filled. For k = 2 the 9 slots
    // start at exponent -4 and hold 1, 2, 1 at indices 0, 4, 8, which is A^-4 + 2 + A^4; for k = 1
    // both entries are negated.
    std::vector<coeff> c(static_cast<std::size_t>(4 * k + 1), 0);
    for (std::int32_t i = 0; i <= k; ++i)
        c[static_cast<std::size_t>(i) * 4] =
            (k % 2 != 0) ? -row[static_cast<std::size_t>(i)] : row[static_cast<std::size_t>(i)];
    return poly(std::move(c), -2 * k);
}

// The lowest exponent at which the two differ decides the order. Exponents outside a window count
// as coefficient 0, so padding zeros do not matter: A^-1 against the constant 1 gives 1, because
// at exponent -1 the coefficients are 1 and 0.
int comparepoly(const poly& a, const poly& b) {
    narrow(a, "comparepoly");
    narrow(b, "comparepoly");
    const std::int64_t lo = std::min(a.m, b.m);
    const std::int64_t hi =
        std::max<std::int64_t>(std::int64_t{a.m} + a.n, std::int64_t{b.m} + b.n);
    auto at = [](const poly& p, std::int64_t e) -> coeff {
        const std::int64_t i = e - p.m;
        return (i >= 0 && i < p.n) ? p.coeffs[static_cast<std::size_t>(i)] : 0;
    };
    for (std::int64_t e = lo; e < hi; ++e) {
        const coeff x = at(a, e), y = at(b, e);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// Replaces A by A^-1. The highest exponent m + n - 1 turns into the new lowest one, 1 - n - m: a
// window from -2 to 1 (m = -2, n = 4) becomes -1 to 2. Both coefficient forms are reversed so they
// stay aligned.
poly jonesmirror(const poly& p) {
    std::vector<coeff> c(p.coeffs.rbegin(), p.coeffs.rend());
    poly r(std::move(c), expcheck(std::int64_t{1} - p.n - p.m, "jonesmirror"));
    r.wide.assign(p.wide.rbegin(), p.wide.rend());
    return r;
}

// Multiplies p in place by A^e, and by -1 if negate is set. Both ends of the window are tested,
// since a start that fits in 32 bits can still have a top exponent that does not.
void shiftpoly(poly& p, std::int64_t e, bool negate) {
    p.m = expcheck(std::int64_t{p.m} + e, "shiftpoly");
    if (std::int64_t{p.m} + p.n - 1 > INT32_MAX)
        throw LimitError("shiftpoly: exponent beyond 32 bits");
    if (negate)
        for (coeff& c : p.coeffs)
            c = -c; // |c| <= INT64_MAX always holds: the checks never let INT64_MIN form
    if (negate)
        for (std::string& w : p.wide) {
            // Zero must stay spelled "0": iszeropoly and termof compare with that exact text and
            // would take "-0" for a non-zero coefficient.
            if (w == "0")
                continue;
            if (w[0] == '-')
                w.erase(0, 1);
            else
                w.insert(0, 1, '-');
        }
}

// Both forms have to be zero. An empty wide list passes trivially, so for a narrow polynomial only
// coeffs decides.
bool iszeropoly(const poly& p) {
    return std::all_of(p.coeffs.begin(), p.coeffs.end(), [](coeff c) { return c == 0; }) &&
           std::all_of(p.wide.begin(), p.wide.end(), [](const std::string& w) { return w == "0"; });
}

twopoly addtwopoly(const twopoly& a, const twopoly& b) {
    const std::int64_t lo = std::min(a.m, b.m);
    const std::int64_t hi =
        std::max<std::int64_t>(std::int64_t{a.m} + a.n, std::int64_t{b.m} + b.n);
    // Slots that neither operand covers stay at the default polynomial, which acts as zero. Terms
    // of a are copied, while those of b go through addpoly and inherit its limits.
    std::vector<poly> t(static_cast<std::size_t>(hi - lo));
    for (std::int32_t i = 0; i < a.n; ++i)
        t[static_cast<std::size_t>(a.m - lo + i)] = a.terms[static_cast<std::size_t>(i)];
    for (std::int32_t i = 0; i < b.n; ++i) {
        poly& x = t[static_cast<std::size_t>(b.m - lo + i)];
        x = addpoly(x, b.terms[static_cast<std::size_t>(i)]);
    }
    return twopoly(std::move(t), static_cast<std::int32_t>(lo));
}

twopoly multtwopoly(const twopoly& a, const twopoly& b) {
    // The same convolution as multpoly one level up: list positions are powers of t, and the inner
    // multpoly and addpoly handle the powers of s with their overflow checks.
    std::vector<poly> t(static_cast<std::size_t>(a.n) + static_cast<std::size_t>(b.n) - 1);
    for (std::size_t i = 0; i < a.terms.size(); ++i) {
        if (iszeropoly(a.terms[i]))
            continue;
        for (std::size_t j = 0; j < b.terms.size(); ++j)
            t[i + j] = addpoly(t[i + j], multpoly(a.terms[i], b.terms[j]));
    }
    return twopoly(std::move(t), expcheck(std::int64_t{a.m} + b.m, "multtwopoly"));
}

void freetwopoly(twopoly& p) {
    // Assigning a fresh value drops the old terms and leaves p usable as a polynomial.
    p = twopoly{};
}

// Returns 0 when the two differ only by a unit, a sign times a power of s times a power of t,
// which is the freedom the determinant invariant has. The t power disappears because the walk
// starts at each side's first non-zero term; sign and s power are removed through shiftpoly.
int comparetwopoly(const twopoly& a, const twopoly& b) {
    // 1. The first non-zero coefficient: its term, its s-exponent, its sign.
    struct Lead {
        std::size_t term = 0;
        std::int32_t sexp = 0;
        bool negative = false;
        bool found = false;
    };
    auto lead = [](const twopoly& p) {
        Lead l;
        // The search goes by ascending t and then ascending s. The break leaves only the inner
        // loop; the found flag ends the outer one.
        for (std::size_t i = 0; i < p.terms.size() && !l.found; ++i)
            for (std::size_t j = 0; j < p.terms[i].coeffs.size(); ++j)
                if (p.terms[i].coeffs[j] != 0) {
                    l = {i, p.terms[i].m + static_cast<std::int32_t>(j), p.terms[i].coeffs[j] < 0,
                         true};
                    break;
                }
        return l;
    };
    const Lead la = lead(a), lb = lead(b);
    // 2. All-zero cases.
    if (!la.found)
        return lb.found ? -1 : 0;
    if (!lb.found)
        return 1;
    // 3. In step from the leading terms, each side brought to the other's unit.
    auto adjusted = [](poly t, bool negate, std::int32_t shift) {
        shiftpoly(t, shift, negate);
        return t;
    };
    std::size_t i = la.term, j = lb.term;
    for (; i < a.terms.size() && j < b.terms.size(); ++i, ++j) {
        // Each side is shifted by the other's leading s exponent, so both leads meet at the sum.
        // With leads at s^2 and s^-1, a moves by -1 and b by 2, and both then start at s^1.
        // Negating a side whose lead is negative makes both leading coefficients positive.
        const int c = comparepoly(adjusted(a.terms[i], la.negative, lb.sexp),
                                  adjusted(b.terms[j], lb.negative, la.sexp));
        if (c != 0)
            return c;
    }
    // 4. The rest of the longer list against zero.
    const poly zero;
    for (; i < a.terms.size(); ++i)
        if (const int c = comparepoly(a.terms[i], zero); c != 0)
            return c;
    for (; j < b.terms.size(); ++j)
        if (const int c = comparepoly(zero, b.terms[j]); c != 0)
            return c;
    return 0;
}

void PascalTriangle::init(std::int32_t nrows) {
    // rows records the number requested, even if entries ends up shorter; loopspoly uses the
    // difference to choose its error.
    rows = std::max(nrows, 0);
    entries.clear();
    // Row i from row i-1; stop at the first row with an entry beyond 128 bits (row 131).
    for (std::int32_t i = 0; i < rows; ++i) {
        // Filling with 1 sets both edges, so the loop computes inner entries only: 1 3 3 1 yields
        // 1 4 6 4 1. Rows 0 and 1 have no inner entries, so entries.back() is not read while the
        // table is empty.
        std::vector<coeff> row(static_cast<std::size_t>(i) + 1, 1);
        bool fits = true;
        for (std::int32_t j = 1; j < i && fits; ++j)
            fits = !__builtin_add_overflow(entries.back()[static_cast<std::size_t>(j)],
                                           entries.back()[static_cast<std::size_t>(j) - 1],
                                           &row[static_cast<std::size_t>(j)]);
        // The incomplete row is discarded, and no later row can be built without it.
        if (!fits)
            break;
        entries.push_back(std::move(row));
    }
}

void initpascal(std::int32_t rows) {
    pascaltriangle.init(rows);
}

coeff nCr(std::int32_t n, std::int32_t r) {
    if (n < 0)
        throw BadInput("nCr: n = " + std::to_string(n) + " is negative");
    if (r < 0 || r > n)
        return 0;
    // By symmetry the shorter side is used, so n - r close to 0 costs few steps. The range test
    // above must come first, as this line expects 0 <= r <= n.
    r = std::min(r, n - r);
    // C(n, i+1) = C(n, i) (n-i) / (i+1), exact at every step.  Dividing first by
    // g = gcd(C(n,i), i+1) leaves (i+1)/g dividing n-i, so the product never passes
    // the result, and only a result beyond 128 bits overflows.
    coeff c = 1;
    for (std::int32_t i = 0; i < r; ++i) {
        coeff x = c, y = i + 1;
        // Euclid's algorithm, leaving the gcd in x. For C(7,3) the value goes 1, 7, then with gcd
        // 1 to 7 * (6 / 2) = 21, then with gcd 3 to 7 * (5 / 1) = 35.
        while (y != 0) {
            const coeff t = x % y;
            x = y;
            y = t;
        }
        const coeff g = x;
        if (__builtin_mul_overflow(c / g, (n - i) / ((i + 1) / g), &c))
            throw LimitError("nCr: C(" + std::to_string(n) + "," + std::to_string(r) +
                             ") beyond 128 bits");
    }
    return c;
}

// Each term carries its sign, the first included, and there are no spaces: coefficients 1, 0, -3,
// 1 from exponent -1 give +A^-1-3A+A^2 when c is A. The zero polynomial gives an empty string, so
// callers wanting a 0 must supply it.
std::string plainpoly(const poly& p, char c) {
    std::string out;
    for (std::size_t i = 0; i < p.coeffs.size(); ++i) {
        // The narrow form is read directly; a Term is made only for the wide one.
        const coeff v = p.coeffs[i];
        const bool wide = !p.wide.empty();
        if (wide ? p.wide[i] == "0" : v == 0)
            continue;
        const std::int64_t e = std::int64_t{p.m} + static_cast<std::int64_t>(i);
        bool unit = v == 1 || v == -1;
        if (wide) {
            const Term t = termof(p, i);
            unit = t.unit;
            out += t.sign < 0 ? '-' : '+';
            if (!unit)
                out += t.digits;
        } else if (unit) {
            out += v < 0 ? '-' : '+';
        } else {
            // A negative value brings its minus from coefftext, so only the plus is added here.
            if (v > 0)
                out += '+';
            out += coefftext(v);
        }
        if (e != 0) {
            out += c;
            if (e != 1) {
                out += '^';
                out += num(e);
            }
        } else if (unit) {
            // A coefficient of size 1 has had only its sign written so far; without a variable
            // after it, the digit is needed.
            out += '1';
        }
    }
    return out;
}

void printpoly(const poly& p) {
    std::cout << plainpoly(p, 'A');
}

void cprintpoly(const poly& p, char c) {
    std::cout << plainpoly(p, c);
}

void printpoly(std::ostream& out, const poly& p) {
    out << plainpoly(p, 'A');
}

void cprintpoly(std::ostream& out, const poly& p, char c) {
    out << plainpoly(p, c);
}

std::string scprintpoly(const poly& p, char c) {
    std::string out;
    for (std::size_t i = 0; i < p.coeffs.size(); ++i) {
        const Term v = termof(p, i);
        if (v.sign == 0)
            continue;
        const std::int64_t e = std::int64_t{p.m} + static_cast<std::int64_t>(i);
        markupcoeff(out, v);
        if (e != 0) {
            out += c;
            if (e != 1) {
                out += "<sup>";
                out += num(e);
                out += "</sup>";
            }
        } else if (v.unit) {
            out += '1';
        }
        out += ' ';
    }
    // Each term ends in a space that separates it from the next, so the last one is removed. A
    // zero polynomial has none and comes back empty.
    if (!out.empty())
        out.pop_back();
    return out;
}

std::string sprintpoly(const poly& p) {
    return scprintpoly(p, 'A');
}

// A^c is written as q to the power -c/4, reduced to lowest terms: c = 8 gives exponent -2, c = -6
// gives 3/2 and c = 3 gives -3/4.
std::string sprintjones(const poly& p) {
    std::string out;
    // From the highest power of A down: ascending powers of q = A^-4.
    for (std::size_t k = p.coeffs.size(); k-- > 0;) {
        const Term v = termof(p, k);
        if (v.sign == 0)
            continue;
        const std::int64_t c = std::int64_t{p.m} + static_cast<std::int64_t>(k);
        markupcoeff(out, v);
        if (c == 0) {
            if (v.unit)
                out += '1';
        } else {
            out += 'q';
            // The remainder tests use the magnitude because % on a negative number yields a
            // negative remainder, and -6 % 4 would not match 2.
            const std::int64_t a = c < 0 ? -c : c;
            // Exponent -4 is q to the first power, which is written without a superscript.
            if (c == -4) {
            } else if (a % 4 == 0) {
                sup(out, num(-c / 4), "");
            } else if (a % 4 == 2) {
                sup(out, num(-c / 2), "/2");
            } else {
                sup(out, num(-c), "/4");
            }
        }
        out += ' ';
    }
    if (!out.empty())
        out.pop_back();
    return out;
}

// The terms 1 - s at t^0 and s at t^1 print as +(+1-s)+(+s)t. Zero terms are skipped because
// plainpoly would leave empty brackets, and any records whether something was printed, so that
// zero appears as 0.
void printtwopoly(std::ostream& out, const twopoly& p) {
    bool any = false;
    for (std::size_t i = 0; i < p.terms.size(); ++i) {
        if (iszeropoly(p.terms[i]))
            continue;
        any = true;
        const std::int64_t k = std::int64_t{p.m} + static_cast<std::int64_t>(i);
        out << "+(" << plainpoly(p.terms[i], 's') << ")";
        if (k != 0) {
            out << 't';
            if (k != 1)
                out << '^' << k;
        }
    }
    if (!any)
        out << '0';
}

void printtwopoly(const twopoly& p) {
    printtwopoly(std::cout, p);
}

std::string sprinttwopoly(const twopoly& p) {
    std::string out;
    for (std::size_t i = 0; i < p.terms.size(); ++i) {
        if (iszeropoly(p.terms[i]))
            continue;
        const std::int64_t k = std::int64_t{p.m} + static_cast<std::int64_t>(i);
        // out being empty doubles as the mark of the first printed term, so skipped zero terms do
        // not leave a stray plus in front.
        out += out.empty() ? "(" : " + (";
        out += scprintpoly(p.terms[i], 's');
        out += ')';
        if (k != 0) {
            out += " t";
            if (k != 1) {
                out += "<sup>";
                out += num(k);
                out += "</sup>";
            }
        }
    }
    return out.empty() ? "0" : out;
}
