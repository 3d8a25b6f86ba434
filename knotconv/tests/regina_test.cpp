// Codes written by Regina (data/regina.tsv, made by make-regina-fixtures.py): knots,
// links, connected sums, kinks and torus-link braid closures.  What knotconv reads from
// them has Regina's Jones polynomial.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "knotconv/formats.h"
#include "knotconv/tests/support.h"

namespace knotconv {
namespace {

using testing::jonesOf;
using Terms = std::map<long long, long long>; // exponent of A -> coefficient

struct ReginaRow {
    std::string kind, name, pdData, gauss, oriented, dt, dtAlpha, braid;
    Terms jones;
    Terms fromGauss, fromDT; // Regina's readings of its gauss and dt (knots)
};

// Regina's "coef:exp" terms in x = t^(1/2) = A^-2.
Terms reginaTerms(const std::string& text) {
    Terms t;
    std::istringstream in(text);
    std::string term;
    while (in >> term && term != "-") {
        const auto colon = term.find(':');
        t[-2 * std::stoll(term.substr(colon + 1))] = std::stoll(term.substr(0, colon));
    }
    return t;
}

// The plain A-form of the Jones library: "-A^-16+A^-12+A^-4", "+2A^4", "-3".
Terms plainTerms(const std::string& text) {
    Terms t;
    std::size_t i = 0;
    while (i < text.size()) {
        const long long sign = text[i] == '-' ? -1 : 1;
        std::size_t j = i + 1;
        long long coef = 0;
        bool digits = false;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])) != 0) {
            coef = 10 * coef + (text[j++] - '0');
            digits = true;
        }
        long long exp = 0;
        if (j < text.size() && text[j] == 'A') {
            exp = 1;
            if (++j < text.size() && text[j] == '^') {
                std::size_t used = 0;
                exp = std::stoll(text.substr(j + 1), &used);
                j += 1 + used;
            }
        }
        t[exp] = sign * (digits ? coef : 1);
        i = j;
    }
    return t;
}

std::vector<ReginaRow> reginaRows() {
    std::ifstream in(KNOTCONV_TEST_DATA "/regina.tsv");
    std::vector<ReginaRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> f;
        std::istringstream fields(line);
        std::string field;
        while (std::getline(fields, field, '\t'))
            f.push_back(field);
        if (f.size() != 11)
            throw std::runtime_error("regina.tsv: a row without 11 fields: " + line);
        rows.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], reginaTerms(f[8]),
                        reginaTerms(f[9]), reginaTerms(f[10])});
    }
    return rows;
}

TEST(Regina, FixturesAreThere) {
    EXPECT_GE(reginaRows().size(), 20U);
}

// Whether writeCode(d, f) is defined.
bool holds(const Diagram& d, Format f) {
    switch (f) {
    case Format::DTAlpha:
        return d.components.size() == 1 && d.crossingCount() <= 26;
    case Format::DT:
    case Format::Redukt:
    case Format::Classical:
    case Format::Oriented:
        return d.components.size() == 1;
    default:
        return f != Format::Poly;
    }
}

// Regina's PD codes, oriented Gauss codes and braid closures carry the signs: the same
// Jones polynomial, through every format that holds the diagram.
TEST(Regina, SignedCodesKeepTheJonesPolynomial) {
    for (const auto& row : reginaRows()) {
        SCOPED_TRACE(row.name);
        std::vector<Diagram> sources{readCode(row.pdData, Format::PDList)};
        if (row.oriented != "-")
            sources.push_back(readCode(row.oriented, Format::Oriented));
        if (row.braid != "-")
            sources.push_back(readCode(row.braid, Format::Braid));
        for (const Diagram& d : sources) {
            EXPECT_EQ(plainTerms(jonesOf(d)), row.jones);
            for (const Format f : allFormats()) {
                if (!holds(d, f))
                    continue;
                SCOPED_TRACE(formatName(f));
                EXPECT_EQ(plainTerms(jonesOf(readCode(writeCode(d, f), f))), row.jones);
            }
        }
    }
}

// Regina's unsigned codes (gauss(), dt()), which it writes without regard to
// chirality, are realised as Regina realises them (fromGauss, fromDT): the same Jones
// polynomial.  The exception is a DT code of a connected sum, whose factors Regina draws
// otherwise (README).
TEST(Regina, UnsignedCodesAreRealisedAsReginaDoes) {
    for (const auto& row : reginaRows()) {
        if (row.kind != "knot")
            continue;
        SCOPED_TRACE(row.name);
        EXPECT_EQ(plainTerms(jonesOf(readCode(row.gauss, Format::Classical))), row.fromGauss);
        if (row.name == "fromDT(4 6 2 10 12 8)" || row.name == "fromDT(4 6 2 -10 -12 -8)")
            continue;
        EXPECT_EQ(plainTerms(jonesOf(readCode(row.dt, Format::DT))), row.fromDT);
        if (row.dtAlpha != "-") {
            EXPECT_EQ(plainTerms(jonesOf(readCode(row.dtAlpha, Format::DTAlpha))), row.fromDT);
        }
    }
}

} // namespace
} // namespace knotconv
