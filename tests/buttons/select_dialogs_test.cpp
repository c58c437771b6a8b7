// The macro, gun and colour dialogs, opened from the button page as the user meets them.

#include "buttons/fire_click_wnd.h"
#include "buttons/shortcut_wnd.h"
#include "page_fixture.h"
#include "pagekit/input_hook.h"
#include "pagekit/select_color_wnd.h"
#include "platform/ui/color_palette.h"
#include "platform/ui/list_row.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace clicksmith::test {
namespace {

using namespace function_code;

// Makes a zeroed record that stands for a folder. Folders and items share one library vector and
// are told apart only by is_folder, so a folder row carries just its name.
template <class Record>
std::unique_ptr<Record> Folder(const char16_t* name) {
    auto r = NewZeroedRecord<Record>();
    WriteName(r->folder_name, QStringView(name));
    r->is_folder = 1;
    return r;
}

// Each action is the same eight-field entry with the given kind, and loop_count is always 2.
// `actions` must not exceed the size of the actions array because every entry up to it is written,
// and it is stored narrowed to uint16_t.
std::unique_ptr<MacroRecord> Macro(const char16_t* folder, const char16_t* name, int actions,
                                   int locked = 0, MacroActionKind kind = kPress) {
    auto r = NewZeroedRecord<MacroRecord>();
    WriteName(r->folder_name, QStringView(folder));
    WriteName(r->macro_name, QStringView(name));
    r->action_count = uint16_t(actions);
    r->locked = locked;
    r->loop_count = 2;
    for (int i = 0; i < actions; ++i)
        r->actions[i] = {0, 4, kind, 0, 10, 0, 1, 1};
    return r;
}

// Every gun gets three bullets, i, -i, {0,0} and 20+i, and gun_param 4. The locked-gun test
// expects exactly these to come back as entry_count 3, loop_count 4 and a byte copy in gun_data.
std::unique_ptr<GunRecord> Gun(const char16_t* folder, const char16_t* name, int locked = 0) {
    auto r = NewZeroedRecord<GunRecord>();
    WriteName(r->folder_name, QStringView(folder));
    WriteName(r->gun_name, QStringView(name));
    r->bullet_count = 3;
    r->gun_param = 4;
    r->locked = locked;
    for (int i = 0; i < 3; ++i)
        r->bullets[i] = {i, -i, {0, 0}, uint16_t(20 + i)};
    return r;
}

// The libraries are filled after the page is up; the trailing numbers are vector positions, which
// the tests compare with macro_index and gun_index. Folders appear in the combo in library order
// (Office 0, Games 1; Rifles 0, Pistols 1). Macro 4 is filed under "games" and still lists under
// Games, so folder names match ignoring case.
class SelectTest : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        MacroLibrary& m = state.macros;
        m.push_back(Folder<MacroRecord>(u"Office"));          // 0
        m.push_back(Macro(u"Office", u"Paste twice", 4));     // 1
        m.push_back(Folder<MacroRecord>(u"Games"));           // 2
        m.push_back(Macro(u"Games", u"Empty", 0));            // 3
        m.push_back(Macro(u"games", u"Reload", 6, 1));        // 4: locked
        m.push_back(Macro(u"Games", u"Spray", 40, 0, kMove)); // 5: too long
        m.push_back(Macro(u"Office", u"Copy", 2));            // 6
        m.push_back(Macro(u"Games", u"Jump", 4));             // 7
        GunLibrary& g = state.guns;
        g.push_back(Folder<GunRecord>(u"Rifles"));  // 0
        g.push_back(Gun(u"Rifles", u"AK"));         // 1
        g.push_back(Folder<GunRecord>(u"Pistols")); // 2
        g.push_back(Gun(u"Pistols", u"P1", 1));     // 3: locked
        g.push_back(Gun(u"Rifles", u"M4"));         // 4
        g.push_back(Gun(u"Pistols", u"P2"));        // 5
    }

    // What the selection dialog shows after its preselection.
    struct Shown {
        // -2 means "not read"; it differs from the -1 a QComboBox reports while no entry is
        // current.
        int folderAtFirst = -2;
        int folder = -2;
        QString item;
        QString repeat;
        QString colorStyle;
    };
    // The combo is read twice, before and after the wait, so a test can see that the dialog opens
    // with no folder and that the delayed preselection sets it. repeat holds the last of repeat_1
    // to repeat_3 that is checked, empty if none. colorStyle stays empty for dialogs without
    // btn_gun_color.
    static Shown look(SkinWindow& w, const char* combo, const char* list) {
        Shown s;
        s.folderAtFirst = w.findChild<QComboBox*>(combo)->currentIndex();
        QTest::qWait(200); // the preselection runs 100 ms after the dialog is up
        s.folder = w.findChild<QComboBox*>(combo)->currentIndex();
        auto* l = w.findChild<QListWidget*>(list);
        s.item = l->currentItem() ? l->currentItem()->text() : QString();
        for (int i = 1; i <= 3; ++i)
            if (w.findChild<QAbstractButton*>(QStringLiteral("repeat_%1").arg(i))->isChecked())
                s.repeat = QStringLiteral("repeat_%1").arg(i);
        if (auto* color = w.findChild<QWidget*>("btn_gun_color"))
            s.colorStyle = color->styleSheet();
        return s;
    }
    // A row of -1 changes only the folder, leaving the list with whatever current item the folder
    // change gives.
    static void pick(SkinWindow& w, const char* combo, int folder, const char* list, int row) {
        w.findChild<QComboBox*>(combo)->setCurrentIndex(folder);
        if (row >= 0)
            w.findChild<QListWidget*>(list)->setCurrentRow(row);
    }
};

