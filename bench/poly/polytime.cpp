// Times poly's whole work on one knot file inside one process: reading the blocks,
// evaluating H and deriving the Jones and Alexander lines of every diagram, with the
// results discarded.  The run is repeated until it has taken at least 0.3 s (at most
// 1000 times) and the mean seconds per run are printed, so short runs are not drowned
// by process start-up, as the peer's figures (seconds inside its call) are not either.
//     polytime [-j N] <knotfile>      (-j: threads of the skein tree, default 1)
#include "poly/poly.h"

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

class DiscardIo : public polycalc::PolyIo {
  public:
    explicit DiscardIo(std::string text) : text_(std::move(text)) {}
    bool ensure_results_file() override { return true; }
    bool append_results(std::string_view) override { return true; }
    std::optional<std::string> read_knot_file(const std::string&) override { return text_; }
    bool save_restart(std::span<const std::uint8_t>) override { return true; }
    std::optional<std::vector<std::uint8_t>> load_restart() override { return std::nullopt; }

  private:
    std::string text_;
};

} // namespace

int main(int argc, char** argv) {
    unsigned threads = 1;
    if (argc == 4 && std::string(argv[1]) == "-j") {
        threads = static_cast<unsigned>(std::atoi(argv[2]));
        argv += 2;
        argc -= 2;
    }
    if (argc != 2 || threads == 0) {
        std::fprintf(stderr, "usage: polytime [-j N] knotfile\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 2;
    }
    // Repeated runs should see a warm heap, as calls inside a long-running process (the
    // peer's, timed inside Python) do: freed blocks are kept instead of being returned
    // to the system and faulted in again by the next run.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    std::ostringstream buf;
    buf << in.rdbuf();
    DiscardIo io(buf.str());
    std::ostringstream sink;
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    int runs = 0;
    double total = 0;
    do {
        sink.str("");
        const int status =
            polycalc::run_poly({"knots"}, io, sink, nullptr, {}, false, false, threads);
        if (status != 0) {
            std::fprintf(stderr, "poly ended with status %d\n", status);
            return 1;
        }
        ++runs;
        total = std::chrono::duration<double>(clock::now() - start).count();
    } while (total < 0.3 && runs < 1000);
    std::printf("%.6f\n", total / runs);
    return 0;
}
