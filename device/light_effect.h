#pragma once

// The light effect report's parameters: which of brightness, frequency, length and colour mode
// each light mode takes, and in which byte.

#include "config/records.h"

#include <array>
#include <cstdint>

namespace clicksmith {

// Bytes 1..3 of the light effect report: the mode, then its two parameters.
std::array<uint8_t, 3> LightEffectParameters(const ProfileRecord& profile);

} // namespace clicksmith
