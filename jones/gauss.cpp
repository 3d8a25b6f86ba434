// Signed Gauss codes: the decoding table, parsing and printing, writhe, and conversion of
// knot and link codes into PD codes.
//
// The parser is one pass over the text, building the element values as it goes; it then
// checks the whole code (`checkcode`) before handing it out, because every later
// operation indexes tables by crossing number and assumes each crossing is met exactly
// once over and once under.  The conversions place every passage's incoming and
// outgoing edge at the PD positions its kind of passage takes (see code2PD in gauss.h).
#include "jones/gauss.h"

#include <algorithm>
#include <iostream>

#include "jones/errors.h"

CrossingTable crossings;

namespace {

std::string num(std::int64_t v) {
    return std::to_string(v);
}

// Counts of over and under passages per crossing number of an element sequence; throws
// BadInput (prefixed by `where`) when an element names a crossing at or beyond `count`.
// Elements are decoded arithmetically: this checks structure, before any table is needed.
void countpassages(const std::vector<codeelem>& elems, std::int64_t count, const char* where,
                   std::vector<std::int32_t>& over, std::vector<std::int32_t>& under) {
    over.assign(static_cast<std::size_t>(count), 0);
    under.assign(static_cast<std::size_t>(count), 0);
    for (codeelem v : elems) {
        const std::int64_t c = v / 6;
        if (c >= count)
            throw BadInput(std::string(where) + ": crossing " + num(c + 1) + " is beyond the " +
                           num(count) + " crossings of the code");
        if ((v % 6) / 3 == 0)
            ++over[static_cast<std::size_t>(c)];
        else
            ++under[static_cast<std::size_t>(c)];
    }
}

// The first crossing not passed exactly once over and once under, as a BadInput.
void checkpassages(const std::vector<std::int32_t>& over, const std::vector<std::int32_t>& under,
                   const char* where) {
    for (std::size_t c = 0; c < over.size(); ++c) {
        const std::string w =
            std::string(where) + ": crossing " + num(static_cast<std::int64_t>(c) + 1);
        if (over[c] > 1)
            throw BadInput(w + " is passed " + num(over[c]) + " times over");
        if (under[c] > 1)
            throw BadInput(w + " is passed " + num(under[c]) + " times under");
        if (over[c] + under[c] == 0)
            throw BadInput(w + " is never passed");
        if (over[c] == 0)
            throw BadInput(w + " is never passed over");
        if (under[c] == 0)
            throw BadInput(w + " is never passed under");
    }
}

void appendelem(std::string& out, const crossing& x) {
    out += x.p == position::O ? 'O' : 'U';
    out += std::to_string(std::int64_t{x.n} + 1);
    if (x.s > 0)
        out += '+';
    else if (x.s < 0)
        out += '-';
}

} // namespace

void CrossingTable::init(std::int32_t sz) {
    if (sz <= crosssz)
        return;
    if (sz > maxcodecrossings)
        throw LimitError("initcrossings: " + num(sz) +
                         " crossing numbers do not fit 32-bit elements");
    table.assign(static_cast<std::size_t>(sz) * 6, crossing{});
    for (std::int32_t i = 0; i < sz; ++i)
        for (std::int32_t j = 0; j < 6; ++j)
            table[static_cast<std::size_t>(i) * 6 + static_cast<std::size_t>(j)] =
                crossing{i, j / 3 == 0 ? position::O : position::U, j % 3 - 1};
    crosssz = sz;
}

const crossing& CrossingTable::at(codeelem v, const char* where) const {
    if (v >= table.size())
        throw LimitError(std::string(where) + ": crossing " + num(v / 6 + 1) +
                         " is beyond the crossing table of " + num(crosssz) +
                         " crossing numbers (initcrossings)");
    return table[v];
}

void initcrossings(std::int32_t sz) {
    crossings.init(sz);
}

