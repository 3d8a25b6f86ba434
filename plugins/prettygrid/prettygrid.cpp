// prettygrid: prints a PARI matrix on GP's output as a compact grid.
//
// GP prototype "vGD0,L,": prettygrid(x, {flag = 0}) returns nothing.
//
// Every column is right-aligned to its widest entry, columns are two blanks apart,
// each matrix row is bracketed and an empty bracketed line stands between rows.
// The rows (1, 22) and (333, 4) print, after an empty line, as
//   [  1  22]
//   [       ]
//   [333    4]
// A string is shown between double quotes, which count towards the width; with a
// non-zero flag an empty string shows as " ." in the place of its two quotes.
//
// Each entry is turned into text twice, once for the widths and once for printing,
// so only the widths are held between the passes: a t_VECSMALL on the PARI stack,
// dropped on return.  Text buffers of GENtostr come from PARI's allocator and are held
// in a unique_ptr that gives them back with pari_free.
#include <pari/pari.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

struct PariFree {
    void operator()(char* text) const { pari_free(text); }
};
using PariText = std::unique_ptr<char, PariFree>;

// The text form of an entry.  A string's own characters (GSTR, no quotes, nothing
// to release); anything else through GENtostr, whose malloc'ed buffer is owned.
struct EntryText {
    PariText owned;
    const char* text;
    explicit EntryText(GEN x)
        : owned(typ(x) == t_STR ? nullptr : GENtostr(x)), text(owned ? owned.get() : GSTR(x)) {}
    [[nodiscard]] long length() const { return static_cast<long>(std::strlen(text)); }
};

// Printed width of an entry: its text plus the two quotes of a string.
long entry_width(GEN x) {
    return EntryText(x).length() + (typ(x) == t_STR ? 2 : 0);
}

void put_blanks(long count) {
    for (long b = 0; b < count; ++b)
        pariputc(' ');
}

void put_entry(GEN x, long width, long flag) {
    const EntryText entry(x);
    const bool is_string = typ(x) == t_STR;
    const long length = entry.length();
    put_blanks(width - length - (is_string ? 2 : 0));
    if (flag != 0 && is_string && length == 0) {
        pariputs(" .");
    } else if (is_string) {
        pariputc('"');
        pariputs(entry.text);
        pariputc('"');
    } else {
        pariputs(entry.text);
    }
}

} // namespace

extern "C" void prettygrid(GEN x, long flag) {
    // 1. Only matrices.
    if (typ(x) != t_MAT)
        pari_err(e_MISC, "%s", "the argument is not a matrix");
    // 2. No columns, or columns without rows.
    const long ncols = lg(x) - 1;
    if (ncols == 0 || lg(gel(x, 1)) == 1) {
        pariputs("[;]\n");
        return;
    }
    const long nrows = lg(gel(x, 1)) - 1;
    const pari_sp av = avma;
    // 3. Column widths.
    GEN widths = cgetg(ncols + 1, t_VECSMALL);
    for (long j = 1; j <= ncols; ++j) {
        widths[j] = 0;
        for (long i = 1; i <= nrows; ++i)
            widths[j] = std::max(widths[j], entry_width(gcoeff(x, i, j)));
    }
    // 4. Inner width of a line: the columns and two blanks per gap.
    long inner = 2 * (ncols - 1);
    for (long j = 1; j <= ncols; ++j)
        inner += widths[j];
    // 5. A fresh line, then 6. the rows with separator lines between them.
    pariputc('\n');
    for (long i = 1; i <= nrows; ++i) {
        pariputc('[');
        for (long j = 1; j <= ncols; ++j) {
            if (j > 1)
                pariputs("  ");
            put_entry(gcoeff(x, i, j), widths[j], flag);
        }
        pariputs("]\n");
        if (i < nrows) {
            pariputc('[');
            put_blanks(inner);
            pariputs("]\n");
        }
    }
    set_avma(av);
}
