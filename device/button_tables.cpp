/*
 * Turns a profile's buttons into the byte tables sent to the mouse. BuildButtonTables walks the
 * buttons in order, starting each from its entry in kFunctionCodes and overwriting bytes for
 * shortcut, fire-click, macro and pattern functions. Macro and pattern buttons also take the next
 * free slot, whose block EncodeMacroBlock or EncodePatternBlock fills. Both encoders read the
 * button's stored copies through ReadRecords and append through BlockWriter, which drops any
 * element that would not fit whole; MacroActionsThatFit and MacroBlockBytes use the encoder's
 * element sizes.
 */
#include "device/button_tables.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace clicksmith {

namespace {

struct FunctionCodeEntry {
    uint8_t function;
    ButtonCode code;
};

// The complete list of codes the mouse gets; the special functions adjust some afterwards.
constexpr FunctionCodeEntry kFunctionCodes[] = {
    {1, {0x01, 0x00, 0xF0, 0x00}},   // click
    {2, {0x01, 0x00, 0xF1, 0x00}},   // menu
    {3, {0x01, 0x00, 0xF2, 0x00}},   // scroll
    {9, {0x0A, 0xF0, 0x32, 0x02}},   // double_click
    {21, {0x00, 0x00, 0x00, 0x00}},  // shortcut
    {25, {0x0C, 0x00, 0x00, 0x00}},  // send_gun
    {18, {0x0A, 0xF0, 0x32, 0x03}},  // three_click
    {116, {0x08, 0x00, 0x03, 0x00}}, // (no menu command)
    {26, {0x08, 0x00, 0x01, 0x00}},  // mode_switch
    {0, {0x00, 0x00, 0x00, 0x00}},   // button_off
    {4, {0x01, 0x00, 0xF4, 0x00}},   // forward
    {5, {0x01, 0x00, 0xF3, 0x00}},   // backward
    {11, {0x04, 0x00, 0x01, 0x00}},  // scroll_up
    {12, {0x04, 0x00, 0x02, 0x00}},  // scroll_down
    {13, {0x04, 0x00, 0x03, 0x00}},  // (no menu command)
    {14, {0x04, 0x00, 0x04, 0x00}},  // (no menu command)
    {6, {0x07, 0x00, 0x03, 0x00}},   // dpi_cycle
    {113, {0x07, 0x00, 0x04, 0x02}}, // juji
    {7, {0x07, 0x00, 0x01, 0x00}},   // dpi_up
    {8, {0x07, 0x00, 0x02, 0x00}},   // dpi_down
    {104, {0x05, 0x00, 0x01, 0x00}}, // report_up
    {105, {0x05, 0x00, 0x02, 0x00}}, // report_down
    {112, {0x05, 0x00, 0x03, 0x00}}, // report_cycle
    {22, {0x09, 0x00, 0x00, 0x00}},  // select_macro
    {50, {0x0B, 0x00, 0x00, 0x00}},  // light_mode_switch
    {24, {0x06, 0x00, 0x00, 0x00}},  // (no menu command)
    {10, {0x0A, 0x00, 0x00, 0x00}},  // fire_click
    {44, {0x00, 0x08, 0x07, 0x00}},  // show_desktop
    {45, {0x00, 0x08, 0x15, 0x00}},  // run_command
    {43, {0x00, 0x04, 0x2B, 0x00}},  // swap_windows
    {42, {0x00, 0x04, 0x3D, 0x00}},  // close_windows
    {64, {0x03, 0x00, 0x83, 0x01}},  // media_player
    {67, {0x03, 0x00, 0xB6, 0x00}},  // pre_track
    {68, {0x03, 0x00, 0xB5, 0x00}},  // next_track
    {65, {0x03, 0x00, 0xCD, 0x00}},  // play_pause
    {66, {0x03, 0x00, 0xB7, 0x00}},  // media_stop
    {71, {0x03, 0x00, 0xE2, 0x00}},  // mute
    {69, {0x03, 0x00, 0xE9, 0x00}},  // volume_up
    {70, {0x03, 0x00, 0xEA, 0x00}},  // volume_down
    {80, {0x03, 0x00, 0x92, 0x01}},  // calculator
    {79, {0x03, 0x00, 0x8A, 0x01}},  // email
    {73, {0x03, 0x00, 0x2A, 0x02}},  // browser_favorites
    {76, {0x03, 0x00, 0x26, 0x02}},  // browser_stop
    {81, {0x03, 0x00, 0x94, 0x01}},  // my_computer
    {77, {0x03, 0x00, 0x27, 0x02}},  // browser_refresh
    {72, {0x03, 0x00, 0x23, 0x02}},  // browser_home
    {78, {0x03, 0x00, 0x21, 0x02}},  // browser_search
    {74, {0x03, 0x00, 0x25, 0x02}},  // browser_forward
    {75, {0x03, 0x00, 0x24, 0x02}},  // browser_backward
    {33, {0x00, 0x01, 0x06, 0x00}},  // copy
    {32, {0x00, 0x01, 0x1B, 0x00}},  // cut
    {47, {0x00, 0x01, 0x11, 0x00}},  // new
    {35, {0x00, 0x01, 0x12, 0x00}},  // open
    {34, {0x00, 0x01, 0x19, 0x00}},  // paste
    {41, {0x00, 0x01, 0x13, 0x00}},  // print
    {38, {0x00, 0x01, 0x1C, 0x00}},  // redo
    {36, {0x00, 0x01, 0x16, 0x00}},  // save
    {40, {0x00, 0x01, 0x04, 0x00}},  // select_all
    {39, {0x00, 0x01, 0x1D, 0x00}},  // (no menu command)
    {37, {0x00, 0x01, 0x09, 0x00}},  // find
    {46, {0x00, 0x08, 0x0F, 0x00}},  // lock_pc
};
// Keeps the table length fixed at 61 entries; adding or removing one fails to compile.
static_assert(std::size(kFunctionCodes) == 61);

// The two loop-count bytes, high then low, at the start of every non-empty macro block.
constexpr int kMacroHeaderBytes = 2;
constexpr int kLongDelayFrom = 1271; // the short forms hold at most 127 tens of milliseconds

// Appends whole elements only; an element that would cross the end is refused.
class BlockWriter {
public:
    explicit BlockWriter(std::span<uint8_t> block) : block_(block) {}
    bool Put(std::initializer_list<uint8_t> element) {
        // used_ never exceeds the block size, so the subtraction cannot wrap; an element is
        // written completely or not at all, leaving used_ unchanged on refusal.
        if (element.size() > block_.size() - used_)
            return false;
        std::copy(element.begin(), element.end(), block_.begin() + long(used_));
        used_ += element.size();
        return true;
    }

private:
    std::span<uint8_t> block_;
    size_t used_ = 0;
};

// Low and high bytes of an int, e.g. 300 gives Lo 0x2C and Hi 0x01.
uint8_t Lo(int v) {
    return uint8_t(v & 0xFF);
}
uint8_t Hi(int v) {
    return uint8_t((v >> 8) & 0xFF);
}

// Must match PutMacroElement: short forms take 2 bytes, or 6 for a move, and from kLongDelayFrom
// each form takes 4 bytes more.
int MacroElementSize(const MacroAction& a) {
    const bool move = a.kind == kMove;
    if (a.delay_ms < kLongDelayFrom)
        return move ? 6 : 2;
    return move ? 10 : 6;
}

bool PutMacroElement(BlockWriter& out, const MacroAction& a) {
    const int d = a.delay_ms;
    const uint8_t code = a.code;
    const int x = a.move_x;
    const int y = a.move_y;
    // Short form: the delay in tens of milliseconds fills the first byte, e.g. 40 ms gives 4, so a
    // press writes 0x05 and a release 0x85; remainders below 10 ms are dropped.
    if (d < kLongDelayFrom) {
        const uint8_t q = uint8_t(d / 10);
        switch (a.kind) {
        case kMove:
            return out.Put({q, 0xFB, Lo(x), Hi(x), Lo(y), Hi(y)});
        case kPress:
            return out.Put({uint8_t(q | 0x01), code});
        case kRelease:
            return out.Put({uint8_t(q | 0x81), code});
        default:
            return out.Put({q, code});
        }
    }
    // Long form: e.g. 1315 ms gives 65 units of 20 ms and a remainder byte r of (15 + 5) / 10 = 2,
    // the leftover rounded to tens.
    const int units = d / 20; // 20 ms units, big-endian
    const uint8_t r = uint8_t((d % 20 + 5) / 10);
    switch (a.kind) {
    case kMove:
        return out.Put({0x00, 0xFB, Lo(x), Hi(x), Lo(y), Hi(y), 0x00, 0x01, Hi(units), Lo(units)});
    case kPress:
        return out.Put({r, code, 0x00, 0x01, Hi(units), Lo(units)});
    case kRelease:
        return out.Put({uint8_t(r | 0x80), code, 0x00, 0x01, Hi(units), Lo(units)});
    default:
        return out.Put({0x00, 0x00, 0x00, 0x01, Hi(units), Lo(units)});
    }
}

bool PutPatternElement(BlockWriter& out, const GunBullet& b) {
    // Every pattern element sets the low bit of its delay byte; a zero move gives the 4-byte form,
    // any other move the 8-byte form with each axis cut to its low byte.
    const uint8_t q = uint8_t((b.delay_ms / 10) | 0x01);
    if (b.move_x == 0 && b.move_y == 0)
        return out.Put({q, 0xF0, 0x81, 0xF0});
    return out.Put({q, 0xF0, 0x00, 0xFA, Lo(b.move_x), Lo(b.move_y), 0x81, 0xF0});
}

} // namespace

