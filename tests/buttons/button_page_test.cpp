// The button page in a window: the menu, the assignment paths and their dialogs, the labels, the
// modes and the highlight pictures.

#include "page_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTest>

namespace clicksmith::test {
namespace {

using namespace function_code;

// choose(n, item) acts on control n, which is button n-1: control 4 selects button 3. An unknown
// item leaves the button as it was. mode_switch also goes to the button 16 further on, here 3 and
// 19.
TEST_F(PageTest, AChosenMenuItemAssignsAndRelabelsTheButton) {
    choose(4, "dpi_cycle");
    EXPECT_EQ(page->selectedButton(), 3);
    EXPECT_EQ(button(3).function, 6);
    EXPECT_EQ(label(4), "DPI cycle");

    choose(5, "no_such_function");
    EXPECT_EQ(button(4).function, kClick);
    EXPECT_EQ(label(5), "Left click");

    choose(4, "mode_switch");
    EXPECT_EQ(button(3).function, kModeSwitch);
    EXPECT_EQ(button(19).function, kModeSwitch);
    EXPECT_EQ(label(4), "Mode switch");
    EXPECT_EQ(label(20), "Mode switch");

    // None of these choices opened a dialog or a message.
    EXPECT_TRUE(ModalScript::shown().isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

// Button 0 is the only left click, so giving it the menu is refused with a warning. The cover is
// shown while the message is up and hidden afterwards.
TEST_F(PageTest, TheLastLeftClickIsKeptWithAMessage) {
    choose(1, "menu");
    EXPECT_EQ(messages, QStringList{"warning_title_text/one_left_click_text"});
    EXPECT_TRUE(coverDuringMessage);
    EXPECT_TRUE(cover()->isHidden());
    EXPECT_EQ(button(0).function, kClick);
    EXPECT_EQ(label(1), "Left click");

    // In the game mode send_gun on button 16 is the left button.
    profile().button_mode = 1;
    messages.clear();
    // Button 20 takes the menu without any message.
    choose(21, "menu");
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(button(20).function, 2);
    // Replacing button 16's send_gun is refused with one message, and the button keeps send_gun.
    choose(17, "dpi_cycle");
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(button(16).function, kSendGun);
}

TEST_F(PageTest, TheMenuOpensBelowTheButtonOrAboveItNearTheScreenBottom) {
    const QRect screen = control(1)->screen()->geometry();
    // Button 16's bottom edge must be within 250 pixels of the screen's bottom, so its menu has no
    // room to open below it.
    ASSERT_GE(control(16)->mapToGlobal(QPoint(0, control(16)->height())).y() + 250,
              screen.bottom() + 1)
        << "the stand-in window must put button 16 near the bottom of the screen";

    control(1)->click();
    PopupMenu* first = page->menu();
    ASSERT_NE(first, nullptr);
    const QPoint below = control(1)->mapToGlobal(QPoint(0, control(1)->height()));
    // The first menu's top is level with button 1's bottom edge, in global coordinates.
    EXPECT_EQ(first->pos().y(), below.y());

    // A second menu replaces the first, and the first must be gone or hidden.
    control(16)->click();
    PopupMenu* menu = page->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(menu, first);
    EXPECT_TRUE(first == nullptr || !first->isVisible()) << "one menu at a time";
    const int top = control(16)->mapToGlobal(QPoint(0, 0)).y();
    // The expected height is at least ten rows. The menu sits 4 pixels above the button's top, at
    // top - height - 4.
    const int height = std::max(10 * kMenuRowHeight, menu->sizeHint().height());
    EXPECT_EQ(menu->pos().y(), top - height - 4);
    menu->close();
}

// Buttons 5 to 7 already select a macro, so a fourth, on button 8, is dropped without a dialog or
// message. Button 8 ends with function 0, and its repeat mode goes from 2 to 0.
TEST_F(PageTest, AFourthMacroIsDroppedSilentlyButOneOfTheThreeOpensTheDialog) {
    for (int n : {5, 6, 7}) {
        button(n).function = kSelectMacro;
        button(n).macro_index = 0;
    }
    button(8).repeat_mode = 2;
    choose(9, "select_macro");
    EXPECT_TRUE(ModalScript::shown().isEmpty());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(button(8).function, 0);
    EXPECT_EQ(button(8).repeat_mode, 0);

    // The cancel answer is queued before the choice that opens the dialog.
    answer(ModalAnswer{.click = "cancel_btn"});
    // Button 6 is one of the three, so the dialog opens; cancelling leaves its macro index at 0.
    choose(7, "select_macro");
    EXPECT_EQ(ModalScript::shown(), QStringList{"SelectMacroWnd"});
    EXPECT_TRUE(coverDuringDialog);
    EXPECT_TRUE(cover()->isHidden());
    EXPECT_EQ(button(6).macro_index, 0);
}

TEST_F(PageTest, FireClickValuesAreClampedAndACancelKeepsTheReset) {
    struct Case {
        const char* count;
        const char* delay;
        int expectedCount;
        int expectedDelay;
    };
    // The count is clamped to 0..255 and the delay to 1..255, and non-numeric text counts as 0. So
    // -5 gives 0, 0 gives 1, 300 and 999 both give 255, and abc gives 0.
    for (const Case& c :
         std::vector<Case>{{"-5", "0", 0, 1}, {"300", "999", 255, 255}, {"abc", "40", 0, 40}}) {
        QString shown;
        answer(
            {.typed = {{"edit_time", c.count}, {"edit_delay", c.delay}},
             .run =
                 [&shown](SkinWindow& w) {
                     w.findChild<QLineEdit*>("edit_time")->setFocus(); // the delay edit's turn ends
                     // Lets the focus change be handled before the edits are read back.
                     QCoreApplication::processEvents();
                     shown = w.findChild<QLineEdit*>("edit_time")->text() + "," +
                             w.findChild<QLineEdit*>("edit_delay")->text();
                 },
             .click = "ok_btn"});
        choose(3, "fire_click");
        // The dialog shows the clamped values before OK, and the button stores the same ones.
        EXPECT_EQ(shown, QStringLiteral("%1,%2").arg(c.expectedCount).arg(c.expectedDelay));
        EXPECT_EQ(button(2).function, kFireClick) << c.count;
        EXPECT_EQ(button(2).fire_count, c.expectedCount) << c.count;
        EXPECT_EQ(button(2).fire_delay, c.expectedDelay) << c.delay;
        EXPECT_TRUE(coverDuringDialog);
        EXPECT_TRUE(cover()->isHidden());
    }

    // A button that was no fire-click button opens with 0 and 2, and keeps them on cancel.
    button(4).fire_count = 9;
    button(4).fire_delay = 9;
    // Although both values were 9, the dialog opens with 0 and 2, and cancelling keeps that reset
    // along with the new function.
    QString opened;
    answer({.run =
                [&opened](SkinWindow& w) {
                    opened = w.findChild<QLineEdit*>("edit_time")->text() + "," +
                             w.findChild<QLineEdit*>("edit_delay")->text();
                },
            .click = "cancel_btn"});
    choose(5, "fire_click");
    EXPECT_EQ(opened, "0,2");
    EXPECT_EQ(button(4).function, 5);
    EXPECT_EQ(button(4).fire_count, 0);
    EXPECT_EQ(button(4).fire_delay, 2);
    EXPECT_TRUE(cover()->isHidden());
}

TEST_F(PageTest, AShortcutIsCapturedThroughTheHookAndStored) {
    // Modifiers 5 and key 6 label as Ctrl+Alt+C; Refresh makes the label reread the button.
    button(3).function = kShortcut;
    button(3).shortcut_modifiers = 5;
    button(3).shortcut_key = 6;
    page->Refresh();
    EXPECT_EQ(label(4), "Ctrl+Alt+C");

    QStringList opened;
    QString captured;
    answer({.run =
                [&](SkinWindow& w) {
                    // Flags 1 to 4 mirror the bits of the modifier value: 5 sets bits 0 and 2 and
                    // shows as x - x -.
                    for (int i = 1; i <= 4; ++i)
                        opened << (w.findChild<QCheckBox*>(QStringLiteral("check_flag_%1").arg(i))
                                           ->isChecked()
                                       ? "x"
                                       : "-");
                    auto* edit = w.findChild<QLineEdit*>("edit_key");
                    opened << edit->text();
                    // The window is activated and the edit focused so the key from the hook lands
                    // in the edit.
                    w.activateWindow();
                    edit->setFocus();
                    QCoreApplication::processEvents();
                    HookDeliversKey(hookLog, 0x74, false); // F5, from the hook's thread
                    // The key-up follows the key-down, and the edit is read once both have been
                    // handled.
                    HookDeliversKey(hookLog, 0x74, true);
                    QCoreApplication::processEvents();
                    captured = edit->text();
                },
            .click = "ok_btn"});
    choose(4, "shortcut");
    EXPECT_EQ(opened, (QStringList{"x", "-", "x", "-", "C"}));
    EXPECT_EQ(captured, "F5");
    // The dialog installs and enables the hook while it is open, then removes and disables it when
    // it closes, in that order.
    EXPECT_EQ(hookLog.calls,
              (QStringList{"installhook", "enablehook(1)", "removehook", "enablehook(0)"}));
    EXPECT_EQ(button(3).function, kShortcut);
    EXPECT_EQ(button(3).shortcut_modifiers, 5);
    // The modifiers are kept, the captured F5 is stored as key 62, and the label becomes
    // Ctrl+Alt+F5.
    EXPECT_EQ(button(3).shortcut_key, 62);
    EXPECT_EQ(label(4), "Ctrl+Alt+F5");
    EXPECT_TRUE(cover()->isHidden());

    // A new shortcut button starts empty, and a cancel leaves it so.
    answer({.click = "cancel_btn"});
    // The stale key 9 is cleared when button 5 becomes a shortcut button, and cancelling does not
    // bring it back.
    button(5).shortcut_key = 9;
    choose(6, "shortcut");
    EXPECT_EQ(button(5).function, 7);
    EXPECT_EQ(button(5).shortcut_key, 0);
}

TEST_F(PageTest, WithoutTheHookTheKeyFieldSaysKeysCannotBeCaptured) {
    // Without the hook the dialog never installs it: no hook calls, the key edit is disabled with
    // a notice, and flag 2 alone gives modifiers 2 with key 0.
    hookAvailable = false;
    bool enabled = true;
    QString text;
    answer({.run =
                [&](SkinWindow& w) {
                    auto* edit = w.findChild<QLineEdit*>("edit_key");
                    enabled = edit->isEnabled();
                    text = edit->text();
                    w.findChild<QCheckBox*>("check_flag_2")->click();
                },
            .click = "ok_btn"});
    choose(4, "shortcut");
    EXPECT_FALSE(enabled);
    EXPECT_EQ(text, "Keys cannot be captured on this desktop");
    EXPECT_TRUE(hookLog.calls.isEmpty());
    EXPECT_EQ(button(3).function, kShortcut);
    EXPECT_EQ(button(3).shortcut_modifiers, 2);
    EXPECT_EQ(button(3).shortcut_key, 0);
}

TEST_F(PageTest, HoverShowsTheButtonsPictureAndModesSwitchTheirPictures) {
    auto visible = [this](const char* name) {
        // Uses isHidden rather than isVisible, so the result does not depend on whether the window
        // itself is shown.
        return !window.findChild<QWidget*>(QLatin1String(name))->isHidden();
    };
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(control(17), &enter); // button 16 shares picture 1
    EXPECT_TRUE(visible("control_button_pic_1"));
    EXPECT_FALSE(visible("control_button_pic_0"));
    // Leaving the button brings back the default picture 0.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(control(17), &leave);
    EXPECT_FALSE(visible("control_button_pic_1"));
    EXPECT_TRUE(visible("control_button_pic_0"));

    // Office mode shows its pictures. Option 2 sets button_mode to 1 and swaps in the game mode
    // pictures.
    EXPECT_TRUE(visible("office_mode_left"));
    EXPECT_FALSE(visible("game_mode_right"));
    window.findChild<QAbstractButton*>("button_mode_option_2")->click();
    EXPECT_EQ(profile().button_mode, 1);
    EXPECT_FALSE(visible("office_mode_right"));
    EXPECT_TRUE(visible("game_mode_left"));
    // After the profile is set back, Refresh must check option 1 and restore the office pictures,
    // so the page reads the mode from the profile.
    profile().button_mode = 0;
    page->Refresh();
    EXPECT_TRUE(window.findChild<QAbstractButton*>("button_mode_option_1")->isChecked());
    EXPECT_TRUE(visible("office_mode_left"));
}

} // namespace
} // namespace clicksmith::test
