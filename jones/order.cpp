// Absorption orders from the diagram's graph.
//
// Graph.  The crossings are the nodes; every label joins the two crossings it stands at
// (a kink's label joins a crossing to itself).  The front after a set S of crossings is
// the number of label ends at crossings of S whose other end lies outside S.
//
// Sweeps.  A greedy order grows S one crossing at a time by the crossing with the most
// ends into S, which adds 4 - 2k to the front for k ends.  What it leaves open is the
// choice among equals, above all the first crossing and the next one after a component
// is finished; in the code's own numbering that choice follows the labels, and on a code
// numbered by another program it can wander between distant parts of the diagram.  A
// sweep breaks the ties by breadth-first order out of a chosen start instead, so the
// absorbed part grows as a ball and its front stays the ball's boundary.
//
// Windows.  An order is then improved in place: for each window of w consecutive steps,
// the crossings of the window are reordered optimally for the fixed part before it (a
// dynamic programme over the subsets of the window, each subset's front found from the
// one without its lowest member), which cannot change the steps outside the window.
// Windows overlap by half; the passes repeat while they gain.  A code of at most w
// crossings is one window: the search over all its orders is exact.
#include "jones/order.h"

#include "jones/bracket.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <queue>
#include <tuple>

namespace {

using Slots = std::vector<std::array<std::int32_t, 4>>;

// other[c][s]: the crossing at the other end of the label at slot s of crossing c.
Slots otherends(const PD& p) {
    const std::size_t n = p.crossings.size();
    std::vector<std::int32_t> first(2 * n, -1);
    Slots other(n);
    for (std::size_t c = 0; c < n; ++c)
        for (std::size_t s = 0; s < 4; ++s) {
            const auto x = static_cast<std::size_t>(p.crossings[c][s]);
            if (first[x] < 0) {
                first[x] = static_cast<std::int32_t>(4 * c + s);
            } else {
                const auto f = static_cast<std::size_t>(first[x]);
                other[c][s] = static_cast<std::int32_t>(f / 4);
                other[f / 4][f % 4] = static_cast<std::int32_t>(c);
            }
        }
    return other;
}

double stepweight(std::int64_t open) {
    if (open < 63)
        return static_cast<double>(std::uint64_t{1} << open);
    return std::ldexp(1.0, static_cast<int>(std::min<std::int64_t>(open, 1000)));
}

// Breadth-first order of the crossings out of `start`, neighbours in slot order; the
// crossings it does not reach follow, each unreached one of least index starting a new
// search.  Returns rank[c], the position of c.
std::vector<std::int32_t> bfsrank(const Slots& other, std::int32_t start) {
    const std::size_t n = other.size();
    std::vector<std::int32_t> rank(n, -1);
    std::vector<std::int32_t> queue;
    queue.reserve(n);
    std::size_t next = 0;
    for (std::int32_t root = start;;) {
        rank[static_cast<std::size_t>(root)] = static_cast<std::int32_t>(queue.size());
        queue.push_back(root);
        for (; next < queue.size(); ++next)
            for (std::int32_t d : other[static_cast<std::size_t>(queue[next])])
                if (rank[static_cast<std::size_t>(d)] < 0) {
                    rank[static_cast<std::size_t>(d)] = static_cast<std::int32_t>(queue.size());
                    queue.push_back(d);
                }
        if (queue.size() == n)
            return rank;
        root = 0;
        while (rank[static_cast<std::size_t>(root)] >= 0)
            ++root;
    }
}

// The crossing breadth-first search out of `start` reaches last (the far end).
std::int32_t farthest(const Slots& other, std::int32_t start) {
    const std::vector<std::int32_t> rank = bfsrank(other, start);
    // Only the component of start: the last crossing ranked before the first one that a
    // new search began.  Distances are not kept; the last crossing of the queue of the
    // start's component is at the greatest distance.
    std::vector<std::int32_t> byrank(rank.size());
    for (std::size_t c = 0; c < rank.size(); ++c)
        byrank[static_cast<std::size_t>(rank[c])] = static_cast<std::int32_t>(c);
    std::vector<std::uint8_t> seen(rank.size(), 0);
    std::int32_t last = start;
    std::vector<std::int32_t> stack{start};
    seen[static_cast<std::size_t>(start)] = 1;
    while (!stack.empty()) {
        const std::int32_t c = stack.back();
        stack.pop_back();
        if (rank[static_cast<std::size_t>(c)] > rank[static_cast<std::size_t>(last)])
            last = c;
        for (std::int32_t d : other[static_cast<std::size_t>(c)])
            if (!seen[static_cast<std::size_t>(d)]) {
                seen[static_cast<std::size_t>(d)] = 1;
                stack.push_back(d);
            }
    }
    return last;
}

// Reorders the window order[at .. at + w) optimally given the steps before it; returns
// true when it gained.
bool improvewindow(const Slots& other, std::vector<std::int32_t>& order,
                   std::vector<std::uint8_t>& in, std::int64_t openbefore, std::size_t at,
                   std::size_t w) {
    // in[c] is 1 for the crossings before the window, 2 for those of the window.
    std::array<std::int32_t, 32> node{}, base{};
    std::array<std::array<std::int32_t, 32>, 32> joins{};
    for (std::size_t i = 0; i < w; ++i) {
        node[i] = order[at + i];
        in[static_cast<std::size_t>(node[i])] = 2;
    }
    for (std::size_t i = 0; i < w; ++i) {
        base[i] = 0;
        for (std::int32_t d : other[static_cast<std::size_t>(node[i])]) {
            if (d == node[i])
                continue; // a kink: both ends at once, the front does not change
            if (in[static_cast<std::size_t>(d)] == 1) {
                --base[i];
            } else {
                ++base[i];
                if (in[static_cast<std::size_t>(d)] == 2)
                    for (std::size_t j = 0; j < w; ++j)
                        joins[i][j] += node[j] == d;
            }
        }
    }
    const std::size_t subsets = std::size_t{1} << w;
    std::vector<std::int32_t> open(subsets, 0);
    std::vector<double> best(subsets, 0);
    std::vector<std::int8_t> last(subsets, -1);
    open[0] = static_cast<std::int32_t>(openbefore);
    for (std::size_t s = 1; s < subsets; ++s) {
        const auto low = static_cast<std::size_t>(__builtin_ctzll(s));
        const std::size_t rest = s & (s - 1);
        std::int32_t inner = 0;
        for (std::size_t bits = rest; bits != 0; bits &= bits - 1)
            inner += joins[low][static_cast<std::size_t>(__builtin_ctzll(bits))];
        open[s] = open[rest] + base[low] - 2 * inner;
        double m = -1;
        for (std::size_t bits = s; bits != 0; bits &= bits - 1) {
            const auto v = static_cast<std::size_t>(__builtin_ctzll(bits));
            const double f = best[s & ~(std::size_t{1} << v)];
            if (m < 0 || f < m) {
                m = f;
                last[s] = static_cast<std::int8_t>(v);
            }
        }
        best[s] = m + stepweight(open[s]);
    }
    // The window's present weight, to keep it on a tie.
    double present = 0;
    std::size_t s = 0;
    for (std::size_t i = 0; i < w; ++i) {
        s |= std::size_t{1} << i;
        present += stepweight(open[s]);
    }
    for (std::size_t i = 0; i < w; ++i)
        in[static_cast<std::size_t>(node[i])] = 1;
    if (!(best[subsets - 1] < present))
        return false;
    std::size_t k = w;
    for (std::size_t t = subsets - 1; t != 0; t &= ~(std::size_t{1} << last[t]))
        order[at + --k] = node[static_cast<std::size_t>(last[t])];
    return true;
}

constexpr std::size_t windowsteps = 8;

// Window passes over the whole order until one gains nothing (at most a few).
void improve(const Slots& other, std::vector<std::int32_t>& order) {
    const std::size_t n = order.size();
    // One window for a small code (the exact search), short ones for a large code.
    const std::size_t w = n <= static_cast<std::size_t>(exactcrossings) ? n : windowsteps;
    if (w < 2)
        return;
    const std::size_t stride = std::max<std::size_t>(1, w / 2);
    for (int pass = 0; pass < 4; ++pass) {
        bool gained = false;
        std::vector<std::uint8_t> in(n, 0);
        std::int64_t open = 0;
        std::size_t done = 0; // steps counted into `in` and `open`
        for (std::size_t at = 0;; at += stride) {
            const std::size_t start = std::min(at, n - w);
            for (; done < start; ++done) {
                const std::int32_t c = order[done];
                for (std::int32_t d : other[static_cast<std::size_t>(c)])
                    if (d != c)
                        open += in[static_cast<std::size_t>(d)] ? -1 : 1;
                in[static_cast<std::size_t>(c)] = 1;
            }
            gained = improvewindow(other, order, in, open, start, w) || gained;
            for (std::size_t i = start; i < start + w; ++i)
                in[static_cast<std::size_t>(order[i])] = 0;
            if (start + w >= n)
                break;
        }
        if (!gained)
            break;
    }
}

// A candidate replaces the best so far only when it weighs at most this share of it: the
// weight counts the open ends, not the coefficients, and a near tie is no reason to leave
// an order that sums well.
constexpr double gain = 0.75;

// Greedy orders whose weight per step passes this are heavy: a sweep from many starts
// and the window polish are worth their time.
constexpr double heavystep = 1 << 18;
constexpr std::int32_t manystarts = 64;

// Greedy orders lighter than this, or never wider than narrowfront, are summed in about
// the time a search would take (a braid closure on s strands in its own numbering
// opens 2s ends: up to 6 strands it is kept).
constexpr double smallweight = 1 << 14;
constexpr std::int32_t narrowfront = 14;

} // namespace

