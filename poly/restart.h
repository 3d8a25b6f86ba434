// The restart file's bytes: the whole state of an interrupted evaluation (the layout is
// described in restart.cpp; the file itself is replaced through restart_file.h).
#pragma once

#include "poly/engine.h"

#include <cstdint>
#include <span>
#include <vector>

namespace polycalc {

std::vector<std::uint8_t> write_restart(const PolyState& s);
// Restores the state; returns false (state untouched) when the bytes are not a
// complete, consistent restart file.
bool read_restart(PolyState& s, std::span<const std::uint8_t> bytes);

} // namespace polycalc
