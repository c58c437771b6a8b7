/*
 * Builds the factory state of a profile: button functions, sensor DPI tables, stage colors and
 * lighting, and buttons that have no macro or gun. InitProfileDefaults uses DefaultFunction and
 * DefaultDpiValues. The two queries scan either a profile list by name or one profile's buttons by
 * function.
 */
#include "profile_defaults.h"

#include <algorithm>
#include <cstring>

namespace clicksmith {

namespace {

// Indexed by button % kButtonsPerMode, so office button n and game button 16+n share a default,
// except game button 0.
constexpr uint8_t kOfficeFunctions[kButtonsPerMode] = {1, 2, 3, 4, 5, 7, 8,  0,
                                                       0, 0, 0, 0, 0, 0, 11, 12};

// red, green, blue, yellow, magenta, cyan, orange, white
constexpr uint32_t kDefaultColors[8] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF,
                                        0xFF00FF, 0xFFFF00, 0x0080FF, 0xFFFFFF};

using DpiTable = std::array<int32_t, kDpiStageCount>;

constexpr uint8_t kReserved3[8] = {1, 1, 1, 1, 1, 1, 1, 0};

} // namespace

// For example, 16 gives 25, 17 gives kOfficeFunctions[1] = 2, 31 gives 12, and -1 or 32 gives 0.
uint8_t DefaultFunction(int button) {
    if (button < 0 || button >= kButtonCount)
        return 0;
    if (button == kButtonsPerMode) // game mode's first button sends the recoil pattern
        return 25;
    return kOfficeFunctions[button % kButtonsPerMode];
}

// Any sensor not listed gives nullopt.
std::optional<std::array<int32_t, kDpiStageCount>> DefaultDpiValues(int sensor) {
    switch (sensor) {
    case 3050:
        return DpiTable{2, 3, 4, 5, 6, 8, 10, 12};
    case 3104:
        return DpiTable{25, 50, 75, 100, 125, 150, 175, 200};
    case 3212:
        return DpiTable{13, 26, 52, 78, 86, 189, 70, 80};
    case 3325:
    case 3327:
    case 3330:
    case 3333:
    case 3335:
    case 6400:
        return DpiTable{10, 20, 30, 40, 50, 60, 70, 80};
    default:
        return std::nullopt;
    }
}

void InitProfileDefaults(ProfileRecord& r, int sensor) {
    r.pointer_speed = 6;
    r.wheel_lines = 3;
    r.double_click_speed = 5;
    r.enhance_pointer = 0;
    r.wheel_page_mode = 0;
    r.reserved1 = 10;
    r.reserved2 = 10;
    r.report_rate = 2;
    r.dpi_stage_current = 0;

    const auto dpi = DefaultDpiValues(sensor);
    for (int stage = 0; stage < kDpiStageCount; ++stage) {
        // Without a table, both DPI arrays keep what the record already held, which is zero in a
        // zeroed record.
        if (dpi) {
            r.dpi_stage_value[stage] = (*dpi)[stage];
            r.dpi_stage_value_copy[stage] = (*dpi)[stage];
        }
        r.dpi_stage_enabled[stage] = 1;
        // ColorFromValue reads the low byte as red, so 0x0000FF gives red 255, green 0 and blue 0.
        r.dpi_stage_color[stage] = ColorFromValue(kDefaultColors[stage]);
        r.light_cycle_color[stage] = ColorFromValue(kDefaultColors[stage]);
        r.reserved3[stage] = kReserved3[stage];
    }

    r.light_mode = 4;
    r.light_color_mode = 1;
    r.light_color = ColorFromValue(255);
    r.light_brightness = 255;
    r.light_frequency = 3;
    r.light_length = 2;
    r.lift_off_level = 16;
    r.button_mode = 0;
    // Fields not assigned here, such as lift_off_enabled and the name, keep the zero of the zeroed
    // record.
    std::memset(r.reserved4, 0, sizeof r.reserved4);
    r.key_response_ms = 4;
    r.dpi_stage_count = 8;
    r.reserved5 = 0;

    for (int n = 0; n < kButtonCount; ++n) {
        ButtonRecord& b = r.buttons[n];
        // Wiping the whole button first clears its names and its macro and gun bytes before the
        // chosen fields are set.
        std::memset(&b, 0, sizeof b);
        b.function = DefaultFunction(n);
        b.reserved_param = 0;
        b.button_index = uint8_t(n);
        b.gun_color = ColorFromValue(255);
        // -1 means no assignment, the same value RemoveRecords gives a button whose record it
        // removes.
        b.macro_index = -1;
        b.gun_index = -1;
        b.fire_count = 0;
        b.fire_delay = 2;
    }
}

bool ProfileNameExists(const ProfileList& profiles, QStringView name) {
    return std::any_of(profiles.begin(), profiles.end(),
                       [&](const auto& p) { return NameEquals(p->name, name); });
}

int CountButtonsWithFunction(const ProfileRecord& record, uint8_t function) {
    return int(std::count_if(std::begin(record.buttons), std::end(record.buttons),
                             [&](const ButtonRecord& b) { return b.function == function; }));
}

} // namespace clicksmith