// Record button(n) belongs to control n+1, so button(3) is control 4. Macro 7 is Jump, the fourth
// Games macro, so the folder becomes 1 only after the delay. repeat_mode 2 checks repeat_3, as
// mode n checks repeat_{n+1}. The label reads "Macro <folder>-<name>".
TEST_F(SelectTest, TheCallersMacroIsPreselectedAndKeptOnOk) {
    button(3).function = kSelectMacro;
    button(3).macro_index = 7;
    button(3).repeat_mode = 2;
    Shown shown;
    answer({.run = [&](SkinWindow& w) { shown = look(w, "macro_combo", "macro_list"); },
            .click = "ok_btn"});
    choose(4, "select_macro");
    EXPECT_EQ(shown.folderAtFirst, -1);
    EXPECT_EQ(shown.folder, 1);
    EXPECT_EQ(shown.item, "Jump");
    EXPECT_EQ(shown.repeat, "repeat_3");
    EXPECT_TRUE(coverDuringDialog);
    EXPECT_TRUE(cover()->isHidden());
    EXPECT_EQ(button(3).macro_index, 7);
    EXPECT_EQ(button(3).repeat_mode, 2);
    EXPECT_EQ(label(4), "Macro Games-Jump");
}

// The first case waits for the preselection, then switches to Office without choosing a row, so OK
// has no current macro. The second picks Games row 0, "Empty", which has no actions. Either way
// the button keeps macro 7 and its name, and no message box is shown.
TEST_F(SelectTest, NoMacroIsAssignedWithoutAChoiceOrWithoutActions) {
    struct Case {
        const char* what;
        std::function<void(SkinWindow&)> run;
    };
    const std::vector<Case> cases = {
        {"a folder change drops the preselected macro",
         [](SkinWindow& w) {
             look(w, "macro_combo", "macro_list");
             pick(w, "macro_combo", 0, "macro_list", -1);
         }},
        {"a macro without actions",
         [](SkinWindow& w) {
             pick(w, "macro_combo", 1, "macro_list", 0);
         }},
    };
    // Each round resets the same button, so the second case does not start from what the first
    // left behind.
    for (const Case& c : cases) {
        button(3).function = kSelectMacro;
        button(3).macro_index = 7;
        WriteName(button(3).item_name, u"Jump");
        answer({.run = c.run, .click = "ok_btn"});
        choose(4, "select_macro");
        EXPECT_EQ(button(3).macro_index, 7) << c.what;
        EXPECT_EQ(ReadName(button(3).item_name), "Jump") << c.what;
        EXPECT_TRUE(cover()->isHidden()) << c.what;
    }
    EXPECT_TRUE(messages.isEmpty());
}

// Games row 1 is Reload (vector index 4, locked, six actions). The pixel 175 by 15 into its row is
// expected red and the same spot one row lower is not. The assigned folder_name is the record's
// own "games", not the combo text.
TEST_F(SelectTest, ALockedMacroShowsTheLockAndIsAssigned) {
    QColor lockPixel, plainPixel;
    answer({.run =
                [&](SkinWindow& w) {
                    pick(w, "macro_combo", 1, "macro_list", 1); // Games: Empty, Reload, Spray, Jump
                    auto* list = w.findChild<QListWidget*>("macro_list");
                    // Lets the list lay out and paint the new folder before its viewport is
                    // grabbed.
                    QCoreApplication::processEvents();
                    const QRect row = list->visualItemRect(list->item(1));
                    const QImage image = list->viewport()->grab().toImage();
                    lockPixel = image.pixelColor(row.left() + 175, row.top() + 15);
                    plainPixel = image.pixelColor(row.left() + 175, row.top() + 15 + row.height());
                },
            .click = "ok_btn"});
    choose(4, "select_macro");
    EXPECT_EQ(lockPixel, QColor(Qt::red));
    EXPECT_NE(plainPixel, QColor(Qt::red));
    EXPECT_EQ(button(3).function, kSelectMacro);
    EXPECT_EQ(button(3).macro_index, 4);
    EXPECT_EQ(button(3).entry_count, 6);
    EXPECT_EQ(ReadName(button(3).folder_name), "games");
    EXPECT_TRUE(messages.isEmpty());
}

