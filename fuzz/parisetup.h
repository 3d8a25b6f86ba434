// libpari for the plug-in harnesses: initialised once, without PARI's signal
// handlers (the sanitizers and libFuzzer keep theirs), with GP's output collected in
// a string instead of written to the terminal.
#pragma once

#include <pari/pari.h>

#include <string>

namespace fuzzing {

// Everything PARI printed since the last clear.
inline std::string& pariOutput() {
    static std::string text; // the one output sink of the process, as PARI's own pariOut is
    return text;
}

inline void pariInit() {
    static const bool done = [] {
        pari_init_opts(16000000, 0, INIT_DFTm);
        static PariOUT collect = {
            [](char c) { pariOutput().push_back(c); },
            [](const char* s) { pariOutput().append(s); },
            [] {},
        };
        pariOut = &collect;
        pariErr = &collect;
        return true;
    }();
    (void)done;
}

// Turns small fuzz values into PARI integers of every size class: machine-sized,
// one word beyond a long, and two words.
inline GEN fuzzInteger(long small, unsigned char size) {
    switch (size % 8) {
    case 6:
        return addsi(small, int2n(63)); // just past a long
    case 7:
        return addsi(small, int2n(64 + (size >> 3))); // two or more words
    default:
        return stoi(small);
    }
}

} // namespace fuzzing
