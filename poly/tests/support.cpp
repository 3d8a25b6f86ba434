/*
 * Replaces the global allocator of the test binary with a counting one that can fail on demand,
 * and gives the tests two separate routes to a polynomial. One route reads printed results and
 * census columns back into maps from exponents to coefficients. The other builds a braid closure,
 * both as PD codes and as crossing lines, and sums the bracket over all its smoothings. Both
 * routes drop zero coefficients before returning, so two maps compare equal exactly when the
 * polynomials do. The allocation counters are the only state kept between calls.
 */
#include "poly/tests/support.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <numeric>
#include <stdexcept>

namespace {

// The injected failures: allocations are counted from the last fail_allocations call;
// those numbered fail_from .. fail_from + burst - 1 throw.  Atomic: the threads of an
// evaluation allocate too.
std::atomic<long> counted{0};
// Zero disarms the injection, since allocation numbers start at 1.
std::atomic<long> fail_from{0};
std::atomic<long> fail_burst{0};

// The counter goes up before the decision to throw, so a failed allocation uses up a number too.
// With fail_from 3 and a burst of 2, allocations 3 and 4 throw and the fifth succeeds. fetch_add
// gives each thread its own number, which is all that is needed here, so relaxed order is enough.
void* counted_allocation(std::size_t size) {
    const long n = counted.fetch_add(1, std::memory_order_relaxed) + 1;
    const long from = fail_from.load(std::memory_order_relaxed);
    if (from != 0 && n >= from && n < from + fail_burst.load(std::memory_order_relaxed)) {
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would look like exhausted memory; operator new must return
    // a non-null pointer even for size 0.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) {
    return counted_allocation(size);
}
void* operator new[](std::size_t size) {
    return counted_allocation(size);
}
// Every replaced form of new gets its memory from malloc, so each form of delete must hand it to
// free; the sized forms have no use for the size.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace polytest {

// Three separate stores: the numbering is exact only if no other thread allocates during the call.
void fail_allocations(long n, long burst) {
    counted = 0;
    fail_from = n;
    fail_burst = burst;
}

long allocations_counted() {
    return counted;
}

// A map holding an explicit zero differs from one without that key, so the readers and the bracket
// sum end with this step.
void trim(Laurent& p) {
    std::erase_if(p, [](const auto& kv) { return kv.second == 0; });
}
void trim(Laurent2& p) {
    std::erase_if(p, [](const auto& kv) { return kv.second == 0; });
}

namespace {

// A last line without a newline is kept, while a final newline adds no empty line: "a\n\nb\n"
// gives "a", "" and "b".
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string cur;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty()) {
        lines.push_back(cur);
    }
    return lines;
}

// Splits on runs of whitespace, so no token is empty and callers may use front() unchecked.
std::vector<std::string> tokens(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    std::string t;
    while (in >> t) {
        out.push_back(t);
    }
    return out;
}

// Also true of a row that is just its bracketed centre, such as "[3]"; rows_to_poly therefore
// looks for a second '[' inside.
bool is_zero_row(const std::string& row) {
    return row.rfind('[', 0) == 0 && row.size() > 2 && row.back() == ']';
}

} // namespace

// A record is a title, rows up to an empty line, three lines with labels 11 characters wide, and
// an empty line. With two rows the labelled lines are at indices 4 to 6, so at least 7 lines are
// needed. The closing empty line may be absent at the end of the text, because stepping past the
// end just ends the loop.
std::vector<Record> parse_results(const std::string& text) {
    const std::vector<std::string> lines = split_lines(text);
    std::vector<Record> out;
    std::size_t i = 0;
    while (i < lines.size()) {
        Record r;
        r.title = lines[i++];
        while (i < lines.size() && !lines[i].empty()) {
            r.rows.push_back(lines[i++]);
        }
        ++i; // empty line
        if (i + 3 > lines.size()) {
            throw std::runtime_error("results: a record is cut short");
        }
        r.jones = lines[i++].substr(11);
        r.alexander = lines[i++].substr(11);
        for (const std::string& t : tokens(lines[i++].substr(11))) {
            r.vals.push_back(std::stoll(t));
        }
        ++i; // empty line
        out.push_back(r);
    }
    return out;
}