ButtonCode FunctionCode(uint8_t function) {
    // Linear search; the first entry with the number wins, and an unknown number gives the
    // all-zero code.
    for (const FunctionCodeEntry& e : kFunctionCodes)
        if (e.function == function)
            return e.code;
    return {};
}

namespace {

// The copies in a button record are plain bytes; read them as records without aliasing them.
template <class Record, size_t Bytes>
std::vector<Record> ReadRecords(const uint8_t (&bytes)[Bytes], int count) {
    // The count is clamped to what the byte array holds, so a negative count gives no records and
    // an oversized one stops at the array's capacity.
    std::vector<Record> out(size_t(std::clamp(count, 0, int(Bytes / sizeof(Record)))));
    for (size_t i = 0; i < out.size(); ++i)
        std::memcpy(&out[i], bytes + i * sizeof(Record), sizeof(Record));
    return out;
}

} // namespace

std::vector<MacroAction> ButtonMacroActions(const ButtonRecord& button) {
    return ReadRecords<MacroAction>(button.macro_actions, button.entry_count);
}

std::vector<GunBullet> ButtonPatternEntries(const ButtonRecord& button) {
    return ReadRecords<GunBullet>(button.gun_data, button.entry_count);
}

int MacroActionsThatFit(std::span<const MacroAction> actions) {
    // Counts actions from the front until one no longer fits after the header bytes; later shorter
    // actions are not counted even if they would fit.
    int room = int(MacroBlock{}.size()) - kMacroHeaderBytes;
    int fit = 0;
    for (const MacroAction& a : actions) {
        room -= MacroElementSize(a);
        if (room < 0)
            break;
        ++fit;
    }
    return fit;
}

