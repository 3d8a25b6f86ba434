// Invariants of Gauss and PD codes: Jones polynomial by the recursive bracket and by the
// state sum, the even-distance sign sum, the generalised Alexander polynomial and the
// determinant it is made of, and its mirrors.
//
// The recursive bracket works on the codes of the components.  Resolving a crossing of
// sign e drops its two passages and joins the arcs around them:
//
//   places i < j of one component of m passages
//     oriented smoothing, A^e:   [i+1 .. j-1]  and  [j+1 .. m-1, 0 .. i-1]   (two components)
//     other smoothing, A^-e:     [i+1 .. j-1,  i-1 .. 0,  m-1 .. j+1]        (one component)
//   place i of component a, place j of component b
//     oriented smoothing, A^e:   [a: i+1 .. i-1 round,  b: j+1 .. j-1 round]
//     other smoothing, A^-e:     [a: i+1 .. i-1 round,  b: j-1 .. j+1 backwards round]
//
// A part read backwards has its orientation reversed, so every crossing with exactly one
// passage in it changes sign (both of its passages are rewritten).
//
// The determinant is the permutation expansion over the entries that are not zero, run
// depth first with the product of the rows so far kept per depth (one multiplication per
// node instead of one per row at every leaf), a branch cut as soon as a later row has no
// free non-zero column, and the terms summed into a dense grid of coefficients.  The
// literal expansion (`detr`, on `twopoly` values throughout) is kept as the reference it
// is tested against.  Merging the expansions that used the same columns (a subset
// dynamic programme) was tried first and measured 16 to 30 times slower on these
// matrices, slower even than the plain expansion: the merged sums are large polynomials
// multiplied again at every row, while the products along one branch stay a few terms
// long.
#include "jones/invariants.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <string>

#include "jones/bracket.h"
#include "jones/errors.h"

