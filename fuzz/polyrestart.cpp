// Fuzz harness for poly's restart file: read_restart on arbitrary bytes, and the
// restart run of the program on every file it accepts.
//
// A restart file ends in 58,560 bytes of counters and coefficients, which a fuzzer
// would rarely produce intact, so the first byte chooses the form: odd, the
// remaining bytes are the whole file; even, they are the head (title, name, current
// diagram, stack), and the tail is made of the head's bytes repeated, so the size
// check passes and the counters hold fuzzed values.  The restart run is bounded by a
// checkpoint after a thousand steps.  Properties checked beyond "no crash":
//   - a state that read_restart accepts, written again, is accepted again and
//     writes the same bytes the second time;
//   - a refused file leaves the state as it was;
//   - the run ends with a status the program documents.
#include <cstdint>
#include <sstream>
#include <vector>

#include "fuzzcheck.h"
#include "poly/poly.h"
#include "testsupport/polyio.h"

using fuzzing::fuzzcheck;

namespace {

constexpr std::size_t tailBytes = 4 * polycalc::kCompactCrossings + 4 * polycalc::kTriangleEntries;
constexpr long maxSteps = 1000;

std::vector<std::uint8_t> makeFile(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return {};
    std::vector<std::uint8_t> file(data + 1, data + size);
    if (data[0] & 1)
        return file;
    const std::size_t head = file.size();
    file.resize(head + tailBytes);
    for (std::size_t i = 0; i < tailBytes; ++i)
        file[head + i] = head == 0 ? 0 : data[1 + (i * 7 + data[0]) % head];
    return file;
}

// The leaf factor delta^u F+^p F-^q of a diagram costs time quadratic in u+p+q per
// factor, and the restart file does not bound these counters (one byte each, for
// the current diagram and every stack entry).  A genuine evaluation never exceeds
// 2 x kCompactCrossings; runs on files beyond that are left out, since one such leaf
// takes seconds (see the fuzz README).
bool boundedFactors(const std::vector<std::uint8_t>& file) {
    constexpr int bound = 2 * polycalc::kCompactCrossings;
    polycalc::PolyState s;
    if (!polycalc::read_restart(s, file))
        return true;
    if (s.unknots + s.pos_clasps + s.neg_clasps > bound)
        return false;
    std::size_t top = s.stack.size();
    while (top >= 6) {
        const std::uint8_t* entry = s.stack.data() + top;
        if (entry[-6] + entry[-5] + entry[-4] > bound)
            return false;
        top -= 8 * static_cast<std::size_t>(entry[-1]) + 6;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> file = makeFile(data, size);

    polycalc::PolyState state;
    const std::vector<std::uint8_t> fresh = polycalc::write_restart(state);
    if (!polycalc::read_restart(state, file)) {
        fuzzcheck(polycalc::write_restart(state) == fresh, "a refused file leaves the state alone");
    } else {
        const std::vector<std::uint8_t> once = polycalc::write_restart(state);
        polycalc::PolyState again;
        fuzzcheck(polycalc::read_restart(again, once), "a written restart file is accepted");
        fuzzcheck(polycalc::write_restart(again) == once,
                  "writing a read restart file again gives the same bytes");
    }

    if (!boundedFactors(file))
        return 0;
    testsupport::MemoryIo io;
    io.restart = file;
    testsupport::StepCheckpoint checkpoint(maxSteps + 1); // once maxSteps steps have run
    std::ostringstream out;
    const int status = polycalc::run_poly({"-r"}, io, out, &checkpoint);
    fuzzcheck(status == 0 || status == 1 || status == -1, "restart run status",
              std::to_string(status));
    return 0;
}
