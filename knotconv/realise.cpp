// Realising a Gauss word without signs in the plane (see realise.h for the method).
//
// Chords are numbered by crossing; a chord set is a bit row of ceil(n / 64) words, so
// the conditions cost O(n^3 / 64) word operations, nothing beside a state sum.
#include "knotconv/realise.h"

#include <bit>
#include <cstddef>
#include <string>
#include <utility>

namespace knotconv {

namespace {

// Converts signed positions and crossing numbers to indices without a range test, so a negative
// value would become a huge index; callers must not pass the -1 marker used below.
std::size_t at(std::int64_t i) {
    return static_cast<std::size_t>(i);
}

class BitRows {
  public:
    // words_ must stay declared before bits_, since members are initialised in declaration order
    // and the size of bits_ uses it. For n = 65 each row takes two words.
    explicit BitRows(std::size_t n) : words_((n + 63) / 64), bits_(n * words_, 0) {}
    // Toggles rather than sets, so two flips of the same bit cancel; column 70 is bit 6 of the
    // row's word 1.
    void flip(std::size_t row, std::size_t col) {
        bits_[row * words_ + col / 64] ^= std::uint64_t{1} << (col % 64);
    }
    bool test(std::size_t row, std::size_t col) const {
        return (bits_[row * words_ + col / 64] >> (col % 64) & 1U) != 0;
    }
    // The number of columns set in both rows.
    int common(std::size_t a, std::size_t b) const {
        int k = 0;
        for (std::size_t w = 0; w < words_; ++w)
            k += std::popcount(bits_[a * words_ + w] & bits_[b * words_ + w]);
        return k;
    }
    int count(std::size_t row) const { return common(row, row); }

