// Allocation failures on demand, for the tests of the programs' reading loops.
//
// A test binary that links failalloc.cpp has the global operator new and delete
// replaced (all forms, so that every block is taken from malloc and given back to free,
// and the sanitizers see matching pairs).  Unarmed, they only count; armed with
// failat(k), the k-th allocation from then on throws std::bad_alloc (the nothrow forms
// return null) and every later one succeeds again, as when a large request fails and
// the memory freed by the unwinding serves what follows.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

namespace failalloc {

// Counts allocations from zero again; the k-th one fails (k = 0: none does).
void failat(std::uint64_t k);
// Allocations since the last failat.
std::uint64_t count();
// Whether the armed allocation has failed.
bool hasfailed();

// A program's reading loop on an input stream and an output stream, giving its status.
using Loop = std::function<int(std::istream&, std::ostream&)>;

// Runs `run` on `input` once without failures, which must print the lines `expected`
// and give `status`; then once for every allocation k of that run, with the k-th
// failing.  Each of those runs must give the same status and the same lines except
// exactly one, "error: <step>: out of memory"; every step of `steps` must be named by
// some run and no other.  Output goes to a fixed buffer, so writing it never allocates.
void checkeveryfailure(const Loop& run, const std::string& input,
                       const std::vector<std::string>& expected, int status,
                       const std::set<std::string>& steps);

} // namespace failalloc
