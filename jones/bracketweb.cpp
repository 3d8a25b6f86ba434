// The bracket state sum in its plain form: every state a list of pairs of labels, joined
// and merge-sorted after each crossing.  It is the same sum as bracket2 in a direct
// encoding, slow but short, and serves to check the fast one and to sum codes that are
// not planar.
//
// Per crossing (labels x0..x3 at positions 0..3), in the order of absorptionorder:
//   3. every state splits into the A-smoothing (pairs {x0,x1}, {x2,x3}, factor A) and
//      the A^-1-smoothing (pairs {x0,x3}, {x1,x2}, factor A^-1);
//   4. pairs that share a label are joined, until no two do;
//   5. pairs whose two labels are equal are closed loops: removed and counted, one less
//      at the last crossing (the circle a single loop's bracket divides out);
//   6. the coefficient is multiplied by (-A^2 - A^-2)^loops;
//   7. the pairs of each state are sorted;
//   8. equal states are merged by `sortweb`.
#include <algorithm>
#include <iostream>

#include "jones/bracket.h"
#include "jones/errors.h"
#include "jones/order.h"

namespace {

using Web = std::vector<weblabel>;

void addpair(Web& w, weblabel a, weblabel b) {
    w.push_back(std::min(a, b));
    w.push_back(std::max(a, b));
}

// Step 4: joins pairs sharing a label into one pair, pass after pass.
void joinpairs(Web& w, std::vector<std::int32_t>& rev) {
    for (bool joined = true; joined;) {
        joined = false;
        std::fill(rev.begin(), rev.end(), -1);
        for (std::size_t j = 0; 2 * j < w.size();) {
            bool merged = false;
            for (std::size_t h = 0; h < 2; ++h) {
                const weblabel x = w[2 * j + h];
                const std::int32_t k = rev[static_cast<std::size_t>(x)];
                if (k < 0) {
                    rev[static_cast<std::size_t>(x)] = static_cast<std::int32_t>(j);
                    continue;
                }
                if (static_cast<std::size_t>(k) == j)
                    break;
                // Pair k holds x too: k takes the other label of j, and j goes.
                const weblabel other = w[2 * j + 1 - h];
                weblabel* pk = &w[2 * static_cast<std::size_t>(k)];
                (pk[0] == x ? pk[0] : pk[1]) = other;
                if (pk[0] > pk[1])
                    std::swap(pk[0], pk[1]);
                rev[static_cast<std::size_t>(other)] = k;
                w.erase(w.begin() + static_cast<std::ptrdiff_t>(2 * j),
                        w.begin() + static_cast<std::ptrdiff_t>(2 * j + 2));
                merged = joined = true;
                break;
            }
            if (!merged)
                ++j;
        }
    }
}

// Steps 5 and 6: removes closed loops and multiplies the coefficient by their factor.
void closeloops(Web& w, poly& c, bool last) {
    std::int32_t loops = 0;
    for (std::size_t j = 0; 2 * j < w.size();) {
        if (w[2 * j] == w[2 * j + 1]) {
            w.erase(w.begin() + static_cast<std::ptrdiff_t>(2 * j),
                    w.begin() + static_cast<std::ptrdiff_t>(2 * j + 2));
            ++loops;
        } else {
            ++j;
        }
    }
    if (last && w.empty())
        --loops;
    if (loops > 0)
        c = multpoly(c, loopspoly(loops));
}

int compareweb(const Web& a, std::int32_t na, const Web& b, std::int32_t nb) {
    if (na != nb)
        return na < nb ? -1 : 1;
    for (std::size_t i = 0; i < 2 * static_cast<std::size_t>(na); ++i)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return 0;
}

} // namespace

int webcompare(const weblabel* x, const weblabel* y) {
    if (x[0] != y[0])
        return x[0] < y[0] ? -1 : 1;
    if (x[1] != y[1])
        return x[1] < y[1] ? -1 : 1;
    return 0;
}

std::int32_t sortweb(std::vector<Web>& web, std::vector<std::int32_t>& webns,
                     std::vector<poly>& polys, std::int32_t a, std::int32_t b) {
    // 1. Nothing to merge.
    if (b - a < 2)
        return b - a;
    // 2. Both halves, then one merge of their distinct runs.
    const std::int32_t mid = (a + b) / 2;
    const std::int32_t nl = sortweb(web, webns, polys, a, mid);
    const std::int32_t nr = sortweb(web, webns, polys, mid, b);
    std::vector<Web> w;
    std::vector<std::int32_t> ns;
    std::vector<poly> ps;
    std::int32_t i = a, j = mid;
    const std::int32_t iend = a + nl, jend = mid + nr;
    while (i < iend || j < jend) {
        const auto si = static_cast<std::size_t>(i), sj = static_cast<std::size_t>(j);
        // 3. Fewer pairs first, then by labels.
        const int c = i == iend   ? 1
                      : j == jend ? -1
                                  : compareweb(web[si], webns[si], web[sj], webns[sj]);
        if (c <= 0) {
            w.push_back(std::move(web[si]));
            ns.push_back(webns[si]);
            // 4. Equal webs: one state with the sum of the coefficients.
            ps.push_back(c == 0 ? addpoly(polys[si], polys[sj]) : std::move(polys[si]));
            ++i;
            if (c == 0)
                ++j;
        } else {
            w.push_back(std::move(web[sj]));
            ns.push_back(webns[sj]);
            ps.push_back(std::move(polys[sj]));
            ++j;
        }
    }
    // 5. The distinct states from a onward.
    for (std::size_t k = 0; k < w.size(); ++k) {
        web[static_cast<std::size_t>(a) + k] = std::move(w[k]);
        webns[static_cast<std::size_t>(a) + k] = ns[k];
        polys[static_cast<std::size_t>(a) + k] = std::move(ps[k]);
    }
    return static_cast<std::int32_t>(w.size());
}

