// PD codes as knot files: reading the code, orienting the over-strands, checking that
// the code is a planar diagram, and writing its crossing lines.
#include "poly/pdinput.h"

#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace polycalc {
namespace {

using Crossing = std::array<std::int64_t, 4>;

// Everything the parser and the checks reject ends here; pd_file_text catches this exception type
// for each line, so a bad code costs only its own line.
[[noreturn]] void refuse(const std::string& why) {
    throw std::invalid_argument(why);
}

// The crossings of a PD text: every innermost bracket group "[..]" or "(..)" holds four
// labels; the letters PD and X may only open a bracket.
std::vector<Crossing> read_crossings(std::string_view code) {
    std::vector<Crossing> crossings;
    std::vector<std::int64_t> group;
    int depth = 0;
    // True from an opening bracket until the next closing one. In PD[X[4,2,5,1]] the inner bracket
    // starts a fresh group and its closing one sets this to false, so the outer closing bracket
    // adds no crossing.
    bool in_group = false;
    for (std::size_t i = 0; i < code.size();) {
        const char c = code[i];
        if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
            if (!in_group) {
                refuse("a label outside the brackets of a crossing");
            }
            std::int64_t v = 0;
            while (i < code.size() && std::isdigit(static_cast<unsigned char>(code[i])) != 0) {
                // Tested before the multiplication: v is at most 2^40 here, so 10 * v + 9 stays
                // far below the 64-bit limit.
                if (v > (std::int64_t{1} << 40)) {
                    refuse("a label too large");
                }
                v = 10 * v + (code[i] - '0');
                ++i;
            }
            group.push_back(v);
            continue;
        }
        if (c == '[' || c == '(') {
            ++depth;
            in_group = true;
            group.clear();
        } else if (c == ']' || c == ')') {
            if (depth == 0) {
                refuse("a closing bracket without its opening one");
            }
            --depth;
            // A pair of brackets with nothing in it is passed over; a code made only of such pairs
            // is refused at the end for having no crossings.
            if (in_group && !group.empty()) {
                if (group.size() != 4) {
                    refuse("a crossing of " + std::to_string(group.size()) +
                           " labels (four are needed)");
                }
                crossings.push_back({group[0], group[1], group[2], group[3]});
            }
            in_group = false;
            group.clear();
        } else if (std::isalpha(static_cast<unsigned char>(c)) != 0) {
            std::size_t j = i;
            while (j < code.size() && std::isalpha(static_cast<unsigned char>(code[j])) != 0) {
                ++j;
            }
            std::string word(code.substr(i, j - i));
            for (char& w : word) {
                w = static_cast<char>(std::toupper(static_cast<unsigned char>(w)));
            }
            // The letters are compared in upper case, so pd[x[ is read too. The end-of-text test
            // has to come before code[j] is read.
            if ((word != "PD" && word != "X") || j == code.size() || code[j] != '[') {
                refuse("unexpected text \"" + std::string(code.substr(i, j - i)) + "\"");
            }
            // The bracket itself is left for the next round, which counts it in depth and opens
            // the group.
            i = j;
            continue;
        } else if (c != ',' && c != ' ' && c != '\t' && c != '\r') {
            refuse(std::string("unexpected character '") + c + "'");
        }
        ++i;
    }
    if (depth != 0) {
        refuse("an opening bracket without its closing one");
    }
    if (crossings.empty()) {
        refuse("a PD code without crossings");
    }
    return crossings;
}

// Position p of crossing c is the slot 4c + p.
struct Slots {
    // Pairing is mutual: partner[partner[s]] == s. Both ends may lie at the same crossing, as in a
    // curl.
    std::vector<std::size_t> partner; // the slot at the other end of the slot's edge
    // 0 means not yet known; when orient returns, every entry is 1 or 3.
    std::vector<int> over_entry; // per crossing: the position (1 or 3) the over-strand enters at
};

// Pairs the slots that carry equal labels, then walks the strands to find which way each
// over-strand runs. The under-strand's direction is fixed by the code itself: it enters at
// position 0 and leaves at position 2.
Slots orient(const std::vector<Crossing>& crossings) {
    const std::size_t n = crossings.size();
    Slots s;
    s.partner.assign(4 * n, 0);
    std::unordered_map<std::int64_t, std::vector<std::size_t>> ends;
    for (std::size_t slot = 0; slot < 4 * n; ++slot) {
        ends[crossings[slot / 4][slot % 4]].push_back(slot);
    }
    // In reading order, so that a faulty code always gets the same message.
    for (std::size_t slot = 0; slot < 4 * n; ++slot) {
        const std::int64_t label = crossings[slot / 4][slot % 4];
        const std::vector<std::size_t>& at = ends[label];
        if (at.size() != 2) {
            refuse("label " + std::to_string(label) + " stands at " + std::to_string(at.size()) +
                   (at.size() == 1 ? " position" : " positions") + " (an edge has two ends)");
        }
        s.partner[slot] = at[0] == slot ? at[1] : at[0];
    }
    s.over_entry.assign(n, 0);
    std::vector<bool> walked(4 * n, false);
    // Walks the component that leaves through `out` until it is back.
    const auto walk = [&](std::size_t out) {
        while (!walked[out]) {
            walked[out] = true;
            const std::size_t in = s.partner[out];
            const std::size_t c = in / 4;
            const int p = static_cast<int>(in % 4);
            // Position 2 is where the under-strand leaves, so arriving there means walking against
            // the direction the code gives that crossing.
            if (p == 2) {
                refuse("the component through crossing " + std::to_string(c + 1) +
                       " passes under crossings in opposite directions");
            }
            if (p == 1 || p == 3) {
                if (s.over_entry[c] != 0 && s.over_entry[c] != p) {
                    refuse("the over-strand of crossing " + std::to_string(c + 1) +
                           " is entered from both ends");
                }
                s.over_entry[c] = p;
            }
            walked[in] = true;
            // A strand goes straight through a crossing, so it leaves at the opposite position: 0
            // to 2, 1 to 3, 3 to 1.
            out = 4 * c + static_cast<std::size_t>((p + 2) % 4);
        }
    };
    for (std::size_t c = 0; c < n; ++c) {
        walk(4 * c + 2); // from an under-passage: its direction is given
    }
    // Must follow the loop above: only after every component with an under-passage has been walked
    // does a remaining 0 prove that nothing in the code fixes the direction. Entry at 1 is then
    // chosen, and the walk from 3 gives the component's other crossings a matching direction.
    for (std::size_t c = 0; c < n; ++c) {
        if (s.over_entry[c] == 0) { // a component that only passes over
            s.over_entry[c] = 1;
            walk(4 * c + 3);
        }
    }
    return s;
}

