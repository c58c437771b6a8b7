#pragma once

// The constant tables behind the one-byte codes of the records: key codes and their language
// keys, virtual keys to key codes, button functions and their command names and label keys, and
// the displayed DPI of a DPI stage slider value.
//
// Key codes 4..231 are HID keyboard usages, 240..244 mouse buttons, 246 a mouse move, 248/249 the
// wheel; 0 is no key.

#include "keyboard_layout.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <span>

namespace clicksmith {

// The function codes the program treats specially; the table below names them all.
namespace function_code {
inline constexpr uint8_t kClick = 1;
inline constexpr uint8_t kFireClick = 10;
inline constexpr uint8_t kShortcut = 21;
inline constexpr uint8_t kSelectMacro = 22;
inline constexpr uint8_t kSendGun = 25;
inline constexpr uint8_t kModeSwitch = 26;
inline constexpr uint8_t kSelectGun = 121;
} // namespace function_code

// The language key naming a key code; empty for a code without a name.
QString UsageTextKey(int keyCode);

struct UsageLookup {
    bool found = false;
    uint8_t code = 0; // 0 when not found
};

// A captured virtual key as a key code. Letters, digits, punctuation and F-keys follow the key's
// position (its scan code in `layout`) rather than its label, so the same physical key gives the
// same code under every layout.
UsageLookup VirtualKeyToUsage(int virtualKey,
                              const KeyboardLayout& layout = UsKeyboardLayout::Instance());

struct FunctionName {
    uint8_t code;
    QStringView name; // the assignment menu's command name
};

// The 57 functions that have a command name, in code order.
std::span<const FunctionName> FunctionNames();

// The code of a command name, ignoring case; 1 (click) for a name that is not in the table.
uint8_t FunctionCodeFromName(QStringView name);

// The command name of a function code; empty for the codes that have none.
QString FunctionCommandName(int code);

// The language key of a button's label: the command name followed by "_text", and "click_text"
// for the codes without a name. Shortcut, macro and gun labels are composed by the button page
// around their plain keys.
QString FunctionLabelKey(int code);

// The DPI shown for a stage slider value under a sensor; empty for a sensor without a rule.
QString DpiValueText(int value, int sensor);

} // namespace clicksmith
