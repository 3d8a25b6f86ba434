// Enumeration and canonical forms of Gauss codes.
//
// Enumeration builds codes passage by passage from the available elements (crossing 0
// over and under, then crossing 1, ...).  A crossing's two elements only become available
// once one element of the crossing before has been placed, so every code is built with
// its crossings already numbered in order of first passage, each exactly once.  A
// complete code is kept when it has no loop and is its own canonical form, which leaves
// one code per class; since the elements are tried in increasing order, the codes come
// out sorted.  A placement that repeats the previous passage's crossing is cut at once:
// every completion of it has a loop.
#include "jones/gencodes.h"

#include <algorithm>
#include <iostream>
#include <string>

#include "jones/errors.h"

CodeOptions codeoptions;

namespace {

// The passage v with its sign replaced: +1 when positive, else -1.
codeelem withsign(codeelem v, bool positive) {
    return v - v % 3 + (positive ? 2 : 0);
}

bool samecrossing(codeelem a, codeelem b) {
    return a / 6 == b / 6;
}

// Whether some passage is followed by the other passage of its crossing (with `cyclic`,
// the last passage counts as followed by the first).
bool hasloop(const code& c) {
    const std::size_t m = c.code.size();
    for (std::size_t i = 0; i + 1 < m; ++i)
        if (samecrossing(c.code[i], c.code[i + 1]))
            return true;
    return codeoptions.cyclic != 0 && m >= 2 && samecrossing(c.code[0], c.code[m - 1]);
}

// Reads a code from any start, forwards or backwards, renumbering on the fly, without
// building the reading: the canonical-form searches compare thousands of readings and
// most of them lose within a few passages.  The crossing numbers of the codes read must
// be dense (below the elements' count), as after fixnums.
class Reader {
  public:
    // Element k of the reading of e from `start` (backwards: e[start], e[start-1], ...).
    static codeelem at(const std::vector<codeelem>& e, std::size_t start, bool backward,
                       std::size_t k) {
        const std::size_t m = e.size();
        return e[backward ? (start + m - k % m) % m : (start + k) % m];
    }

    // compare() of the renumbered reading with ref (a code of the same length and n).
    int compare(const std::vector<codeelem>& e, std::size_t start, bool backward,
                const std::vector<codeelem>& ref) {
        restart(e.size());
        for (std::size_t k = 0; k < e.size(); ++k) {
            const codeelem v = renumbered(at(e, start, backward, k));
            if (v / 3 != ref[k] / 3)
                return v / 3 < ref[k] / 3 ? -1 : 1;
        }
        for (std::size_t k = 0; k < e.size(); ++k) { // signs do not depend on numbering
            const codeelem v = at(e, start, backward, k);
            if (v % 3 != ref[k] % 3)
                return v % 3 < ref[k] % 3 ? -1 : 1;
        }
        return 0;
    }

    // The renumbered reading itself.
    void materialise(const std::vector<codeelem>& e, std::size_t start, bool backward,
                     std::vector<codeelem>& out) {
        restart(e.size());
        out.resize(e.size());
        for (std::size_t k = 0; k < e.size(); ++k)
            out[k] = renumbered(at(e, start, backward, k));
    }

  private:
    std::vector<std::uint32_t> stamp_; // stamp_[x] == gen_: crossing x has a new number
    std::vector<codeelem> num_;
    std::uint32_t gen_ = 0;
    codeelem next_ = 0;

    void restart(std::size_t size) {
        if (stamp_.size() < size) {
            stamp_.resize(size, 0);
            num_.resize(size, 0);
        }
        if (++gen_ == 0) { // after 2^32 readings: clear the stamps once
            std::fill(stamp_.begin(), stamp_.end(), 0);
            gen_ = 1;
        }
        next_ = 0;
    }

    codeelem renumbered(codeelem v) {
        const codeelem x = v / 6;
        if (stamp_[x] != gen_) {
            stamp_[x] = gen_;
            num_[x] = next_++;
        }
        return 6 * num_[x] + v % 6;
    }
};

// Whether a reading of the dense code e (other than e itself) is strictly smaller than
// e under the options, i.e. whether `first` would not return e.
bool beaten(const std::vector<codeelem>& e, Reader& reader) {
    const std::size_t m = e.size();
    if (codeoptions.cyclic != 0)
        for (std::size_t k = 1; k < m; ++k)
            if (reader.compare(e, k, false, e) < 0)
                return true;
    if (codeoptions.reversible != 0 && m > 0) {
        const std::size_t starts = codeoptions.cyclic != 0 ? m : 1;
        for (std::size_t k = 0; k < starts; ++k)
            if (reader.compare(e, m - 1 - k, true, e) < 0)
                return true;
    }
    return false;
}

// Replaces `best` by the first reading of c that is strictly smaller than the best so
// far: forwards, the rotations of c by 1 .. m-1 passages; backwards, the reversal of c
// and (with `rotations`) its rotations.
void leastreading(const code& c, bool backward, bool rotations, std::vector<codeelem>& best) {
    code d = c;
    fixnums(d); // readings do not depend on the numbering of the input
    Reader reader;
    const std::size_t m = d.code.size();
    std::vector<codeelem> cand;
    const std::size_t from = backward ? 0 : 1;
    const std::size_t to = rotations ? m : std::min<std::size_t>(m, 1);
    for (std::size_t k = from; k < to; ++k) {
        const std::size_t start = backward ? m - 1 - k : k;
        if (reader.compare(d.code, start, backward, best) < 0) {
            reader.materialise(d.code, start, backward, cand);
            best.swap(cand);
        }
    }
}

} // namespace

