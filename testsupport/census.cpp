// The reader of census tables; see census.h for the layout and what is checked.
#include "testsupport/census.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <stdexcept>

namespace testsupport {

namespace {

// A line with n tabs gives n + 1 fields and empty ones are kept, so "k<tab>3<tab>" yields three
// fields, the last empty, and a blank line yields one.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', from);
        // With no further tab, tab - from is still a huge count, which substr cuts off at the end
        // of the line.
        fields.push_back(line.substr(from, tab - from));
        if (tab == std::string::npos)
            return fields;
        from = tab + 1;
    }
}

// A whole field as one number of 32 bits, or false.
bool parseNumber(const std::string& text, std::int32_t& value) {
    if (text.empty())
        return false;
    // strtol reports overflow through errno but never resets it, so an old error would otherwise
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // The end pointer catches "3x", which strtol would read as 3. The range test matters where
    // long has 64 bits: 4294967298 fits there, and the cast would turn it into 2.
    if (errno != 0 || *end != '\0' || v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

// The space-separated numbers of a DT line, or false.
bool parseDt(const std::string& text, std::vector<std::int32_t>& dt) {
    std::size_t from = 0;
    // A double or leading space makes an empty word, which parseNumber refuses; a single trailing
    // space just ends the loop.
    while (from < text.size()) {
        const std::size_t space = text.find(' ', from);
        const std::string word = text.substr(from, space - from);
        std::int32_t v = 0;
        if (!parseNumber(word, v))
            return false;
        dt.push_back(v);
        if (space == std::string::npos)
            break;
        from = space + 1;
    }
    // "3 0 4 6 2" passes with 5 = 3 + 2 numbers, and "0 0" is the shortest line accepted. Parity
    // and repeated partners are not checked.
    return dt.size() >= 2 && dt[0] >= 0 && dt.size() == static_cast<std::size_t>(dt[0]) + 2;
}

} // namespace

std::vector<CensusRow> readCensusTable(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error(path + ": cannot be opened");
    std::vector<CensusRow> rows;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (number == 1 && line.rfind("name\t", 0) == 0)
            continue;
        const auto fail = [&](const std::string& what) {
            std::string message = path;
            message += ':';
            message += std::to_string(number);
            message += ": ";
            message += what;
            return std::runtime_error(message);
        };
        std::vector<std::string> f = splitTabs(line);
        if (f.size() != 3 && f.size() != 9)
            throw fail(std::to_string(f.size()) + " fields, not 3 or 9");
        CensusRow r;
        r.name = f[0];
        std::int32_t n = 0;
        if (!parseNumber(f[1], n) || n <= 0)
            throw fail("crossing count \"" + f[1] + "\"");
        r.crossings = n;
        if (!parseDt(f[2], r.dt))
            throw fail("DT line \"" + f[2] + "\"");
        if (f.size() == 9) {
            r.pd = std::move(f[3]);
            r.gauss = std::move(f[4]);
            r.jones_a = std::move(f[5]);
            r.cable2_jones_a = std::move(f[6]);
            r.homfly_lm = std::move(f[7]);
            r.homfly_regina = std::move(f[8]);
        }
        rows.push_back(std::move(r));
    }
    // getline stops the loop both at the end of the file and on a read error; without this test a
    // partly read table would pass as whole.
    if (in.bad())
        throw std::runtime_error(path + ": read error");
    return rows;
}

const std::vector<CensusRow>& census() {
    // Initialised once, even with concurrent callers; if the reader throws, the next call tries
    // again.
    static const std::vector<CensusRow> rows = [] {
        const std::string path = std::string(KNOT_DATA_DIR) + "/knots-upto-11.tsv";
        std::vector<CensusRow> all = readCensusTable(path);
        for (const CensusRow& r : all)
            if (r.pd.empty())
                throw std::runtime_error(path + ": " + r.name + " has no invariant columns");
        return all;
    }();
    return rows;
}

// Relies on rows ordered by crossing number, since it cuts at the first larger one. The span
// points into the static table, so it stays valid between calls.
std::span<const CensusRow> censusUpTo(int maxCrossings) {
    const std::vector<CensusRow>& all = census();
    const auto end = std::find_if(all.begin(), all.end(),
                                  [&](const CensusRow& r) { return r.crossings > maxCrossings; });
    return {all.begin(), end};
}

} // namespace testsupport
