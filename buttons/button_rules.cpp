/*
 * Implements the button rules without any window: the left-button check every assignment must
 * pass, the begin and finish steps of ButtonAssignment around its dialogs, the modifier-byte
 * conversion, label composition, assignment-menu placement and whether a macro fits the mouse.
 * begin() runs the left-button check before touching the profile, so a refused assignment leaves
 * every record as it was. Each finish call writes the parameters first and the function code last.
 */
#include "buttons/button_rules.h"

#include "config/assignments.h"
#include "config/key_tables.h"
#include "config/library_ops.h"
#include "config/names.h"
#include "config/profile_defaults.h"
#include "device/button_tables.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace clicksmith {

namespace {

// A mode needs at least one button whose function is click or send_gun.
bool IsLeftButton(uint8_t function) {
    return function == function_code::kClick || function == function_code::kSendGun;
}

bool IsOfficeButton(int button) {
    return button < kButtonsPerMode;
}

// Whether the mode has a left button once the functions of `changed` are replaced by `code`.
bool ModeKeepsLeftButton(const ProfileRecord& profile, bool office, const std::vector<int>& changed,
                         uint8_t code) {
    // With 16 buttons per mode the office mode scans 0..13, skipping the wheel's 14 and 15, and
    // the game mode scans 16..31.
    const int first = office ? 0 : kButtonsPerMode;
    const int last = office ? 13 : kButtonCount - 1;
    for (int n = first; n <= last; ++n) {
        // Buttons in `changed` are judged by the proposed code instead of their stored function.
        // Example: a mode switch on button 0 judges both 0 and its twin 16 as mode switches, which
        // are not left buttons.
        const bool replaced = std::find(changed.begin(), changed.end(), n) != changed.end();
        if (IsLeftButton(replaced ? code : profile.buttons[n].function))
            return true;
    }
    return false;
}

} // namespace

int ModeSwitchTwin(int button) {
    return IsOfficeButton(button) ? button + kButtonsPerMode : button - kButtonsPerMode;
}

int HighlightPictureNumber(int button) {
    // Example: office button 3 gives picture 4, and game button 19 gives 19 - 15 = 4, so the pair
    // shares one picture; numbering starts at 1.
    return IsOfficeButton(button) ? button + 1 : button - 15;
}

bool LeftButtonRuleHolds(const ProfileRecord& profile, int button, uint8_t code) {
    std::vector<int> changed{button};
    if (code == function_code::kModeSwitch)
        changed.push_back(ModeSwitchTwin(button));
    // button_mode 0 is the office mode; any other value counts as the game mode.
    const bool officeActive = profile.button_mode == 0;
    if (!ModeKeepsLeftButton(profile, officeActive, changed, code))
        return false;
    // A mode switch reaches into the other mode through its twin.
    if (code == function_code::kModeSwitch &&
        !ModeKeepsLeftButton(profile, !officeActive, changed, code))
        return false;
    return true;
}

ButtonAssignment::ButtonAssignment(ProfileRecord& profile, int button, uint8_t code)
    : m_profile(profile), m_button(std::clamp(button, 0, kButtonCount - 1)), m_code(code) {}

AssignStep ButtonAssignment::begin() {
    if (!LeftButtonRuleHolds(m_profile, m_button, m_code))
        return AssignStep::Refused;
    ButtonRecord& b = button();
    switch (m_code) {
    case function_code::kShortcut:
        // Parameters are reset only when the button did not have this function yet, so reopening
        // the dialog on an assigned shortcut starts from its current values; the function code
        // itself is set only by the finish call.
        if (b.function != function_code::kShortcut) {
            b.shortcut_modifiers = 0;
            b.shortcut_key = 0;
        }
        return AssignStep::AskShortcut;
    case function_code::kFireClick:
        if (b.function != function_code::kFireClick) {
            b.fire_count = 0;
            b.fire_delay = 2;
        }
        return AssignStep::AskFireClick;
    case function_code::kSelectMacro:
        if (b.function != function_code::kSelectMacro) {
            b.macro_index = -1;
            b.repeat_mode = 0;
            // The count runs after the reset, and the current button does not have the function
            // yet, so it is not counted. With three macro buttons already, a fourth is Ignored but
            // keeps the cleared index and repeat mode.
            if (CountButtonsWithFunction(m_profile, function_code::kSelectMacro) >=
                kMaxMacroButtons)
                return AssignStep::Ignored;
        }
        return AssignStep::AskMacro;
    case function_code::kSelectGun:
        if (b.function != function_code::kSelectGun) {
            b.gun_index = -1;
            b.repeat_mode = 0;
            // A new gun button starts with colour value 0x0000FF until the dialog returns one.
            b.gun_color = ColorFromValue(0x0000FF);
            if (CountButtonsWithFunction(m_profile, function_code::kSelectGun) >= kMaxGunButtons)
                return AssignStep::Ignored;
        }
        return AssignStep::AskGun;
    default:
        b.function = m_code;
        // The mode switch is written to both the button and its twin. LeftButtonRuleHolds has
        // already checked both modes for this case.
        if (m_code == function_code::kModeSwitch)
            m_profile.buttons[ModeSwitchTwin(m_button)].function = function_code::kModeSwitch;
        return AssignStep::Done;
    }
}

