// The virtual mouse's memory as text, for comparing two mice that were sent the same reports:
// every configuration byte and the two tallies of whole tables (commits, tables written) in hex
// lines of 32 bytes with their offsets; the call counters are left out, they depend on the road.
#pragma once

#include "sim_memory.h"

#include <string>

namespace clicksmith::sim {

std::string memoryText(const SimMemory& memory);

} // namespace clicksmith::sim
