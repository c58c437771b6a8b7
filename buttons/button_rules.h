#pragma once

// The rules of the button page without a window: which assignments keep a left button, the
// steps of an assignment around its parameter dialogs, the labels, and where the assignment menu
// goes. The page (button_page.h) is the glue between these and the controls.

#include "config/key_tables.h"
#include "config/record_list.h"
#include "config/records.h"
#include "config/text_lookup.h"
#include "device/button_tables.h"

#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

namespace clicksmith {

// A button profile holds at most this many macro buttons and this many gun buttons: the mouse
// has three places for each.
constexpr int kMaxMacroButtons = kMacroSlotCount;
constexpr int kMaxGunButtons = kPatternSlotCount;

// The same physical button in the other mode: n + 16 for an office button, n - 16 otherwise.
int ModeSwitchTwin(int button);

// The number k of "control_button_pic_%d" that highlights button n; n and n + 16 share one.
int HighlightPictureNumber(int button);

// Whether a mode still has a left button (click or send_gun) when `button` gets `code`. The
// office mode counts buttons 0..13 (14 and 15 are the wheel's), the game mode buttons 16..31.
// The active mode is always checked; a mode switch also changes its twin, so the twin's mode
// must keep a left button too.
bool LeftButtonRuleHolds(const ProfileRecord& profile, int button, uint8_t code);

// What an assignment needs once its first step ran.
enum class AssignStep {
    Refused,      // the left-button rule: nothing changed, the user is told
    Ignored,      // a fourth macro or gun button: silently dropped after the reset
    Done,         // assigned; relabel the buttons of relabel()
    AskShortcut,  // run the shortcut dialog, then finishShortcut
    AskFireClick, // run the fire-click dialog, then finishFireClick
    AskMacro,     // run the macro selection dialog, then finishMacro
    AskGun,       // run the gun selection dialog, then finishGun
};

// One assignment of a function to a button of a profile, in the order the user goes through it:
// begin() checks and prepares; a dialog, when one is needed, then either ends with a finish call
// or is dropped (cancel). What begin() reset for a button that did not have the function yet
// stays reset after a cancel.
class ButtonAssignment {
public:
    ButtonAssignment(ProfileRecord& profile, int button, uint8_t code);

    AssignStep begin();

    ButtonRecord& button() { return m_profile.buttons[m_button]; }
    uint8_t code() const { return m_code; }

    void finishShortcut(uint8_t modifiers, uint8_t key);
    void finishFireClick(int count, int delay);
    // False, and nothing assigned, without a macro item that has actions at `index`.
    bool finishMacro(const MacroLibrary& library, int index, int repeatMode);
    // False, and nothing assigned, without a gun item at `index`.
    bool finishGun(const GunLibrary& library, int index, int repeatMode, Color color);

    // The buttons whose label changed: the button itself, and the twin of a mode switch.
    std::vector<int> relabel() const;

private:
    ProfileRecord& m_profile;
    int m_button;
    uint8_t m_code;
};

// The four modifier flags (Ctrl, Shift, Alt, Win) of a modifier byte, and back.
bool ModifierFlag(uint8_t modifiers, int flag);
uint8_t ModifiersFromFlags(const bool (&flags)[4]);

// What button n shows: a language key in resource-text mode, or a composed text.
struct ButtonLabel {
    QString textKey; // non-empty: the control shows this key's text
    QString text;    // otherwise: this text
};
ButtonLabel LabelForButton(const ButtonRecord& button, const TextLookup& texts);

// The assignment menu opens below the button. When `menuHeight` (at least 25 pixels per visible
// item) would reach the bottom of the screen from there, it goes above the button instead,
// 4 pixels clear of it. `button` in screen coordinates; `screen` the whole screen.
inline constexpr int kMenuRowHeight = 25;
QPoint AssignmentMenuPosition(const QRect& button, int visibleItems, int menuHeight,
                              const QRect& screen);

// Whether the mouse can play all of a macro: its block holds only as many actions as fit.
bool MacroFitsMouse(const MacroRecord& macro);

} // namespace clicksmith
