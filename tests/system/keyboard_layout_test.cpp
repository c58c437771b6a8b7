// Keys placed by the keyboard layout: compiled keymaps stand in for the desktop's, since the test
// X server keeps its US keymap.
#include "config/key_tables.h"
#include "platform/system/xkb_keyboard_layout.h"
#include "plugins/inputhook-x11/virtual_keys.h"

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon.h>

#include <map>
#include <set>
#include <vector>

namespace {

using clicksmith::VirtualKeyToUsage;
using clicksmith::XkbKeyboardLayout;
using clicksmith::XkbNames;

// Empty variant and options mean the layout's plain form. A failure is recorded, but the null is
// still returned, so every caller asserts before use.
std::unique_ptr<XkbKeyboardLayout> Compile(const char* layout) {
    auto compiled = XkbKeyboardLayout::FromNames(XkbNames{"evdev", "pc105", layout, "", ""});
    EXPECT_NE(compiled, nullptr) << "layout " << layout << " does not compile (xkb-data?)";
    return compiled;
}

// One expectation: the key code VirtualKeyToUsage must give for `virtualKey` under `layout`, with
// `what` as the trace text.
struct Case {
    const char* layout;
    int virtualKey;
    int keyCode;
    const char* what;
};

// Several rows share a layout so that its placement is checked from more than one key. The last
// row expects a found usage even for a key the layout does not move.
const Case kCases[] = {
    {"us", 0x41, 4, "A is A"},
    {"fr", 0x41, 20, "A sits where US has Q"},
    {"fr", 0x51, 4, "Q sits where US has A"},
    {"fr", 0x5A, 26, "Z sits where US has W"},
    {"fr", 0x4D, 51, "M sits where US has the semicolon"},
    {"fr", 0x31, 30, "the ampersand/1 key is the 1 key"},
    {"fr", 0x74, 62, "F5 is F5"},
    {"de", 0x59, 29, "Y sits where US has Z"},
    {"de", 0x5A, 28, "Z sits where US has Y"},
    {"ru", 0x41, 4, "a Cyrillic layout keeps the US places"},
    {"fr", 0x6C, 88, "keypad Enter is not placed"},
};

TEST(XkbKeyboardLayout, VirtualKeysFollowThePhysicalKey) {
    // Layouts are cached by name. operator[] inserts a null on first use, which triggers the
    // compile, so each layout is compiled once.
    std::map<std::string, std::unique_ptr<XkbKeyboardLayout>> layouts;
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.layout) + ": " + c.what);
        auto& layout = layouts[c.layout];
        if (!layout)
            layout = Compile(c.layout);
        // Stops the whole test at the first layout that fails, since every later row of that
        // layout would fail the same way.
        ASSERT_NE(layout, nullptr);
        const auto usage = VirtualKeyToUsage(c.virtualKey, *layout);
        EXPECT_TRUE(usage.found);
        EXPECT_EQ(usage.code, c.keyCode);
    }
    // The us entry exists from the first row. The same virtual key gives different scan codes on
    // fr and us, so ScanCode also follows the physical key.
    ASSERT_NE(layouts["fr"], nullptr);
    EXPECT_EQ(layouts["fr"]->ScanCode(0x41), 0x10);
    EXPECT_EQ(layouts["us"]->ScanCode(0x41), 0x1E);
}

TEST(XkbKeyboardLayout, UnknownNamesGiveNoLayout) {
    EXPECT_EQ(XkbKeyboardLayout::FromNames(XkbNames{"evdev", "pc105", "no-such-layout", "", ""}),
              nullptr);
}