// Two passes, because rows above the m^0 row have negative powers and its index must be known
// first. For the rows "1 [0]" and "[[2] 1]" the second is m^0, so the result is l^-1 m^-1 + 2 + l.
Laurent2 rows_to_poly(const std::vector<std::string>& rows, int m_of_first_row) {
    int zero_row = -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string& row = rows[i];
        if (is_zero_row(row) && row.substr(1, row.size() - 2).find('[') != std::string::npos) {
            zero_row = static_cast<int>(i);
        }
    }
    Laurent2 p;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string row = rows[i];
        // Without removing the outer pair, the centre token would be "[[2]", and stripping one
        // pair of brackets from that leaves "[2", which is not a number.
        if (static_cast<int>(i) == zero_row) {
            row = row.substr(1, row.size() - 2);
        }
        const int m =
            zero_row >= 0 ? static_cast<int>(i) - zero_row : m_of_first_row + static_cast<int>(i);
        const std::vector<std::string> t = tokens(row);
        int centre = -1;
        for (std::size_t k = 0; k < t.size(); ++k) {
            if (t[k].front() == '[') {
                centre = static_cast<int>(k);
            }
        }
        if (centre < 0) {
            throw std::runtime_error("results: a row without its centre: " + rows[i]);
        }
        for (std::size_t k = 0; k < t.size(); ++k) {
            std::string v = t[k];
            if (v.front() == '[') {
                v = v.substr(1, v.size() - 2);
            }
            // The l-power is the distance from the row's bracketed entry, negative to its left.
            p[{static_cast<int>(k) - centre, m}] += std::stoll(v);
        }
    }
    trim(p);
    return p;
}

Laurent text_to_poly(const std::string& text, int components) {
    const std::vector<std::string> t = tokens(text);
    int centre = -1;
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (t[k].front() == '[') {
            centre = static_cast<int>(k);
        }
    }
    if (centre < 0) {
        throw std::runtime_error("derived text without its centre: " + text);
    }
    // An even number of components gives odd powers of x. Five entries centred on the third then
    // stand at -3, -1, 0, 1, 3, instead of -4, -2, 0, 2, 4 for an odd number. The centre stays at
    // 0 in both cases, and a zero there is trimmed away.
    const bool odd = components % 2 == 0; // entries at odd offsets
    Laurent p;
    for (std::size_t k = 0; k < t.size(); ++k) {
        const int d = static_cast<int>(k) - centre;
        int offset = 2 * d;
        if (odd && d > 0) {
            offset = 2 * d - 1;
        } else if (odd && d < 0) {
            offset = 2 * d + 1;
        }
        std::string v = t[k];
        if (v.front() == '[') {
            v = v.substr(1, v.size() - 2);
        }
        p[offset] += std::stoll(v);
    }
    trim(p);
    return p;
}

// Each term is coefficient:l-power:m-power, so "-1:-4:0" adds -1 at (-4, 0). Terms with equal
// exponents add up.
Laurent2 parse_homfly_lm(const std::string& column) {
    Laurent2 p;
    for (const std::string& term : tokens(column)) {
        const auto c1 = term.find(':');
        const auto c2 = term.find(':', c1 + 1);
        p[{std::stoi(term.substr(c1 + 1, c2 - c1 - 1)), std::stoi(term.substr(c2 + 1))}] +=
            std::stoll(term.substr(0, c1));
    }
    trim(p);
    return p;
}