void improveorder(const PD& p, std::vector<std::int32_t>& order) {
    improve(otherends(p), order);
}

OrderCost ordercost(const PD& p, std::span<const std::int32_t> order) {
    std::vector<std::uint8_t> seen(2 * p.crossings.size(), 0);
    std::int64_t open = 0;
    OrderCost cost;
    for (std::int32_t c : order) {
        for (std::int32_t x : p.crossings[static_cast<std::size_t>(c)])
            open += ++seen[static_cast<std::size_t>(x)] == 1 ? 1 : -1;
        cost.widest = std::max(cost.widest, static_cast<std::int32_t>(open));
        cost.weight += stepweight(open);
    }
    return cost;
}

std::vector<std::int32_t> greedyorder(const PD& p, std::span<const std::int32_t> rank) {
    const std::size_t n = p.crossings.size();
    const Slots other = otherends(p);
    // count[c]: distinct labels of c met so far, i.e. ends of c into the absorbed part
    // (a kink's label counts once: its two ends are met together).
    std::vector<std::int32_t> count(n, 0);
    std::vector<std::uint8_t> used(n, 0);
    std::vector<std::uint8_t> met(2 * n, 0);
    // Entries (count, -rank, crossing); stale ones (count changed, crossing used) skipped.
    std::priority_queue<std::tuple<std::int32_t, std::int32_t, std::int32_t>> heap;
    for (std::size_t c = 0; c < n; ++c)
        heap.emplace(0, -rank[c], static_cast<std::int32_t>(c));
    std::vector<std::int32_t> order;
    order.reserve(n);
    while (order.size() < n) {
        const auto [k, r, c] = heap.top();
        heap.pop();
        const auto sc = static_cast<std::size_t>(c);
        if (used[sc] || k != count[sc])
            continue;
        used[sc] = 1;
        order.push_back(c);
        for (std::size_t s = 0; s < 4; ++s) {
            const auto x = static_cast<std::size_t>(p.crossings[sc][s]);
            if (met[x])
                continue;
            met[x] = 1;
            const auto d = static_cast<std::size_t>(other[sc][s]);
            if (used[d])
                continue;
            ++count[d];
            heap.emplace(count[d], -rank[d], static_cast<std::int32_t>(d));
        }
    }
    return order;
}

