// Invariants of Gauss and PD codes: Jones polynomial by the recursive bracket and by the
// state sum, the even-distance sign sum, the generalised Alexander polynomial and the
// determinant it is made of, and its mirrors.
//
// The recursive bracket works on the codes of the components.  Resolving a crossing of
// sign e whose passages sit at places i < j of one component (or at i and j of two):
//
//   oriented smoothing (factor A^e)       the other smoothing (factor A^-e)
//   one component  -> [i+1..j-1] and       one component: [i+1..j-1], then [i-1..0] and
//                     [j+1..m-1, 0..i-1]   [m-1..j+1] read backwards
//   two components -> a after i, a up to  the same, with b's part read backwards
//                     i, b after j, b up
//                     to j, as one
//
// A part read backwards has its orientation reversed, so every crossing with exactly one
// passage in it changes sign (both of its passages are rewritten).
//
// The determinant is the permutation expansion run row by row with merging: after row d
// every partial expansion is keyed by the set of columns it has used, and expansions with
// the same set are added, so the work is bounded by the number of column sets reached
// rather than the number of permutations.  The literal expansion (`detr`) is kept as the
// reference it is tested against.
#include "invariants.h"

#include <algorithm>
#include <bit>
#include <string>

#include "bracket.h"
#include "errors.h"

