// The reading loop of cabling: parse, cable, sum, print, line by line.
//
// Every failure belongs to the line it happened on.  A defect of the code or a limit of
// the library arrives as a JonesError carrying its message; running out of memory arrives
// as std::bad_alloc from wherever the allocation failed, and the loop names the step that
// was running.  Everything the failed step built is owned by values on the unwound stack,
// so its memory is back before the error line is written and the next line starts clean.
// A failed output stream ends the run: nothing more can be delivered.
#include "jones/cabling/cabling.h"

#include <array>
#include <cstdio>
#include <iostream>
#include <new>
#include <string>

#include "jones/cable.h"
#include "jones/errors.h"

std::optional<int> parsecablecount(std::string_view arg) {
    if (arg.empty())
        return std::nullopt;
    long long v = 0;
    for (char ch : arg) {
        if (ch < '0' || ch > '9')
            return std::nullopt;
        v = v * 10 + (ch - '0');
        if (v > INT32_MAX)
            return std::nullopt;
    }
    if (v < 1)
        return std::nullopt;
    return static_cast<int>(v);
}

int cablingrun(std::istream& in, std::ostream& out, int n, std::size_t maxbytes, JonesVariable v) {
    std::string line;
    for (long long lineno = 1;; ++lineno) {
        const char* step = "readline";
        try {
            const LineRead got = readline(in, line, maxbytes);
            if (got == LineRead::End)
                return cablingeof;
            if (got == LineRead::TooLong) {
                // Said at once, so that an endless line still gets its answer.
                out << "error: readline: the line is longer than " << maxbytes << " bytes"
                    << std::endl;
                if (!out)
                    return cablingioerror;
                skipline(in);
                continue;
            }
            step = "parsecode";
            const code c = parsecode(line);
            step = "multijonespoly";
            std::array<char, 32> what{};
            std::snprintf(what.data(), what.size(), "line %lld", lineno);
            const SlowStep slow(what.data());
            const poly p = multijonespoly(c, n);
            step = "printpoly";
            out << jonestext(p, v);
        } catch (const JonesError& e) {
            out << "error: " << e.what();
        } catch (const std::bad_alloc&) {
            out << "error: " << step << ": " << cablingoutofmemory;
        }
        out << '\n';
        if (!out)
            return cablingioerror;
    }
}

BatchAnswer cablinganswer(std::string_view text, int n, JonesVariable v) {
    const char* step = "parsecode";
    try {
        const code c = parsecode(text);
        step = "multijonespoly";
        const poly p = multijonespoly(c, n);
        step = "printpoly";
        return {true, jonestext(p, v)};
    } catch (const JonesError& e) {
        return {false, e.what()};
    } catch (const std::bad_alloc&) {
        return {false, std::string(step) + ": " + cablingoutofmemory};
    }
}
