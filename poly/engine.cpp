// The skein engine: evaluates H(l, m) of the current diagram without recursion.
//
// Each step simplifies the diagram by one move, or ends a branch at a leaf, or
// branches at a crossing x by the skein relation
//     H(L+) = -l^-2 H(L-) - l^-1 m H(L0),   H(L-) = -l^2 H(L+) - l m H(L0):
// the switched diagram stays current, the smoothed one (one crossing fewer) goes on
// the byte stack with its monomial and factor counters.  A leaf adds
//     sign * l^l_exp * m^(m power) * U * P(leaf)
// into hpoly, where U = delta^unknots F+^pos_clasps F-^neg_clasps accounts for the
// split circles and clasps removed on the way (delta = -(l + l^-1) m^-1) and P is the
// polynomial of the remaining diagram: an unlink (descending diagram), a Hopf link or
// a trefoil.  Coefficient arithmetic is modulo 2^128, exact while the magnitude bound
// Evaluation::mass stays below kMaxMass.
#include "poly/engine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <span>

namespace polycalc {

namespace {

constexpr std::size_t kRecordBytes = 8;
constexpr std::size_t kTrailerBytes = 6;
constexpr std::size_t kWideRecordBytes = 12;
constexpr std::size_t kWideTrailerBytes = 26;

struct LeafTerm {
    int coef;
    int l;
    int m;
};

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int b = 0; b < 4; ++b) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * b)));
    }
}
std::uint32_t get_u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The polynomial of a leaf diagram of `ncross` crossings whose crossing 0 has sign sg:
// 1 for an unlink (no crossings left), else a Hopf link (one or two crossings) or a
// trefoil (three) of that sign, by the skein relation at one crossing.
std::span<const LeafTerm> leaf_polynomial(int ncross, int sg, std::array<LeafTerm, 3>& buf) {
    if (ncross == 0) {
        buf[0] = {1, 0, 0};
        return std::span<const LeafTerm>(buf.data(), 1);
    }
    if (ncross <= 2) {
        buf = {LeafTerm{1, -sg, -1}, LeafTerm{1, -3 * sg, -1}, LeafTerm{-1, -sg, 1}};
    } else {
        buf = {LeafTerm{-1, -4 * sg, 0}, LeafTerm{-2, -2 * sg, 0}, LeafTerm{1, -2 * sg, 2}};
    }
    return buf;
}

// A leaf: the current diagram is descending (an unlink of `components` circles) or
// small.  Adds its contribution.  Everything that allocates (the factor U and the room
// its terms take) comes before the state changes.
void leaf(PolyState& s, const Traversal& t) {
    int unknots = s.unknots;
    int ncross = s.cur.ncross;
    if (t.bad_count == 0) {
        unknots += t.components;
        ncross = 0;
    }
    if (ncross == 0) {
        --unknots; // the last circle is the diagram itself
        if (unknots < 0) {
            throw InternalError("leaf: a diagram without crossings and without a circle");
        }
    }
    std::array<LeafTerm, 3> buf{};
    const std::span<const LeafTerm> terms =
        leaf_polynomial(ncross, ncross == 0 ? 0 : s.cur.code(0) / 2 - 2, buf);
    const int a = s.l_exp;
    const int b = s.m_sign & kPowerMask;
    const FactorSet& factor = factor_terms_for(s, unknots, s.pos_clasps, s.neg_clasps);
    TermBox box;
    for (const LeafTerm& lt : terms) {
        box.add(a + lt.l, b + lt.m);
    }
    reserve_target(s, s.frames.size(), box.plus(factor.box));

    s.unknots = unknots;
    s.cur.ncross = ncross;
    unlink_factors(s);
    const std::int32_t coef = (s.m_sign & kNegative) != 0 ? -1 : 1;
    s.m_sign &= kPowerMask;
    for (const LeafTerm& lt : terms) {
        add_term(s, coef * lt.coef, a + lt.l, b + lt.m, 0, 0);
    }
}

} // namespace

