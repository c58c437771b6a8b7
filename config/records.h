/*
 * Declares the byte layouts of buttons, profiles, macros, guns and the selection, plus color
 * conversions and caps on counts read from files. A profile embeds 32 button records. Each button
 * holds a macro's actions and a gun's bullets in byte arrays whose sizes the asserts tie to
 * MacroRecord::actions and GunRecord::bullets. Any change that moves a byte fails to compile.
 */
#pragma once

// The fixed-layout records shared by the settings files, the exchange files, the pages and the
// upload. Their bytes are a file format: every offset and size below is checked by the compiler.

#include <bit>
#include <cstddef>
#include <cstdint>

namespace clicksmith {

// AppendRecords copies file bytes straight into these structs with memcpy, so a big-endian host
// would read every multi-byte field reversed.
static_assert(std::endian::native == std::endian::little,
              "records are stored in memory exactly as in the files (little-endian)");

constexpr int kNameUnits = 50;    // UTF-16 units of a name field
// FitName and WriteName stop at 49 units, so every written name ends in a zero; ReadName still
// accepts a full 50 when a file left no zero.
constexpr int kNameMaxChars = 49; // leaves room for the terminating zero
using NameField = char16_t[kNameUnits];

// Indices 0-15 are office mode and 16-31 are game mode; DefaultFunction maps both halves through
// button % kButtonsPerMode.
constexpr int kButtonCount = 32; // 16 office-mode buttons, then 16 game-mode buttons
constexpr int kButtonsPerMode = 16;
constexpr int kDpiStageCount = 8;
// 40 actions of 16 bytes are 640 bytes, the size of ButtonRecord::macro_actions.
constexpr int kMaxMacroActions = 40;
// 30 bullets of 12 bytes are 360 bytes, the size of ButtonRecord::gun_data.
constexpr int kMaxGunBullets = 30;

// Four bytes red, green, blue, 0; as a little-endian int32 that is 0x00BBGGRR.
struct Color {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    // ColorFromValue puts bits 24-31 here, so any value above 0xFFFFFF makes this byte non-zero.
    uint8_t zero;
};
static_assert(sizeof(Color) == 4);

// For example, 0x0080FF gives red 0xFF, green 0x80 and blue 0x00, the orange of the profile
// defaults.
constexpr Color ColorFromValue(uint32_t bgr) {
    return {uint8_t(bgr & 0xFF), uint8_t((bgr >> 8) & 0xFF), uint8_t((bgr >> 16) & 0xFF),
            uint8_t(bgr >> 24)};
}
// This is the inverse of ColorFromValue: ColorValue(ColorFromValue(v)) equals v for every 32-bit
// v.
constexpr uint32_t ColorValue(Color c) {
    return uint32_t(c.red) | uint32_t(c.green) << 8 | uint32_t(c.blue) << 16 |
           uint32_t(c.zero) << 24;
}

// Both name fields sit at offsets 0 and 100, the same as in the macro and gun records.
struct ButtonRecord {
    NameField folder_name;
    NameField item_name;
    uint8_t button_index;
    uint8_t function;
    uint8_t reserved_param;
    uint8_t reserved_203;
    // -1 means no gun; removing a library record resets this field or shifts it down by one.
    int32_t gun_index;
    // -1 means no macro; it is renumbered on removal in the same way as gun_index.
    int32_t macro_index;
    int32_t repeat_mode;
    uint8_t reserved_216[4];
    uint8_t shortcut_modifiers;
    uint8_t shortcut_key;
    uint8_t reserved_222[4];
    uint16_t entry_count;
    int32_t loop_count;
    uint8_t reserved_232[520];
    // Raw bytes with room for kMaxGunBullets GunBullet entries.
    uint8_t gun_data[360];
    Color gun_color;
    // Raw bytes with room for kMaxMacroActions MacroAction entries.
    uint8_t macro_actions[640];
    int32_t fire_count;
    // InitProfileDefaults sets this to 2 and fire_count to 0.
    int32_t fire_delay;
    uint8_t reserved_1764[72];
};

static_assert(sizeof(ButtonRecord) == 1836);
static_assert(offsetof(ButtonRecord, folder_name) == 0);
static_assert(offsetof(ButtonRecord, item_name) == 100);
static_assert(offsetof(ButtonRecord, button_index) == 200);
static_assert(offsetof(ButtonRecord, function) == 201);
static_assert(offsetof(ButtonRecord, reserved_param) == 202);
static_assert(offsetof(ButtonRecord, reserved_203) == 203);
static_assert(offsetof(ButtonRecord, gun_index) == 204);
static_assert(offsetof(ButtonRecord, macro_index) == 208);
static_assert(offsetof(ButtonRecord, repeat_mode) == 212);
static_assert(offsetof(ButtonRecord, reserved_216) == 216);
static_assert(offsetof(ButtonRecord, shortcut_modifiers) == 220);
static_assert(offsetof(ButtonRecord, shortcut_key) == 221);
static_assert(offsetof(ButtonRecord, reserved_222) == 222);
static_assert(offsetof(ButtonRecord, entry_count) == 226);
static_assert(offsetof(ButtonRecord, loop_count) == 228);
static_assert(offsetof(ButtonRecord, reserved_232) == 232);
static_assert(offsetof(ButtonRecord, gun_data) == 752);
static_assert(offsetof(ButtonRecord, gun_color) == 1112);
static_assert(offsetof(ButtonRecord, macro_actions) == 1116);
static_assert(offsetof(ButtonRecord, fire_count) == 1756);
static_assert(offsetof(ButtonRecord, fire_delay) == 1760);
static_assert(offsetof(ButtonRecord, reserved_1764) == 1764);

// The total is 336 header bytes plus 32 × 1836 button bytes, which is 59088.
struct ProfileRecord {
    NameField name;
    int32_t pointer_speed;
    int32_t wheel_lines;
    int32_t double_click_speed;
    int32_t enhance_pointer;
    int32_t wheel_page_mode;
    int32_t reserved1;
    int32_t reserved2;
    int32_t report_rate;
    int32_t dpi_stage_current;
    int32_t dpi_stage_value[kDpiStageCount];
    // InitProfileDefaults writes the same table into this array and into dpi_stage_value.
    int32_t dpi_stage_value_copy[kDpiStageCount];
    // The eight bytes end at offset 208, so the Color array that follows needs no padding.
    uint8_t dpi_stage_enabled[kDpiStageCount];
    Color dpi_stage_color[kDpiStageCount];
    int32_t light_mode;
    int32_t light_brightness;
    int32_t light_frequency;
    int32_t light_color_mode;
    int32_t light_length;
    Color light_color;
    uint8_t reserved3[8];
    Color light_cycle_color[8];
    int32_t lift_off_level;
    int32_t lift_off_enabled;
    uint8_t key_response_ms;
    // The defaults set this to 8, all of kDpiStageCount.
    uint8_t dpi_stage_count;
    uint8_t reserved4[14];
    int32_t reserved5;
    // CountButtonsWithFunction ignores this field and always counts all 32 buttons.
    int32_t button_mode;
    ButtonRecord buttons[kButtonCount];
};

static_assert(sizeof(ProfileRecord) == 59088);
static_assert(offsetof(ProfileRecord, name) == 0);
static_assert(offsetof(ProfileRecord, pointer_speed) == 100);
static_assert(offsetof(ProfileRecord, wheel_lines) == 104);
static_assert(offsetof(ProfileRecord, double_click_speed) == 108);
static_assert(offsetof(ProfileRecord, enhance_pointer) == 112);
static_assert(offsetof(ProfileRecord, wheel_page_mode) == 116);
static_assert(offsetof(ProfileRecord, reserved1) == 120);
static_assert(offsetof(ProfileRecord, reserved2) == 124);
static_assert(offsetof(ProfileRecord, report_rate) == 128);
static_assert(offsetof(ProfileRecord, dpi_stage_current) == 132);
static_assert(offsetof(ProfileRecord, dpi_stage_value) == 136);
static_assert(offsetof(ProfileRecord, dpi_stage_value_copy) == 168);
static_assert(offsetof(ProfileRecord, dpi_stage_enabled) == 200);
static_assert(offsetof(ProfileRecord, dpi_stage_color) == 208);
static_assert(offsetof(ProfileRecord, light_mode) == 240);
static_assert(offsetof(ProfileRecord, light_brightness) == 244);
static_assert(offsetof(ProfileRecord, light_frequency) == 248);
static_assert(offsetof(ProfileRecord, light_color_mode) == 252);
static_assert(offsetof(ProfileRecord, light_length) == 256);
static_assert(offsetof(ProfileRecord, light_color) == 260);
static_assert(offsetof(ProfileRecord, reserved3) == 264);
static_assert(offsetof(ProfileRecord, light_cycle_color) == 272);
static_assert(offsetof(ProfileRecord, lift_off_level) == 304);
static_assert(offsetof(ProfileRecord, lift_off_enabled) == 308);
static_assert(offsetof(ProfileRecord, key_response_ms) == 312);
static_assert(offsetof(ProfileRecord, dpi_stage_count) == 313);
static_assert(offsetof(ProfileRecord, reserved4) == 314);
static_assert(offsetof(ProfileRecord, reserved5) == 328);
static_assert(offsetof(ProfileRecord, button_mode) == 332);
static_assert(offsetof(ProfileRecord, buttons) == 336);

struct MacroAction {
    uint8_t reserved0;
    uint8_t code;
    // Because this is a plain byte, a file can store values outside MacroActionKind.
    uint8_t kind; // MacroActionKind
    uint8_t reserved3;
    // The 16-bit field holds at most 65535.
    uint16_t delay_ms;
    uint16_t reserved6;
    int32_t move_x;
    int32_t move_y;
};

// The uint8_t underlying type matches the width of MacroAction::kind.
enum MacroActionKind : uint8_t { kMove = 0, kPress = 1, kRelease = 2 };

static_assert(sizeof(MacroAction) == 16);
static_assert(offsetof(MacroAction, code) == 1);
static_assert(offsetof(MacroAction, kind) == 2);
static_assert(offsetof(MacroAction, delay_ms) == 4);
static_assert(offsetof(MacroAction, reserved6) == 6);
static_assert(offsetof(MacroAction, move_x) == 8);
static_assert(offsetof(MacroAction, move_y) == 12);

// The total is 216 header bytes plus 40 × 16 action bytes, which is 856.
struct MacroRecord {
    NameField folder_name;
    NameField macro_name;
    uint16_t loop_count;
    uint16_t reserved_202;
    // This count is read from the file unchecked; UsedActions caps it and
    // LibraryTraits::ClampEntries writes the cap back.
    uint16_t action_count;
    uint16_t reserved_206;
    int32_t locked;
    // Only 1 means folder and only 0 means item; any other value is listed in neither.
    int32_t is_folder;
    MacroAction actions[kMaxMacroActions];
};

static_assert(sizeof(MacroRecord) == 856);
static_assert(offsetof(MacroRecord, folder_name) == 0);
static_assert(offsetof(MacroRecord, macro_name) == 100);
static_assert(offsetof(MacroRecord, loop_count) == 200);
static_assert(offsetof(MacroRecord, reserved_202) == 202);
static_assert(offsetof(MacroRecord, action_count) == 204);
static_assert(offsetof(MacroRecord, reserved_206) == 206);
static_assert(offsetof(MacroRecord, locked) == 208);
static_assert(offsetof(MacroRecord, is_folder) == 212);
static_assert(offsetof(MacroRecord, actions) == 216);
static_assert(sizeof(MacroRecord::actions) == sizeof(ButtonRecord::macro_actions));

struct GunBullet {
    int32_t move_x;
    int32_t move_y;
    uint8_t reserved8[2];
    uint16_t delay_ms;
};

static_assert(sizeof(GunBullet) == 12);
static_assert(offsetof(GunBullet, move_x) == 0);
static_assert(offsetof(GunBullet, move_y) == 4);
static_assert(offsetof(GunBullet, reserved8) == 8);
static_assert(offsetof(GunBullet, delay_ms) == 10);

// The total is 216 header bytes plus 30 × 12 bullet bytes, which is 576; the bullets start at 216,
// like MacroRecord::actions.
struct GunRecord {
    NameField folder_name;
    NameField gun_name;
    // One byte can hold up to 255, well past the 30 slots; UsedBullets caps it.
    uint8_t bullet_count;
    uint8_t reserved_201;
    uint8_t gun_param;
    uint8_t reserved_203;
    int32_t locked;
    int32_t is_folder;
    uint8_t reserved_212[4];
    GunBullet bullets[kMaxGunBullets];
};

static_assert(sizeof(GunRecord) == 576);
static_assert(offsetof(GunRecord, folder_name) == 0);
static_assert(offsetof(GunRecord, gun_name) == 100);
static_assert(offsetof(GunRecord, bullet_count) == 200);
static_assert(offsetof(GunRecord, reserved_201) == 201);
static_assert(offsetof(GunRecord, gun_param) == 202);
static_assert(offsetof(GunRecord, reserved_203) == 203);
static_assert(offsetof(GunRecord, locked) == 204);
static_assert(offsetof(GunRecord, is_folder) == 208);
static_assert(offsetof(GunRecord, reserved_212) == 212);
static_assert(offsetof(GunRecord, bullets) == 216);
static_assert(sizeof(GunRecord::bullets) == sizeof(ButtonRecord::gun_data));

// Data.bin: the active profile selection.
struct SelectionRecord {
    int32_t active_profile_index;
    int32_t reserved;
};

static_assert(sizeof(SelectionRecord) == 8);
static_assert(offsetof(SelectionRecord, reserved) == 4);

// The number of valid entries of a record whose count field came from a file: never past the
// slots, whatever the file says.
inline int UsedActions(const MacroRecord& r) {
    // For example, an action_count of 65535 gives 40, and 12 gives 12.
    return r.action_count < kMaxMacroActions ? r.action_count : kMaxMacroActions;
}
inline int UsedBullets(const GunRecord& r) {
    // For example, a bullet_count of 200 gives 30.
    return r.bullet_count < kMaxGunBullets ? r.bullet_count : kMaxGunBullets;
}

} // namespace clicksmith