// One scan from left to right, each turn taking an optional sign, digits, and an A with an
// optional power. "-A^-16+3" gives -1 at -16 and 3 at 0. The column must consist of such terms
// without spaces, since nothing else moves i forward.
Laurent parse_jones_a(const std::string& column) {
    Laurent p;
    std::size_t i = 0;
    while (i < column.size()) {
        long long sign = 1;
        if (column[i] == '+' || column[i] == '-') {
            sign = column[i] == '-' ? -1 : 1;
            ++i;
        }
        long long coef = 0;
        bool digits = false;
        while (i < column.size() && std::isdigit(static_cast<unsigned char>(column[i]))) {
            coef = coef * 10 + (column[i] - '0');
            ++i;
            digits = true;
        }
        int power = 0;
        if (i < column.size() && column[i] == 'A') {
            ++i;
            power = 1;
            if (i < column.size() && column[i] == '^') {
                ++i;
                // stoi stops at the sign of the next term and reports how far it read: 3
                // characters for "-16+3".
                std::size_t used = 0;
                power = std::stoi(column.substr(i), &used);
                i += used;
            }
            // A bare A means coefficient 1; the flag tells it apart from a written 0.
            if (!digits) {
                coef = 1;
            }
        }
        p[power] += sign * coef;
    }
    trim(p);
    return p;
}

// Strands run downwards; at a generator +-g the strands at positions g and g+1 cross.
// With the plane's y axis upwards the four ends, counterclockwise, are TR, TL, BL, BR.
// Positive: the strand TL -> BR passes under, so the PD is X[TL, BL, BR, TR] and the
// over strand TR -> BL runs from the fourth entry to the second.  Negative: the strand
// TR -> BL passes under, X[TR, TL, BL, BR].  In crossing-list terms (a-c under, walked
// c -> a, counterclockwise a, b, c, d): PD X[i, j, k, l] has c = i, d = j, a = k, b = l.
BraidLink braid_closure(int strands, const std::vector<int>& word) {
    BraidLink out;
    // edge[s] is the label of the edge now hanging at position s. The top edges are 1 to strands,
    // and each crossing replaces two entries with fresh labels. For two strands and the word {1},
    // the PD is first {1, 3, 4, 2}, and closing turns it into {1, 1, 2, 2}.
    std::vector<int> edge(static_cast<std::size_t>(strands));
    std::iota(edge.begin(), edge.end(), 1);
    int next = strands + 1;
    for (int g : word) {
        const int p = std::abs(g) - 1;
        const int tl = edge[static_cast<std::size_t>(p)];
        const int tr = edge[static_cast<std::size_t>(p) + 1];
        const int bl = next++;
        const int br = next++;
        if (g > 0) {
            out.pd.push_back({tl, bl, br, tr});
        } else {
            out.pd.push_back({tr, tl, bl, br});
        }
        out.signs.push_back(g > 0 ? 1 : -1);
        edge[static_cast<std::size_t>(p)] = bl;
        edge[static_cast<std::size_t>(p) + 1] = br;
    }
    // Close the braid: the bottom edge at each position is the top edge there.
    std::map<int, int> rename;
    // One replacement per entry is enough: a new name s + 1 is itself a key only where position s
    // was in no crossing, and there it maps to itself.
    for (int s = 0; s < strands; ++s) {
        rename[edge[static_cast<std::size_t>(s)]] = s + 1;
    }
    for (auto& x : out.pd) {
        for (int& e : x) {
            if (auto it = rename.find(e); it != rename.end()) {
                e = it->second;
            }
        }
    }
    // Components: cycles of the closing permutation.
    std::vector<int> perm(static_cast<std::size_t>(strands));
    // Only the positions matter here, so the sign of a generator is ignored. The word {1} on two
    // strands swaps both entries, giving one cycle and so one component.
    std::iota(perm.begin(), perm.end(), 0);
    for (int g : word) {
        std::swap(perm[static_cast<std::size_t>(std::abs(g) - 1)],
                  perm[static_cast<std::size_t>(std::abs(g))]);
    }
    std::vector<bool> seen(static_cast<std::size_t>(strands));
    for (int s = 0; s < strands; ++s) {
        if (!seen[static_cast<std::size_t>(s)]) {
            ++out.components;
            for (int t = s; !seen[static_cast<std::size_t>(t)];
                 t = perm[static_cast<std::size_t>(t)]) {
                seen[static_cast<std::size_t>(t)] = true;
            }
        }
    }
    // Crossing lines: each edge label has two ends (crossing, branch letter).
    std::map<int, std::vector<std::pair<int, char>>> ends;
    // The letters follow the PD correspondence stated above the function: entries 0 to 3 are c, d,
    // a, b.
    const char letter_of_pd_position[4] = {'c', 'd', 'a', 'b'};
    for (std::size_t i = 0; i < out.pd.size(); ++i) {
        for (int q = 0; q < 4; ++q) {
            ends[out.pd[i][static_cast<std::size_t>(q)]].emplace_back(static_cast<int>(i),
                                                                      letter_of_pd_position[q]);
        }
    }
    std::ostringstream text;
    for (std::size_t i = 0; i < out.pd.size(); ++i) {
        text << i + 1 << (out.signs[i] > 0 ? '+' : '-');
        for (int q : {2, 3, 0, 1}) { // branches a, b, c, d
            const int e = out.pd[i][static_cast<std::size_t>(q)];
            const auto& two = ends.at(e);
            const std::pair<int, char> self{static_cast<int>(i), letter_of_pd_position[q]};
            // The comparison includes the letter as well as the crossing, because both ends of an
            // edge may lie on the same crossing. The one-crossing closure {1, 1, 2, 2} is written
            // "1+1b1a1d1c".
            const auto& other = two[0] == self ? two[1] : two[0];
            text << other.first + 1 << other.second;
        }
        text << '\n';
    }
    out.knot_file_block = text.str();
    return out;
}

