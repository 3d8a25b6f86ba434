// Fuzz harness for prettygrid, called as GP calls it, on matrices built from the fuzz
// bytes: up to 6 x 6, entries of many types (small and multi-word integers,
// fractions, strings of arbitrary bytes including the empty string, vectors,
// polynomials, real numbers, nested matrices), and now and then an argument that is
// not a matrix.  A clean PARI error is a normal outcome only for a non-matrix
// argument.  Properties checked on what it prints:
//   - "[;]" and a line end for a matrix without columns or rows;
//   - otherwise an empty line, then 2r-1 lines for r rows, each bracketed;
//   - when no entry's text holds a line end, all those lines have the same length
//     (every column is padded to one width).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzzcheck.h"
#include "parisetup.h"

extern "C" void prettygrid(GEN x, long flag);

using fuzzing::fuzzcheck;

namespace {

GEN makeEntry(fuzzing::Bytes& b, bool& multiline) {
    const std::uint8_t kind = b.byte();
    const long small = static_cast<std::int8_t>(b.byte());
    switch (kind % 10) {
    case 0:
    case 1:
    case 2:
        return fuzzing::fuzzInteger(small, kind >> 4);
    case 3:
        return mkfrac(stoi(small | 1), utoipos(7 + (kind >> 4) * 2));
    case 4:
    case 5: {
        const std::size_t length = b.byte() % 12;
        std::string text;
        for (std::size_t k = 0; k < length; ++k)
            text.push_back(static_cast<char>(b.byte()));
        text = text.substr(0, std::strlen(text.c_str())); // a C string ends at the first zero
        if (text.find('\n') != std::string::npos)
            multiline = true;
        return strtoGENstr(text.c_str());
    }
    case 6:
        return mkvec2(stoi(small), strtoGENstr(""));
    case 7:
        return deg1pol(stoi(small), gen_1, 0);
    case 8:
        return dbltor(static_cast<double>(small) / 3.0);
    default:
        multiline = true; // GENtostr writes a matrix on lines of its own
        return mkmat2(mkcol(stoi(small)), mkcol(gen_0));
    }
}

// The call under a PARI trap, in a frame of its own so that nothing the longjmp
// could clobber lives beside the setjmp.  True when PARI raised an error.
[[gnu::noinline]] bool callPlugin(GEN x, long flag) {
    pari_CATCH(CATCH_ALL) {
        char* text = pari_err2str(pari_err_last());
        fuzzing::pariOutput() += text;
        pari_free(text);
        return true;
    }
    pari_TRY {
        prettygrid(x, flag);
    }
    pari_ENDCATCH;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::pariInit();
    fuzzing::Bytes b(data, size);
    const pari_sp av = avma;
    const std::uint8_t shape = b.byte();
    const long rows = shape % 7;
    const long cols = (shape >> 3) % 7;
    const long flag = static_cast<std::int8_t>(b.byte());
    bool multiline = false;
    GEN x;
    bool matrix = true;
    if ((shape & 0xC0) == 0xC0) {
        matrix = false;
        x = makeEntry(b, multiline);
        if (typ(x) == t_MAT)
            x = mkvec(gen_1);
    } else {
        x = cgetg(cols + 1, t_MAT);
        for (long j = 1; j <= cols; ++j) {
            GEN col = cgetg(rows + 1, t_COL);
            for (long i = 1; i <= rows; ++i)
                gel(col, i) = makeEntry(b, multiline);
            gel(x, j) = col;
        }
    }

    fuzzing::pariOutput().clear();
    const bool raised = callPlugin(x, flag);
    set_avma(av);
    const std::string out = fuzzing::pariOutput();
    fuzzing::pariOutput().clear();

    fuzzcheck(raised == !matrix, "an error exactly for a non-matrix argument", out);
    if (!matrix)
        return 0;
    if (rows == 0 || cols == 0) {
        fuzzcheck(out == "[;]\n", "an empty matrix prints [;]", out);
        return 0;
    }
    fuzzcheck(!out.empty() && out[0] == '\n' && out.back() == '\n',
              "a fresh line first, a line end last", out);
    if (multiline)
        return 0;
    std::vector<std::string> lines;
    std::size_t from = 1;
    while (from < out.size()) {
        const std::size_t to = out.find('\n', from);
        lines.push_back(out.substr(from, to - from));
        from = to + 1;
    }
    fuzzcheck(static_cast<long>(lines.size()) == 2 * rows - 1, "2r-1 lines", out);
    for (const std::string& line : lines) {
        fuzzcheck(line.size() >= 2 && line.front() == '[' && line.back() == ']', "bracketed lines",
                  out);
        fuzzcheck(line.size() == lines[0].size(), "lines of one length", out);
    }
    return 0;
}