int MacroBlockBytes(std::span<const MacroAction> actions) {
    int bytes = kMacroHeaderBytes;
    for (const MacroAction& a : actions)
        bytes += MacroElementSize(a);
    return bytes;
}

MacroBlock EncodeMacroBlock(const ButtonRecord& button) {
    MacroBlock block{};
    const std::vector<MacroAction> actions = ButtonMacroActions(button);
    // No actions leave the block all zero, without even the loop-count header.
    if (actions.empty())
        return block;
    BlockWriter out(block);
    out.Put({Hi(button.loop_count), Lo(button.loop_count)});
    // Stops at the first action that does not fit, so the block holds a prefix of the actions,
    // MacroActionsThatFit of them.
    for (const MacroAction& a : actions)
        if (!PutMacroElement(out, a))
            break;
    return block;
}

PatternBlock EncodePatternBlock(const ButtonRecord& button, int g) {
    PatternBlock block;
    const std::vector<GunBullet> entries = ButtonPatternEntries(button);
    // Up to kPatternEntriesPerHalf entries go in the first half; only when there are more is the
    // link element written and the second half filled.
    const size_t inFirst = std::min<size_t>(entries.size(), kPatternEntriesPerHalf);

    BlockWriter first(block.first);
    first.Put({0x00, 0x01});
    for (size_t i = 0; i < inFirst; ++i)
        PutPatternElement(first, entries[i]);
    if (entries.size() <= inFirst)
        return block;

    first.Put({uint8_t(2 * g + 6), 0xFE}); // the block number of the second half
    BlockWriter second(block.second);
    second.Put({0x00, 0x01});
    for (size_t i = inFirst; i < entries.size(); ++i)
        if (!PutPatternElement(second, entries[i]))
            break;
    return block;
}

