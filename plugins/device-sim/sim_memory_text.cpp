/*
 * Renders the bytes of a SimMemory from its start up to its counters as hex lines of 32 bytes,
 * each line headed by its four-digit hex offset.
 */
#include "sim_memory_text.h"

#include <cstddef>
#include <cstdio>

namespace clicksmith::sim {

std::string memoryText(const SimMemory& memory) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&memory);
    // By the static_asserts this is 1380, so the text has 43 full lines and a last line at 0560
    // with 4 bytes.
    constexpr std::size_t kEnd = offsetof(SimMemory, counters);
    constexpr std::size_t kLine = 32;
    std::string text;
    for (std::size_t at = 0; at < kEnd; at += kLine) {
        char head[8];
        std::snprintf(head, sizeof head, "%04zx:", at);
        text += head;
        for (std::size_t i = at; i < at + kLine && i < kEnd; ++i) {
            char byte[4];
            std::snprintf(byte, sizeof byte, " %02x", bytes[i]);
            text += byte;
        }
        text += '\n';
    }
    return text;
}

} // namespace clicksmith::sim