void ButtonAssignment::finishShortcut(uint8_t modifiers, uint8_t key) {
    ButtonRecord& b = button();
    b.shortcut_key = key;
    // Only the low four bits, the Ctrl, Shift, Alt and Win flags, are stored.
    b.shortcut_modifiers = modifiers & 0x0F;
    b.function = function_code::kShortcut;
}

void ButtonAssignment::finishFireClick(int count, int delay) {
    ButtonRecord& b = button();
    b.fire_count = std::clamp(count, 0, 255);
    // Count may be 0 but delay is at least 1, the same ranges the fire-click dialog clamps to.
    b.fire_delay = std::clamp(delay, 1, 255);
    b.function = function_code::kFireClick;
}

bool ButtonAssignment::finishMacro(const MacroLibrary& library, int index, int repeatMode) {
    const MacroRecord* macro = RecordAt(library, index);
    // An index without an item, or an item with no used actions, returns false before any field of
    // the button changes.
    if (!macro || !IsItemRecord(*macro) || UsedActions(*macro) == 0)
        return false;
    ButtonRecord& b = button();
    b.macro_index = index;
    b.repeat_mode = repeatMode;
    CopyMacroIntoButton(*macro, b);
    WriteName(b.folder_name, ReadName(macro->folder_name));
    b.function = function_code::kSelectMacro;
    return true;
}

bool ButtonAssignment::finishGun(const GunLibrary& library, int index, int repeatMode,
                                 Color color) {
    const GunRecord* gun = RecordAt(library, index);
    if (!gun || !IsItemRecord(*gun))
        return false;
    ButtonRecord& b = button();
    b.repeat_mode = repeatMode;
    b.gun_index = index;
    b.gun_color = color;
    CopyGunIntoButton(*gun, b);
    WriteName(b.folder_name, ReadName(gun->folder_name));
    b.function = function_code::kSelectGun;
    return true;
}

std::vector<int> ButtonAssignment::relabel() const {
    if (m_code == function_code::kModeSwitch)
        return {m_button, ModeSwitchTwin(m_button)};
    return {m_button};
}

bool ModifierFlag(uint8_t modifiers, int flag) {
    // Bit i of the byte is flag i: 0 Ctrl, 1 Shift, 2 Alt, 3 Win. For example, 0x05 sets Ctrl and
    // Alt; an index outside 0..3 reads as false.
    return flag >= 0 && flag < 4 && (modifiers >> flag & 1) != 0;
}

uint8_t ModifiersFromFlags(const bool (&flags)[4]) {
    return uint8_t((flags[0] ? 1 : 0) | (flags[1] ? 2 : 0) | (flags[2] ? 4 : 0) |
                   (flags[3] ? 8 : 0));
}

ButtonLabel LabelForButton(const ButtonRecord& button, const TextLookup& texts) {
    switch (button.function) {
    case function_code::kShortcut: {
        static const char* const kModifierKeys[4] = {"ctrl_text", "shift_text", "alt_text",
                                                     "win_text"};
        QString label;
        for (int flag = 0; flag < 4; ++flag) {
            // The modifiers come in bit order, each followed by '+': modifiers 3 give the Ctrl
            // text, '+', the Shift text, '+', then the key's name.
            if (ModifierFlag(button.shortcut_modifiers, flag))
                label += texts.text(QLatin1String(kModifierKeys[flag])) + u'+';
        }
        label += texts.text(UsageTextKey(button.shortcut_key));
        return {{}, label};
    }
    case function_code::kSelectMacro:
        return {{},
                texts.text(QStringLiteral("set_macro_text")) + ReadName(button.folder_name) + u'-' +
                    ReadName(button.item_name)};
    case function_code::kSelectGun:
        return {{},
                texts.text(QStringLiteral("set_gun_text")) + ReadName(button.folder_name) + u'-' +
                    ReadName(button.item_name)};
    default:
        // Every other function yields only a language key with empty text, and the control shows
        // that key's text.
        return {FunctionLabelKey(button.function), {}};
    }
}

QPoint AssignmentMenuPosition(const QRect& button, int visibleItems, int menuHeight,
                              const QRect& screen) {
    // The height used is the larger of the reported menu height and 25 pixels per visible item; a
    // negative item count counts as zero.
    const int height = std::max(kMenuRowHeight * std::max(visibleItems, 0), menuHeight);
    const int below = button.bottom() + 1;
    // Example: button bottom 700, height 100, screen bottom 767: 701 + 100 = 801 is not below 768,
    // so the menu goes to button top - 104, but never above the screen's top.
    if (below + height < screen.bottom() + 1)
        return {button.left(), below};
    return {button.left(), std::max(button.top() - height - 4, screen.top())};
}

bool MacroFitsMouse(const MacroRecord& macro) {
    const std::span<const MacroAction> actions(macro.actions, size_t(UsedActions(macro)));
    // The macro fits only when the number of leading actions that fit covers every used action.
    return MacroActionsThatFit(actions) >= int(actions.size());
}

} // namespace clicksmith
