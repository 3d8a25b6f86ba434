// Sharing the work of equal diagrams.
//
// The skein tree meets the same diagram many times (a torus knot T(2,n) reaches
// T(2,n-2) by switching and again through T(2,n-1) by smoothing).  Each diagram of
// at least kFrameMin crossings at which the engine is about to branch opens a frame: its
// monomial and factor counters are set aside and reset, so everything its subtree adds
// is exactly H(D), collected in the frame's own triangle.  The subtree is finished when
// the stack is back at the size it had when D was entered; then H(D) is stored under D's
// canonical code and added to the enclosing frame (or hpoly) times the monomial and
// U = delta^u F+^p F-^q set aside.  A later diagram with the same code adds the stored
// H(D) at once.
//
// Checkpoints see no frames: flush_frames folds every open frame back, composing the
// set-aside monomials and counters into the current diagram and into the stack entries
// pushed inside the frame, and adding the partial triangles, so the saved state has the
// plain meaning (hpoly + remaining work = H) of an evaluation without frames.
//
// The canonical code of a connected diagram: for every start pass, crossings are
// numbered in the order a walk meets them (each further component from the lowest
// numbered crossing with a strand not yet walked); the code is the signed Gauss code of
// that walk (see code_from).  The least code over all starts does not depend on how the
// crossings were numbered.
#include "poly/cache.h"

#include "poly/engine.h"

#include <algorithm>
#include <span>

