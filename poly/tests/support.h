// Helpers of the poly tests: the in-memory file set of testsupport/polyio.h, readers
// for the results file and for the census columns, and an independent source of links
// (braid closures) with a Kauffman bracket state sum to check Jones polynomials against.
#pragma once

#include "poly/poly.h"
#include "testsupport/polyio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace polytest {

// Laurent polynomial (one or two variables) as a map from exponents to coefficients.
using Laurent = std::map<int, long long>;
using Laurent2 = std::map<std::pair<int, int>, long long>; // (l-power, m-power)

void trim(Laurent& p);
void trim(Laurent2& p);

// Files of a run held in memory, and a checkpoint at a chosen step (shared with the
// fuzz harnesses).
using testsupport::MemoryIo;
using testsupport::StepCheckpoint;

// One record of the results file.
struct Record {
    std::string title;
    std::vector<std::string> rows;
    std::string jones;     // text after "Jones    : "
    std::string alexander; // text after "Alexander: "
    std::vector<long long> vals;
};
std::vector<Record> parse_results(const std::string& text);

// The rows of a record as H(l, m); the bracketed row is m^0.  `m_of_first_row` is used
// only when no row is bracketed.
Laurent2 rows_to_poly(const std::vector<std::string>& rows, int m_of_first_row = 0);
// A derived text back to x-powers (x = t^(1/2)); entries stand at the offsets of the
// parity of components - 1, the bracketed one at 0.
Laurent text_to_poly(const std::string& text, int components);

// The census columns.
Laurent2 parse_homfly_lm(const std::string& column);
Laurent parse_jones_a(const std::string& column); // A-powers

// A braid closure on `strands` strands, generators +-1 .. +-(strands-1).
struct BraidLink {
    std::string knot_file_block; // crossing lines, no title
    std::vector<std::array<int, 4>> pd;
    std::vector<int> signs; // +1 / -1 per crossing
    int components = 0;
};
BraidLink braid_closure(int strands, const std::vector<int>& word);
// A knot file of the torus knot or link T(p, q) as the closure of (s1 ... s(p-1))^q,
// titled "T(p,q)".
std::string torus_knot_file(int p, int q);

// Jones polynomial in A (t = A^-4) by a Kauffman bracket state sum, writhe-normalised.
Laurent bracket_jones(const std::vector<std::array<int, 4>>& pd, const std::vector<int>& signs);

// Fault injection for the whole test binary (operator new is replaced): the n-th
// allocation from now and the burst - 1 after it throw std::bad_alloc; n = 0 disarms.
void fail_allocations(long n, long burst = 1);
// Allocations made since fail_allocations was last called.
long allocations_counted();

// The body of a restart file (the fields of the original format), without the stored
// polynomials and the trailer that follow it.
std::vector<std::uint8_t> restart_body(const std::vector<std::uint8_t>& file);

// Runs poly in memory on one knot-file text; returns the results text.
std::string run_on_text(const std::string& text, std::string* stdout_text = nullptr,
                        polycalc::MoveOptions options = {}, int* status = nullptr);

// Runs body in a fresh temporary directory made the current one.
template <class Body> void in_temporary_directory(Body body) {
    const std::filesystem::path old = std::filesystem::current_path();
    char name[] = "/tmp/poly-test-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    std::filesystem::current_path(name);
    body();
    std::filesystem::current_path(old);
    std::filesystem::remove_all(name);
}

// The whole contents of a file ("" when it cannot be read).
inline std::string file_text(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace polytest
