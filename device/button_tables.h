#pragma once

// The button table, the macro blocks, the recoil-pattern blocks and their colour list, as the
// mouse stores them. Pure: profile and fixed button entries in, bytes out.

#include "config/device_description.h"
#include "config/key_tables.h"
#include "config/records.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace clicksmith {

using ButtonCode = std::array<uint8_t, 4>;
using ButtonTable = std::array<uint8_t, 4 * kButtonCount>;
using MacroBlock = std::array<uint8_t, 128>;
using PatternHalf = std::array<uint8_t, 128>;
using PatternColorList = std::array<uint8_t, 12>;

struct PatternBlock {
    PatternHalf first{};
    PatternHalf second{};
};

// The mouse has three macro slots and three recoil-pattern places.
constexpr int kMacroSlotCount = 3;
constexpr int kPatternSlotCount = 3;
constexpr int kPatternEntriesPerHalf = 15;

// The code of a function before the special functions are applied; 00 00 00 00 without one.
ButtonCode FunctionCode(uint8_t function);

// The actions a button holds: its `entry_count` of `macro_actions`, never more than the 40 slots.
std::vector<MacroAction> ButtonMacroActions(const ButtonRecord& button);
// The bullets of a button's pattern: its `entry_count` of `gun_data`, never more than 30.
std::vector<GunBullet> ButtonPatternEntries(const ButtonRecord& button);

// How many leading actions fit the 126 bytes after a macro block's header; the rest would be
// dropped on upload.
int MacroActionsThatFit(std::span<const MacroAction> actions);
// The bytes all of the actions would take in a macro block, its header included; more than the
// block's size when some would be dropped.
int MacroBlockBytes(std::span<const MacroAction> actions);

// The block of a macro slot: big-endian loop count, then as many whole elements as fit.
MacroBlock EncodeMacroBlock(const ButtonRecord& button);

// The two halves of recoil pattern `g` (0..2); the first links to the second when it is used.
PatternBlock EncodePatternBlock(const ButtonRecord& button, int g);

struct ButtonTables {
    ButtonTable table{};
    std::vector<MacroBlock> macroBlocks;     // slot s is macroBlocks[s - 1]
    std::vector<PatternBlock> patternBlocks; // pattern g is patternBlocks[g]
    PatternColorList colorList{};
};

// Walks the 32 buttons in order: slots, pattern numbers and colour places are given afresh each
// time. A macro or pattern button beyond the third gets 00 00 00 00 and no block: the mouse has
// nowhere to keep it.
ButtonTables BuildButtonTables(const ProfileRecord& profile,
                               const std::array<FixedButton, kButtonCount>& fixedButtons);

} // namespace clicksmith