// The key of each main-block key, as the hook names it, must lead the layout back to that key:
// otherwise a captured key would be stored as another.
TEST(XkbKeyboardLayout, InvertsTheHooksNamingOfEveryKey) {
    // One context serves every keymap compiled in the loop and is released after it.
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    ASSERT_NE(context, nullptr);
    for (const char* name : {"us", "fr", "de", "ru", "gb", "be"}) {
        SCOPED_TRACE(name);
        const xkb_rule_names names{"evdev", "pc105", name, "", ""};
        xkb_keymap* keymap =
            xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        ASSERT_NE(keymap, nullptr);
        auto layout = Compile(name);
        ASSERT_NE(layout, nullptr);

        std::map<int, std::vector<int>> keysByVirtualKey;
        // The main block, in evdev codes. xkb keycodes are evdev codes plus 8, hence the `evdev +
        // 8` below.
        for (int evdev = 1; evdev <= 0x58; ++evdev) {
            // The first keysym at `level` in group 0, or 0 when that level has none; levels 0 and
            // 1 are the unshifted and shifted symbols the hook names keys by.
            const auto sym = [&](xkb_level_index_t level) -> uint32_t {
                const xkb_keysym_t* syms = nullptr;
                return xkb_keymap_key_get_syms_by_level(keymap, evdev + 8, 0, level, &syms) > 0
                           ? syms[0]
                           : 0;
            };
            // A result of 0 means the hook gives the key no virtual key, and such keys are left
            // out of the map.
            if (const int vk = clicksmith::VirtualKeyForKey(sym(0), sym(1), evdev))
                keysByVirtualKey[vk].push_back(evdev);
        }
        // The letters run from 0x41 to 0x5A here, and each must come from some key on every
        // layout.
        for (int vk = 0x41; vk <= 0x5A; ++vk)
            EXPECT_TRUE(keysByVirtualKey.contains(vk))
                << "no key gives letter " << static_cast<char>(vk);
        for (const auto& [vk, keys] : keysByVirtualKey) {
            // Only virtual keys that exactly one key produces are inverted, since with several
            // keys ScanCode has no single right answer.
            if (keys.size() == 1) {
                EXPECT_EQ(layout->ScanCode(vk), keys.front()) << "virtual key 0x" << std::hex << vk;
            }
        }
        xkb_keymap_unref(keymap);
    }
    xkb_context_unref(context);
}

// Every key the key table knows is one some key of a US keyboard produces (its 0xF0..0xF8 rows
// are mouse codes, not keys).
TEST(XkbKeyboardLayout, EveryKeyOfTheKeyTableCanBeCaptured) {
    // The same naming as the hook's, over every keycode of the US keymap rather than the main
    // block only.
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    ASSERT_NE(keymap, nullptr);
    std::set<int> produced;
    for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap); key <= xkb_keymap_max_keycode(keymap);
         ++key) {
        const auto sym = [&](xkb_level_index_t level) -> uint32_t {
            const xkb_keysym_t* syms = nullptr;
            return xkb_keymap_key_get_syms_by_level(keymap, key, 0, level, &syms) > 0 ? syms[0] : 0;
        };
        // The keycode minus 8 is the evdev code; keys that name no virtual key add 0 to the set.
        produced.insert(clicksmith::VirtualKeyForKey(sym(0), sym(1), static_cast<int>(key) - 8));
    }
    for (int vk = 0; vk < 0x100; ++vk) {
        const auto usage = VirtualKeyToUsage(vk);
        // Usage code 240 is 0xF0, so this skips the mouse rows the comment above names.
        if (usage.found && usage.code < 240) {
            EXPECT_TRUE(produced.contains(vk)) << "no key gives virtual key 0x" << std::hex << vk;
        }
    }
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
}

TEST(XkbKeyboardLayout, SessionNamesComeFromTheKeyboardDefaultsFile) {
    // The parser must accept double, single and absent quotes and leading blanks, and ignore the
    // comment and the unrelated BACKSPACE line. The parsed names must also compile: fr places 0x41
    // at scan code 0x10, as in the first test.
    const XkbNames names = clicksmith::ParseKeyboardDefaults(R"(# KEYBOARD CONFIGURATION FILE
XKBMODEL="pc105"
XKBLAYOUT='fr'
  XKBVARIANT=oss
XKBOPTIONS=""

BACKSPACE="guess"
)");
    EXPECT_EQ(names.model, "pc105");
    EXPECT_EQ(names.layout, "fr");
    EXPECT_EQ(names.variant, "oss");
    EXPECT_EQ(names.options, "");
    auto layout = XkbKeyboardLayout::FromNames(names);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->ScanCode(0x41), 0x10);
}

} // namespace