namespace {

using comps = std::vector<std::vector<codeelem>>;

std::string num(std::int64_t v) {
    return std::to_string(v);
}

// The same passage with the opposite sign (sign 0 stays 0): s + 1 = v mod 3 becomes 2 - it.
codeelem flipsign(codeelem v) {
    const codeelem r = v % 3;
    return v - r + (2 - r);
}

// (-A^3)^(-w) <D>: m lowered by 3w, every coefficient negated when w is odd.
poly normalise(poly b, std::int32_t w) {
    shiftpoly(b, -3 * std::int64_t{w}, w % 2 != 0);
    return b;
}

// Rewrites the signs of the crossings that have exactly one passage among `reversed`.
// Assumes every crossing number of l is below `top`.
void flipacross(comps& l, const std::vector<codeelem>& reversed, std::int64_t top) {
    std::vector<std::uint8_t> count(static_cast<std::size_t>(top), 0);
    for (codeelem v : reversed)
        ++count[v / 6];
    for (auto& comp : l)
        for (codeelem& v : comp)
            if (count[v / 6] == 1)
                v = flipsign(v);
}

// Appends elements [from, to) of e, or (backwards) from index `from` down to `to` inclusive.
void forward(std::vector<codeelem>& out, const std::vector<codeelem>& e, std::size_t from,
             std::size_t to) {
    out.insert(out.end(), e.begin() + static_cast<std::ptrdiff_t>(from),
               e.begin() + static_cast<std::ptrdiff_t>(to));
}
void backward(std::vector<codeelem>& out, const std::vector<codeelem>& e, std::ptrdiff_t from,
              std::ptrdiff_t to) {
    for (std::ptrdiff_t x = from; x >= to; --x)
        out.push_back(e[static_cast<std::size_t>(x)]);
}

struct Passage {
    std::size_t comp = 0;
    std::size_t index = 0;
};

// The two smoothings of a crossing whose passages are at places i < j of component a
// (m elements): `one` splits it into [i+1..j-1] and [j+1..m-1, 0..i-1] (the second as a
// new last component); `two` joins [i+1..j-1] to [i-1..0, m-1..j+1] read backwards.
void smoothself(const comps& l, std::size_t a, std::size_t i, std::size_t j, std::int64_t top,
                comps& one, comps& two) {
    const auto& e = l[a];
    const std::size_t m = e.size();
    one = l;
    two = l;
    auto& inner = one[a];
    inner.clear();
    forward(inner, e, i + 1, j);
    std::vector<codeelem> outer;
    forward(outer, e, j + 1, m);
    forward(outer, e, 0, i);
    one.push_back(std::move(outer));

    auto& joined = two[a];
    joined.clear();
    forward(joined, e, i + 1, j);
    std::vector<codeelem> reversed;
    backward(reversed, e, static_cast<std::ptrdiff_t>(i) - 1, 0);
    backward(reversed, e, static_cast<std::ptrdiff_t>(m) - 1, static_cast<std::ptrdiff_t>(j) + 1);
    joined.insert(joined.end(), reversed.begin(), reversed.end());
    flipacross(two, reversed, top);
}

// The two smoothings of a crossing between place i of component a and place j of
// component b (a < b): both join the two into one new last component, a's elements from
// i+1 round to i-1 followed by b's from j+1 round to j-1 (`one`) or by b's from j-1 back
// round to j+1 (`two`).
void smoothpair(const comps& l, Passage pa, Passage pb, std::int64_t top, comps& one, comps& two) {
    const auto& ea = l[pa.comp];
    const auto& eb = l[pb.comp];
    const std::size_t i = pa.index, j = pb.index;
    one.clear();
    two.clear();
    for (std::size_t c = 0; c < l.size(); ++c)
        if (c != pa.comp && c != pb.comp) {
            one.push_back(l[c]);
            two.push_back(l[c]);
        }
    std::vector<codeelem> head;
    forward(head, ea, i + 1, ea.size());
    forward(head, ea, 0, i);
    std::vector<codeelem> merged = head;
    forward(merged, eb, j + 1, eb.size());
    forward(merged, eb, 0, j);
    one.push_back(std::move(merged));
    std::vector<codeelem> reversed;
    backward(reversed, eb, static_cast<std::ptrdiff_t>(j) - 1, 0);
    backward(reversed, eb, static_cast<std::ptrdiff_t>(eb.size()) - 1,
             static_cast<std::ptrdiff_t>(j) + 1);
    head.insert(head.end(), reversed.begin(), reversed.end());
    two.push_back(std::move(head));
    flipacross(two, reversed, top);
}

// Assumes every crossing of l is passed exactly twice and carries a sign.
poly bracketrec(const comps& l, std::int32_t k) {
    // 1. The lowest crossing number from k on, and its two passages in scan order.
    std::int64_t next = -1, top = 0;
    for (const auto& comp : l)
        for (codeelem v : comp) {
            const std::int64_t x = v / 6;
            top = std::max(top, x + 1);
            if (x >= k && (next < 0 || x < next))
                next = x;
        }
    // 2. No crossing left: circles only.
    if (next < 0)
        return loopspoly(static_cast<std::int32_t>(l.size()) - 1);
    Passage p[2];
    int found = 0;
    for (std::size_t a = 0; a < l.size(); ++a)
        for (std::size_t i = 0; i < l[a].size(); ++i)
            if (l[a][i] / 6 == next && found < 2)
                p[found++] = {a, i};
    const int sigma = crossings.at(l[p[0].comp][p[0].index], "bracket").s;

    // 3.-6. Both smoothings, A^sigma <one> + A^-sigma <two>.
    comps one, two;
    if (p[0].comp == p[1].comp)
        smoothself(l, p[0].comp, p[0].index, p[1].index, top, one, two);
    else
        smoothpair(l, p[0], p[1], top, one, two);
    const auto after = static_cast<std::int32_t>(next + 1);
    poly a = bracketrec(one, after);
    shiftpoly(a, sigma, false);
    poly b = bracketrec(two, after);
    shiftpoly(b, -sigma, false);
    return addpoly(a, b);
}

// The generator constants of the Alexander relations.
struct AlexConstants {
    twopoly zero;
    twopoly mone{{poly({-1}, 0)}, 0};
    twopoly s{{poly({1}, 1)}, 0};
    twopoly si{{poly({1}, -1)}, 0};
    twopoly t{{poly({1}, 0)}, 1};
    twopoly ti{{poly({1}, 0)}, -1};
    twopoly onest{{poly({1}, 0), poly({-1}, 1)}, 0};    // 1 - s t
    twopoly onesti{{poly({-1}, -1), poly({1}, 0)}, -1}; // 1 - s^-1 t^-1
};

// Fills row `row` with the relation of one passage: over or under, sign, and the labels
// P of its crossing.
void alexrow(twomatrix& a, std::size_t row, position pos, int sign,
             const std::array<std::int32_t, 4>& P, const AlexConstants& k) {
    auto put = [&](std::int32_t col, const twopoly& v) {
        a[row][static_cast<std::size_t>(col)] = &v;
    };
    if (pos == position::O) {
        if (sign > 0) {
            put(P[3], k.s);
            put(P[1], k.mone);
        } else {
            put(P[1], k.si);
            put(P[3], k.mone);
        }
    } else if (sign > 0) {
        put(P[3], k.onest);
        put(P[0], k.t);
        put(P[2], k.mone);
    } else {
        put(P[1], k.onesti);
        put(P[0], k.ti);
        put(P[2], k.mone);
    }
}

} // namespace

