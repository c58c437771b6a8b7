/*
 * Holds the constant tables that turn one-byte record codes into language keys, command names and
 * displayed DPI, and captured virtual keys into key codes. UsageTextKey finds a language key by
 * binary search over kUsageNames, whose order and size the static_asserts check at compile time.
 * Virtual keys, function codes and DPI sensors are found by linear scans. VirtualKeyToUsage
 * combines the virtual-key table with a KeyboardLayout so that codes 4..69 follow the key's
 * physical position. UsKeyboardLayout answers from that table's own scan-code column. Every table
 * is a compile-time constant, so the lookups share no mutable state.
 */
#include "key_tables.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace clicksmith {

namespace {

// The key is a view of a string literal, which lets the table be constexpr.
struct UsageName {
    int code;
    QStringView key;
};

// Sorted by code.
constexpr UsageName kUsageNames[] = {
    {4, u"key_A"},
    {5, u"key_B"},
    {6, u"key_C"},
    {7, u"key_D"},
    {8, u"key_E"},
    {9, u"key_F"},
    {10, u"key_G"},
    {11, u"key_H"},
    {12, u"key_I"},
    {13, u"key_J"},
    {14, u"key_K"},
    {15, u"key_L"},
    {16, u"key_M"},
    {17, u"key_N"},
    {18, u"key_O"},
    {19, u"key_P"},
    {20, u"key_Q"},
    {21, u"key_R"},
    {22, u"key_S"},
    {23, u"key_T"},
    {24, u"key_U"},
    {25, u"key_V"},
    {26, u"key_W"},
    {27, u"key_X"},
    {28, u"key_Y"},
    {29, u"key_Z"},
    {30, u"key_1"},
    {31, u"key_2"},
    {32, u"key_3"},
    {33, u"key_4"},
    {34, u"key_5"},
    {35, u"key_6"},
    {36, u"key_7"},
    {37, u"key_8"},
    {38, u"key_9"},
    {39, u"key_0"},
    {40, u"key_Enter"},
    {41, u"key_Esc"},
    {42, u"key_BackSpace"},
    {43, u"key_Tab"},
    {44, u"key_Space"},
    {45, u"key_-"},
    {46, u"key_="},
    {47, u"key_["},
    {48, u"key_]"},
    {49, u"key_Xiexian"},
    {50, u"￥"},
    {51, u"key_;"},
    {52, u"key_'"},
    {53, u"key_`"},
    {54, u"key_,"},
    {55, u"key_."},
    {56, u"key_/"},
    {57, u"key_Caplk"},
    {58, u"key_F1"},
    {59, u"key_F2"},
    {60, u"key_F3"},
    {61, u"key_F4"},
    {62, u"key_F5"},
    {63, u"key_F6"},
    {64, u"key_F7"},
    {65, u"key_F8"},
    {66, u"key_F9"},
    {67, u"key_F10"},
    {68, u"key_F11"},
    {69, u"key_F12"},
    {70, u"key_Print Scr"},
    {71, u"key_Scroll Lock"},
    {72, u"key_Pause"},
    {73, u"key_Insert"},
    {74, u"key_Home"},
    {75, u"key_Page Up"},
    {76, u"key_Delete"},
    {77, u"key_End"},
    {78, u"key_Page Down"},
    {79, u"key_Right"},
    {80, u"key_Left"},
    {81, u"key_Down"},
    {82, u"key_Up"},
    {83, u"key_Num Lock"},
    {84, u"key_Num_/"},
    {85, u"key_Num_*"},
    {86, u"key_Num_-"},
    {87, u"key_Num_+"},
    {88, u"key_Num_Enter"},
    {89, u"key_Num_1"},
    {90, u"key_Num_2"},
    {91, u"key_Num_3"},
    {92, u"key_Num_4"},
    {93, u"key_Num_5"},
    {94, u"key_Num_6"},
    {95, u"key_Num_7"},
    {96, u"key_Num_8"},
    {97, u"key_Num_9"},
    {98, u"key_Num_0"},
    {99, u"key_Num_."},
    {100, u"key_Xiexian"},
    {101, u"key_App"},
    {130, u"Sleep"},
    {136, u"Kana/Roma"},
    {221, u"`"},
    {224, u"key_LCtrl"},
    {225, u"key_LShift"},
    {226, u"key_LAlt"},
    {227, u"key_LWin"},
    {228, u"key_RCtrl"},
    {229, u"key_RShift"},
    {230, u"key_RAlt"},
    {231, u"key_RWin"},
    {240, u"L_Button"},
    {241, u"R_Button"},
    {242, u"M_Button"},
    {243, u"Backward_Button"},
    {244, u"Forward_Button"},
    {248, u"Scroll_Up"},
    {249, u"Scroll_Down"},
};
// The sortedness check matters: UsageTextKey relies on this order for lower_bound, and a row out
// of order would be missed by the search.
static_assert(std::size(kUsageNames) == 116);
static_assert(std::is_sorted(std::begin(kUsageNames), std::end(kUsageNames),
                             [](const UsageName& a, const UsageName& b) {
                                 return a.code < b.code;
                             }));

// One row per captured virtual key. The scan-code column is read by UsKeyboardLayout::ScanCode and
// searched by VirtualKeyToUsage to find a key by position.
struct VirtualKeyRow {
    int virtualKey;
    uint8_t code;
    int scanCode; // set-1 scan code on a US keyboard for codes 4..69, else 0
};

// The table is not ordered by virtual key, so every lookup scans it from the start and takes the
// first match. The nonzero scan codes are all distinct, so a position search finds at most one
// row.
constexpr VirtualKeyRow kVirtualKeys[] = {
    {0x41, 4, 0x1E},   {0x42, 5, 0x30},   {0x43, 6, 0x2E},   {0x44, 7, 0x20},   {0x45, 8, 0x12},
    {0x46, 9, 0x21},   {0x47, 10, 0x22},  {0x48, 11, 0x23},  {0x49, 12, 0x17},  {0x4A, 13, 0x24},
    {0x4B, 14, 0x25},  {0x4C, 15, 0x26},  {0x4D, 16, 0x32},  {0x4E, 17, 0x31},  {0x4F, 18, 0x18},
    {0x50, 19, 0x19},  {0x51, 20, 0x10},  {0x52, 21, 0x13},  {0x53, 22, 0x1F},  {0x54, 23, 0x14},
    {0x55, 24, 0x16},  {0x56, 25, 0x2F},  {0x57, 26, 0x11},  {0x58, 27, 0x2D},  {0x59, 28, 0x15},
    {0x5A, 29, 0x2C},  {0x31, 30, 0x02},  {0x32, 31, 0x03},  {0x33, 32, 0x04},  {0x34, 33, 0x05},
    {0x35, 34, 0x06},  {0x36, 35, 0x07},  {0x37, 36, 0x08},  {0x38, 37, 0x09},  {0x39, 38, 0x0A},
    {0x30, 39, 0x0B},  {0x0D, 40, 0x1C},  {0x1B, 41, 0x01},  {0x08, 42, 0x0E},  {0x09, 43, 0x0F},
    {0x20, 44, 0x39},  {0xBD, 45, 0x0C},  {0xBB, 46, 0x0D},  {0xDB, 47, 0x1A},  {0xDD, 48, 0x1B},
    {0xDC, 49, 0x2B},  {0xBA, 51, 0x27},  {0xDE, 52, 0x28},  {0xC0, 53, 0x29},  {0xBC, 54, 0x33},
    {0xBE, 55, 0x34},  {0xBF, 56, 0x35},  {0x14, 57, 0x3A},  {0x70, 58, 0x3B},  {0x71, 59, 0x3C},
    {0x72, 60, 0x3D},  {0x73, 61, 0x3E},  {0x74, 62, 0x3F},  {0x75, 63, 0x40},  {0x76, 64, 0x41},
    {0x77, 65, 0x42},  {0x78, 66, 0x43},  {0x79, 67, 0x44},  {0x7A, 68, 0x57},  {0x7B, 69, 0x58},
    {0x2C, 70, 0x00},  {0x91, 71, 0x00},  {0x13, 72, 0x00},  {0x2D, 73, 0x00},  {0x24, 74, 0x00},
    {0x21, 75, 0x00},  {0x2E, 76, 0x00},  {0x23, 77, 0x00},  {0x22, 78, 0x00},  {0x27, 79, 0x00},
    {0x25, 80, 0x00},  {0x28, 81, 0x00},  {0x26, 82, 0x00},  {0x90, 83, 0x00},  {0x6F, 84, 0x00},
    {0x6A, 85, 0x00},  {0x6D, 86, 0x00},  {0x6B, 87, 0x00},  {0x6C, 88, 0x00},  {0x61, 89, 0x00},
    {0x62, 90, 0x00},  {0x63, 91, 0x00},  {0x64, 92, 0x00},  {0x65, 93, 0x00},  {0x66, 94, 0x00},
    {0x67, 95, 0x00},  {0x68, 96, 0x00},  {0x69, 97, 0x00},  {0x60, 98, 0x00},  {0x6E, 99, 0x00},
    {0x5D, 101, 0x00}, {0xA2, 224, 0x00}, {0xA0, 225, 0x00}, {0xA4, 226, 0x00}, {0x5B, 227, 0x00},
    {0xA3, 228, 0x00}, {0xA1, 229, 0x00}, {0xA5, 230, 0x00}, {0x5C, 231, 0x00}, {0xF0, 240, 0x00},
    {0xF1, 241, 0x00}, {0xF2, 242, 0x00}, {0xF3, 243, 0x00}, {0xF4, 244, 0x00}, {0xF7, 247, 0x00},
    {0xF8, 248, 0x00},
};
static_assert(std::size(kVirtualKeys) == 111);

// Codes are in ascending order with gaps. A code without a row has no command name, and its label
// falls back to "click_text".
constexpr FunctionName kFunctionNames[] = {
    {0, u"button_off"},
    {1, u"click"},
    {2, u"menu"},
    {3, u"scroll"},
    {4, u"forward"},
    {5, u"backward"},
    {6, u"dpi_cycle"},
    {7, u"dpi_up"},
    {8, u"dpi_down"},
    {9, u"double_click"},
    {10, u"fire_click"},
    {11, u"scroll_up"},
    {12, u"scroll_down"},
    {18, u"three_click"},
    {21, u"shortcut"},
    {22, u"select_macro"},
    {25, u"send_gun"},
    {26, u"mode_switch"},
    {32, u"cut"},
    {33, u"copy"},
    {34, u"paste"},
    {35, u"open"},
    {36, u"save"},
    {37, u"find"},
    {38, u"redo"},
    {40, u"select_all"},
    {41, u"print"},
    {42, u"close_windows"},
    {43, u"swap_windows"},
    {44, u"show_desktop"},
    {45, u"run_command"},
    {46, u"lock_pc"},
    {47, u"new"},
    {50, u"light_mode_switch"},
    {64, u"media_player"},
    {65, u"play_pause"},
    {66, u"media_stop"},
    {67, u"pre_track"},
    {68, u"next_track"},
    {69, u"volume_up"},
    {70, u"volume_down"},
    {71, u"mute"},
    {72, u"browser_home"},
    {73, u"browser_favorites"},
    {74, u"browser_forward"},
    {75, u"browser_backward"},
    {76, u"browser_stop"},
    {77, u"browser_refresh"},
    {78, u"browser_search"},
    {79, u"email"},
    {80, u"calculator"},
    {81, u"my_computer"},
    {104, u"report_up"},
    {105, u"report_down"},
    {112, u"report_cycle"},
    {113, u"juji"},
    {121, u"select_gun"},
};
static_assert(std::size(kFunctionNames) == 57);

// Returns a pointer into the static table, so it stays valid; null for a virtual key with no row.
const VirtualKeyRow* FindVirtualKey(int virtualKey) {
    const auto it =
        std::find_if(std::begin(kVirtualKeys), std::end(kVirtualKeys),
                     [&](const VirtualKeyRow& r) { return r.virtualKey == virtualKey; });
    return it == std::end(kVirtualKeys) ? nullptr : it;
}

// Null for a code in a gap of the table, such as 13.
const FunctionName* FindFunction(int code) {
    const auto it = std::find_if(std::begin(kFunctionNames), std::end(kFunctionNames),
                                 [&](const FunctionName& f) { return f.code == code; });
    return it == std::end(kFunctionNames) ? nullptr : it;
}

// Chooses how DpiValueText turns a slider value into displayed DPI.
enum class DpiRule { Times100, Times40, Times50, Sensor3370, Sensor3050 };

struct DpiSensor {
    int sensor;
    DpiRule rule;
};

// A sensor not listed here gets empty text from DpiValueText.
constexpr DpiSensor kDpiSensors[] = {
    {36, DpiRule::Times100},     {37, DpiRule::Times100},     {38, DpiRule::Times100},
    {60, DpiRule::Times100},     {3325, DpiRule::Times100},   {3327, DpiRule::Times100},
    {3333, DpiRule::Times100},   {3335, DpiRule::Times100},   {3104, DpiRule::Times40},
    {3212, DpiRule::Times40},    {3330, DpiRule::Times50},    {6400, DpiRule::Times50},
    {3370, DpiRule::Sensor3370}, {3050, DpiRule::Sensor3050},
};

// The DPI for slider values 1..12, looked up at index value - 1.
constexpr std::array<int, 12> kSensor3050Dpi = {250,  500,  750,  1000, 1250, 1500,
                                                1750, 2000, 2500, 3000, 3500, 4000};

} // namespace