int compare2(const code& a, const code& b, int flag) {
    if (a.n != b.n)
        return a.n < b.n ? -1 : 1;
    const std::size_t m = std::min(a.code.size(), b.code.size());
    for (std::size_t i = 0; i < m; ++i)
        if (a.code[i] / 3 != b.code[i] / 3)
            return a.code[i] / 3 < b.code[i] / 3 ? -1 : 1;
    if (a.code.size() != b.code.size())
        return a.code.size() < b.code.size() ? -1 : 1;
    if (flag != 0)
        for (std::size_t i = 0; i < m; ++i)
            if (a.code[i] % 3 != b.code[i] % 3)
                return a.code[i] % 3 < b.code[i] % 3 ? -1 : 1;
    return 0;
}

int compare(const code& a, const code& b) {
    return compare2(a, b, 1);
}

void fixnums(code& c) {
    constexpr codeelem unseen = UINT32_MAX;
    codeelem top = 0;
    for (codeelem v : c.code)
        top = std::max(top, v / 6 + 1);
    // Dense numbers index a table directly; sparse ones (a code built by hand with large
    // numbers) are looked up among the sorted numbers present, so no huge table is made.
    std::vector<codeelem> keys;
    const bool dense = top <= 2 * c.code.size() + 64;
    if (!dense) {
        for (codeelem v : c.code)
            keys.push_back(v / 6);
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    }
    std::vector<codeelem> newnum(dense ? top : keys.size(), unseen);
    codeelem next = 0;
    for (codeelem& v : c.code) {
        const auto slot =
            dense ? v / 6
                  : static_cast<std::size_t>(std::lower_bound(keys.begin(), keys.end(), v / 6) -
                                             keys.begin());
        codeelem& k = newnum[slot];
        if (k == unseen)
            k = next++;
        v = 6 * k + v % 6;
    }
}

code rotate(const code& c) {
    code r = c;
    if (!r.code.empty())
        std::rotate(r.code.begin(), r.code.begin() + 1, r.code.end());
    fixnums(r);
    return r;
}

code firstrot(const code& c) {
    code best = c;
    leastreading(c, false, true, best.code);
    return best;
}

code first(const code& c) {
    if (codeoptions.reversible == 0)
        return codeoptions.cyclic != 0 ? firstrot(c) : c;
    // The least rotation of the input, then the reversal's readings against it: the
    // reversal wins only when strictly smaller.
    code best = codeoptions.cyclic != 0 ? firstrot(c) : c;
    leastreading(c, true, codeoptions.cyclic != 0, best.code);
    return best;
}

code simplify(const code& c) {
    code r = c;
    std::vector<char> drop;
    for (;;) {
        const std::size_t m = r.code.size();
        drop.assign(m, 0);
        bool any = false;
        for (std::size_t i = 0; i + 1 < m; ++i)
            if (samecrossing(r.code[i], r.code[i + 1]))
                drop[i] = drop[i + 1] = 1, any = true;
        if (codeoptions.cyclic != 0 && m >= 2 && samecrossing(r.code[0], r.code[m - 1]))
            drop[0] = drop[m - 1] = 1, any = true;
        if (!any)
            break;
        std::size_t k = 0;
        for (std::size_t i = 0; i < m; ++i)
            if (drop[i] == 0)
                r.code[k++] = r.code[i];
        r.code.resize(k);
    }
    r.n = static_cast<std::int32_t>(r.code.size() / 2);
    fixnums(r);
    r = first(r);
    return compare(r, c) == 0 ? c : r;
}

namespace {

// One enumeration: the arguments of addcode that stay fixed, and the reader the
// canonical-form test reuses for every complete code.
struct GenRun {
    std::vector<code>& codes;
    const std::vector<codeelem>& avail;
    std::vector<char>& used;
    code& building;
    std::int32_t sz;
    std::ostream& err;
    Reader reader;