namespace {

Laurent multiply(const Laurent& a, const Laurent& b) {
    Laurent out;
    for (const auto& [ea, ca] : a) {
        for (const auto& [eb, cb] : b) {
            out[ea + eb] += ca * cb;
        }
    }
    trim(out);
    return out;
}

// Union-find lookup with path halving: each visited label is relinked to its grandparent, which
// shortens later searches.
int find(std::vector<int>& parent, int x) {
    while (parent[static_cast<std::size_t>(x)] != x) {
        x = parent[static_cast<std::size_t>(x)] =
            parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(x)])];
    }
    return x;
}

} // namespace

// <X[a,b,c,d]> = A <a~b, c~d> + A^-1 <a~d, b~c>, loops weighted by d = -A^2 - A^-2,
// normalised to f = (-A^3)^-w <D> with <unknot> = 1.
Laurent bracket_jones(const std::vector<std::array<int, 4>>& pd, const std::vector<int>& signs) {
    // Adds up all 2^n smoothings, so each further crossing doubles the work and n must stay below
    // the bit width of unsigned long. For the PD {1, 1, 2, 2} with sign +1, the A state has two
    // loops and gives -A^3 - A^-1, the other gives A^-1. Their sum -A^3 times the norm -A^-3 is 1,
    // the value of the unknot.
    int max_label = 0;
    std::vector<bool> used;
    for (const auto& x : pd) {
        for (int e : x) {
            max_label = std::max(max_label, e);
        }
    }
    // Labels may have gaps, as braid_closure renames the bottom edges. An unused number would
    // otherwise be its own root and count as a loop.
    used.assign(static_cast<std::size_t>(max_label) + 1, false);
    for (const auto& x : pd) {
        for (int e : x) {
            used[static_cast<std::size_t>(e)] = true;
        }
    }
    const Laurent loop{{2, -1}, {-2, -1}};
    std::map<int, Laurent> loop_powers; // loops - 1 -> d^(loops-1)
    Laurent bracket;
    const std::size_t n = pd.size();
    for (unsigned long state = 0; state < (1UL << n); ++state) {
        std::vector<int> parent(static_cast<std::size_t>(max_label + 1));
        std::iota(parent.begin(), parent.end(), 0);
        int a_count = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const auto& x = pd[i];
            auto unite = [&](int p, int q) {
                parent[static_cast<std::size_t>(find(parent, p))] = find(parent, q);
            };
            // Bit i of the state chooses the smoothing of crossing i: set for the A-smoothing,
            // clear for the A^-1 one.
            if ((state >> i) & 1UL) {
                unite(x[0], x[1]);
                unite(x[2], x[3]);
                ++a_count;
            } else {
                unite(x[0], x[3]);
                unite(x[1], x[2]);
            }
        }
        int loops = 0;
        for (int e = 1; e <= max_label; ++e) {
            // After the unions each loop has exactly one label that is its own root, so counting
            // roots counts loops.
            if (used[static_cast<std::size_t>(e)] && find(parent, e) == e) {
                ++loops;
            }
        }
        // Many states share a loop count, so each power of d is computed once. Three loops need
        // d^2 = A^4 + 2 + A^-4. An empty PD has no loops, and the key -1 then holds 1.
        auto it = loop_powers.find(loops - 1);
        if (it == loop_powers.end()) {
            Laurent p{{0, 1}};
            for (int k = 0; k < loops - 1; ++k) {
                p = multiply(p, loop);
            }
            it = loop_powers.emplace(loops - 1, p).first;
        }
        // A-smoothings minus the others: two out of three crossings shift the exponents by 2 - 1 =
        // 1.
        const int shift = a_count - (static_cast<int>(n) - a_count);
        for (const auto& [e, c] : it->second) {
            bracket[e + shift] += c;
        }
    }
    int writhe = 0;
    for (int s : signs) {
        writhe += s;
    }
    // Testing the remainder against 0 also handles a negative writhe, where it can be -1: writhe
    // -3 gives -A^9.
    Laurent norm{{-3 * writhe, (writhe % 2 == 0) ? 1 : -1}};
    Laurent out = multiply(norm, bracket);
    trim(out);
    return out;
}