namespace polycalc {

namespace {

// Bytes the store of shared polynomials may take (keys, terms and bookkeeping);
// beyond it new results are no longer stored, which only costs time.
constexpr std::size_t kMaxStoreBytes = std::size_t{4} << 30;

// Walks the diagram from the start pass (x0, st0), numbering crossings as they are
// met, and writes the code into cand while comparing it with the best code so far:
// returns -1 when the code is smaller (cand then holds it, `len` bytes), 0 when equal,
// 1 when larger (abandoned at the first larger byte), and 2 for a split diagram.
// Per pass: a crossing met before is written as its number; one met for the first
// time as 0x80 | strand << 1 | type (its number is the next one).  Each component
// ends with 0xFF; the next starts at the lowest numbered crossing with a strand not
// yet walked, its a-c strand first.  This signed Gauss code fixes the rotation at every
// crossing (strand directions, which one is over, and the type), hence the diagram.
// A diagram of more than kCompactCrossings crossings is written wide: every symbol in
// three bytes, high first (a number, 0x400000 | strand << 1 | type, 0xFFFFFF at the
// end of a component), so its codes never equal a compact one.
template <bool wide>
int code_from(const Diagram& d, int x0, int st0, std::span<std::uint8_t> cand,
              std::span<const std::uint8_t> best, bool have_best, std::size_t& len) {
    const int n = d.ncross;
    PerCrossing<std::int16_t> label(static_cast<std::size_t>(n), -1);
    PerCrossing<std::int16_t> order(static_cast<std::size_t>(n));
    PerStrand<bool> walked(2 * static_cast<std::size_t>(n), false);
    int cmp = have_best ? 0 : -1;
    std::size_t w = 0;
    auto put_byte = [&](std::uint8_t v) {
        cand[w] = v;
        if (cmp == 0 && v != best[w]) {
            cmp = v < best[w] ? -1 : 1;
        }
        ++w;
    };
    // A symbol: one byte when compact, else three bytes, high first.
    auto put = [&](std::uint32_t compact, std::uint32_t wide_symbol) {
        if constexpr (wide) {
            put_byte(static_cast<std::uint8_t>(wide_symbol >> 16));
            put_byte(static_cast<std::uint8_t>(wide_symbol >> 8));
            put_byte(static_cast<std::uint8_t>(wide_symbol));
        } else {
            put_byte(static_cast<std::uint8_t>(compact));
        }
    };
    int next = 0;
    int scan = 0; // position in `order` of the lowest numbered crossing that may have a free strand
    int x = x0;
    int st = st0;
    for (;;) {
        while (!walked[strand_index(x, st)]) {
            walked[strand_index(x, st)] = true;
            if (label[static_cast<std::size_t>(x)] < 0) {
                label[static_cast<std::size_t>(x)] = static_cast<std::int16_t>(next);
                order[static_cast<std::size_t>(next++)] = static_cast<std::int16_t>(x);
                const auto fresh =
                    static_cast<std::uint32_t>((st << 1) | (is_positive(d.code(x)) ? 1 : 0));
                put(0x80 | fresh, 0x400000 | fresh);
            } else {
                const auto number = static_cast<std::uint32_t>(label[static_cast<std::size_t>(x)]);
                put(number, number);
            }
            if (cmp > 0) {
                return 1;
            }
            const Link link = d.at(x, st == 0 ? kSlotA : exit_slot(d.code(x)));
            x = link.nb;
            st = strand_of(link.slot);
        }
        put(0xFF, 0xFFFFFF);
        if (cmp > 0) {
            return 1;
        }
        while (scan < next) {
            const int y = order[static_cast<std::size_t>(scan)];
            if (!walked[strand_index(y, 0)]) {
                x = y;
                st = 0;
                break;
            }
            if (!walked[strand_index(y, 1)]) {
                x = y;
                st = 1;
                break;
            }
            ++scan;
        }
        if (scan >= next) {
            break;
        }
    }
    if (next < n) {
        return 2; // a split diagram: no canonical code this way
    }
    len = w;
    return cmp;
}

int count_components(const Diagram& d) {
    PerStrand<bool> walked(2 * static_cast<std::size_t>(d.ncross), false);
    int comps = 0;
    for (int s0 = 0; s0 < 2 * d.ncross; ++s0) {
        if (walked[static_cast<std::size_t>(s0)]) {
            continue;
        }
        ++comps;
        int x = s0 / 2;
        int st = s0 % 2;
        while (!walked[strand_index(x, st)]) {
            walked[strand_index(x, st)] = true;
            const Link link = d.at(x, st == 0 ? kSlotA : exit_slot(d.code(x)));
            x = link.nb;
            st = strand_of(link.slot);
        }
    }
    return comps;
}

// sign l^l_exp m^mpow U(u, p, q) * terms, ready to be added: the factor is built and
// the target of the innermost `depth` frames holds every power, so add_scaled cannot
// fail.  Throws std::bad_alloc with nothing changed.
struct ScaledTerms {
    const std::vector<FactorTerm>* terms = nullptr;
    const FactorSet* factor = nullptr;
    int l_exp = 0;
    int m_sign = 0;
};
ScaledTerms prepare_scaled(PolyState& s, std::size_t depth, const std::vector<FactorTerm>& terms,
                           int l_exp, int m_sign, int u, int p, int q) {
    const FactorSet& factor = factor_terms_for(s, u, p, q);
    TermBox box;
    for (const FactorTerm& h : terms) {
        box.add(h.l, h.m);
    }
    reserve_target(s, depth, box.plus(factor.box).shifted(l_exp, m_sign & kPowerMask));
    return ScaledTerms{&terms, &factor, l_exp, m_sign};
}

// Assumes prepare_scaled for the current target.  Adds the terms into it.
void add_scaled(PolyState& s, const ScaledTerms& st) {
    const Coef sign = (st.m_sign & kNegative) != 0 ? ~Coef{0} : Coef{1};
    const int mpow = st.m_sign & kPowerMask;
    double hsum = 0;
    for (const FactorTerm& h : *st.terms) {
        const Coef c = h.coef * sign;
        hsum += magnitude(h.coef);
        for (const FactorTerm& f : st.factor->terms) {
            target_at(s, h.l + f.l + st.l_exp, h.m + f.m + mpow) += c * f.coef;
        }
    }
    s.mass += hsum * st.factor->mass;
}

// The sums of a frame as terms; the frame is left as it is.
std::vector<FactorTerm> frame_terms(const PolyState& s, const Frame& f) {
    const FrameAcc& acc = s.acc_pool[static_cast<std::size_t>(f.acc)];
    std::vector<FactorTerm> terms;
    if (acc.active) {
        for (int m = acc.um_lo; m <= acc.um_hi; ++m) {
            const auto row =
                static_cast<std::size_t>(m - acc.m0) * static_cast<std::size_t>(acc.width);
            for (int l = acc.ul_lo; l <= acc.ul_hi; ++l) {
                const Coef c = acc.cells[row + static_cast<std::size_t>(l - acc.l0)];
                if (c != 0) {
                    terms.push_back(FactorTerm{l, m, c});
                }
            }
        }
    }
    return terms;
}

// Clears the box of frame f for reuse (free_accs has room: see enter_diagram).
void release_frame(PolyState& s, const Frame& f) {
    FrameAcc& acc = s.acc_pool[static_cast<std::size_t>(f.acc)];
    if (acc.active) {
        for (int m = acc.um_lo; m <= acc.um_hi; ++m) {
            const auto row =
                static_cast<std::size_t>(m - acc.m0) * static_cast<std::size_t>(acc.width);
            std::fill_n(acc.cells.begin() + static_cast<std::ptrdiff_t>(row) + (acc.ul_lo - acc.l0),
                        std::max(0, acc.ul_hi - acc.ul_lo + 1), Coef{0});
        }
    }
    acc.active = false;
    s.free_accs.push_back(f.acc);
}

// Puts the current diagram on the stack at byte `at`, the base of the innermost frame,
// below the other work of that frame, so it comes back last.  Throws std::bad_alloc
// with nothing changed.
void defer_current(PolyState& s, std::size_t at) {
    std::vector<std::uint8_t> entry;
    push_pending(entry, s.cur, Pending{s.l_exp, s.m_sign, s.unknots, s.pos_clasps, s.neg_clasps});
    s.stack.insert(s.stack.begin() + static_cast<std::ptrdiff_t>(at), entry.begin(), entry.end());
}

} // namespace

SharedStore::Shard& SharedStore::shard_of(const std::string& key) const {
    return shards_[std::hash<std::string>{}(key) % kShards];
}

const SharedStore::Terms* SharedStore::find(const std::string& key) const {
    Shard& sh = shard_of(key);
    const std::lock_guard<std::mutex> hold(sh.lock);
    auto it = sh.polys.find(key);
    return it == sh.polys.end() ? nullptr : &it->second;
}

void SharedStore::insert(std::string key, Terms h) {
    const std::size_t bytes = key.size() + h.size() * sizeof(FactorTerm) + 96;
    if (bytes_.load(std::memory_order_relaxed) + bytes > kMaxStoreBytes) {
        return;
    }
    Shard& sh = shard_of(key);
    const std::lock_guard<std::mutex> hold(sh.lock);
    if (sh.polys.emplace(std::move(key), std::move(h)).second) {
        bytes_.fetch_add(bytes, std::memory_order_relaxed);
    }
}

void SharedStore::clear() {
    for (Shard& sh : shards_) {
        const std::lock_guard<std::mutex> hold(sh.lock);
        sh.polys = {};
    }
    bytes_.store(0, std::memory_order_relaxed);
}

std::size_t SharedStore::size() const {
    std::size_t n = 0;
    for (const Shard& sh : shards_) {
        const std::lock_guard<std::mutex> hold(sh.lock);
        n += sh.polys.size();
    }
    return n;
}

bool SharedStore::start_waiting(int me, int owner) {
    const std::lock_guard<std::mutex> hold(waits_lock_);
    const auto need = static_cast<std::size_t>(std::max(me, owner)) + 1;
    if (waits_for_.size() < need) {
        waits_for_.resize(need, -1);
    }
    for (int x = owner; x >= 0; x = waits_for_[static_cast<std::size_t>(x)]) {
        if (x == me) {
            return false;
        }
    }
    waits_for_[static_cast<std::size_t>(me)] = owner;
    return true;
}

void SharedStore::stop_waiting(int me) {
    const std::lock_guard<std::mutex> hold(waits_lock_);
    waits_for_[static_cast<std::size_t>(me)] = -1;
}

const SharedStore::Terms* SharedStore::find_or_claim(const std::string& key, int me, bool wait,
                                                     Claim& claim) {
    Shard& sh = shard_of(key);
    std::unique_lock<std::mutex> hold(sh.lock);
    for (;;) {
        if (auto it = sh.polys.find(key); it != sh.polys.end()) {
            claim = Claim::Found;
            return &it->second;
        }
        auto c = sh.claims.find(key);
        if (c == sh.claims.end()) {
            sh.claims.emplace(key, me);
            claim = Claim::Mine;
            return nullptr;
        }
        if (c->second != me && !wait) {
            claim = Claim::Other;
            return nullptr;
        }
        if (c->second == me || !start_waiting(me, c->second)) {
            claim = Claim::Unclaimed;
            return nullptr;
        }
        sh.released.wait(hold);
        stop_waiting(me);
    }
}

void SharedStore::publish(std::string key, Terms h, int me, bool keep) noexcept {
    Shard& sh = shard_of(key);
    {
        const std::lock_guard<std::mutex> hold(sh.lock);
        if (auto c = sh.claims.find(key); c != sh.claims.end() && c->second == me) {
            sh.claims.erase(c);
        }
        const std::size_t bytes = key.size() + h.size() * sizeof(FactorTerm) + 96;
        if (keep && bytes_.load(std::memory_order_relaxed) + bytes <= kMaxStoreBytes) {
            try {
                if (sh.polys.emplace(std::move(key), std::move(h)).second) {
                    bytes_.fetch_add(bytes, std::memory_order_relaxed);
                }
            } catch (const std::bad_alloc&) {
                // Only later evaluations are slower; the waiters evaluate it themselves.
            }
        }
    }
    sh.released.notify_all();
}

void SharedStore::release(const std::string& key, int me) noexcept {
    Shard& sh = shard_of(key);
    {
        const std::lock_guard<std::mutex> hold(sh.lock);
        if (auto c = sh.claims.find(key); c != sh.claims.end() && c->second == me) {
            sh.claims.erase(c);
        }
    }
    sh.released.notify_all();
}

void SharedStore::release_all(int me) noexcept {
    for (Shard& sh : shards_) {
        {
            const std::lock_guard<std::mutex> hold(sh.lock);
            std::erase_if(sh.claims, [me](const auto& c) { return c.second == me; });
        }
        sh.released.notify_all();
    }
}

std::vector<std::pair<const std::string*, const SharedStore::Terms*>> SharedStore::sorted() const {
    std::vector<std::pair<const std::string*, const Terms*>> entries;
    for (const Shard& sh : shards_) {
        const std::lock_guard<std::mutex> hold(sh.lock);
        for (const auto& [key, terms] : sh.polys) {
            entries.emplace_back(&key, &terms);
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return *a.first < *b.first; });
    return entries;
}

void reserve_target(PolyState& s, std::size_t depth, const TermBox& b) {
    if (depth > 0) {
        s.acc_pool[static_cast<std::size_t>(s.frames[depth - 1].acc)].cover(b);
    } else {
        grow_triangle(s, b);
    }
}

Coef& target_at(PolyState& s, int lpow, int mpow) {
    if (s.frames.empty()) {
        return hpoly_at(s, lpow, mpow);
    }
    FrameAcc& acc = s.acc_pool[static_cast<std::size_t>(s.frames.back().acc)];
    if (!TriangleGeometry{kMaxTriangleRows}.holds(mpow - acc.mbase, lpow)) {
        throw LimitError("a term lies outside the coefficient triangle");
    }
    return acc.at(lpow, mpow);
}

std::string canonical_key(const Diagram& d) {
    PassTable pt;
    build_passes(d, pt);
    return canonical_key(d, pt);
}

std::string canonical_key(const Diagram& d, const PassTable& pt) {
    std::size_t len = 0;
    // Only starts whose next passes look least (strand and type of sixteen passes, an
    // invariant of the pass, read with a rolling window) are tried.
    PerStrand<std::uint32_t> sig(static_cast<std::size_t>(pt.passes));
    std::uint32_t least = 0xFFFFFFFFU;
    for (int comp = 0; comp < pt.comps; ++comp) {
        const int begin = pt.start[static_cast<std::size_t>(comp)];
        const int clen = pt.start[static_cast<std::size_t>(comp) + 1] - begin;
        std::uint32_t v = 0;
        for (int i = 0, q = begin; i < clen + 15;
             ++i, q = (q + 1 == begin + clen) ? begin : q + 1) {
            const int x = pt.crossing[static_cast<std::size_t>(q)];
            v = (v << 2) |
                static_cast<std::uint32_t>((pt.strand[static_cast<std::size_t>(q)] << 1) |
                                           (is_positive(d.code(x)) ? 1 : 0));
            if (i >= 15) {
                const int p = begin + (i - 15) % clen;
                sig[static_cast<std::size_t>(p)] = v;
                least = std::min(least, v);
            }
        }
    }
    // At most 2n passes and as many component ends, one symbol each.
    const std::size_t symbols = 4 * static_cast<std::size_t>(d.ncross) + 1;
    const std::size_t bytes = d.ncross > kCompactCrossings ? 3 * symbols : symbols;
    PerHalf<std::uint8_t> best(bytes);
    PerHalf<std::uint8_t> cand(bytes);
    bool have_best = false;
    for (int p = 0; p < pt.passes; ++p) {
        if (sig[static_cast<std::size_t>(p)] != least) {
            continue;
        }
        const int x = pt.crossing[static_cast<std::size_t>(p)];
        const int st = pt.strand[static_cast<std::size_t>(p)];
        const int r = d.ncross > kCompactCrossings
                          ? code_from<true>(d, x, st, cand, best, have_best, len)
                          : code_from<false>(d, x, st, cand, best, have_best, len);
        if (r == 2) {
            return {};
        }
        if (r < 0) {
            std::copy_n(cand.begin(), len, best.begin());
            have_best = true;
        }
    }
    return std::string(best.begin(), best.begin() + static_cast<std::ptrdiff_t>(len));
}

// Called before branching at the current diagram: adds a stored H at once (true: the
// diagram is done), or opens a frame for it (false).
bool enter_diagram(PolyState& s) {
    if (!s.options.full || s.cur.ncross < kFrameMin) {
        return false;
    }
    std::string key = canonical_key(s.cur, s.passes); // the passes of the step that found no move
    if (key.empty()) {
        return false;
    }
    // Room first: the frame list, and the free list for the box when it is given back.
    s.frames.reserve(s.frames.size() + 1);
    s.free_accs.reserve(s.acc_pool.size() + 2);
    if (s.free_accs.empty()) {
        s.acc_pool.emplace_back();
        s.free_accs.push_back(static_cast<int>(s.acc_pool.size() - 1));
    }
    // On several threads, a diagram that another worker is evaluating is put aside while
    // the innermost frame has other work pending, and waited for otherwise.
    const std::size_t inner = s.frames.empty() ? 0 : s.frames.back().base;
    const bool can_defer = s.stack.size() > inner;
    SharedStore::Claim claim = SharedStore::Claim::Unclaimed;
    const SharedStore::Terms* h = s.worker < 0
                                      ? s.store->find(key)
                                      : s.store->find_or_claim(key, s.worker, !can_defer, claim);
    if (h != nullptr) {
        add_scaled(s, prepare_scaled(s, s.frames.size(), *h, s.l_exp, s.m_sign, s.unknots,
                                     s.pos_clasps, s.neg_clasps));
        return true;
    }
    if (claim == SharedStore::Claim::Other) {
        defer_current(s, inner);
        return true;
    }
    Frame f;
    f.claimed = claim == SharedStore::Claim::Mine;
    f.base = s.stack.size();
    f.l_exp = s.l_exp;
    f.m_sign = s.m_sign;
    f.unknots = s.unknots;
    f.pos_clasps = s.pos_clasps;
    f.neg_clasps = s.neg_clasps;
    f.key = std::move(key);
    f.acc = s.free_accs.back();
    s.free_accs.pop_back();
    s.acc_pool[static_cast<std::size_t>(f.acc)].mbase = 1 - count_components(s.cur);
    s.frames.push_back(std::move(f));
    s.l_exp = 0;
    s.m_sign = 0;
    s.unknots = s.pos_clasps = s.neg_clasps = 0;
    return false;
}

void close_finished_frames(PolyState& s) {
    while (!s.frames.empty() && s.frames.back().base == s.stack.size()) {
        std::vector<FactorTerm> h = frame_terms(s, s.frames.back());
        const Frame& back = s.frames.back();
        const ScaledTerms st = prepare_scaled(s, s.frames.size() - 1, h, back.l_exp, back.m_sign,
                                              back.unknots, back.pos_clasps, back.neg_clasps);
        Frame f = std::move(s.frames.back());
        release_frame(s, f);
        s.frames.pop_back();
        add_scaled(s, st);
        // The frame is folded in, so the state is consistent even if storing H(D) fails.
        // A frame that is not shareable lost part of its subtree to another worker.
        if (f.claimed) {
            s.store->publish(std::move(f.key), std::move(h), s.worker, f.shareable);
        } else if (f.shareable) {
            s.store->insert(std::move(f.key), std::move(h));
        }
    }
}

void flush_frames(PolyState& s) {
    while (!s.frames.empty()) {
        std::vector<FactorTerm> partial = frame_terms(s, s.frames.back());
        const Frame& back = s.frames.back();
        const ScaledTerms st =
            prepare_scaled(s, s.frames.size() - 1, partial, back.l_exp, back.m_sign, back.unknots,
                           back.pos_clasps, back.neg_clasps);
        // The current diagram and every stack entry pushed inside the frame carry
        // monomials and counters relative to it: compose them with the frame's.  The
        // entries are written again (an entry may outgrow the compact layout), into a
        // copy that replaces them only when complete.
        const Frame& fr = s.frames.back();
        auto compose = [&fr](Pending p) {
            const int mpow = (p.m_sign & kPowerMask) + (fr.m_sign & kPowerMask);
            if (mpow >= kPowerMask) {
                throw LimitError("an m-power outgrows its field while frames are folded back");
            }
            return Pending{p.l_exp + fr.l_exp, mpow | ((p.m_sign ^ fr.m_sign) & kNegative),
                           p.unknots + fr.unknots, p.pos_clasps + fr.pos_clasps,
                           p.neg_clasps + fr.neg_clasps};
        };
        std::vector<PendingEntry> entries;
        for (std::size_t top = s.stack.size(); top > fr.base;) {
            PendingEntry e;
            if (!locate_pending(s.stack, top, e) || e.base < fr.base) {
                throw InternalError("flush_frames: a stack entry crosses its frame's base");
            }
            entries.push_back(e);
            top = e.base;
        }
        std::vector<std::uint8_t> rewritten;
        rewritten.reserve(s.stack.size() - fr.base);
        std::reverse(entries.begin(), entries.end()); // bottom first
        for (const PendingEntry& e : entries) {
            decode_pending(s.stack, e, s.scratch);
            push_pending(rewritten, s.scratch, compose(e.trailer));
        }
        const Pending current =
            compose(Pending{s.l_exp, s.m_sign, s.unknots, s.pos_clasps, s.neg_clasps});
        s.stack.reserve(fr.base + rewritten.size());
        // Nothing below allocates or throws.
        s.stack.resize(fr.base);
        s.stack.insert(s.stack.end(), rewritten.begin(), rewritten.end());
        s.l_exp = current.l_exp;
        s.m_sign = current.m_sign;
        s.unknots = current.unknots;
        s.pos_clasps = current.pos_clasps;
        s.neg_clasps = current.neg_clasps;
        Frame f = std::move(s.frames.back());
        release_frame(s, f);
        s.frames.pop_back();
        add_scaled(s, st);
        if (f.claimed) {
            s.store->release(f.key, s.worker);
        }
    }
}

bool settle_evaluation(PolyState& s) {
    flush_frames(s);
    if (s.current_finished) {
        if (!pop_diagram(s)) {
            return false;
        }
        s.current_finished = false;
    }
    return true;
}

} // namespace polycalc