// Under this layout each row of codes 4..69 finds its own scan code, so VirtualKeyToUsage gives
// the table's code unchanged. Rows outside that range and unknown keys give 0.
int UsKeyboardLayout::ScanCode(int virtualKey) const {
    const VirtualKeyRow* row = FindVirtualKey(virtualKey);
    return row ? row->scanCode : 0;
}

// Built once, on first call, as a function-local static. It also serves as the default layout for
// VirtualKeyToUsage.
const UsKeyboardLayout& UsKeyboardLayout::Instance() {
    static const UsKeyboardLayout layout;
    return layout;
}

// Binary search by code. A code with no row, such as 0 or 102, gives an empty string.
QString UsageTextKey(int keyCode) {
    const auto it = std::lower_bound(std::begin(kUsageNames), std::end(kUsageNames), keyCode,
                                     [](const UsageName& r, int code) { return r.code < code; });
    if (it == std::end(kUsageNames) || it->code != keyCode)
        return {};
    return it->key.toString();
}

// A known virtual key is always reported as found with the table's code. Only codes 4..69 may then
// be replaced by the code of the key at the same position.
UsageLookup VirtualKeyToUsage(int virtualKey, const KeyboardLayout& layout) {
    const VirtualKeyRow* row = FindVirtualKey(virtualKey);
    if (!row)
        return {};
    UsageLookup result{true, row->code};
    if (row->code < 4 || row->code > 69)
        return result;
    // A scan code of 0 is the layout having no key for it: it must not match the rows whose
    // column is 0 (those keys are not translated by position).
    const int scanCode = layout.ScanCode(virtualKey);
    if (scanCode == 0)
        return result;
    // Example: a layout whose 0x41 key sits at scan code 0x10 matches the row {0x51, 20, 0x10}, so
    // the result is code 20 rather than 4.
    const auto byPosition =
        std::find_if(std::begin(kVirtualKeys), std::end(kVirtualKeys),
                     [&](const VirtualKeyRow& r) { return r.scanCode == scanCode; });
    // When no row has the layout's scan code, the code from the key's label stays.
    if (byPosition != std::end(kVirtualKeys))
        result.code = byPosition->code;
    return result;
}

