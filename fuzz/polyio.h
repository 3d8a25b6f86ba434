// In-memory files for driving run_poly from a fuzz harness: one knot file, the
// results file and the restart file live in strings, nothing touches the disk.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "poly/poly.h"

namespace fuzzing {

class MemoryIo : public polycalc::PolyIo {
public:
    std::string knotFile;
    std::string results;
    std::optional<std::vector<std::uint8_t>> restart;

    bool ensure_results_file() override { return true; }
    bool append_results(std::string_view text) override
    {
        results += text;
        return true;
    }
    std::optional<std::string> read_knot_file(const std::string&) override { return knotFile; }
    bool save_restart(std::span<const std::uint8_t> bytes) override
    {
        restart.emplace(bytes.begin(), bytes.end());
        return true;
    }
    std::optional<std::vector<std::uint8_t>> load_restart() override { return restart; }
};

// Asks for a checkpoint once `steps` engine steps have run, and never again after
// the request has been served (so a run is bounded by one checkpoint).
class StepCheckpoint : public polycalc::CheckpointRequest {
public:
    explicit StepCheckpoint(long steps) : left_(steps) {}
    bool requested() override { return armed_ && left_-- <= 0; }
    void clear() override { armed_ = false; }

private:
    long left_;
    bool armed_ = true;
};

} // namespace fuzzing
