// The files of a poly run held in memory, and a checkpoint request at a chosen engine
// step: shared by the poly tests and the poly fuzz harnesses, so a run can be
// interrupted and resumed without touching the disk.  Header only; its users link
// polycore.
#pragma once

#include "poly/poly.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// Knot files by name, the results file and the restart file.  A name without a file
// cannot be opened; with `results_ok` false the results file cannot be created or
// written.
class MemoryIo : public polycalc::PolyIo {
  public:
    std::map<std::string, std::string> knot_files;
    std::string results;
    std::optional<std::vector<std::uint8_t>> restart;
    bool results_ok = true;

    bool ensure_results_file() override { return results_ok; }
    bool append_results(std::string_view text) override {
        results += text;
        return results_ok;
    }
    std::optional<std::string> read_knot_file(const std::string& name) override {
        auto it = knot_files.find(name);
        if (it == knot_files.end()) {
            return std::nullopt;
        }
        return it->second;
    }
    bool save_restart(std::span<const std::uint8_t> bytes) override {
        // Copied first: the old file stays if this fails.
        std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
        restart = std::move(copy);
        return true;
    }
    std::optional<std::vector<std::uint8_t>> load_restart() override { return restart; }
};

// Requests a checkpoint at the n-th step (counting from 1), once; with n <= 0 never.
// It counts every step it is asked about.
class StepCheckpoint : public polycalc::CheckpointRequest {
  public:
    explicit StepCheckpoint(long at) : at_(at) {}
    bool requested() override { return ++steps_ == at_; }
    void clear() override {}
    long steps() const { return steps_; }

  private:
    long at_;
    long steps_ = 0;
};

} // namespace testsupport