ButtonTables BuildButtonTables(const ProfileRecord& profile,
                               const std::array<FixedButton, kButtonCount>& fixedButtons) {
    ButtonTables out;
    out.colorList[0] = 0xFF;
    for (int n = 0; n < kButtonCount; ++n) {
        const ButtonRecord& button = profile.buttons[n];
        ButtonCode code = FunctionCode(button.function);
        switch (button.function) {
        case function_code::kShortcut:
            code[1] = button.shortcut_modifiers;
            code[2] = button.shortcut_key;
            break;
        case function_code::kFireClick:
            code[1] = 0xF0;
            code[2] = Lo(button.fire_delay);
            code[3] = Lo(button.fire_count);
            break;
        case function_code::kSelectMacro:
            code[1] = Lo(button.repeat_mode);
            // Macro slots are numbered from 1 in code[2] in button order, e.g. the second
            // select-macro button gets 2; once kMacroSlotCount blocks exist, further macro buttons
            // get the all-zero code.
            if (int(out.macroBlocks.size()) < kMacroSlotCount) {
                out.macroBlocks.push_back(EncodeMacroBlock(button));
                code[2] = uint8_t(out.macroBlocks.size());
            } else {
                code = {};
            }
            break;
        case function_code::kSelectGun: {
            // The slot index g sets code[2] to 4 + g and places the colour at 3 + 3g, e.g. g = 1
            // gives code[2] 5 and colour bytes 6 to 8.
            const int g = int(out.patternBlocks.size());
            if (g < kPatternSlotCount) {
                code = {0x08, 0x00, uint8_t(4 + g), 0x00};
                out.patternBlocks.push_back(EncodePatternBlock(button, g));
                const size_t place = size_t(3 + 3 * g);
                out.colorList[place] = button.gun_color.red;
                out.colorList[place + 1] = button.gun_color.green;
                out.colorList[place + 2] = button.gun_color.blue;
            } else {
                code = {};
            }
            break;
        }
        default:
            break;
        }
        const FixedButton& fixed = fixedButtons[size_t(n)];
        // A button that is not assignable always sends its fixed code, yet a macro or pattern
        // function on it has still taken a slot above. Each button fills four bytes from 4n, e.g.
        // button 2 fills bytes 8 to 11.
        const ButtonCode& entry = fixed.isAssignable() ? code : fixed.code;
        std::copy(entry.begin(), entry.end(), out.table.begin() + 4 * n);
    }
    return out;
}

} // namespace clicksmith
