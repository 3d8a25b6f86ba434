// DT lists in the reducer tests: the list a reducer code is read back from, and a
// list as text for failure messages.
#pragma once

#include "reducer/reducer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace reducertest {

// The input list of a code: crossing count, identifier 0, then the entries.
inline std::vector<std::int32_t> asList(const reducer::Code& c) {
    std::vector<std::int32_t> l{c.crossings, 0};
    l.insert(l.end(), c.entries.begin(), c.entries.end());
    return l;
}

// The numbers of a list, each followed by a blank.
inline std::string listText(const std::vector<std::int32_t>& list) {
    std::string s;
    for (const std::int32_t v : list)
        s += std::to_string(v) + " ";
    return s;
}

} // namespace reducertest