namespace {

using comps = std::vector<std::vector<codeelem>>;

std::string num(std::int64_t v)
{
    return std::to_string(v);
}

// The same passage with the opposite sign (sign 0 stays 0): s + 1 = v mod 3 becomes 2 - it.
codeelem flipsign(codeelem v)
{
    const codeelem r = v % 3;
    return v - r + (2 - r);
}

// (-A^3)^(-w) <D>: m lowered by 3w, every coefficient negated when w is odd.
poly normalise(poly b, std::int32_t w)
{
    shiftpoly(b, -3 * std::int64_t{w}, w % 2 != 0);
    return b;
}

// Rewrites the signs of the crossings that have exactly one passage among `reversed`.
// Assumes every crossing number of l is below `top`.
void flipacross(comps& l, const std::vector<codeelem>& reversed, std::int64_t top)
{
    std::vector<std::uint8_t> count(static_cast<std::size_t>(top), 0);
    for (codeelem v : reversed)
        ++count[v / 6];
    for (auto& comp : l)
        for (codeelem& v : comp)
            if (count[v / 6] == 1)
                v = flipsign(v);
}

// Appends elements [from, to) of e, or (backwards) from index `from` down to `to` inclusive.
void forward(std::vector<codeelem>& out, const std::vector<codeelem>& e, std::size_t from, std::size_t to)
{
    out.insert(out.end(), e.begin() + static_cast<std::ptrdiff_t>(from), e.begin() + static_cast<std::ptrdiff_t>(to));
}
void backward(std::vector<codeelem>& out, const std::vector<codeelem>& e, std::ptrdiff_t from, std::ptrdiff_t to)
{
    for (std::ptrdiff_t x = from; x >= to; --x)
        out.push_back(e[static_cast<std::size_t>(x)]);
}

struct Passage {
    std::size_t comp = 0;
    std::size_t index = 0;
};

// Assumes every crossing of l is passed exactly twice and carries a sign.
poly bracketrec(const comps& l, std::int32_t k)
{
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

    // 3.-6. Both smoothings.
    comps one, two;
    if (p[0].comp == p[1].comp) {
        const auto& e = l[p[0].comp];
        const std::size_t i = p[0].index, j = p[1].index, m = e.size();
        one = l;
        two = l;
        auto& inner = one[p[0].comp];
        inner.clear();
        forward(inner, e, i + 1, j);
        std::vector<codeelem> outer;
        forward(outer, e, j + 1, m);
        forward(outer, e, 0, i);
        one.push_back(std::move(outer));

        auto& joined = two[p[0].comp];
        joined.clear();
        forward(joined, e, i + 1, j);
        std::vector<codeelem> reversed;
        backward(reversed, e, static_cast<std::ptrdiff_t>(i) - 1, 0);
        backward(reversed, e, static_cast<std::ptrdiff_t>(m) - 1, static_cast<std::ptrdiff_t>(j) + 1);
        joined.insert(joined.end(), reversed.begin(), reversed.end());
        flipacross(two, reversed, top);
    } else {
        const auto& ea = l[p[0].comp];
        const auto& eb = l[p[1].comp];
        const std::size_t i = p[0].index, j = p[1].index;
        for (std::size_t c = 0; c < l.size(); ++c)
            if (c != p[0].comp && c != p[1].comp) {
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
        backward(reversed, eb, static_cast<std::ptrdiff_t>(eb.size()) - 1, static_cast<std::ptrdiff_t>(j) + 1);
        head.insert(head.end(), reversed.begin(), reversed.end());
        two.push_back(std::move(head));
        flipacross(two, reversed, top);
    }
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
void alexrow(twomatrix& a, std::size_t row, position pos, int sign, const std::array<std::int32_t, 4>& P,
             const AlexConstants& k)
{
    auto put = [&](std::int32_t col, const twopoly& v) { a[row][static_cast<std::size_t>(col)] = &v; };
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

void negate(twopoly& p)
{
    for (poly& t : p.terms)
        shiftpoly(t, 0, true);
}

} // namespace

poly bracket(const struct link& l, std::int32_t k)
{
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
                throw BadInput("bracket: crossing " + num(x.n + 1) + " is below the first crossing " +
                               num(std::int64_t{k} + 1) + " to resolve");
            ++seen[static_cast<std::size_t>(x.n)];
        }
    }
    for (std::size_t x = 0; x < seen.size(); ++x)
        if (seen[x] != 0 && seen[x] != 2)
            throw BadInput("bracket: crossing " + num(static_cast<std::int64_t>(x) + 1) + " is passed " +
                           num(seen[x]) + " times");
    return bracketrec(cs, k);
}

poly jonespoly(const code& c)
{
    checkcode(c, "jonespoly");
    struct link l{{c}, 1};
    l.codes[0].n = static_cast<std::int32_t>(c.code.size());
    return normalise(bracket(l, 0), writhe(c));
}

poly jonespoly2(const code& c)
{
    return normalise(bracket2(code2PD(c)), writhe(c));
}

std::int32_t Jinvar(const code& c)
{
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

twopoly genalexander(const code& c)
{
    const PD p = code2PD(c); // checks the code
    if (c.n == 0)
        return twopoly{};
    if (2 * std::int64_t{c.n} > maxdetsize)
        throw LimitExceeded("genalexander: " + num(c.n) + " crossings give a matrix beyond " +
                            num(maxdetsize) + " columns");
    const AlexConstants k;
    const auto m = static_cast<std::size_t>(2 * c.n);
    twomatrix a(m, std::vector<const twopoly*>(m, &k.zero));
    for (std::size_t i = 0; i < m; ++i) {
        const crossing& x = crossings.at(c.code[i], "genalexander");
        alexrow(a, i, x.p, x.s, p.crossings[static_cast<std::size_t>(x.n)], k);
    }
    return det(a, 2 * c.n, &k.zero);
}

twopoly pgenalexander(const PD& p)
{
    checkPD(p);
    if (p.n == 0)
        return twopoly{};
    if (2 * std::int64_t{p.n} > maxdetsize)
        throw LimitExceeded("pgenalexander: " + num(p.n) + " crossings give a matrix beyond " +
                            num(maxdetsize) + " columns");
    const AlexConstants k;
    const auto m = static_cast<std::size_t>(2 * p.n);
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

twopoly det(const twomatrix& a, std::int32_t m, const twopoly* zero)
{
    if (m < 0 || m > maxdetsize)
        throw LimitExceeded("det: a matrix of size " + num(m) + " is beyond " + num(maxdetsize));
    if (a.size() != static_cast<std::size_t>(m))
        throw BadInput("det: the matrix has " + num(static_cast<std::int64_t>(a.size())) + " rows, not " + num(m));
    for (const auto& row : a)
        if (row.size() != static_cast<std::size_t>(m))
            throw BadInput("det: a row of the matrix does not have " + num(m) + " entries");

    struct State {
        std::uint64_t used; // the columns taken by rows 0..d-1
        twopoly value;      // the signed sum of the products over those rows
    };
    std::vector<State> cur{{0, twopoly{{poly({1}, 0)}, 0}}}, next;
    for (std::size_t d = 0; d < a.size(); ++d) {
        next.clear();
        for (const State& st : cur)
            for (std::size_t c = 0; c < a[d].size(); ++c) {
                const std::uint64_t bit = std::uint64_t{1} << c;
                if ((st.used & bit) != 0 || a[d][c] == zero)
                    continue;
                // Each earlier row that took a larger column makes one inversion.
                const int larger = std::popcount(st.used & ~(bit | (bit - 1)));
                twopoly v = multtwopoly(st.value, *a[d][c]);
                if (larger % 2 != 0)
                    negate(v);
                next.push_back({st.used | bit, std::move(v)});
            }
        std::stable_sort(next.begin(), next.end(),
                         [](const State& x, const State& y) { return x.used < y.used; });
        cur.clear();
        for (State& st : next) {
            if (!cur.empty() && cur.back().used == st.used)
                cur.back().value = addtwopoly(cur.back().value, st.value);
            else
                cur.push_back(std::move(st));
        }
        if (cur.size() > maxdetstates)
            throw LimitExceeded("det: more than " + num(static_cast<std::int64_t>(maxdetstates)) +
                                " partial expansions after row " + num(static_cast<std::int64_t>(d) + 1));
    }
    return cur.empty() ? twopoly{} : std::move(cur.front().value);
}

void detr(const twomatrix& a, std::int32_t m, twopoly& sum, std::vector<std::int32_t>& perm,
          std::int32_t depth, std::vector<char>& used, const std::vector<std::vector<char>>& iszero)
{
    if (depth == m) {
        int inversions = 0;
        for (std::int32_t i = 0; i < m; ++i)
            for (std::int32_t j = 0; j < i; ++j)
                if (perm[static_cast<std::size_t>(i)] < perm[static_cast<std::size_t>(j)])
                    ++inversions;
        twopoly term{{poly({inversions % 2 != 0 ? -1 : 1}, 0)}, 0};
        for (std::int32_t i = 0; i < m; ++i)
            term = multtwopoly(term, *a[static_cast<std::size_t>(i)][static_cast<std::size_t>(perm[static_cast<std::size_t>(i)])]);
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

twopoly detperm(const twomatrix& a, std::int32_t m, const twopoly* zero)
{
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

twopoly genalexhmirror(const twopoly& p)
{
    std::vector<poly> terms;
    terms.reserve(p.terms.size());
    for (auto it = p.terms.rbegin(); it != p.terms.rend(); ++it)
        terms.push_back(jonesmirror(*it));
    const std::int64_t m = std::int64_t{1} - p.n - p.m;
    if (m < INT32_MIN || m > INT32_MAX)
        throw LimitExceeded("genalexhmirror: exponent beyond 32 bits");
    return twopoly(std::move(terms), static_cast<std::int32_t>(m));
}

twopoly genalexvmirror(const twopoly& p)
{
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