std::string run_on_text(const std::string& text, std::string* stdout_text,
                        polycalc::MoveOptions options, int* status) {
    // The text is the only knot file of the run, under the name "k". A nonzero status does not
    // throw, so a caller that cares must pass status; either pointer may be null.
    MemoryIo io;
    io.knot_files["k"] = text;
    std::ostringstream out;
    const int st = polycalc::run_poly({"k"}, io, out, nullptr, options);
    if (stdout_text != nullptr) {
        *stdout_text = out.str();
    }
    if (status != nullptr) {
        *status = st;
    }
    return io.results;
}

std::vector<std::uint8_t> restart_body(const std::vector<std::uint8_t>& file) {
    if (file.size() < 24) {
        return file;
    }
    std::uint64_t extension = 0;
    // The length of the extension is stored low byte first, 16 bytes before the end, so it is read
    // from the high byte down. In a file of 100 bytes with an extension of 20, it lies at 84 to 91
    // and the body is the first 100 - 24 - 20 = 56 bytes.
    for (int k = 7; k >= 0; --k) {
        extension = (extension << 8) | file[file.size() - 16 + static_cast<std::size_t>(k)];
    }
    return std::vector<std::uint8_t>(file.begin(),
                                     file.end() - 24 - static_cast<std::ptrdiff_t>(extension));
}

std::string torus_knot_file(int p, int q) {
    // For T(3,2) the word is 1 2 1 2: (p - 1) * q crossings, all positive.
    std::vector<int> word;
    for (int i = 0; i < q; ++i) {
        for (int g = 1; g < p; ++g) {
            word.push_back(g);
        }
    }
    // The crossing lines already end in a newline, so the one added here makes the empty line
    // after the block.
    return "T(" + std::to_string(p) + "," + std::to_string(q) + ")\n" +
           braid_closure(p, word).knot_file_block + "\n";
}

} // namespace polytest