poly bracket(const struct link& l, std::int32_t k) {
    if (l.codes.empty())
        throw BadInput("bracket: a link without components");
    std::int64_t top = 0;
    for (const code& comp : l.codes)
        for (codeelem v : comp.code)
            top = std::max<std::int64_t>(top, crossings.at(v, "bracket").n + 1);
    std::vector<std::int32_t> seen(static_cast<std::size_t>(top), 0);
    comps cs;
    for (const code& comp : l.codes) {
        cs.push_back(comp.code);
        for (codeelem v : comp.code) {
            const crossing& x = crossings.at(v, "bracket");
            if (x.s == 0)
                throw BadInput("bracket: crossing " + num(x.n + 1) + " has no sign");
            if (x.n < k)
                throw BadInput("bracket: crossing " + num(x.n + 1) +
                               " is below the first crossing " + num(std::int64_t{k} + 1) +
                               " to resolve");
            ++seen[static_cast<std::size_t>(x.n)];
        }
    }
    for (std::size_t x = 0; x < seen.size(); ++x)
        if (seen[x] != 0 && seen[x] != 2)
            throw BadInput("bracket: crossing " + num(static_cast<std::int64_t>(x) + 1) +
                           " is passed " + num(seen[x]) + " times");
    return bracketrec(cs, k);
}

poly jonespoly(const code& c) {
    checkcode(c, "jonespoly");
    struct link l {
        {c}, 1
    };
    l.codes[0].n = static_cast<std::int32_t>(c.code.size());
    return normalise(bracket(l, 0), writhe(c));
}

poly jonespoly2(const code& c) {
    return normalise(bracket2(code2PD(c)), writhe(c));
}

std::int32_t Jinvar(const code& c) {
    checkcode(c, "Jinvar");
    std::vector<std::int64_t> firstat(static_cast<std::size_t>(c.n), -1);
    std::vector<std::int32_t> sign(static_cast<std::size_t>(c.n), 0);
    std::vector<std::int64_t> dist(static_cast<std::size_t>(c.n), 0);
    for (std::size_t i = 0; i < c.code.size(); ++i) {
        const crossing& x = crossings.at(c.code[i], "Jinvar");
        const auto xn = static_cast<std::size_t>(x.n);
        sign[xn] = x.s;
        if (firstat[xn] < 0)
            firstat[xn] = static_cast<std::int64_t>(i);
        else
            dist[xn] = static_cast<std::int64_t>(i) - firstat[xn];
    }
    std::int32_t sum = 0;
    for (std::size_t x = 0; x < sign.size(); ++x)
        if (dist[x] % 2 == 0)
            sum += sign[x];
    return sum;
}