void checkcode(const code& c, const char* where) {
    if (c.n < 0 || c.code.size() != 2 * static_cast<std::size_t>(c.n))
        throw BadInput(std::string(where) + ": a code of " + num(c.n) + " crossings holds " +
                       num(static_cast<std::int64_t>(c.code.size())) + " passages");
    std::vector<std::int32_t> over, under;
    countpassages(c.code, c.n, where, over, under);
    checkpassages(over, under, where);
}

code parsecode(std::string_view text) {
    code c;
    bool open = false; // a passage has been started
    bool hasnum = false;
    // Digits and signs met before the first passage: a label in front of a code
    // ("3_1: O1-U2-..."), unless no passage follows at all.
    bool straydigits = false, straysigns = false;
    // A "/" after a passage ends a component, as printlink writes links; only the last
    // passage may carry one.
    bool slash = false;
    int signs = 0;
    std::int64_t value = 0;
    auto close = [&] {
        if (!open)
            return;
        if (!hasnum)
            throw BadInput("parsecode: passage " +
                           num(static_cast<std::int64_t>(c.code.size()) + 1) +
                           " has no crossing number");
        c.code.push_back(static_cast<codeelem>(value));
    };
    for (std::size_t i = 0; i < text.size();) {
        const char ch = text[i];
        if (ch == 'O' || ch == 'o' || ch == 'U' || ch == 'u') {
            close();
            if (slash)
                throw BadInput(
                    "parsecode: passage " + num(static_cast<std::int64_t>(c.code.size()) + 1) +
                    " follows a \"/\", which ends a component; a knot code has only one");
            open = true;
            hasnum = false;
            signs = 0;
            value = (ch == 'U' || ch == 'u') ? 3 : 0; // unsigned means negative: s + 1 = 0
            ++i;
        } else if (ch >= '0' && ch <= '9') {
            std::int64_t v = 0;
            for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
                if (v <= maxcodecrossings)
                    v = v * 10 + (text[i] - '0');
            if (!open) {
                straydigits = true; // before the first passage: not part of the code
                continue;
            }
            const std::string where =
                "parsecode: passage " + num(static_cast<std::int64_t>(c.code.size()) + 1);
            if (hasnum)
                throw BadInput(where + " has two crossing numbers");
            if (v == 0)
                throw BadInput(where + " has crossing number 0; crossings are numbered from 1");
            if (v > maxcodecrossings)
                throw LimitError(where + ": crossing number beyond " + num(maxcodecrossings));
            hasnum = true;
            value += 6 * (v - 1);
        } else if (ch == '+' || ch == '-') {
            ++i;
            if (!open) {
                straysigns = true;
                continue;
            }
            if (signs++ > 0)
                throw BadInput("parsecode: passage " +
                               num(static_cast<std::int64_t>(c.code.size()) + 1) +
                               " has more than one sign");
            if (ch == '+')
                value += 2;
        } else {
            slash = slash || (ch == '/' && open);
            ++i;
        }
    }
    close();
    // A text of crossing numbers without passage letters is some other notation (the
    // classical Gauss code "1 -2 3 -1 2 -3", a DT code), not the unknot.
    if (!open && (straydigits || straysigns))
        throw BadInput(
            std::string("parsecode: the text has ") + (straydigits ? "crossing numbers" : "signs") +
            " but no O/U passage letters; a passage is O or U, its crossing number and its sign, "
            "as in O1-U2-O3-U1-O2-U3-");
    if (c.code.size() % 2 != 0)
        throw BadInput("parsecode: odd number of passages (" +
                       num(static_cast<std::int64_t>(c.code.size())) +
                       "); every crossing is passed twice");
    if (static_cast<std::int64_t>(c.code.size() / 2) > maxcodecrossings)
        throw LimitError("parsecode: more than " + num(maxcodecrossings) + " crossings");
    c.n = static_cast<std::int32_t>(c.code.size() / 2);
    checkcode(c, "parsecode");
    return c;
}

std::string sprintcode(const code& c) {
    std::string out;
    out.reserve(c.code.size() * 4);
    for (codeelem v : c.code)
        appendelem(out, crossings.at(v, "sprintcode"));
    return out;
}

void printcode(std::ostream& out, const code& c) {
    out << sprintcode(c) << '\n';
}

