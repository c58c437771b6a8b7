// How the hook names a key: by label where the label is a letter, a digit or a named key, by US
// position otherwise.
#include "plugins/inputhook-x11/virtual_keys.h"

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace {

// One key as the hook sees it: the keysym without and with Shift, the evdev code of the key's
// position, and the virtual key the lookup must return. Rows for F keys, Enter, the modifiers,
// Menu and the unlabelled key give 0 as the shifted keysym.
struct Case {
    const char* what;
    uint32_t unshifted;
    uint32_t shifted;
    int evdevCode;
    int virtualKey;
};

// Several rows pair different labels with one position. The French a on KEY_Q still yields the
// same value as the US a, because the label decides. Ugrave, the dead key and Cyrillic ef fall
// back to the value of their US position. The last row expects 0 for a key that has neither a
// usable label nor a US place.
const Case kCases[] = {
    {"US a", XKB_KEY_a, XKB_KEY_A, KEY_A, 0x41},
    {"French a sits on the US Q key", XKB_KEY_a, XKB_KEY_A, KEY_Q, 0x41},
    {"French ampersand/1 is the 1 key", XKB_KEY_ampersand, XKB_KEY_1, KEY_1, 0x31},
    {"French eacute/2 is the 2 key", XKB_KEY_eacute, XKB_KEY_2, KEY_2, 0x32},
    {"French ugrave takes its US place", XKB_KEY_ugrave, XKB_KEY_percent, KEY_APOSTROPHE, 0xDE},
    {"a dead key takes its US place", XKB_KEY_dead_circumflex, XKB_KEY_dead_diaeresis,
     KEY_LEFTBRACE, 0xDB},
    {"Cyrillic ef takes the US A", XKB_KEY_Cyrillic_ef, XKB_KEY_Cyrillic_EF, KEY_A, 0x41},
    {"US semicolon", XKB_KEY_semicolon, XKB_KEY_colon, KEY_SEMICOLON, 0xBA},
    {"F5", XKB_KEY_F5, 0, KEY_F5, 0x74},
    {"F12", XKB_KEY_F12, 0, KEY_F12, 0x7B},
    {"keypad 7 whatever Num Lock says", XKB_KEY_KP_Home, XKB_KEY_KP_7, KEY_KP7, 0x67},
    {"keypad decimal", XKB_KEY_KP_Delete, XKB_KEY_KP_Decimal, KEY_KPDOT, 0x6E},
    {"keypad Enter is the table's keypad Enter", XKB_KEY_KP_Enter, 0, KEY_KPENTER, 0x6C},
    {"Enter", XKB_KEY_Return, 0, KEY_ENTER, 0x0D},
    {"left Ctrl", XKB_KEY_Control_L, 0, KEY_LEFTCTRL, 0xA2},
    {"AltGr is right Alt", XKB_KEY_ISO_Level3_Shift, 0, KEY_RIGHTALT, 0xA5},
    {"left Win", XKB_KEY_Super_L, 0, KEY_LEFTMETA, 0x5B},
    {"menu key", XKB_KEY_Menu, 0, KEY_COMPOSE, 0x5D},
    {"a key without label or US place", XKB_KEY_XF86Launch5, 0, KEY_PROG1, 0},
};

// Every row is checked even after one fails, because EXPECT is used rather than ASSERT. The trace
// prints the row's description, so a failure names its case.
TEST(VirtualKeys, KeysAreNamedByLabelThenByPlace) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The arguments are the unshifted keysym, the shifted keysym and the evdev code, in that
        // order.
        EXPECT_EQ(clicksmith::VirtualKeyForKey(c.unshifted, c.shifted, c.evdevCode), c.virtualKey);
    }
}

} // namespace