twopoly genalexander(const code& c) {
    const PD p = code2PD(c); // checks the code
    if (c.n == 0)
        return twopoly{};
    if (2 * std::int64_t{c.n} > maxdetsize)
        throw LimitError("genalexander: " + num(c.n) + " crossings give a matrix beyond " +
                         num(maxdetsize) + " columns");
    const AlexConstants k;
    const auto m = static_cast<std::size_t>(c.n) * 2;
    twomatrix a(m, std::vector<const twopoly*>(m, &k.zero));
    for (std::size_t i = 0; i < m; ++i) {
        const crossing& x = crossings.at(c.code[i], "genalexander");
        alexrow(a, i, x.p, x.s, p.crossings[static_cast<std::size_t>(x.n)], k);
    }
    return det(a, 2 * c.n, &k.zero);
}

twopoly pgenalexander(const PD& p) {
    checkPD(p);
    if (p.n == 0)
        return twopoly{};
    if (2 * std::int64_t{p.n} > maxdetsize)
        throw LimitError("pgenalexander: " + num(p.n) + " crossings give a matrix beyond " +
                         num(maxdetsize) + " columns");
    const AlexConstants k;
    const auto m = static_cast<std::size_t>(p.n) * 2;
    twomatrix a(m, std::vector<const twopoly*>(m, &k.zero));
    for (std::int32_t x = 0; x < p.n; ++x) {
        const int sign = pxsign(p, x);
        if (sign == 0)
            throw BadInput("pgenalexander: crossing " + num(x + 1) +
                           " has sign 0 (equal labels at positions 2 and 4)");
        const auto& P = p.crossings[static_cast<std::size_t>(x)];
        alexrow(a, 2 * static_cast<std::size_t>(x), position::O, sign, P, k);
        alexrow(a, 2 * static_cast<std::size_t>(x) + 1, position::U, sign, P, k);
    }
    return det(a, 2 * p.n, &k.zero);
}

namespace {

// One monomial c s^s t^t of a sparse polynomial; a `Terms` list is sorted by (t, s) and
// holds no zero coefficient.
struct Term {
    std::int64_t s, t;
    coeff c;
};
using Terms = std::vector<Term>;

Terms termsof(const twopoly& p) {
    Terms out;
    for (std::size_t i = 0; i < p.terms.size(); ++i)
        for (std::size_t j = 0; j < p.terms[i].coeffs.size(); ++j)
            if (p.terms[i].coeffs[j] != 0)
                out.push_back({p.terms[i].m + static_cast<std::int64_t>(j),
                               p.m + static_cast<std::int64_t>(i), p.terms[i].coeffs[j]});
    return out;
}

coeff mulchecked(coeff a, coeff b) {
    coeff r;
    if (__builtin_mul_overflow(a, b, &r))
        throw LimitError("det: a coefficient beyond 128 bits");
    return r;
}

coeff addchecked(coeff a, coeff b) {
    coeff r;
    if (__builtin_add_overflow(a, b, &r))
        throw LimitError("det: a coefficient beyond 128 bits");
    return r;
}

// out = a * e.  A monomial factor keeps the order; otherwise the products are sorted and
// equal monomials combined.  Assumes out is neither a nor e.
void multiplyterms(const Terms& a, const Terms& e, Terms& out) {
    out.clear();
    for (const Term& x : a)
        for (const Term& y : e)
            out.push_back({x.s + y.s, x.t + y.t, mulchecked(x.c, y.c)});
    if (e.size() <= 1)
        return;
    std::sort(out.begin(), out.end(),
              [](const Term& x, const Term& y) { return x.t != y.t ? x.t < y.t : x.s < y.s; });
    std::size_t k = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (k > 0 && out[k - 1].s == out[i].s && out[k - 1].t == out[i].t)
            out[k - 1].c = addchecked(out[k - 1].c, out[i].c);
        else
            out[k++] = out[i];
        if (out[k - 1].c == 0)
            --k;
    }
    out.resize(k);
}