// A view over the static table, valid for the life of the program.
std::span<const FunctionName> FunctionNames() {
    return kFunctionNames;
}

// A linear, case-insensitive comparison against every name. An empty or unknown name gives 1.
uint8_t FunctionCodeFromName(QStringView name) {
    for (const FunctionName& f : kFunctionNames)
        if (name.compare(f.name, Qt::CaseInsensitive) == 0)
            return f.code;
    return 1;
}

QString FunctionCommandName(int code) {
    const FunctionName* f = FindFunction(code);
    return f ? f->name.toString() : QString();
}

// Code 7 gives "dpi_up_text"; code 13, which has no row, gives "click_text".
QString FunctionLabelKey(int code) {
    const FunctionName* f = FindFunction(code);
    return (f ? f->name.toString() : QStringLiteral("click")) + QStringLiteral("_text");
}

// The sensor's rule is found first. The arithmetic is done in 64 bits, so large slider values do
// not overflow.
QString DpiValueText(int value, int sensor) {
    const auto it = std::find_if(std::begin(kDpiSensors), std::end(kDpiSensors),
                                 [&](const DpiSensor& s) { return s.sensor == sensor; });
    if (it == std::end(kDpiSensors))
        return {};
    const qint64 v = value; // no overflow for any slider value
    switch (it->rule) {
    case DpiRule::Times100:
        // This one slider value on this sensor shows 19000 instead of the 16000 the rule would
        // give.
        if (sensor == 3335 && value == 160)
            return QStringLiteral("19000");
        return QString::number(v * 100);
    case DpiRule::Times40:
        return QString::number(v * 40);
    case DpiRule::Times50:
        return QString::number(v * 50);
    case DpiRule::Sensor3370:
        // Up to 200 the DPI is 50 per step, then 100 per step: 200 gives 10000 and 201 gives
        // 10100.
        return QString::number(v <= 200 ? v * 50 : (v - 100) * 100);
    case DpiRule::Sensor3050:
        // Value 1 gives 250 and 12 gives 4000. Any value outside 1..12 shows "1000".
        if (value >= 1 && value <= int(kSensor3050Dpi.size()))
            return QString::number(kSensor3050Dpi[size_t(value - 1)]);
        return QStringLiteral("1000");
    }
    // Reached only when the rule holds a value outside the enumerators.
    return {};
}

} // namespace clicksmith