  private:
    std::size_t words_;
    std::vector<std::uint64_t> bits_;
};

// Messages number crossings from 1, so index 0 is reported as "crossing 1".
std::string chordName(std::size_t c) {
    return "crossing " + std::to_string(c + 1);
}

} // namespace

Colouring colourChords(const std::vector<Passage>& word, std::int32_t crossings) {
    const auto n = at(crossings);
    // Only the length is tested here; the loops below rely on each crossing number being in 0..n-1
    // and occurring exactly twice.
    if (word.size() != 2 * n)
        throw ConvertError("the word has " + std::to_string(word.size()) +
                           " passages, not two for each of " + std::to_string(n) + " crossings");
    std::vector<std::int64_t> first(n, -1);
    std::vector<std::int64_t> second(n, -1);
    for (std::size_t i = 0; i < word.size(); ++i) {
        // -1 means not met yet, so the earlier passage lands in first and the later in second,
        // which gives first[c] < second[c].
        auto& slot = first[at(word[i].crossing)] < 0 ? first : second;
        slot[at(word[i].crossing)] = static_cast<std::int64_t>(i);
    }
    // interlaced row c: the chords with exactly one time strictly between c's times.
    BitRows interlaced(n);
    for (std::size_t c = 0; c < n; ++c) {
        // Times 0 and 3 have two passages between them and pass; times 0 and 2 have one and fail.
        if ((second[c] - first[c]) % 2 == 0)
            throw ConvertError("no plane curve has this word: an odd number of passages lies "
                               "between the two passages of " +
                               chordName(c));
        // A chord with both times inside the range is flipped twice and drops out. The bounds
        // exclude c's own times, so c is never in its own row. For crossings 0 1 2 0 1 2, row 0
        // becomes {1, 2}.
        for (auto i = first[c] + 1; i < second[c]; ++i)
            interlaced.flip(c, at(word[at(i)].crossing));
    }
    // (1) and (2).
    for (std::size_t c = 0; c < n; ++c) {
        if (interlaced.count(c) % 2 != 0)
            throw ConvertError("no plane curve has this word: " + chordName(c) +
                               " is interlaced with an odd number of crossings");
        // Interlacement is symmetric, so pairs with d > c are enough.
        for (std::size_t d = c + 1; d < n; ++d) {
            if (!interlaced.test(c, d) && interlaced.common(c, d) % 2 != 0)
                throw ConvertError("no plane curve has this word: " + chordName(c) + " and " +
                                   chordName(d) +
                                   " are not interlaced but share an odd number of "
                                   "interlaced crossings");
        }
    }
    // (3): kappa through each component, from its first chord in the word.
    Colouring colouring{std::vector<std::int8_t>(n, 0), std::vector<std::int32_t>(n, -1)};
    auto& kappa = colouring.kappa;
    std::int32_t components = 0;
    std::vector<std::size_t> stack;
    // Walking the word, not the crossing numbers, makes each component start at its earliest chord
    // and numbers components in order of appearance. A kappa of 0 means uncoloured.
    for (const Passage& p : word) {
        const auto startChord = at(p.crossing);
        if (kappa[startChord] != 0)
            continue;
        kappa[startChord] = 1;
        colouring.component[startChord] = components;
        stack.push_back(startChord);
        while (!stack.empty()) {
            const std::size_t c = stack.back();
            stack.pop_back();
            for (std::size_t d = 0; d < n; ++d) {
                if (!interlaced.test(c, d))
                    continue;
                // In 0 1 2 0 1 2, chords 0 and 1 share only chord 2, an odd count, so they get the
                // same colour.
                const auto wanted = static_cast<std::int8_t>(
                    interlaced.common(c, d) % 2 == 0 ? -kappa[c] : kappa[c]);
                if (kappa[d] == 0) {
                    // Colouring before pushing keeps a chord from being stacked twice.
                    kappa[d] = wanted;
                    colouring.component[d] = components;
                    stack.push_back(d);
                } else if (kappa[d] != wanted) {
                    throw ConvertError("no plane curve has this word: the sides of " +
                                       chordName(c) + " and " + chordName(d) +
                                       " cannot be chosen consistently");
                }
            }
        }
        ++components;
    }
    return colouring;
}

std::vector<std::int8_t> signsFromColouring(const std::vector<Passage>& word,
                                            const Colouring& colouring) {
    const std::size_t n = colouring.kappa.size();
    std::vector<std::int64_t> first(n, -1);
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (first[at(word[i].crossing)] < 0)
            first[at(word[i].crossing)] = static_cast<std::int64_t>(i);
    }
    // eps(c) = kappa(c) * tau * (-1)^s(c), tau per component making eps(first chord) = +1.
    auto parity = [&](std::size_t c) { return first[c] % 2 == 0 ? 1 : -1; };
    // There are at most n components, so n entries suffice; 0 marks a component whose first chord
    // has not been reached.
    std::vector<int> tau(n, 0);
    for (const Passage& p : word) {
        const auto c = at(p.crossing);
        auto& t = tau[at(colouring.component[c])];
        // Each factor is +1 or -1 and so its own inverse, which makes eps exactly +1 for this
        // chord.
        if (t == 0)
            t = colouring.kappa[c] * parity(c);
    }
    std::vector<std::int8_t> signs(n);
    for (std::size_t c = 0; c < n; ++c) {
        // For 0 1 2 0 1 2 with every kappa +1, the first times 0, 1, 2 give eps +1, -1, +1. If
        // those passages go over, under, over, all three signs come out +1.
        const int eps = colouring.kappa[c] * tau[at(colouring.component[c])] * parity(c);
        signs[c] = static_cast<std::int8_t>(word[at(first[c])].over ? eps : -eps);
    }
    return signs;
}

std::vector<std::int8_t> realiseSigns(const std::vector<Passage>& word, std::int32_t crossings) {
    return signsFromColouring(word, colourChords(word, crossings));
}

Diagram realise(const std::vector<Passage>& word, std::int32_t crossings) {
    Diagram d;
    d.components.push_back(word);
    // Provisional signs, replaced once realiseSigns succeeds. checkDiagram comes first because
    // colourChords indexes its arrays by the word's crossing numbers.
    d.signs.assign(at(crossings), 1);
    checkDiagram(d);
    // Kept outside the try so that a ConvertError about an unrealisable word reaches the caller
    // unchanged; only one from checkPlanar becomes a logic_error.
    d.signs = realiseSigns(word, crossings);
    try {
        checkPlanar(d);
    } catch (const ConvertError& e) {
        // Rosenstiehl's conditions held, so a plane curve exists: a fault of ours.
        throw std::logic_error(std::string("realise: the realisation is not planar: ") + e.what());
    }
    return d;
}

} // namespace knotconv