// The expansion of `det`: the entries as term lists, a mask of the non-zero columns of
// every row, the partial product of every depth, and the sum as a dense grid over the
// exponent box that every product lies in.
struct DetRun {
    std::size_t m = 0;
    std::vector<std::vector<Terms>> entry;
    std::vector<std::uint64_t> rowmask;
    std::vector<Terms> partial;
    std::int64_t slo = 0, tlo = 0, width = 0;
    std::vector<coeff> sum;
    std::uint64_t nodes = 0;

    void expand(std::size_t d, std::uint64_t used, bool odd);
};

// Row d onwards, columns `used` taken, `odd` the parity of the inversions so far.
void DetRun::expand(std::size_t d, std::uint64_t used, bool odd) {
    if (++nodes > maxdetnodes)
        throw LimitError("det: more than " + num(static_cast<std::int64_t>(maxdetnodes)) +
                         " partial expansions");
    if (d == m) {
        for (const Term& x : partial[d]) {
            coeff& cell = sum[static_cast<std::size_t>((x.t - tlo) * width + (x.s - slo))];
            cell = addchecked(cell, odd ? -x.c : x.c);
        }
        return;
    }
    // A later row whose non-zero columns are all taken ends this branch.
    for (std::size_t r = d + 1; r < m; ++r)
        if ((rowmask[r] & ~used) == 0)
            return;
    for (std::uint64_t free = rowmask[d] & ~used; free != 0; free &= free - 1) {
        const int c = std::countr_zero(free);
        const std::uint64_t bit = std::uint64_t{1} << c;
        // Each earlier row that took a larger column makes one inversion.
        const bool flip = std::popcount(used & ~(bit | (bit - 1))) % 2 != 0;
        multiplyterms(partial[d], entry[d][static_cast<std::size_t>(c)], partial[d + 1]);
        if (!partial[d + 1].empty())
            expand(d + 1, used | bit, odd != flip);
    }
}

} // namespace

twopoly det(const twomatrix& a, std::int32_t m, const twopoly* zero) {
    if (m < 0 || m > maxdetsize)
        throw LimitError("det: a matrix of size " + num(m) + " is beyond " + num(maxdetsize));
    if (a.size() != static_cast<std::size_t>(m))
        throw BadInput("det: the matrix has " + num(static_cast<std::int64_t>(a.size())) +
                       " rows, not " + num(m));
    DetRun run;
    run.m = a.size();
    run.entry.resize(run.m);
    run.rowmask.assign(run.m, 0);
    // The box of exponents: every product takes one entry per row.
    std::int64_t slo = 0, shi = 0, tlo = 0, thi = 0;
    for (std::size_t d = 0; d < run.m; ++d) {
        if (a[d].size() != run.m)
            throw BadInput("det: a row of the matrix does not have " + num(m) + " entries");
        std::int64_t rs0 = INT64_MAX, rs1 = INT64_MIN, rt0 = INT64_MAX, rt1 = INT64_MIN;
        run.entry[d].resize(run.m);
        for (std::size_t c = 0; c < run.m; ++c) {
            if (a[d][c] == zero)
                continue;
            Terms t = termsof(*a[d][c]);
            if (t.empty())
                continue; // zero by value: no permutation through it contributes
            for (const Term& x : t) {
                rs0 = std::min(rs0, x.s), rs1 = std::max(rs1, x.s);
                rt0 = std::min(rt0, x.t), rt1 = std::max(rt1, x.t);
            }
            run.entry[d][c] = std::move(t);
            run.rowmask[d] |= std::uint64_t{1} << c;
        }
        if (run.rowmask[d] == 0)
            return twopoly{};
        slo += rs0, shi += rs1, tlo += rt0, thi += rt1;
    }
    const std::int64_t width = shi - slo + 1, height = thi - tlo + 1;
    if (width > maxdetgrid || height > maxdetgrid || width * height > maxdetgrid)
        throw LimitError("det: exponents span more than " + num(maxdetgrid) + " monomials");
    run.slo = slo, run.tlo = tlo, run.width = width;
    run.sum.assign(static_cast<std::size_t>(width * height), 0);
    run.partial.resize(run.m + 1);
    run.partial[0] = {Term{0, 0, 1}};
    run.expand(0, 0, false);

    std::vector<poly> terms;
    for (std::int64_t t = 0; t < height; ++t) {
        const auto row = run.sum.begin() + static_cast<std::ptrdiff_t>(t * width);
        terms.emplace_back(std::vector<coeff>(row, row + static_cast<std::ptrdiff_t>(width)),
                           static_cast<std::int32_t>(slo));
    }
    return twopoly(std::move(terms), static_cast<std::int32_t>(tlo));
}