// Games row 2 is Spray with 40 actions. It is still assigned, and the message box is asked once
// with the title and text keys, joined by "/" in the fixture.
TEST_F(SelectTest, AMacroLongerThanTheMouseHoldsIsAssignedWithAWarning) {
    answer({.run = [](SkinWindow& w) { pick(w, "macro_combo", 1, "macro_list", 2); },
            .click = "ok_btn"});
    choose(4, "select_macro");
    EXPECT_EQ(button(3).macro_index, 5);
    EXPECT_EQ(label(4), "Macro Games-Spray");
    EXPECT_EQ(messages, QStringList{"warning_title_text/macro_too_long_text"});
}

// With both libraries empty the macro combo has no folders and OK has nothing to take. The button
// stays at function 4 with neither index set.
TEST_F(SelectTest, AnEmptyLibraryOffersNothingToAssign) {
    state.macros.clear();
    state.guns.clear();
    int folders = -1;
    answer(
        {.run = [&](SkinWindow& w) { folders = w.findChild<QComboBox*>("macro_combo")->count(); },
         .click = "ok_btn"});
    choose(4, "select_macro");
    EXPECT_EQ(folders, 0);
    answer({.click = "ok_btn"});
    choose(4, "select_gun");
    EXPECT_EQ(button(3).function, 4);
    EXPECT_EQ(button(3).macro_index, -1);
    EXPECT_EQ(button(3).gun_index, -1);
}

// Gun 5 is P2, the second Pistols gun, so folder 1 is preselected. repeat_mode 1 checks repeat_2,
// and the colour 0x00FF00 shows in the colour button's style sheet in lower case.
TEST_F(SelectTest, TheCallersGunIsPreselectedWithItsColour) {
    button(20).function = kSelectGun;
    button(20).gun_index = 5;
    button(20).repeat_mode = 1;
    button(20).gun_color = ColorFromValue(0x00FF00);
    Shown shown;
    answer({.run = [&](SkinWindow& w) { shown = look(w, "gun_combo", "gun_list"); },
            .click = "ok_btn"});
    choose(21, "select_gun");
    EXPECT_EQ(shown.folder, 1);
    EXPECT_EQ(shown.item, "P2");
    EXPECT_EQ(shown.repeat, "repeat_2");
    EXPECT_TRUE(shown.colorStyle.contains("#00ff00")) << shown.colorStyle.toStdString();
    EXPECT_EQ(button(20).gun_index, 5);
    EXPECT_EQ(label(21), "Gun Pistols-P2");
}

// Round 0 cancels the gun dialog after the colour was picked, so gun 1 and blue stay. Round 1
// takes Pistols row 0, P1 (index 3, locked). The typed 16, 32 and 48 give 0x302010, so ColorValue
// keeps red in the low byte and blue in the high one.
TEST_F(SelectTest, ALockedGunIsCopiedWithTheColourChosenAndACancelDropsIt) {
    button(3).function = kSelectGun;
    button(3).gun_index = 1;
    button(3).gun_color = ColorFromValue(0x0000FF);
    for (const int result : {0, 1}) {
        // The colour dialog opens from inside the gun dialog's answer and takes the next one.
        answer({.run = [](SkinWindow& w) { pick(w, "gun_combo", 1, "gun_list", 0); },
                .click = "btn_gun_color",
                .result = result});
        // Queued behind the gun dialog's answer, so the colour dialog, the second modal to open,
        // takes it.
        ModalScript::answerNext(
            {.typed = {{"r_edit", "16"}, {"g_edit", "32"}, {"b_edit", "48"}}, .click = "ok_btn"});
        choose(4, "select_gun");
        if (result == 0) {
            EXPECT_EQ(button(3).gun_index, 1);
            EXPECT_EQ(ColorValue(button(3).gun_color), 0x0000FFu);
            continue;
        }
        EXPECT_EQ(button(3).function, kSelectGun);
        EXPECT_EQ(button(3).gun_index, 3);
        EXPECT_EQ(ColorValue(button(3).gun_color), 0x302010u);
        EXPECT_EQ(button(3).entry_count, 3);
        EXPECT_EQ(button(3).loop_count, 4);
        EXPECT_EQ(
            std::memcmp(button(3).gun_data, state.guns[3]->bullets, sizeof button(3).gun_data), 0);
        EXPECT_EQ(label(4), "Gun Pistols-P1");
    }
    // Both rounds open both dialogs; cancelling the gun dialog does not skip the colour dialog
    // inside it.
    EXPECT_EQ(ModalScript::shown(),
              (QStringList{"SelectGunWnd", "SelectColorWnd", "SelectGunWnd", "SelectColorWnd"}));
    EXPECT_TRUE(cover()->isHidden());
}