void printcode(const code& c) {
    printcode(std::cout, c);
}

void printlink(std::ostream& out, const struct link& l) {
    std::string text;
    for (const code& comp : l.codes) {
        text += sprintcode(comp);
        text += '/';
    }
    out << text << '\n';
}

void printlink(const struct link& l) {
    printlink(std::cout, l);
}

std::int32_t writhe(const code& c) {
    std::int64_t top = 0;
    for (codeelem v : c.code)
        top = std::max<std::int64_t>(top, crossings.at(v, "writhe").n + 1);
    std::vector<std::int32_t> sign(static_cast<std::size_t>(top), 0);
    for (codeelem v : c.code) {
        const crossing& x = crossings.at(v, "writhe");
        sign[static_cast<std::size_t>(x.n)] = x.s;
    }
    std::int32_t w = 0;
    for (std::int32_t s : sign)
        w += s;
    return w;
}

namespace {

// Places the passage x with incoming edge `in` and outgoing edge `out` into its PD
// crossing (positions as in the table of code2PD).
void placepassage(PD& p, const crossing& x, std::int32_t in, std::int32_t out) {
    auto& slot = p.crossings[static_cast<std::size_t>(x.n)];
    if (x.p == position::U) {
        slot[0] = in;
        slot[2] = out;
    } else if (x.s >= 0) {
        slot[3] = in;
        slot[1] = out;
    } else {
        slot[1] = in;
        slot[3] = out;
    }
}

} // namespace

PD code2PD(const code& c) {
    checkcode(c, "code2PD");
    PD p;
    p.n = c.n;
    p.crossings.assign(static_cast<std::size_t>(c.n), {-1, -1, -1, -1});
    const std::int32_t edges = 2 * c.n;
    for (std::int32_t e = 0; e < edges; ++e)
        placepassage(p, crossings.at(c.code[static_cast<std::size_t>(e)], "code2PD"),
                     (e + edges - 1) % edges, e);
    return p;
}

PD link2PD(const struct link& l) {
    if (l.n != static_cast<std::int64_t>(l.codes.size()))
        throw BadInput("link2PD: a link of " + num(l.n) + " components holds " +
                       num(static_cast<std::int64_t>(l.codes.size())));
    std::vector<codeelem> all;
    for (std::size_t k = 0; k < l.codes.size(); ++k) {
        const code& comp = l.codes[k];
        if (comp.n != static_cast<std::int64_t>(comp.code.size()))
            throw BadInput("link2PD: component " + num(static_cast<std::int64_t>(k) + 1) +
                           " says " + num(comp.n) + " elements but holds " +
                           num(static_cast<std::int64_t>(comp.code.size())));
        if (comp.code.empty())
            throw BadInput("link2PD: component " + num(static_cast<std::int64_t>(k) + 1) +
                           " has no passages; a PD code cannot hold a circle without crossings");
        all.insert(all.end(), comp.code.begin(), comp.code.end());
    }
    if (all.size() % 2 != 0)
        throw BadInput("link2PD: odd number of passages (" +
                       num(static_cast<std::int64_t>(all.size())) + ")");
    if (all.size() > static_cast<std::size_t>(INT32_MAX))
        throw LimitError("link2PD: more edges than 32-bit labels hold");
    const auto ncross = static_cast<std::int32_t>(all.size() / 2);
    std::vector<std::int32_t> over, under;
    countpassages(all, ncross, "link2PD", over, under);
    checkpassages(over, under, "link2PD");

    PD p;
    p.n = ncross;
    p.crossings.assign(static_cast<std::size_t>(ncross), {-1, -1, -1, -1});
    std::int32_t base = 0;
    for (const code& comp : l.codes) {
        const auto m = static_cast<std::int32_t>(comp.code.size());
        for (std::int32_t j = 0; j < m; ++j)
            placepassage(p, crossings.at(comp.code[static_cast<std::size_t>(j)], "link2PD"),
                         base + (j + m - 1) % m, base + j);
        base += m;
    }
    return p;
}
