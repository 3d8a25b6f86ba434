// The reading loop of pdjones: locate, parse, sum, print, line by line.
//
// Every failure belongs to the line it happened on.  A defect of the code or a limit of
// the state sum arrives as a JonesError carrying its message; running out of memory
// arrives as std::bad_alloc from wherever the allocation failed, and the loop names the
// step that was running.  Everything the failed step built is owned by values on the
// unwound stack, so its memory is back before the error line is written and the next
// line starts clean.  A failed output stream ends the run: nothing more can be delivered.
#include "jones/pdjones/pdjones.h"

#include <array>
#include <cstdio>
#include <iostream>
#include <new>
#include <string>

#include "jones/bracket.h"
#include "jones/errors.h"

int pdjonesrun(std::istream& in, std::ostream& out, std::size_t maxbytes, JonesVariable var) {
    std::string line;
    for (long long lineno = 1;; ++lineno) {
        const char* step = "readline";
        try {
            const LineRead got = readline(in, line, maxbytes);
            if (got == LineRead::End)
                return pdjoneseof;
            if (got == LineRead::TooLong) {
                // Said at once, so that an endless line still gets its answer.
                out << "error: readline: the line is longer than " << maxbytes << " bytes"
                    << std::endl;
                if (!out)
                    return pdjonesioerror;
                skipline(in);
                continue;
            }
            const std::size_t at = locatePD(line);
            if (at == std::string::npos)
                return pdjonesstopped;
            step = "parsePD";
            const PD p = parsePD(std::string_view(line).substr(at));
            step = "pjonespoly";
            std::array<char, 32> what{};
            std::snprintf(what.data(), what.size(), "line %lld", lineno);
            const SlowStep slow(what.data());
            const poly v = pjonespoly(p);
            step = "printpoly";
            out << jonestext(v, var);
        } catch (const JonesError& e) {
            out << "error: " << e.what();
        } catch (const std::bad_alloc&) {
            out << "error: " << step << ": " << pdjonesoutofmemory;
        }
        out << '\n';
        if (!out)
            return pdjonesioerror;
    }
}

BatchAnswer pdjonesanswer(std::string_view code, JonesVariable var) {
    const char* step = "locatePD";
    try {
        const std::size_t at = locatePD(code);
        if (at == std::string_view::npos)
            return {false, "locatePD: the record holds no PD code"};
        step = "parsePD";
        const PD p = parsePD(code.substr(at));
        step = "pjonespoly";
        const poly v = pjonespoly(p);
        step = "printpoly";
        return {true, jonestext(v, var)};
    } catch (const JonesError& e) {
        return {false, e.what()};
    } catch (const std::bad_alloc&) {
        return {false, std::string(step) + ": " + pdjonesoutofmemory};
    }
}