bool fits_compact(int k, const Pending& p) {
    const int mpow = p.m_sign & kPowerMask;
    return k <= kCompactCrossings && mpow <= 127 && p.l_exp >= -128 && p.l_exp <= 127 &&
           p.unknots >= 0 && p.unknots <= 255 && p.pos_clasps >= 0 && p.pos_clasps <= 255 &&
           p.neg_clasps >= 0 && p.neg_clasps <= 255;
}

void push_pending(std::vector<std::uint8_t>& stack, const Diagram& d, const Pending& p) {
    const int k = d.ncross;
    if (fits_compact(k, p)) {
        for (int i = 0; i < k; ++i) {
            const auto& r = d.rec[static_cast<std::size_t>(i)];
            stack.push_back(static_cast<std::uint8_t>(r[0].nb));
            stack.push_back(static_cast<std::uint8_t>(r[0].slot | (d.code(i) << 4)));
            for (std::size_t b = 1; b < 4; ++b) {
                stack.push_back(static_cast<std::uint8_t>(r[b].nb));
                stack.push_back(r[b].slot);
            }
        }
        stack.push_back(static_cast<std::uint8_t>(p.neg_clasps));
        stack.push_back(static_cast<std::uint8_t>(p.pos_clasps));
        stack.push_back(static_cast<std::uint8_t>(p.unknots));
        stack.push_back(compact_m(p.m_sign));
        stack.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(p.l_exp)));
        stack.push_back(static_cast<std::uint8_t>(k));
        return;
    }
    for (int i = 0; i < k; ++i) {
        const auto& r = d.rec[static_cast<std::size_t>(i)];
        for (std::size_t b = 0; b < 4; ++b) {
            const auto nb = static_cast<std::uint16_t>(r[b].nb);
            stack.push_back(static_cast<std::uint8_t>(nb & 0xFF));
            stack.push_back(static_cast<std::uint8_t>(nb >> 8));
            stack.push_back(static_cast<std::uint8_t>(r[b].slot | (b == 0 ? d.code(i) << 4 : 0)));
        }
    }
    put_u32(stack, static_cast<std::uint32_t>(p.neg_clasps));
    put_u32(stack, static_cast<std::uint32_t>(p.pos_clasps));
    put_u32(stack, static_cast<std::uint32_t>(p.unknots));
    put_u32(stack, static_cast<std::uint32_t>(p.m_sign & kPowerMask));
    stack.push_back((p.m_sign & kNegative) != 0 ? 1 : 0);
    put_u32(stack, static_cast<std::uint32_t>(p.l_exp));
    put_u32(stack, static_cast<std::uint32_t>(k));
    stack.push_back(kWideMark);
}

bool locate_pending(std::span<const std::uint8_t> stack, std::size_t top, PendingEntry& e) {
    const std::uint8_t* end = stack.data() + top;
    if (end[-1] != kWideMark) {
        e.wide = false;
        e.k = end[-1];
        const std::size_t bytes = kRecordBytes * static_cast<std::size_t>(e.k) + kTrailerBytes;
        if (bytes > top) {
            return false;
        }
        e.base = top - bytes;
        e.trailer = Pending{static_cast<std::int8_t>(end[-2]), from_compact_m(end[-3]), end[-4],
                            end[-5], end[-6]};
        return true;
    }
    if (top < kWideTrailerBytes) {
        return false;
    }
    e.wide = true;
    const std::uint8_t* t = end - kWideTrailerBytes;
    const std::uint32_t k = get_u32(t + 21);
    if (k > static_cast<std::uint32_t>(kMaxCrossings) ||
        kWideRecordBytes * k + kWideTrailerBytes > top) {
        return false;
    }
    e.k = static_cast<int>(k);
    e.base = top - kWideRecordBytes * k - kWideTrailerBytes;
    const auto field = [t](int at) { return static_cast<int>(get_u32(t + at)); };
    e.trailer = Pending{field(17), (field(12) & kPowerMask) | (t[16] != 0 ? kNegative : 0),
                        field(8), field(4), field(0)};
    return true;
}