void detr(const twomatrix& a, std::int32_t m, twopoly& sum, std::vector<std::int32_t>& perm,
          std::int32_t depth, std::vector<char>& used,
          const std::vector<std::vector<char>>& iszero) {
    if (depth == m) {
        int inversions = 0;
        for (std::int32_t i = 0; i < m; ++i)
            for (std::int32_t j = 0; j < i; ++j)
                if (perm[static_cast<std::size_t>(i)] < perm[static_cast<std::size_t>(j)])
                    ++inversions;
        twopoly term{{poly({inversions % 2 != 0 ? -1 : 1}, 0)}, 0};
        for (std::int32_t i = 0; i < m; ++i)
            term =
                multtwopoly(term, *a[static_cast<std::size_t>(i)]
                                    [static_cast<std::size_t>(perm[static_cast<std::size_t>(i)])]);
        sum = addtwopoly(sum, term);
        return;
    }
    const auto d = static_cast<std::size_t>(depth);
    for (std::int32_t c = 0; c < m; ++c) {
        const auto cc = static_cast<std::size_t>(c);
        if (used[cc] != 0 || iszero[d][cc] != 0)
            continue;
        used[cc] = 1;
        perm[d] = c;
        detr(a, m, sum, perm, depth + 1, used, iszero);
        used[cc] = 0;
    }
}

twopoly detperm(const twomatrix& a, std::int32_t m, const twopoly* zero) {
    const auto sz = static_cast<std::size_t>(m);
    std::vector<std::vector<char>> iszero(sz, std::vector<char>(sz, 0));
    for (std::size_t i = 0; i < sz; ++i)
        for (std::size_t j = 0; j < sz; ++j)
            iszero[i][j] = a.at(i).at(j) == zero ? 1 : 0;
    twopoly sum;
    std::vector<std::int32_t> perm(sz, 0);
    std::vector<char> used(sz, 0);
    detr(a, m, sum, perm, 0, used, iszero);
    return sum;
}

twopoly genalexhmirror(const twopoly& p) {
    std::vector<poly> terms;
    terms.reserve(p.terms.size());
    std::transform(p.terms.rbegin(), p.terms.rend(), std::back_inserter(terms),
                   [](const poly& t) { return jonesmirror(t); });
    const std::int64_t m = std::int64_t{1} - p.n - p.m;
    if (m < INT32_MIN || m > INT32_MAX)
        throw LimitError("genalexhmirror: exponent beyond 32 bits");
    return twopoly(std::move(terms), static_cast<std::int32_t>(m));
}

twopoly genalexvmirror(const twopoly& p) {
    // The s-exponents of p become the t-exponents of the result and the other way round.
    std::int64_t lo = INT64_MAX, hi = INT64_MIN;
    for (const poly& t : p.terms) {
        lo = std::min<std::int64_t>(lo, t.m);
        hi = std::max<std::int64_t>(hi, std::int64_t{t.m} + t.n - 1);
    }
    std::vector<poly> terms;
    for (std::int64_t a = lo; a <= hi; ++a) {
        std::vector<coeff> c(p.terms.size(), 0);
        for (std::size_t b = 0; b < p.terms.size(); ++b) {
            const poly& t = p.terms[b];
            const std::int64_t i = a - t.m;
            if (i >= 0 && i < t.n)
                c[b] = t.coeffs[static_cast<std::size_t>(i)];
        }
        terms.emplace_back(std::move(c), p.m);
    }
    return twopoly(std::move(terms), static_cast<std::int32_t>(lo));
}
