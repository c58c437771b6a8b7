// The rules of the button page without a window: the left-button rule, the assignment steps, the
// labels, the menu's place, and the typed values of the dialogs.

#include "buttons/button_rules.h"
#include "buttons/fire_click.h"
#include "config/key_tables.h"
#include "config/names.h"
#include "config/profile_defaults.h"
#include "config/typed_number.h"
#include "pagekit/select_color_wnd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace clicksmith {
namespace {

using namespace function_code;

// Every test starts from a fresh profile filled by InitProfileDefaults with 3104.
std::unique_ptr<ProfileRecord> DefaultProfile() {
    auto p = NewZeroedRecord<ProfileRecord>();
    InitProfileDefaults(*p, 3104);
    return p;
}

// The key field cycles as 4 + i % 26, so action 26 wraps back to 4. Every action has the same
// kind, so a macro is all presses or all moves.
std::unique_ptr<MacroRecord> Macro(const char16_t* folder, const char16_t* name, int actions,
                                   MacroActionKind kind = kPress) {
    auto m = NewZeroedRecord<MacroRecord>();
    WriteName(m->folder_name, QStringView(folder));
    WriteName(m->macro_name, QStringView(name));
    m->action_count = uint16_t(actions);
    m->loop_count = 3;
    for (int i = 0; i < actions; ++i)
        m->actions[i] = {0, uint8_t(4 + i % 26), kind, 0, 20, 0, 5, -5};
    return m;
}

// Only the folder name and is_folder are set.
std::unique_ptr<MacroRecord> MacroFolder(const char16_t* folder) {
    auto m = NewZeroedRecord<MacroRecord>();
    WriteName(m->folder_name, QStringView(folder));
    m->is_folder = 1;
    return m;
}

// Labels are checked against this fixed table; any other key yields an empty QString from
// QHash::value.
class FixedTexts : public TextLookup {
public:
    QString text(const QString& key) const override {
        static const QHash<QString, QString> texts = {
            {"ctrl_text", "Ctrl"},        {"shift_text", "Shift"}, {"alt_text", "Alt"},
            {"win_text", "Win"},          {"key_A", "A"},          {"key_F5", "F5"},
            {"set_macro_text", "Macro "}, {"set_gun_text", "Gun "}};
        return texts.value(key);
    }
};

// Per the cases, a click on 14 or 15 does not count in mode 0, while a click on 31 counts in mode
// 1. The rule fails when the change leaves the active mode with none of its counted click or
// send_gun buttons; a mode switch also writes its twin (16 for 0, 19 for 3).
TEST(LeftButtonRule, ChecksTheActiveModeWithoutTheWheelButtons) {
    struct Case {
        const char* what;
        int mode;
        // Each pair is a button index and a function code.
        std::vector<std::pair<int, uint8_t>> setup; // functions set before the assignment
        int button;
        uint8_t code;
        bool holds;
    };
    const std::vector<Case> cases = {
        {"the office mode's only click goes, though button 14 has one",
         0,
         {{14, kClick}},
         0,
         2,
         false},
        {"another button of the office mode is free to change", 0, {}, 3, 2, true},
        {"click only on 14: any other change is refused", 0, {{0, 2}, {14, kClick}}, 3, 6, false},
        {"click only on 14: click on 5 is taken", 0, {{0, 2}, {14, kClick}}, 5, kClick, true},
        {"click only on 14: send_gun on 13 is taken",
         0,
         {{0, 2}, {14, kClick}},
         13,
         kSendGun,
         true},
        {"click only on 14: click on 15 does not count",
         0,
         {{0, 2}, {14, kClick}},
         15,
         kClick,
         false},
        {"game mode: send_gun on 16 keeps the rule", 1, {}, 20, 2, true},
        {"game mode: the only send_gun goes", 1, {}, 16, 2, false},
        {"game mode: buttons 30 and 31 count there", 1, {{16, 2}, {31, kClick}}, 20, 6, true},
        {"a mode switch on 16 takes the office mode's only click with its twin",
         0,
         {},
         16,
         kModeSwitch,
         false},
        {"a mode switch on 0 takes the game mode's only left button with its twin",
         0,
         {{1, kClick}},
         0,
         kModeSwitch,
         false},
        {"a mode switch on 3 leaves both modes a left button", 0, {}, 3, kModeSwitch, true},
    };
    // A fresh profile per case keeps one case's setup from carrying into the next.
    for (const Case& c : cases) {
        auto p = DefaultProfile();
        p->button_mode = c.mode;
        for (auto [n, f] : c.setup)
            p->buttons[n].function = f;
        EXPECT_EQ(LeftButtonRuleHolds(*p, c.button, c.code), c.holds) << c.what;

        // A refused assignment changes no byte of the profile.
        const auto before = std::make_unique<ProfileRecord>(*p);
        ButtonAssignment a(*p, c.button, c.code);
        // begin returns Refused exactly when LeftButtonRuleHolds is false, so the rule and the
        // assignment cannot disagree.
        EXPECT_EQ(a.begin() == AssignStep::Refused, !c.holds) << c.what;
        if (!c.holds) {
            EXPECT_EQ(std::memcmp(before.get(), p.get(), sizeof(ProfileRecord)), 0) << c.what;
        }
    }
}

// Its twin is 16 above in the other mode's half (3 becomes 19), and relabel lists both so both
// captions are redrawn. An unknown name yields kClick.
TEST(ButtonAssignment, ModeSwitchSetsTheTwinAndAnUnknownNameGivesClick) {
    auto p = DefaultProfile();
    ButtonAssignment modeSwitch(*p, 3, FunctionCodeFromName(u"mode_switch"));
    EXPECT_EQ(modeSwitch.begin(), AssignStep::Done);
    EXPECT_EQ(p->buttons[3].function, kModeSwitch);
    EXPECT_EQ(p->buttons[19].function, kModeSwitch);
    EXPECT_EQ(modeSwitch.relabel(), (std::vector<int>{3, 19}));

    ButtonAssignment unknown(*p, 4, FunctionCodeFromName(u"no_such_function"));
    EXPECT_EQ(unknown.begin(), AssignStep::Done);
    EXPECT_EQ(p->buttons[4].function, kClick);
    EXPECT_EQ(unknown.relabel(), std::vector<int>{4});
}

// Assigning plain code 6 changes only function; the fields left by kShortcut keep their values.
TEST(ButtonAssignment, OtherFunctionsKeepTheParameterFields) {
    auto p = DefaultProfile();
    ButtonRecord& b = p->buttons[5];
    b.function = kShortcut;
    b.shortcut_modifiers = 5;
    b.shortcut_key = 6;
    b.macro_index = 2;
    b.fire_count = 9;
    ButtonAssignment a(*p, 5, 6);
    ASSERT_EQ(a.begin(), AssignStep::Done);
    EXPECT_EQ(b.function, 6);
    EXPECT_EQ(b.shortcut_modifiers, 5);
    EXPECT_EQ(b.shortcut_key, 6);
    EXPECT_EQ(b.macro_index, 2);
    EXPECT_EQ(b.fire_count, 9);
}

// begin resets a dialog function's fields only when the button does not already have that
// function, and writes function only when the finish call succeeds.
TEST(ButtonAssignment, DialogFunctionsResetANewButtonAndKeepAnExistingOne) {
    auto p = DefaultProfile();
    ButtonRecord& b = p->buttons[6];

    b.shortcut_modifiers = 5;
    b.shortcut_key = 6;
    // The function is not kShortcut yet, so 5 and 6 are cleared to 0.
    EXPECT_EQ(ButtonAssignment(*p, 6, kShortcut).begin(), AssignStep::AskShortcut);
    EXPECT_EQ(b.shortcut_modifiers, 0);
    EXPECT_EQ(b.shortcut_key, 0);
    b.function = kShortcut;
    b.shortcut_modifiers = 5;
    b.shortcut_key = 6;
    // Now the button already has kShortcut, so the same begin keeps 5 and 6 for the dialog to
    // show.
    EXPECT_EQ(ButtonAssignment(*p, 6, kShortcut).begin(), AssignStep::AskShortcut);
    EXPECT_EQ(b.shortcut_modifiers, 5);
    EXPECT_EQ(b.shortcut_key, 6);

    b.fire_count = 7;
    b.fire_delay = 40;
    // The fire-click reset gives count 0 and delay 2, not 0 and 0.
    EXPECT_EQ(ButtonAssignment(*p, 6, kFireClick).begin(), AssignStep::AskFireClick);
    EXPECT_EQ(b.fire_count, 0);
    EXPECT_EQ(b.fire_delay, 2);
    EXPECT_EQ(b.function, kShortcut) << "nothing is assigned before the dialog ends with OK";

    ButtonAssignment fire(*p, 6, kFireClick);
    fire.begin();
    // Clamped: count 300 becomes 255 and delay 0 becomes 1.
    fire.finishFireClick(300, 0);
    EXPECT_EQ(b.function, kFireClick);
    EXPECT_EQ(b.fire_count, 255);
    EXPECT_EQ(b.fire_delay, 1);
}

// With three macro buttons and three gun buttons already set, a fourth is Ignored only after begin
// has reset its fields, and the reset stays.
TEST(ButtonAssignment, AFourthMacroOrGunIsDroppedAfterTheReset) {
    auto p = DefaultProfile();
    for (int n : {7, 8, 9}) {
        p->buttons[n].function = kSelectMacro;
        p->buttons[n].macro_index = n;
    }
    for (int n : {23, 24, 25})
        p->buttons[n].function = kSelectGun;

    ButtonRecord& b = p->buttons[10];
    b.macro_index = 4;
    b.gun_index = 4;
    b.repeat_mode = 2;
    b.gun_color = ColorFromValue(0x00FF00);
    // Button 10 ends with function 0, macro_index -1 and repeat_mode 0, though no macro was
    // assigned.
    EXPECT_EQ(ButtonAssignment(*p, 10, kSelectMacro).begin(), AssignStep::Ignored);
    EXPECT_EQ(b.function, 0);
    EXPECT_EQ(b.macro_index, -1);
    EXPECT_EQ(b.repeat_mode, 0);
    b.repeat_mode = 2;
    EXPECT_EQ(ButtonAssignment(*p, 10, kSelectGun).begin(), AssignStep::Ignored);
    EXPECT_EQ(b.gun_index, -1);
    EXPECT_EQ(b.repeat_mode, 0);
    // The gun reset also rewrites the colour, to value 0x0000FF whatever was set before.
    EXPECT_EQ(ColorValue(b.gun_color), 0x0000FFu);

    // Choosing again on one of the three opens the dialog with its choice intact.
    EXPECT_EQ(ButtonAssignment(*p, 8, kSelectMacro).begin(), AssignStep::AskMacro);
    EXPECT_EQ(p->buttons[8].macro_index, 8);
    // Button 24 is one of the three guns, so it gets the dialog, not Ignored.
    EXPECT_EQ(ButtonAssignment(*p, 24, kSelectGun).begin(), AssignStep::AskGun);
}

// Index -1, 0 (a folder), 1 (no actions) and 3 (past the three entries) are all rejected, and
// function stays 4.
TEST(ButtonAssignment, AMacroIsCopiedOnlyWhenItIsAnItemWithActions) {
    MacroLibrary library;
    library.push_back(MacroFolder(u"Games"));
    library.push_back(Macro(u"Games", u"Empty", 0));
    library.push_back(Macro(u"Games", u"Reload", 4));
    auto p = DefaultProfile();
    ButtonRecord& b = p->buttons[3];

    for (int index : {-1, 0, 1, 3}) {
        ButtonAssignment a(*p, 3, kSelectMacro);
        a.begin();
        EXPECT_FALSE(a.finishMacro(library, index, 1)) << index;
        EXPECT_EQ(b.function, 4) << index;
    }
    ButtonAssignment a(*p, 3, kSelectMacro);
    a.begin();
    // Index 2 has four actions. entry_count takes 4 from action_count, loop_count the macro's 3
    // and repeat_mode the passed 1, and the names and action block are copied byte for byte.
    ASSERT_TRUE(a.finishMacro(library, 2, 1));
    EXPECT_EQ(b.function, kSelectMacro);
    EXPECT_EQ(b.macro_index, 2);
    EXPECT_EQ(b.repeat_mode, 1);
    EXPECT_EQ(b.entry_count, 4);
    EXPECT_EQ(b.loop_count, 3);
    EXPECT_EQ(ReadName(b.folder_name), "Games");
    EXPECT_EQ(ReadName(b.item_name), "Reload");
    EXPECT_EQ(std::memcmp(b.macro_actions, library[2]->actions, sizeof b.macro_actions), 0);
}

TEST(ButtonAssignment, AGunCopiesItsBulletsColourAndParameter) {
    GunLibrary library;
    auto folder = NewZeroedRecord<GunRecord>();
    WriteName(folder->folder_name, u"Rifles");
    folder->is_folder = 1;
    library.push_back(std::move(folder));
    auto gun = NewZeroedRecord<GunRecord>();
    WriteName(gun->folder_name, u"Rifles");
    WriteName(gun->gun_name, u"AK");
    gun->bullet_count = 2;
    gun->gun_param = 7;
    gun->locked = 1;
    gun->bullets[0] = {1, 2, {0, 0}, 30};
    gun->bullets[1] = {-3, 4, {0, 0}, 40};
    library.push_back(std::move(gun));

    auto p = DefaultProfile();
    ButtonAssignment folderChoice(*p, 20, kSelectGun);
    folderChoice.begin();
    // Index 0 is the folder record, so finishGun rejects it.
    EXPECT_FALSE(folderChoice.finishGun(library, 0, 0, ColorFromValue(0x00FF00)));

    ButtonAssignment a(*p, 20, kSelectGun);
    a.begin();
    // repeat_mode 2 and the colour come from the arguments. entry_count takes bullet_count 2 and
    // loop_count takes gun_param 7.
    ASSERT_TRUE(a.finishGun(library, 1, 2, ColorFromValue(0x00FF00)));
    const ButtonRecord& b = p->buttons[20];
    EXPECT_EQ(b.function, kSelectGun);
    EXPECT_EQ(b.gun_index, 1);
    EXPECT_EQ(b.repeat_mode, 2);
    EXPECT_EQ(ColorValue(b.gun_color), 0x00FF00u);
    EXPECT_EQ(b.entry_count, 2);
    EXPECT_EQ(b.loop_count, 7);
    EXPECT_EQ(ReadName(b.item_name), "AK");
    EXPECT_EQ(std::memcmp(b.gun_data, library[1]->bullets, sizeof b.gun_data), 0);
}

// Modifier bits run Ctrl, Shift, Alt, Win from bit 0: 3 gives Ctrl+Shift and 12 gives Alt+Win.
// Keys 4 and 62 name A and F5, and modifiers 0 with key 0 give empty text. Functions 1, 13 and 200
// all get click_text.
TEST(ButtonLabel, ComposedForShortcutsMacrosAndGunsAndKeyedOtherwise) {
    struct Case {
        uint8_t function;
        uint8_t modifiers;
        uint8_t key;
        ButtonLabel expected;
    };
    const std::vector<Case> cases = {
        {kShortcut, 3, 4, {{}, "Ctrl+Shift+A"}},
        {kShortcut, 12, 62, {{}, "Alt+Win+F5"}},
        {kShortcut, 0, 0, {{}, ""}},
        {kSelectMacro, 0, 0, {{}, "Macro Games-Reload"}},
        {kSelectGun, 0, 0, {{}, "Gun Games-Reload"}},
        {6, 0, 0, {"dpi_cycle_text", {}}},
        {1, 0, 0, {"click_text", {}}},
        {13, 0, 0, {"click_text", {}}},
        {200, 0, 0, {"click_text", {}}},
    };
    for (const Case& c : cases) {
        // b{} value-initialises every field, so only the fields set below differ between cases.
        ButtonRecord b{};
        b.function = c.function;
        b.shortcut_modifiers = c.modifiers;
        b.shortcut_key = c.key;
        WriteName(b.folder_name, u"Games");
        WriteName(b.item_name, u"Reload");
        // The temporary FixedTexts lives until the end of the full expression, which covers the
        // call.
        const ButtonLabel label = LabelForButton(b, FixedTexts());
        EXPECT_EQ(label.textKey, c.expected.textKey) << int(c.function);
        EXPECT_EQ(label.text, c.expected.text) << int(c.function);
    }
}

TEST(AssignmentMenu, GoesAboveAButtonNearTheScreenBottom) {
    const QRect screen(0, 0, 1920, 1080);
    // Window top 300 + button top 600: the menu's top is 254 above the button.
    const QRect nearBottom(400, 900, 120, 30);
    // With 10 rows the menu is 10 × 25 + 4 = 254 tall. A button ending at 930 has no room below
    // 1080, so the menu's top is 900 − 254 = 646; x stays the button's left edge.
    EXPECT_EQ(AssignmentMenuPosition(nearBottom, 10, 200, screen), QPoint(400, 646));
    // There is room below, so the menu's top is the button's bottom, 100 + 30.
    EXPECT_EQ(AssignmentMenuPosition(QRect(400, 100, 120, 30), 10, 200, screen), QPoint(400, 130));
    // Exactly reaching the bottom counts as not fitting.
    EXPECT_EQ(AssignmentMenuPosition(QRect(0, 800, 10, 30), 10, 0, screen).y(), 800 - 254);
    // The fit test uses 250: 830 + 250 reaches 1080 exactly and goes above, while 829 + 250 = 1079
    // fits below.
    EXPECT_EQ(AssignmentMenuPosition(QRect(0, 799, 10, 30), 10, 0, screen).y(), 829);
    // A menu taller than its rows of 25 clears the button all the same, and stays on screen.
    EXPECT_EQ(AssignmentMenuPosition(nearBottom, 10, 400, screen).y(), 900 - 404);
    // Above would be 100 − 254, which is negative, so the top is clamped to 0.
    EXPECT_EQ(AssignmentMenuPosition(QRect(0, 100, 10, 1000), 10, 0, screen).y(), 0);
}

// 40 presses take 80 bytes and fit, while 40 moves take 240 and do not.
TEST(MacroFitsMouse, ComparesTheActionsWithTheMouseBlock) {
    EXPECT_TRUE(MacroFitsMouse(*Macro(u"F", u"Short", 4)));
    EXPECT_TRUE(MacroFitsMouse(*Macro(u"F", u"Presses", 40)));       // 2 bytes each
    EXPECT_FALSE(MacroFitsMouse(*Macro(u"F", u"Moves", 40, kMove))); // 6 bytes each
}

// Count is clamped to 0..255 and delay to 1..255. Leading spaces are skipped and digits read up to
// the first other character, so " 12abc" gives 12. Non-numbers read as 0, an overlong number
// clamps to the top, and text is the value taken.
TEST(TypedValues, FireClickEditsClampAndShowTheValueTaken) {
    struct Case {
        const char* typed;
        int count;
        const char* countText;
        int delay;
        const char* delayText;
    };
    const std::vector<Case> cases = {
        {"-5", 0, "0", 1, "1"},
        {"300", 255, "255", 255, "255"},
        {"abc", 0, "0", 1, "1"},
        {"0", 0, "0", 1, "1"},
        {"1", 1, "1", 1, "1"},
        {"40", 40, "40", 40, "40"},
        {"255", 255, "255", 255, "255"},
        {" 12abc", 12, "12", 12, "12"},
        {"99999999999999999999", 255, "255", 255, "255"},
    };
    for (const Case& c : cases) {
        const TypedValue count = ClampFireCount(QString::fromLatin1(c.typed));
        EXPECT_EQ(count.value, c.count) << c.typed;
        EXPECT_EQ(count.text, c.countText) << c.typed;
        const TypedValue delay = ClampFireDelay(QString::fromLatin1(c.typed));
        EXPECT_EQ(delay.value, c.delay) << c.typed;
        EXPECT_EQ(delay.text, c.delayText) << c.typed;
    }
    // A lone sign reads 0, and reading stops at the first non-digit, so "-12x3" gives -12.
    EXPECT_EQ(ReadTypedInteger(u"+7"), 7);
    EXPECT_EQ(ReadTypedInteger(u"-"), 0);
    EXPECT_EQ(ReadTypedInteger(u"-12x3"), -12);
}

TEST(TypedValues, ColourComponentsClampOnlyNumbersOutOfRange) {
    struct Case {
        const char* typed;
        int value;
        const char* replacement;
    };
    // Out-of-range numbers get the clamped value as replacement text; in-range numbers,
    // non-numbers and empty text get none.
    for (const Case& c : std::vector<Case>{{"16", 16, ""},
                                           {"999", 255, "255"},
                                           {"-3", 0, "0"},
                                           {"abc", 0, ""},
                                           {"", 0, ""},
                                           {"255", 255, ""}}) {
        const TypedComponent t = ReadColorComponent(QString::fromLatin1(c.typed));
        EXPECT_EQ(t.value, c.value) << c.typed;
        EXPECT_EQ(t.replacement, c.replacement) << c.typed;
    }
    // Component 0 is the byte just below alpha, so index 1 replaces the 0x20 byte with 0xFF. Alpha
    // is forced to 0xFF.
    EXPECT_EQ(WithColorComponent(0xFF102030, 1, 255), 0xFF10FF30u);
    EXPECT_EQ(WithColorComponent(0x00102030, 0, 1), 0xFF012030u) << "always opaque";
    // The value and ARGB orders are reversed: value 0x302010 is ARGB 0xFF102030.
    EXPECT_EQ(ColorToArgb(ColorFromValue(0x302010)), 0xFF102030u);
    EXPECT_EQ(ColorValue(ColorFromArgb(0xFF102030)), 0x302010u);
}

} // namespace
} // namespace clicksmith
