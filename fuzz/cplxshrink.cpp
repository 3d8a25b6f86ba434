// Fuzz harness for reduce_s_complex, called as GP calls it: the five arguments are
// built on the PARI stack from the fuzz bytes (the number of groups, the vector of
// generator counts, the entry lists in both forms with every kind of entry, the entry
// counts and the flags), including lengths that disagree, components of the wrong
// type and integers beyond a machine word.  A clean PARI error (the plug-in's own
// messages, PARI's overflow) is a normal outcome; a crash, a leak or a sanitizer
// report is a fault.  Properties checked on every result:
//   - it is [counts, maps] with N and N-1 components;
//   - every count lies between 0 and the input count of its group (or is that
//     count, handed back unreduced);
//   - map k is 0 or a matrix of (counts[k] columns) x (counts[k+1] rows);
//   - no working state is left behind, whether the call returned or raised.
#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzzcheck.h"
#include "parisetup.h"
#include "plugins/cplxshrink/reduce.h"

extern "C" GEN reduce_s_complex(long n, GEN counts, GEN lists, GEN entry_counts, long flags);

using fuzzing::fuzzcheck;

namespace {

constexpr long maxGroups = 7;
constexpr long maxGenerators = 12;

GEN makeEntry(fuzzing::Bytes& b, long rows, long cols) {
    const std::uint8_t kind = b.byte();
    const long r = static_cast<long>(b.byte() % (rows + 2)) - (kind & 0x40 ? 1 : 0);
    long c = static_cast<long>(b.byte() % (cols + 2)) - (kind & 0x80 ? 1 : 0);
    if (kind & 0x20)
        c = -c;
    switch (kind % 8) {
    case 0:
    case 1:
    case 2:
        return mkvec2(stoi(r), stoi(c));
    case 3:
    case 4:
        return mkvec3(stoi(r), stoi(c), stoi(static_cast<std::int8_t>(b.byte())));
    case 5: {
        // A packed integer: row in the low word, column in the next, sign the value.
        GEN x = addii(shifti(stoi(c < 0 ? -c : c), 64), stoi(r));
        return (kind & 0x10) ? negi(x) : x;
    }
    case 6:
        return mkvec2(fuzzing::fuzzInteger(r, b.byte()), fuzzing::fuzzInteger(c, b.byte()));
    default:
        switch (b.byte() % 5) {
        case 0:
            return strtoGENstr("x");
        case 1:
            return mkvec(stoi(r));
        case 2:
            return mkvec4(stoi(r), stoi(c), gen_1, gen_1);
        case 3:
            return mkcol2(stoi(r), stoi(c));
        default:
            return mkvec2(gen_1, mkfrac(gen_1, gen_2));
        }
    }
}

GEN makeList(fuzzing::Bytes& b, long entries, long rows, long cols) {
    const std::uint8_t kind = b.byte();
    if (kind % 4 == 0) {
        GEN v = cgetg(2 * entries + 1, t_VECSMALL);
        for (long e = 0; e < entries; ++e) {
            v[2 * e + 1] = static_cast<long>(b.byte() % (rows + 2)) - (kind & 0x10 ? 1 : 0);
            const long c = static_cast<long>(b.byte() % (cols + 2));
            v[2 * e + 2] = (b.byte() & 1) ? -c : c;
        }
        return v;
    }
    if (kind % 4 == 3 && (kind & 0x80))
        return stoi(entries);
    GEN v = cgetg(entries + 1, kind % 4 == 1 ? t_VEC : t_COL);
    for (long e = 1; e <= entries; ++e)
        gel(v, e) = makeEntry(b, rows, cols);
    return v;
}

void checkResult(GEN result, long n, const long* dims) {
    fuzzcheck(typ(result) == t_VEC && lg(result) == 3, "result is [counts, maps]");
    GEN counts = gel(result, 1);
    GEN maps = gel(result, 2);
    fuzzcheck(typ(counts) == t_VEC && lg(counts) == n + 1, "N counts");
    fuzzcheck(typ(maps) == t_VEC && lg(maps) == n, "N-1 maps");
    for (long k = 1; k <= n; ++k) {
        fuzzcheck(typ(gel(counts, k)) == t_INT, "counts are integers");
        const long c = itos(gel(counts, k));
        // A non-positive count inside the range (a broken run of positive counts) is
        // handed back as it stands when no pass needs its maps.
        fuzzcheck((c >= 0 && c <= std::max(dims[k - 1], 0L)) || c == dims[k - 1],
                  "count within the input count", std::to_string(k) + ": " + std::to_string(c));
    }
    for (long k = 1; k < n; ++k) {
        GEN m = gel(maps, k);
        if (typ(m) == t_INT) {
            fuzzcheck(signe(m) == 0, "an absent map is the integer 0");
            continue;
        }
        fuzzcheck(typ(m) == t_MAT, "a present map is a matrix");
        const long cols = itos(gel(counts, k));
        const long rows = itos(gel(counts, k + 1));
        fuzzcheck(lg(m) - 1 == cols, "matrix columns = generators of the source group");
        for (long j = 1; j < lg(m); ++j) {
            fuzzcheck(typ(gel(m, j)) == t_COL && lg(gel(m, j)) - 1 == rows,
                      "matrix rows = generators of the target");
            for (long i = 1; i <= rows; ++i)
                fuzzcheck(typ(gcoeff(m, i, j)) == t_INT, "matrix entries are integers");
        }
    }
}

// The call under a PARI trap, in a frame of its own so that nothing the longjmp
// could clobber lives beside the setjmp.
[[gnu::noinline]] void callPlugin(long n, GEN counts, GEN lists, GEN entryCounts, long flags,
                                  const long* dims) {
    pari_CATCH(CATCH_ALL) {
        // A PARI error: the plug-in's own message or PARI's overflow.
        const long code = err_get_num(pari_err_last());
        fuzzcheck(code == e_MISC || code == e_OVERFLOW, "error is a plug-in message or an overflow",
                  std::to_string(code));
    }
    pari_TRY {
        GEN result = reduce_s_complex(n, counts, lists, entryCounts, flags);
        checkResult(result, n, dims);
    }
    pari_ENDCATCH;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::pariInit();
    fuzzing::Bytes b(data, size);
    const pari_sp av = avma;

    const std::uint8_t shape = b.byte();
    long n = static_cast<long>(shape % (maxGroups + 1));
    if (shape & 0x80)
        n = -n;
    // Vectors may be one component short or long of what N asks for.
    const long delta = static_cast<long>((shape >> 3) % 3) - 1;
    const long len = std::max(0L, (n < 0 ? -n : n) + ((shape & 0x40) ? delta : 0));

    long dims[maxGroups + 2] = {};
    GEN counts = cgetg(len + 1, (shape & 0x20) ? t_COL : t_VEC);
    for (long k = 1; k <= len; ++k) {
        const std::uint8_t v = b.byte();
        long c = static_cast<long>(v % (maxGenerators + 1));
        if ((v & 0xF0) == 0xF0)
            c = -c;
        if (k <= maxGroups + 1)
            dims[k - 1] = c;
        gel(counts, k) = (v & 0xF0) == 0xE0 ? fuzzing::fuzzInteger(c, b.byte()) : stoi(c);
    }
    const std::uint8_t listShape = b.byte();
    const long nlists = std::max(0L, len - 1 + static_cast<long>(listShape % 3) - 1);
    GEN lists = cgetg(nlists + 1, (listShape & 0x08) ? t_COL : t_VEC);
    GEN entryCounts = cgetg(nlists + 1, t_VEC);
    for (long k = 1; k <= nlists; ++k) {
        const long rows = k < maxGroups + 1 ? dims[k] : 0;
        const long cols = dims[k - 1 <= maxGroups ? k - 1 : 0];
        const long entries = b.byte() % 16;
        gel(lists, k) = makeList(b, entries, rows < 0 ? 0 : rows, cols < 0 ? 0 : cols);
        const std::uint8_t cv = b.byte();
        long declared = entries;
        if ((cv & 0xC0) == 0xC0)
            declared = static_cast<long>(cv & 0x1F) - 2; // may be negative or too large
        gel(entryCounts, k) =
            (cv & 0xE0) == 0xA0 ? fuzzing::fuzzInteger(declared, cv) : stoi(declared);
    }
    if (listShape & 0x80)
        entryCounts = (listShape & 0x40) ? stoi(1) : mkvec(strtoGENstr("1"));
    const long flags = static_cast<long>(b.byte() % 8) - ((listShape & 0x10) ? 4 : 0);

    callPlugin(n, counts, lists, entryCounts, flags, dims);
    fuzzcheck(!cplxshrink::has_state(), "no working state after the call");
    set_avma(av);
    fuzzing::pariOutput().clear();
    return 0;
}