void decode_pending(std::span<const std::uint8_t> stack, const PendingEntry& e, Diagram& d) {
    const std::uint8_t* p = stack.data() + e.base;
    d.make_room(e.k);
    d.ncross = e.k;
    if (!e.wide) {
        for (int i = 0; i < e.k; ++i) {
            auto& r = d.rec[static_cast<std::size_t>(i)];
            for (std::size_t b = 0; b < 4; ++b) {
                r[b].nb = static_cast<std::int8_t>(p[2 * b]);
                r[b].slot = static_cast<std::uint8_t>(p[2 * b + 1] & 6);
            }
            d.crossing_code[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(p[1] >> 4);
            p += kRecordBytes;
        }
        return;
    }
    for (int i = 0; i < e.k; ++i) {
        auto& r = d.rec[static_cast<std::size_t>(i)];
        for (std::size_t b = 0; b < 4; ++b) {
            r[b].nb = static_cast<CrossingIndex>(p[3 * b] | (p[3 * b + 1] << 8));
            r[b].slot = static_cast<std::uint8_t>(p[3 * b + 2] & 6);
        }
        d.crossing_code[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(p[2] >> 4);
        p += kWideRecordBytes;
    }
}

void grow_triangle(Evaluation& e, const TermBox& b) {
    if (b.empty()) {
        return;
    }
    const int r_lo = b.m_lo - e.mbase;
    const int r_hi = b.m_hi - e.mbase;
    const int reach = std::max(-b.l_lo, b.l_hi);
    if (r_lo >= 0 && e.tri.holds(r_hi, b.l_lo) && e.tri.holds(r_hi, b.l_hi)) {
        return; // row r_hi is the narrowest the box touches
    }
    const int needed = r_hi + std::max(1, reach);
    if (r_lo < 0 || needed > kMaxTriangleRows) {
        throw LimitError("a term lies outside the coefficient triangle");
    }
    const TriangleGeometry grown{std::min(kMaxTriangleRows, std::max(needed, e.tri.rows * 3 / 2))};
    CoefTriangle cells(grown.entries());
    const int shift = grown.rows - e.tri.rows; // every row's centre moves right by this
    const int used_rows = e.hpoly_used == 0 ? 0 : e.tri.row_of(e.hpoly_used - 1) + 1;
    for (int r = 0; r < used_rows; ++r) {
        std::copy_n(e.hpoly.begin() + static_cast<std::ptrdiff_t>(e.tri.row_start(r)),
                    e.tri.width(r),
                    cells.begin() + static_cast<std::ptrdiff_t>(grown.index(r, shift)));
    }
    e.hpoly.swap(cells);
    e.tri = grown;
    e.hpoly_used = grown.row_start(used_rows);
}

Coef& hpoly_at(PolyState& s, int lpow, int mpow) {
    const int r = mpow - s.mbase;
    if (!s.tri.holds(r, lpow)) {
        grow_triangle(s, TermBox{lpow, lpow, mpow, mpow});
    }
    const std::size_t at = s.tri.index(r, s.tri.entry_of(r, lpow));
    s.hpoly_used = std::max(s.hpoly_used, at + 1);
    return s.hpoly[at];
}

// Builds the terms of U = delta^u F+^p F-^q with
//   delta = -l m^-1 - l^-1 m^-1,  F+ = l^-1 m^-1 + l^-3 m^-1 - l^-1 m,  F- = l m^-1 + l^3 m^-1 - l
//   m
// (F+- is what one skein step at a clasp gives), once per (u, p, q).
const FactorSet& factor_terms_for(PolyState& s, int u, int p, int q) {
    const std::array<int, 3> key{u, p, q};
    if (auto it = s.factor_cache.find(key); it != s.factor_cache.end()) {
        return it->second;
    }
    const int total = u + p + q;
    const int lr = 3 * total + 1;
    const int mr = total + 1;
    const int width = 2 * lr + 1;
    const std::size_t cells =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(2 * mr + 1);
    std::vector<FactorTerm> terms(1, FactorTerm{0, 0, 1});
    static constexpr LeafTerm kDelta[] = {{-1, 1, -1}, {-1, -1, -1}};
    static constexpr LeafTerm kPos[] = {{1, -1, -1}, {1, -3, -1}, {-1, -1, 1}};
    static constexpr LeafTerm kNeg[] = {{1, 1, -1}, {1, 3, -1}, {-1, 1, 1}};
    auto cell = [width](int m, int l) { // m, l >= 0
        return static_cast<std::size_t>(m) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(l);
    };
    auto multiply = [&](std::span<const LeafTerm> factor) {
        s.factor_grid.assign(cells, 0);
        for (const FactorTerm& t : terms) {
            for (const LeafTerm& f : factor) {
                const int l = t.l + f.l + lr;
                const int m = t.m + f.m + mr;
                s.factor_grid[cell(m, l)] += t.coef * to_coef(f.coef);
            }
        }
        terms.clear();
        for (int m = 0; m <= 2 * mr; ++m) {
            for (int l = 0; l < width; ++l) {
                const Coef c = s.factor_grid[cell(m, l)];
                if (c != 0) {
                    terms.push_back(FactorTerm{l - lr, m - mr, c});
                }
            }
        }
    };
    for (int i = 0; i < u; ++i) {
        multiply(kDelta);
    }
    for (int i = 0; i < p; ++i) {
        multiply(kPos);
    }
    for (int i = 0; i < q; ++i) {
        multiply(kNeg);
    }
    FactorSet set;
    // The sum of the magnitudes of a product is at most the product of the sums
    // (2 for delta, 3 for F+-); below 2^127 no term can have wrapped.
    const double bound = std::ldexp(std::pow(3.0, p + q), u);
    double exact = 0;
    for (const FactorTerm& t : terms) {
        set.box.add(t.l, t.m);
        exact += magnitude(t.coef);
    }
    set.mass = bound < std::ldexp(1.0, 127) ? exact : bound;
    set.terms = std::move(terms);
    return s.factor_cache.emplace(key, std::move(set)).first->second;
}

void unlink_factors(PolyState& s) {
    s.factor_terms = &factor_terms_for(s, s.unknots, s.pos_clasps, s.neg_clasps);
}

void add_term(PolyState& s, std::int32_t coef, int a, int b, int mult, int k) {
    const Coef c = to_coef(coef);
    const FactorSet& factor = *s.factor_terms;
    TermBox box = factor.box.shifted(a, b);
    if (k != 0) {
        const TermBox high = factor.box.shifted(a, b + k);
        box.add(high.l_lo, high.m_lo);
        box.add(high.l_hi, high.m_hi);
    }
    reserve_target(s, s.frames.size(), box);
    for (const FactorTerm& t : factor.terms) {
        const Coef product = c * t.coef;
        target_at(s, a + t.l, b + t.m) += product;
        if (k != 0) {
            target_at(s, a + t.l, b + k + t.m) += product * to_coef(mult);
        }
    }
    s.mass += std::abs(static_cast<double>(coef)) *
              (k != 0 ? 1.0 + std::abs(static_cast<double>(mult)) : 1.0) * factor.mass;
}

void begin_evaluation(PolyState& s) {
    if (s.tri == kFileTriangle) {
        std::fill_n(s.hpoly.begin(), s.hpoly_used, Coef{0});
    } else { // back to the triangle of the restart file, which most diagrams fit
        CoefTriangle(kFileTriangle.entries()).swap(s.hpoly);
        s.tri = kFileTriangle;
    }
    s.hpoly_used = 0;
    s.mass = 0;
    s.l_exp = 0;
    s.m_sign = 0;
    s.unknots = s.pos_clasps = s.neg_clasps = 0;
    s.stack.clear();
    s.frames.clear();
    s.branch_counts.assign(static_cast<std::size_t>(std::max(kCompactCrossings, s.cur.ncross)), 0);
    s.branch_counts[0] = 1;
    s.reroutes = 0;
    s.branched = false;
    s.reroute_in_tree = true;
    s.current_finished = false;
}

// Rotates the branches of x so that a-c stays the under strand, which exchanges
// over and under: positive: new (a,b,c,d) = old (d,a,b,c); negative: new (a,b,c,d) =
// old (b,c,d,a); then flips the type.  Switching twice restores the diagram.
void switch_crossing(Diagram& d, int x) {
    const int code = d.code(x);
    const int shift = is_positive(code) ? 2 : 6;
    const auto old = d.rec[static_cast<std::size_t>(x)];
    for (int t = 0; t < 4; ++t) {
        Link link = old[static_cast<std::size_t>(t)];
        if (link.nb == x) {
            link.slot = static_cast<std::uint8_t>((link.slot + shift) & 6);
        }
        d.at(x, (2 * t + shift) & 6) = link;
    }
    d.crossing_code[static_cast<std::size_t>(x)] = static_cast<std::int8_t>(code ^ 4);
    for (int slot = 0; slot < 8; slot += 2) {
        const Link link = d.at(x, slot);
        if (link.nb != x) {
            d.at(link.nb, link.slot) =
                Link{static_cast<CrossingIndex>(x), static_cast<std::uint8_t>(slot)};
        }
    }
}

int branch_at(PolyState& s, int x) {
    Diagram& d = s.cur;
    const int code = d.code(x);
    const int h = code / 2;
    const int n = d.ncross;

    // 1-3. The smoothed copy, without x, on the stack.
    s.scratch.make_room(n);
    s.scratch.ncross = n;
    std::copy_n(d.rec.begin(), n, s.scratch.rec.begin());
    std::copy_n(d.crossing_code.begin(), n, s.scratch.crossing_code.begin());
    const int circles = smooth_crossing(s.scratch, x);
    delete_crossing(s.scratch, x);
    // 4. Trailer: one more m with the opposite sign, l^-1 at a positive, l at a negative crossing.
    const Pending smoothed{s.l_exp - (h - 2),
                           ((s.m_sign & kPowerMask) + 1) | ((s.m_sign ^ kNegative) & kNegative),
                           s.unknots + circles, s.pos_clasps, s.neg_clasps};
    if ((smoothed.m_sign & kPowerMask) >= kPowerMask) {
        throw LimitError("the m-power of a pending diagram outgrows its field");
    }
    s.stack.reserve(s.stack.size() + kWideRecordBytes * static_cast<std::size_t>(n) +
                    kWideTrailerBytes);
    push_pending(s.stack, s.scratch, smoothed);

    // 5. Switch x in the current diagram.
    switch_crossing(d, x);
    // 6. The switched diagram enters with l^-2 (positive) or l^2 (negative).
    return -2 * (h - 2);
}

bool pop_diagram(PolyState& s) {
    auto& st = s.stack;
    if (st.empty()) {
        return false;
    }
    PendingEntry e;
    if (!locate_pending(st, st.size(), e)) {
        throw InternalError("pop_diagram: the stack is shorter than its top entry");
    }
    decode_pending(st, e, s.cur);
    s.l_exp = e.trailer.l_exp;
    s.m_sign = e.trailer.m_sign;
    s.unknots = e.trailer.unknots;
    s.pos_clasps = e.trailer.pos_clasps;
    s.neg_clasps = e.trailer.neg_clasps;
    st.resize(e.base);
    return true;
}

EvalOutcome evaluate_diagram(PolyState& s, CheckpointRequest* checkpoint, WorkShare* share) {
    for (;;) {
        if (share != nullptr) {
            share->offer(s);
        }
        if (checkpoint != nullptr && checkpoint->requested()) {
            flush_frames(s);
            return EvalOutcome::Checkpoint;
        }
        if (apply_moves(s) != 0) {
            continue;
        }
        const Traversal t = traverse(s.cur, s.passes);
        // A leaf, or a diagram whose H is already known, ends this branch.
        const bool is_leaf = t.bad_count == 0 || s.cur.ncross <= 3;
        if (is_leaf) {
            leaf(s, t);
        }
        if (is_leaf || enter_diagram(s)) {
            s.current_finished = true;
            close_finished_frames(s);
            const bool more = pop_diagram(s);
            s.current_finished = false;
            if (!more) {
                return EvalOutcome::Finished;
            }
            continue;
        }
        if (!s.branched) {
            s.branched = true;
            s.reroute_in_tree = s.reroutes > 0;
        }
        const int x = choose_crossing(s, t);
        const int n = s.cur.ncross;
        s.l_exp += branch_at(s, x);
        s.m_sign ^= kNegative;
        ++s.branch_counts[static_cast<std::size_t>(n - 1)];
    }
}

Evaluation::Evaluation() : hpoly(tri.entries()), branch_counts(kCompactCrossings) {
    stack.reserve(kInitialStackBytes);
}

void FrameAcc::cover(const TermBox& b) {
    if (b.empty()) {
        return;
    }
    if (!active) {
        // The box is all zeros between frames; it is recentred on the first terms.
        if (rows == 0) {
            std::vector<Coef> first(static_cast<std::size_t>(8 * 33), Coef{0});
            cells.swap(first);
            rows = 8;
            width = 33;
        }
        active = true;
        m0 = (b.m_lo + b.m_hi) / 2 - rows / 2;
        l0 = (b.l_lo + b.l_hi) / 2 - width / 2;
        um_lo = ul_lo = 1 << 20;
        um_hi = ul_hi = -(1 << 20);
    }
    grow_to(b.l_lo, b.m_lo);
    grow_to(b.l_hi, b.m_hi);
}

// Assumes the box is active.  Grows it to cover (l, m), at least doubling the side that
// was too short; the cells are copied before anything is replaced.
void FrameAcc::grow_to(int l, int m) {
    if (!(m < m0 || m >= m0 + rows || l < l0 || l >= l0 + width)) {
        return;
    }
    {
        int nm0 = m0;
        int nrows = rows;
        if (m < m0) {
            nm0 = std::min(m, m0 - rows);
            nrows = m0 + rows - nm0;
        } else if (m >= m0 + rows) {
            nrows = std::max(m - m0 + 1, 2 * rows);
        }
        int nl0 = l0;
        int nwidth = width;
        if (l < l0) {
            nl0 = std::min(l, l0 - width);
            nwidth = l0 + width - nl0;
        } else if (l >= l0 + width) {
            nwidth = std::max(l - l0 + 1, 2 * width);
        }
        std::vector<Coef> grown(static_cast<std::size_t>(nrows * nwidth), Coef{0});
        for (int r = 0; r < rows; ++r) {
            std::copy_n(cells.begin() + r * width, width,
                        grown.begin() + (r + m0 - nm0) * nwidth + (l0 - nl0));
        }
        cells.swap(grown);
        m0 = nm0;
        l0 = nl0;
        rows = nrows;
        width = nwidth;
    }
}

Coef& FrameAcc::at(int l, int m) {
    cover(TermBox{l, l, m, m});
    um_lo = std::min(um_lo, m);
    um_hi = std::max(um_hi, m);
    ul_lo = std::min(ul_lo, l);
    ul_hi = std::max(ul_hi, l);
    return cells[static_cast<std::size_t>(m - m0) * static_cast<std::size_t>(width) +
                 static_cast<std::size_t>(l - l0)];
}

std::string coef_text(Coef v) {
    const auto s = static_cast<SCoef>(v);
    if (static_cast<std::int64_t>(s) == s) {
        return std::to_string(static_cast<std::int64_t>(s));
    }
    Coef u = s < 0 ? Coef{0} - v : v;
    char buf[48];
    char* p = buf + sizeof buf;
    do {
        *--p = static_cast<char>('0' + static_cast<int>(u % 10));
        u /= 10;
    } while (u != 0);
    if (s < 0) {
        *--p = '-';
    }
    return std::string(p, buf + sizeof buf);
}

void PolyState::reset() {
    cur.ncross = 0;
    l_exp = m_sign = unknots = pos_clasps = neg_clasps = 0;
    mbase = 0;
    stack.clear();
    std::fill_n(hpoly.begin(), hpoly_used, Coef{0});
    hpoly_used = 0;
    mass = 0;
    std::fill(branch_counts.begin(), branch_counts.end(), 0);
    title.clear();
    file_name.clear();
    ncomp = 1;
    frames.clear();
    store->clear();
}

} // namespace polycalc