// A planar diagram has n + 2k faces (k its connected pieces, each a sphere's 2n edges
// and n vertices): the faces are traced turning to the next position counterclockwise.
void check_planar(const Slots& s, std::size_t n) {
    std::vector<bool> seen(4 * n, false);
    std::size_t faces = 0;
    for (std::size_t start = 0; start < 4 * n; ++start) {
        if (seen[start]) {
            continue;
        }
        ++faces;
        // Crossing an edge and turning one position is a one-to-one step on slots, so the loop
        // closes at start and each slot belongs to exactly one face. For X[1,1,2,2] the faces are
        // {0,2}, {1} and {3}: three, as 1 + 2 * 1 requires. X[1,2,1,2] gives a single face and is
        // refused.
        for (std::size_t d = start; !seen[d];) {
            seen[d] = true;
            const std::size_t far = s.partner[d];
            d = 4 * (far / 4) + (far % 4 + 1) % 4;
        }
    }
    std::vector<std::size_t> root(n);
    for (std::size_t c = 0; c < n; ++c) {
        root[c] = c;
    }
    const auto find = [&root](std::size_t c) {
        while (root[c] != c) {
            // Halves the path while climbing, which keeps later searches short.
            c = root[c] = root[root[c]];
        }
        return c;
    };
    // Starts with every crossing as its own piece; each edge that joins two different pieces
    // lowers the count by one.
    std::size_t pieces = n;
    for (std::size_t slot = 0; slot < 4 * n; ++slot) {
        const std::size_t a = find(slot / 4);
        const std::size_t b = find(s.partner[slot] / 4);
        if (a != b) {
            root[a] = b;
            --pieces;
        }
    }
    if (faces != n + 2 * pieces) {
        refuse("the code is no planar diagram (" + std::to_string(faces) + " faces where " +
               std::to_string(n + 2 * pieces) + " are needed)");
    }
}

} // namespace

// Each line holds the crossing's number from 1, its sign, and for branches a, b, c, d the crossing
// and branch at the edge's other end. X[1,1,2,2] becomes 1+1b1a1d1c. A code that is refused throws
// before any text is returned.
std::string pd_crossing_lines(std::string_view code) {
    const std::vector<Crossing> crossings = read_crossings(code);
    const std::size_t n = crossings.size();
    const Slots s = orient(crossings);
    check_planar(s, n);
    // Branch c is the under-strand's entry and a its exit. The two tables are inverse to each
    // other and must be changed together.
    constexpr std::array<int, 4> position_of_branch{2, 3, 0, 1};          // a, b, c, d
    constexpr std::array<char, 4> branch_of_position{'c', 'd', 'a', 'b'}; // 0, 1, 2, 3
    std::string out;
    for (std::size_t c = 0; c < n; ++c) {
        out += std::to_string(c + 1);
        // Position 3 is branch b, so '+' means the over-strand runs from b to d and '-' from d to
        // b.
        out += s.over_entry[c] == 3 ? '+' : '-';
        for (const int p : position_of_branch) {
            const std::size_t far = s.partner[4 * c + static_cast<std::size_t>(p)];
            out += std::to_string(far / 4 + 1);
            out += branch_of_position[far % 4];
        }
        out += '\n';
    }
    return out;
}

// Returns false when at least one line was refused; the blocks of the other lines are still
// appended. Text without any codes gives true.
bool pd_file_text(std::string_view text, std::string_view name, std::string& blocks,
                  std::ostream& messages) {
    bool all = true;
    long line_number = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // Counted before blank and comment lines are skipped, so messages and default titles carry
        // the line's real place in the text.
        ++line_number;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#' ||
            line.find_first_not_of(" \t") == std::string_view::npos) {
            continue;
        }
        // The first tab separates the title from the code; without a tab the whole line is code
        // and its line number becomes the title.
        const std::size_t tab = line.find('\t');
        std::string id = tab == std::string_view::npos ? std::to_string(line_number)
                                                       : std::string(line.substr(0, tab));
        const std::string_view code = tab == std::string_view::npos ? line : line.substr(tab + 1);
        try {
            // Converted before blocks is touched, so a refused line leaves no title or partial
            // block behind.
            const std::string lines = pd_crossing_lines(code);
            // A title starting like a crossing line ("1+", "1V", ...) would be read as one.
            if (id.size() > 1 && id[0] == '1' &&
                std::string_view("Vv+-").find(id[1]) != std::string_view::npos) {
                id.insert(0, 1, ' ');
            }
            blocks += id;
            blocks += '\n';
            blocks += lines;
            blocks += '\n';
        } catch (const std::invalid_argument& e) {
            messages << "poly: " << name << ": line " << line_number << ": " << e.what() << "\n";
            all = false;
        }
    }
    return all;
}

} // namespace polycalc