class ColorDialogTest : public GuiTest {};

// dialog.color is ARGB: 0xFF102030 shows red 0x10=16, green 0x20=32 and blue 0x30=48. Typed text
// changes color even though each run returns 0. Green 999 is clamped to 255, and the field is
// rewritten. Text without a number counts as 0, so blue drops to 00 while the field keeps "x". A
// palette click replaces the colour, with alpha kept at 255.
TEST_F(ColorDialogTest, ShowsTheColourAndTakesTypedAndPickedOnes) {
    CSelectColorWnd dialog;
    dialog.color = 0xFF102030;
    ASSERT_TRUE(dialog.create());
    auto edit = [&](const char* name) {
        return dialog.findChild<QLineEdit*>(name);
    };
    EXPECT_EQ(edit("r_edit")->text(), "16");
    EXPECT_EQ(edit("g_edit")->text(), "32");
    EXPECT_EQ(edit("b_edit")->text(), "48");
    auto* swatch = dialog.findChild<QWidget*>("current_color_control");
    EXPECT_TRUE(swatch->styleSheet().contains("#102030"));

    ModalScript::answerNext({.typed = {{"g_edit", "999"}}, .result = 0});
    EXPECT_EQ(dialog.showModal(), 0);
    EXPECT_EQ(edit("g_edit")->text(), "255");
    EXPECT_EQ(dialog.color, 0xFF10FF30u);
    EXPECT_TRUE(swatch->styleSheet().contains("#10ff30"));

    ModalScript::answerNext({.typed = {{"b_edit", "x"}}, .result = 0});
    dialog.showModal();
    EXPECT_EQ(edit("b_edit")->text(), "x") << "text without a number stays as typed";
    EXPECT_EQ(dialog.color, 0xFF10FF00u);

    auto* palette = dialog.findChild<ColorPalette*>("color_Pallet");
    dialog.show();
    const QPoint corner = palette->fieldRect().topLeft() + QPoint(1, 1); // hue 0, grey
    QTest::mousePress(palette, Qt::LeftButton, {}, corner);
    QTest::mouseRelease(palette, Qt::LeftButton, {}, corner);
    EXPECT_EQ(dialog.color, palette->color());
    EXPECT_EQ(edit("r_edit")->text(), QString::number(qRed(palette->color())));
    EXPECT_EQ(qAlpha(dialog.color), 255);
}

// The keyboard of every dialog comes from the toolkit: Return confirms what was typed, Escape
// cancels, and in the shortcut dialog's key field Escape is a key to capture.
TEST_F(SelectTest, TheButtonDialogsAnswerReturnAndEscape) {
    // The scripted result 7 is never returned, because the key ends the dialog first: Return gives
    // 1 and Escape gives 0. The focus starts in edit_time, and what is typed there comes back as
    // fire_count.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        CFireClickWnd fire;
        fire.fire_count = 3;
        fire.fire_delay = 40;
        ASSERT_TRUE(fire.create(nullptr, Qt::Dialog));
        QString focused;
        ModalScript::answerNext({.typed = {{"edit_time", "9"}},
                                 .run =
                                     [&](SkinWindow& w) {
                                         focused = w.focusWidget()->objectName();
                                         QTest::keyClick(w.focusWidget(), key);
                                     },
                                 .result = 7});
        const int result = fire.showModal();
        EXPECT_EQ(focused, "edit_time");
        EXPECT_EQ(result, key == Qt::Key_Return ? 1 : 0);
        if (key == Qt::Key_Return) { // the caller reads the values back only on 1
            EXPECT_EQ(fire.fire_count, 9);
        }
    }

    // The hook loader yields no hook. Escape in edit_key is taken as the captured key and leaves
    // the dialog running, while Escape on cancel_btn ends it with 0.
    CShortcutWnd shortcut;
    shortcut.setHookLoader([] { return std::unique_ptr<InputHook>(); });
    ASSERT_TRUE(shortcut.create(nullptr, Qt::Dialog));
    bool openAfterEscape = false;
    ModalScript::answerNext({.run =
                                 [&](SkinWindow& w) {
                                     auto* field = w.findChild<QLineEdit*>("edit_key");
                                     field->setFocus();
                                     QTest::keyClick(field, Qt::Key_Escape);
                                     openAfterEscape = w.isModalRunning();
                                     QTest::keyClick(w.findChild<QWidget*>("cancel_btn"),
                                                     Qt::Key_Escape);
                                 },
                             .result = 7});
    EXPECT_EQ(shortcut.showModal(), 0);
    EXPECT_TRUE(openAfterEscape);
}

} // namespace
} // namespace clicksmith::test