    bool step(std::int32_t navail, std::int32_t depth);
};

bool GenRun::step(std::int32_t navail, std::int32_t depth) {
    if (codes.size() >= codeoptions.maxcodes) {
        err << "Array space exhausted\n";
        return false;
    }
    const auto d = static_cast<std::size_t>(depth);
    if (depth == 2 * sz) {
        if (!hasloop(building) && !beaten(building.code, reader))
            codes.push_back(building);
        return true;
    }
    for (std::int32_t e = 0; e < navail; ++e) {
        const auto ei = static_cast<std::size_t>(e);
        if (used[ei] != 0 || (d > 0 && samecrossing(avail[ei], building.code[d - 1])))
            continue;
        used[ei] = 1;
        building.code[d] = avail[ei];
        const std::int32_t opened = (e >= navail - 2 && navail < 2 * sz) ? navail + 2 : navail;
        const bool more = step(opened, depth + 1);
        used[ei] = 0;
        if (!more)
            return false;
    }
    return true;
}

} // namespace

bool addcode(std::vector<code>& codes, const std::vector<codeelem>& avail, std::vector<char>& used,
             code& building, std::int32_t sz, std::int32_t navail, std::int32_t depth,
             std::ostream& err) {
    GenRun run{codes, avail, used, building, sz, err, Reader{}};
    return run.step(navail, depth);
}

std::vector<code> gencodes(std::int32_t sz, std::size_t& count, std::ostream& err) {
    if (sz < 0 || sz > maxcodecrossings)
        throw BadInput("gencodes: crossing count " + std::to_string(sz) + " out of range");
    initcrossings(sz);
    std::vector<codeelem> avail(2 * static_cast<std::size_t>(sz));
    for (std::int32_t i = 0; i < sz; ++i) {
        avail[2 * static_cast<std::size_t>(i)] =
            makeelem(static_cast<std::uint32_t>(i), position::O, 0);
        avail[2 * static_cast<std::size_t>(i) + 1] =
            makeelem(static_cast<std::uint32_t>(i), position::U, 0);
    }
    std::vector<char> used(avail.size(), 0);
    code building{std::vector<codeelem>(avail.size(), 0), sz};
    std::vector<code> codes;
    addcode(codes, avail, used, building, sz, std::min<std::int32_t>(2, 2 * sz), 0, err);
    codes.shrink_to_fit();
    count = codes.size();
    return codes;
}

std::vector<code> gencodes(std::int32_t sz, std::size_t& count) {
    return gencodes(sz, count, std::cerr);
}

std::vector<code> genallcodes(std::int32_t sz, knot& range, std::ostream& err) {
    if (sz < 0 || sz > 62)
        throw LimitError("genallcodes: sign bits of " + std::to_string(sz) +
                         " crossings do not fit a knot index");
    std::vector<code> all;
    for (std::int32_t k = 0; k <= sz; ++k) {
        std::size_t count = 0;
        std::vector<code> part = gencodes(k, count, err);
        all.insert(all.end(), std::make_move_iterator(part.begin()),
                   std::make_move_iterator(part.end()));
    }
    if (all.size() > (UINT64_MAX >> sz))
        throw LimitError("genallcodes: the index range does not fit a knot index");
    range = static_cast<knot>(all.size()) << sz;
    return all;
}

std::vector<code> genallcodes(std::int32_t sz, knot& range) {
    return genallcodes(sz, range, std::cerr);
}

code getcode(const std::vector<code>& list, std::int32_t sz, knot k) {
    if (sz < 0 || sz > 62)
        throw BadInput("getcode: " + std::to_string(sz) + " sign bits out of range");
    const knot entry = k >> sz;
    if (entry >= list.size())
        throw BadInput("getcode: index " + std::to_string(k) + " names entry " +
                       std::to_string(entry) + " of a list of " + std::to_string(list.size()));
    const code& c = list[static_cast<std::size_t>(entry)];
    const knot bits = k & ((knot{1} << sz) - 1);
    if (c.n >= 63 || bits >= (knot{1} << c.n)) {
        code none = c;
        none.n = -1;
        return none;
    }
    code r = c;
    for (codeelem& v : r.code)
        v = withsign(v, ((bits >> (c.n - 1 - static_cast<std::int32_t>(v / 6))) & 1) != 0);
    return r;
}

knot getsigns(const code& c) {
    knot bits = 0;
    for (codeelem v : c.code) {
        const std::int64_t shift = std::int64_t{c.n} - 1 - v / 6;
        if (v % 3 == 2 && shift >= 0 && shift < 64)
            bits |= knot{1} << shift;
    }
    return bits;
}

std::int64_t find(const code& c, const std::vector<code>& list, std::int64_t start,
                  std::int64_t end) {
    start = std::max<std::int64_t>(start, 0);
    end = std::min<std::int64_t>(end, static_cast<std::int64_t>(list.size()));
    while (start < end) {
        const std::int64_t mid = (start + end) / 2;
        const int r = compare2(c, list[static_cast<std::size_t>(mid)], 0);
        if (r == 0)
            return mid;
        if (r < 0)
            end = mid;
        else
            start = (start + end + 1) / 2;
    }
    return -1;
}
