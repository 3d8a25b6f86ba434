// The diagram of knotconv: checks, the walk from a PD code, the way back through the
// Jones library, and the face count that decides planarity.
#include "knotconv/diagram.h"

#include <cstddef>
#include <numeric>
#include <string>

#include "jones/errors.h"
#include "jones/gauss.h"

namespace knotconv {

namespace {

// A negative value would turn into a huge index, which is why checkDiagram tests `p.crossing < 0`
// before it compares the converted number with n.
std::size_t at(std::int64_t i) {
    return static_cast<std::size_t>(i);
}

// The union-find root of x, halving the path on the way.
std::int32_t root(std::vector<std::int32_t>& parent, std::int32_t x) {
    while (parent[at(x)] != x) {
        parent[at(x)] = parent[at(parent[at(x)])];
        x = parent[at(x)];
    }
    return x;
}

} // namespace

void checkDiagram(const Diagram& d) {
    const std::size_t n = d.signs.size();
    if (n == 0)
        throw ConvertError("the diagram has no crossings");
    // Over and under passages are counted separately, because two passages over the same crossing
    // would also add up to two and yet describe no crossing.
    std::vector<int> overs(n, 0);
    std::vector<int> unders(n, 0);
    for (const auto& component : d.components) {
        if (component.empty())
            throw ConvertError("a component meets no crossing");
        for (const Passage& p : component) {
            // The range test has to come before the counters are touched, since the crossing
            // number is used below as an index into them.
            if (p.crossing < 0 || at(p.crossing) >= n)
                throw ConvertError("crossing " + std::to_string(p.crossing + 1) +
                                   " lies beyond the " + std::to_string(n) + " crossings");
            ++(p.over ? overs : unders)[at(p.crossing)];
        }
    }
    for (std::size_t c = 0; c < n; ++c) {
        if (overs[c] != 1 || unders[c] != 1)
            throw ConvertError("crossing " + std::to_string(c + 1) + " is passed " +
                               std::to_string(overs[c]) + " time(s) over and " +
                               std::to_string(unders[c]) + " time(s) under, not once each");
        if (d.signs[c] != 1 && d.signs[c] != -1)
            throw ConvertError("crossing " + std::to_string(c + 1) + " has no sign");
    }
}

Diagram fromPD(const PD& p) {
    if (p.n == 0)
        throw ConvertError("the PD code has no crossings");
    std::vector<std::int8_t> signs;
    try {
        // The labels serve further down as indices into arrays of 2n entries without another range
        // test, so checkPD has to accept the code first. Labels are 0-based here and printed plus
        // one.
        checkPD(p);
        signs = pdsigns(p);
    } catch (const JonesError& e) {
        throw ConvertError(e.what());
    }
    // inSlot[L], outSlot[L]: the slot 4c + position where edge L enters, leaves a crossing.
    const std::size_t edges = 2 * at(p.n);
    std::vector<std::int64_t> inSlot(edges, -1);
    std::vector<std::int64_t> outSlot(edges, -1);
    for (std::int32_t c = 0; c < p.n; ++c) {
        const auto& x = p.crossings[at(c)];
        if (signs[at(c)] == 0)
            throw ConvertError("crossing " + std::to_string(c + 1) +
                               " has one edge at both over-strand positions");
        // The under-strand enters at position 0 and leaves at 2. The over-strand enters at 3 and
        // leaves at 1 when the crossing is positive, the other way round when negative. For
        // X[1,5,2,4] with sign +1, edges 1 and 4 enter and edges 2 and 5 leave.
        const int overIn = signs[at(c)] > 0 ? 3 : 1;
        const std::array<bool, 4> incoming{true, overIn == 1, false, overIn == 3};
        for (int pos = 0; pos < 4; ++pos) {
            auto& slot = incoming[at(pos)] ? inSlot : outSlot;
            const auto label = at(x[at(pos)]);
            if (slot[label] >= 0)
                throw ConvertError("edge " + std::to_string(label + 1) + " " +
                                   (incoming[at(pos)] ? "enters" : "leaves") +
                                   " two crossings: the strands' directions disagree");
            // Crossing and position are packed into one number: crossing 2, position 3 gives 11,
            // from which 11 / 4 = 2 and 11 % 4 = 3 are recovered in the walk below.
            slot[label] = 4 * std::int64_t{c} + pos;
        }
    }
    Diagram d;
    d.signs = std::move(signs);
    std::vector<bool> walked(edges, false);
    // Scanning upwards for an edge not yet walked makes each component start at its lowest label
    // and puts the components in the order of those labels.
    for (std::size_t start = 0; start < edges; ++start) {
        if (walked[start])
            continue;
        auto& component = d.components.emplace_back();
        std::size_t edge = start;
        do {
            walked[edge] = true;
            // The passage recorded is the one the edge comes out of, not the one it runs into, so
            // a component begins with the crossing where its start edge begins. Positions 1 and 3
            // belong to the over-strand.
            const std::int64_t out = outSlot[edge];
            const int pos = static_cast<int>(out % 4);
            component.push_back({static_cast<std::int32_t>(out / 4), pos == 1 || pos == 3});
            // Along the strand through the crossing the edge enters.
            const std::int64_t in = inSlot[edge];
            const int inPos = static_cast<int>(in % 4);
            // The exit lies opposite the entry: 0 goes to 2, 1 to 3 and 3 to 1. Position 2 cannot
            // occur, because it was filed under outSlot above.
            const int outPos = inPos == 0 ? 2 : 4 - inPos;
            edge = at(p.crossings[at(in / 4)][at(outPos)]);
        } while (edge != start && !walked[edge]);
        // The loop also stops at an edge that was already walked, so a walk that runs into itself
        // elsewhere than at its start ends here instead of circling for ever.
        if (edge != start)
            throw ConvertError("the edges after edge " + std::to_string(start + 1) +
                               " do not close up into a component");
    }
    checkDiagram(d);
    return d;
}

PD toPD(const Diagram& d) {
    struct link l;
    for (const auto& component : d.components) {
        code c;
        for (const Passage& p : component)
            c.code.push_back(makeelem(static_cast<std::uint32_t>(p.crossing),
                                      p.over ? position::O : position::U, d.signs[at(p.crossing)]));
        c.n = static_cast<std::int32_t>(c.code.size());
        l.codes.push_back(std::move(c));
    }
    l.n = static_cast<std::int32_t>(l.codes.size());
    try {
        // initcrossings is given the crossing count before link2PD runs; readGauss keeps the same
        // order ahead of parsecode.
        initcrossings(d.crossingCount());
        return link2PD(l);
    } catch (const JonesError& e) {
        throw ConvertError(e.what());
    }
}

FaceCount countFaces(const PD& p) {
    const std::size_t slots = 4 * at(p.n);
    std::vector<std::int64_t> firstSlot(2 * at(p.n), -1);
    std::vector<std::int64_t> other(slots, -1);
    std::vector<std::int32_t> parent(at(p.n));
    std::iota(parent.begin(), parent.end(), 0);
    for (std::size_t s = 0; s < slots; ++s) {
        const auto label = at(p.crossings[s / 4][s % 4]);
        // The first slot with a label is remembered, and the second is paired with it in both
        // directions. This needs every label to occur exactly twice; an unpaired slot would keep
        // -1 and be followed as an index below.
        if (firstSlot[label] < 0) {
            firstSlot[label] = static_cast<std::int64_t>(s);
            continue;
        }
        const auto t = at(firstSlot[label]);
        other[s] = static_cast<std::int64_t>(t);
        other[t] = static_cast<std::int64_t>(s);
        // The two ends of an edge lie in the same piece, so their crossings' sets are merged; the
        // number of roots left afterwards is the number of pieces.
        parent[at(root(parent, static_cast<std::int32_t>(s / 4)))] =
            root(parent, static_cast<std::int32_t>(t / 4));
    }
    FaceCount count;
    for (std::int32_t c = 0; c < p.n; ++c)
        count.pieces += root(parent, c) == c ? 1 : 0;
    // Corner s (the corner after position s % 4 at crossing s / 4) leads to the corner
    // after the far end of the edge at the next position.
    std::vector<bool> seen(slots, false);
    for (std::size_t s = 0; s < slots; ++s) {
        if (seen[s])
            continue;
        // Each corner has one successor and one predecessor, so a walk from an unseen corner
        // returns to that corner and covers one whole face. The trefoil PD[X[1,5,2,4], X[3,1,4,6],
        // X[5,3,6,2]] gives the corner cycles 0-8-4, 1-11, 2-6-10, 3-5 and 7-9, five faces.
        ++count.faces;
        for (std::size_t t = s; !seen[t];) {
            seen[t] = true;
            // The inner remainder wraps within the crossing: from corner 3 of crossing 0 the next
            // position is 0, not slot 4 of the following crossing.
            t = at(other[4 * (t / 4) + (t % 4 + 1) % 4]);
        }
    }
    return count;
}

void checkPlanar(const Diagram& d) {
    const FaceCount count = countFaces(toPD(d));
    // For the trefoil this is 3 + 2 * 1 = 5. The diagram must have passed checkDiagram before,
    // because toPD looks up the sign of each passage's crossing without a range test.
    const std::int64_t wanted = d.crossingCount() + 2 * count.pieces;
    if (count.faces != wanted)
        throw ConvertError("the code describes no diagram in the plane (" +
                           std::to_string(count.faces) + " faces where a planar diagram has " +
                           std::to_string(wanted) + "): a crossing sign or passage is wrong");
}

Diagram numberedByTravel(const Diagram& d) {
    std::vector<std::int32_t> number(d.signs.size(), -1);
    std::int32_t next = 0;
    Diagram r;
    r.signs.resize(d.signs.size());
    for (const auto& component : d.components) {
        auto& out = r.components.emplace_back();
        for (const Passage& p : component) {
            // `k` is a reference into the table, so numbering a crossing at its first passage also
            // serves its second. Crossings first met in the order 2, 0, 1 become 0, 1, 2, and
            // their signs move with them. The result's `braid` stays empty, as its entries are
            // tied to the old numbers.
            auto& k = number[at(p.crossing)];
            if (k < 0) {
                k = next++;
                r.signs[at(k)] = d.signs[at(p.crossing)];
            }
            out.push_back({k, p.over});
        }
    }
    return r;
}

} // namespace knotconv