void printweb(std::ostream& out, const std::vector<Web>& web,
              const std::vector<std::int32_t>& webns, const std::vector<poly>& polys,
              std::int32_t nweb) {
    for (std::size_t s = 0; s < static_cast<std::size_t>(nweb); ++s) {
        printpoly(out, polys[s]);
        for (std::size_t k = 0; k < static_cast<std::size_t>(webns[s]); ++k)
            out << " P(" << web[s][2 * k] << ',' << web[s][2 * k + 1] << ')';
        out << '\n';
    }
}

namespace {

// The bytes the states hold: every web and coefficient array, and the three records.
std::size_t statebytes(const std::vector<Web>& web, const std::vector<poly>& polys) {
    std::size_t bytes = web.capacity() * sizeof(Web) + polys.capacity() * sizeof(poly) +
                        web.size() * sizeof(std::int32_t);
    for (std::size_t s = 0; s < web.size(); ++s)
        bytes += web[s].capacity() * sizeof(weblabel) + polys[s].coeffs.capacity() * sizeof(coeff);
    return bytes;
}

} // namespace

poly bracketweb(const PD& p) {
    return bracketweb(p, defaultmemorylimit());
}

poly bracketweb(const PD& p, std::size_t memorylimit) {
    checkPD(p);
    std::vector<Web> web(1);
    std::vector<std::int32_t> webns(1, 0);
    std::vector<poly> polys(1, poly({1}, 0));
    std::vector<std::int32_t> rev(2 * static_cast<std::size_t>(p.n));
    const std::vector<std::int32_t> order = absorptionorder(p);
    for (std::size_t step = 0; step < order.size(); ++step) {
        const auto& x = p.crossings[static_cast<std::size_t>(order[step])];
        const bool last = step + 1 == order.size();
        const std::size_t nweb = web.size();
        // Step 3 doubles the states, each with two more pairs; the merge then moves them.
        const std::size_t need = 2 * statebytes(web, polys) +
                                 2 * nweb * (4 * sizeof(weblabel) + sizeof(Web) + sizeof(poly));
        if (need > memorylimit)
            throw LimitError(
                "bracketweb: the state sum needs more than " + std::to_string(memorylimit >> 20) +
                " MiB (" + std::to_string(nweb) + " states of " +
                std::to_string(2 * static_cast<std::size_t>(webns[0])) + " open edge-ends)");
        web.resize(2 * nweb);
        webns.resize(2 * nweb);
        polys.resize(2 * nweb);
        for (std::size_t s = 0; s < nweb; ++s) {
            web[nweb + s] = web[s];
            polys[nweb + s] = polys[s];
            addpair(web[s], x[0], x[1]);
            addpair(web[s], x[2], x[3]);
            shiftpoly(polys[s], 1, false);
            addpair(web[nweb + s], x[0], x[3]);
            addpair(web[nweb + s], x[1], x[2]);
            shiftpoly(polys[nweb + s], -1, false);
        }
        for (std::size_t s = 0; s < 2 * nweb; ++s) {
            joinpairs(web[s], rev);
            closeloops(web[s], polys[s], last);
            std::vector<std::array<weblabel, 2>> pairs;
            for (std::size_t k = 0; 2 * k < web[s].size(); ++k)
                pairs.push_back({web[s][2 * k], web[s][2 * k + 1]});
            std::sort(pairs.begin(), pairs.end(), [](const auto& u, const auto& v) {
                return webcompare(u.data(), v.data()) < 0;
            });
            for (std::size_t k = 0; k < pairs.size(); ++k) {
                web[s][2 * k] = pairs[k][0];
                web[s][2 * k + 1] = pairs[k][1];
            }
            webns[s] = static_cast<std::int32_t>(pairs.size());
        }
        const std::int32_t count =
            sortweb(web, webns, polys, 0, static_cast<std::int32_t>(2 * nweb));
        web.resize(static_cast<std::size_t>(count));
        webns.resize(static_cast<std::size_t>(count));
        polys.resize(static_cast<std::size_t>(count));
    }
    if (web.size() != 1 || webns[0] != 0)
        throw InternalError("bracketweb: the sum did not end in one closed state");
    return polys[0];
}