std::vector<std::int32_t> absorptionorder(const PD& p) {
    const auto n = static_cast<std::int32_t>(p.crossings.size());
    // greedyorder with every crossing ranked by its index, in its fast form.
    std::vector<std::int32_t> best = crossingorder(p);
    const OrderCost greedy = ordercost(p, best);
    double bestweight = greedy.weight;
    if (bestweight < smallweight || greedy.widest < narrowfront)
        return best;
    const Slots other = otherends(p);
    auto consider = [&](std::vector<std::int32_t> order) {
        const double w = ordercost(p, order).weight;
        if (w < gain * bestweight) {
            bestweight = w;
            best = std::move(order);
        }
    };
    // Sweeps out of both ends of a longest shortest path found by two searches, and out
    // of crossings spread through the code's numbering, each start once.
    std::vector<std::uint8_t> tried(static_cast<std::size_t>(n), 0);
    auto sweepfrom = [&](std::int32_t start) {
        if (!tried[static_cast<std::size_t>(start)]) {
            tried[static_cast<std::size_t>(start)] = 1;
            consider(greedyorder(p, bfsrank(other, start)));
        }
    };
    auto spread = [&](std::int32_t starts) {
        for (std::int32_t j = 0; j < starts; ++j)
            sweepfrom(static_cast<std::int32_t>(std::int64_t{j} * n / starts));
    };
    const std::int32_t u = farthest(other, 0);
    sweepfrom(u);
    sweepfrom(farthest(other, u));
    spread(6);
    // A sum still heavy is worth more starts, up to `manystarts`, and the window polish;
    // a light one gets the polish only when a sweep won.  The search stays far below
    // the sum it saves.
    const bool heavy = bestweight > heavystep * n;
    if (heavy)
        spread(std::min(n, manystarts));
    if ((bestweight < greedy.weight || heavy) && bestweight >= smallweight) {
        std::vector<std::int32_t> polished = best;
        improveorder(p, polished);
        consider(std::move(polished));
    }
    return best;
}
