// The report scrambling as the mouse undoes and redoes it, and the key it uses.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace clicksmith::sim {

using Report8 = std::array<std::uint8_t, 8>;
using ScrambleKey = std::array<std::uint8_t, 6>;

// The key of a password: the low eight bits of each of its characters (UTF-8 decoded; bytes that
// are not valid UTF-8 count as one character each). Any length but six means no scrambling.
std::optional<ScrambleKey> keyFromPassword(std::string_view password);

void scramble(Report8& report, const ScrambleKey& key);
void unscramble(Report8& report, const ScrambleKey& key);

// The eight bytes add up to 0xFF modulo 256.
bool checksumValid(const Report8& report);
void setChecksum(Report8& report);

} // namespace clicksmith::sim
