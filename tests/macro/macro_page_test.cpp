// The macro page as the user meets it: lists, the editor, typed values, folders and macros
// through the name dialog, recording through the hook, import and export.

#include "config/library_exchange.h"
#include "macro/macro_exchange.h"
#include "macro/ui/macro_timeline_view.h"
#include "macro_page_fixture.h"
#include "platform/ui/language.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>

namespace clicksmith::test {
namespace {

// Key code of the A key as the hook reports it; the tests send it and the keys after it.
constexpr int kVkA = 0x41;

// The library holds two folders, Fps and Office, and Fps holds two macros. With no macro chosen,
// the editor is empty and the loop field still shows 1.
TEST_F(MacroPageTest, StartShowsTheFirstFolderAndAnEmptyEditor) {
    EXPECT_EQ(control<QComboBox>("macro_combo")->count(), 2);
    EXPECT_EQ(list("macro_list")->count(), 2);
    EXPECT_EQ(list("macro_action_list")->count(), 0);
    EXPECT_EQ(edit("edit_loop_time")->text(), "1");
    EXPECT_EQ(page->editor().current(), nullptr);

    // Row 1 of the list is Spray, library position 2. Its three actions are listed, its loop of 2
    // from the Macro helper is shown, and the last action, index 2, is selected.
    selectMacro(1);
    EXPECT_EQ(page->editor().currentIndex(), 2);
    EXPECT_EQ(list("macro_action_list")->count(), 3);
    EXPECT_EQ(edit("edit_macro_name")->text(), "Spray");
    EXPECT_EQ(edit("edit_loop_time")->text(), "2");
    EXPECT_EQ(page->editor().selected(), 2); // the last action
}

TEST_F(MacroPageTest, TypedValuesAreClampedShownAndStored) {
    selectMacro(0);
    selectAction(1);
    struct Case {
        const char* edit;
        const char* typed;
        const char* shown;
    };
    // Each typed value is clamped before it is shown: delays to 10 through 65535, loops to 1
    // through 255. The shown value is also what macro.bin holds right after the field loses focus.
    const Case cases[] = {{"edit_macro_delay", "5", "10"},
                          {"edit_macro_delay", "70000", "65535"},
                          {"edit_loop_time", "0", "1"},
                          {"edit_loop_time", "300", "255"}};
    for (const Case& c : cases) {
        typeAndLeave(c.edit, QLatin1String(c.typed));
        EXPECT_EQ(edit(c.edit)->text(), QLatin1String(c.shown)) << c.edit << " " << c.typed;
        // Read back from the file after every case, so each clamped value must have been saved at
        // once, not kept only in memory.
        const MacroRecord reload = storedMacro(1);
        const int storedValue = QLatin1String(c.edit) == QLatin1String("edit_loop_time")
                                    ? reload.loop_count
                                    : reload.actions[1].delay_ms;
        EXPECT_EQ(storedValue, QString::fromLatin1(c.shown).toInt()) << c.edit << " " << c.typed;
    }
    // The row shows the stored delay.
    auto* delay = list("macro_action_list")
                      ->itemWidget(list("macro_action_list")->item(1))
                      ->findChild<QLabel*>("delay");
    EXPECT_EQ(delay->text(), "65535");
}

TEST_F(MacroPageTest, CoordinateEditsDropWhatIsNotANumberAndTheMoveIsInserted) {
    selectMacro(0);
    selectAction(0);
    // Letters are dropped as they are typed, so 12a-3 shows as 12-3. The stored x is still 12, as
    // checked below.
    ASSERT_TRUE(ModalScript::type(window, "edit_insert_x", "12a-3"));
    EXPECT_EQ(edit("edit_insert_x")->text(), "12-3");
    ASSERT_TRUE(ModalScript::type(window, "edit_insert_y", "-5"));
    click("btn_insert_move");
    const MacroRecord reload = storedMacro(1);
    // The move goes in after the selected action 0, so it lands at index 1, the count grows from 3
    // to 4, and the move is stored with code 246.
    ASSERT_EQ(reload.action_count, 4);
    EXPECT_EQ(reload.actions[1].code, 246);
    EXPECT_EQ(reload.actions[1].move_x, 12);
    EXPECT_EQ(reload.actions[1].move_y, -5);
    EXPECT_EQ(page->editor().selected(), 1); // the inserted row
}

class FullMacroTest : public MacroPageTest {
    // One folder and one macro of 36 actions, so Long sits at library position 1.
    void fillLibrary() override {
        state.macros.push_back(Folder("Fps"));
        state.macros.push_back(Macro("Fps", "Long", 36));
    }
};

// Inserting a mouse move into a 36-action macro is refused and the count stays 36. Recording still
// appends key actions after the selected last one: two presses and two releases make 36 + 4 = 40,
// and that action stops the recorder on its own.
TEST_F(FullMacroTest, ThirtySixActionsTakeNoMouseMoveButRecordingFillsToForty) {
    selectMacro(0);
    click("btn_insert_move");
    EXPECT_EQ(page->editor().count(), 36);

    selectAction(35);
    click("btn_record");
    // The hook log is printed on failure, so a hook that did not install shows which calls were
    // made.
    ASSERT_TRUE(page->recorder().isRecording()) << hookLog.calls.join(",").toStdString();
    ASSERT_NE(hookLog.post, nullptr) << hookLog.calls.join(",").toStdString();
    EXPECT_EQ(control<QAbstractButton>("btn_record")->text(),
              Language::global().text("stop_recording_text"));
    for (int i = 0; i < 2; ++i) {
        key(kVkA + i, false);
        key(kVkA + i, true);
    }
    EXPECT_FALSE(page->recorder().isRecording()); // the 40th action ended it
    EXPECT_EQ(hookLog.post, nullptr);             // and removed the hooks
    EXPECT_FALSE(control<QAbstractButton>("btn_record")->isChecked());
    EXPECT_EQ(stored()[1]->action_count, 40);
    EXPECT_TRUE(hookLog.calls.contains("removemousehook"));
}

TEST_F(MacroPageTest, DeletingAMacroAButtonUsesGivesTheButtonItsDefaultBack) {
    // Button 3 points at Spray, library position 2, so deleting that macro must give the button
    // back its default function and set its index to -1.
    ButtonRecord& button3 = state.profiles[0]->buttons[3];
    button3.function = function_code::kSelectMacro;
    button3.macro_index = 2; // Spray
    selectMacro(1);
    click("btn_delete_macro");
    EXPECT_EQ(messages, QStringList{"warning_title_text/delete_macro_text"});
    EXPECT_EQ(button3.function, DefaultFunction(3));
    EXPECT_EQ(button3.macro_index, -1);
    // The button page refresh is posted as message 1127, so it is counted only after the posted
    // events are delivered.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(window.buttonRefreshes, 1);
    EXPECT_EQ(profileSaves, 1);
    EXPECT_EQ(stored().size(), 4u);
    // The row that took its place, or the last: Reload.
    EXPECT_EQ(page->editor().currentIndex(), 1);
}

// Deleting Fps removes records 0 to 2. The library shrinks from 5 to 2 records and later indexes
// move down by three, so Copy's button goes from 4 to 1, while Reload's button is reset.
TEST_F(MacroPageTest, DeletingAFolderTakesItsMacrosAndShowsTheNextFolder) {
    ButtonRecord& button5 = state.profiles[0]->buttons[5];
    button5.function = function_code::kSelectMacro;
    button5.macro_index = 4; // Copy, in Office: moves down to index 1
    ButtonRecord& button3 = state.profiles[0]->buttons[3];
    button3.function = function_code::kSelectMacro;
    button3.macro_index = 1; // Reload, in Fps: goes
    click("btn_delete_macro_floder");
    EXPECT_EQ(messages, QStringList{"warning_title_text/delete_macro_dir_text"});
    EXPECT_EQ(control<QComboBox>("macro_combo")->count(), 1);
    EXPECT_EQ(control<QComboBox>("macro_combo")->currentText(), "Office");
    EXPECT_EQ(list("macro_list")->count(), 1);
    EXPECT_EQ(stored().size(), 2u);
    // One save of the profiles covers both buttons: the reset one and the one whose index moved.
    EXPECT_EQ(button3.function, DefaultFunction(3));
    EXPECT_EQ(button5.macro_index, 1);
    EXPECT_EQ(profileSaves, 1);

    messageAnswer = 0; // a question answered with cancel deletes nothing
    click("btn_delete_macro_floder");
    EXPECT_EQ(stored().size(), 2u);
}

TEST_F(MacroPageTest, RenamingAFolderMovesItsMacrosInAnyCase) {
    // The macro is added in memory only after macro.bin was written. Its folder differs from Fps
    // only in case and is still renamed, so 4 records end up in Shooters: the folder, Reload,
    // Spray and Lower.
    state.macros.push_back(Macro("fps", "Lower", 1)); // same folder, other case
    ModalScript::answerNext({.typed = {{"edit_name", "Shooters"}}, .click = "ok_btn"});
    ASSERT_TRUE(page->MenuCommand("rename_macro_dir"));
    const MacroLibrary m = stored();
    int inShooters = 0;
    for (const auto& r : m) {
        EXPECT_FALSE(NameEquals(r->folder_name, u"Fps")) << ReadName(r->macro_name).toStdString();
        inShooters += NameEquals(r->folder_name, u"Shooters");
    }
    EXPECT_EQ(inShooters, 4);
    EXPECT_EQ(control<QComboBox>("macro_combo")->itemText(0), "Shooters");
}

// Copy is locked. Selecting it makes it the current record, yet its actions, loop and name stay
// hidden. Neither clearing nor recording may change a byte of macro.bin.
TEST_F(MacroPageTest, ALockedMacroShowsNoActionsAndClearingChangesNothing) {
    const QByteArray before = storedBytes();
    selectFolder(1);
    selectMacro(0);
    EXPECT_EQ(page->editor().current(), state.macros[4].get());
    EXPECT_EQ(list("macro_action_list")->count(), 0);
    EXPECT_EQ(edit("edit_loop_time")->text(), "1");
    EXPECT_TRUE(edit("edit_macro_name")->text().isEmpty());
    click("btn_macro_clear_all");
    click("btn_record");
    EXPECT_FALSE(page->recorder().isRecording());
    EXPECT_EQ(storedBytes(), before);
}

TEST_F(MacroPageTest, EditingTheNameFieldRenamesThroughTheDialog) {
    // Leaving the name field with a new name opens the name dialog already filled with that name.
    // The name is saved and shown in the list only after OK.
    selectMacro(0);
    QString proposed;
    ModalScript::answerNext(
        {.run = [&](SkinWindow& w) { proposed = w.findChild<QLineEdit*>("edit_name")->text(); },
         .click = "ok_btn"});
    typeAndLeave("edit_macro_name", "Reload fast");
    EXPECT_EQ(proposed, "Reload fast");
    EXPECT_EQ(ReadName(stored()[1]->macro_name), "Reload fast");
    EXPECT_EQ(list("macro_list")->item(0)->text(), "Reload fast");

    // Leaving the field unchanged opens nothing.
    typeAndLeave("edit_macro_name", "Reload fast");
    // Only the first edit opened a dialog, since the second left the name as it already was.
    EXPECT_EQ(ModalScript::shown(), QStringList{"EditMacroName"});
}

TEST_F(MacroPageTest, AddingAFolderAndAMacroGoesThroughTheNameDialog) {
    // The new folder becomes the current one and starts with an empty list. The new macro is
    // appended after the folder record, so the library grows from 5 to 7 and Burst sits at 6 with
    // a loop of 1.
    ModalScript::answerNext({.typed = {{"edit_name", "Shooters"}}, .click = "ok_btn"});
    click("btn_add_macro_floder");
    EXPECT_EQ(control<QComboBox>("macro_combo")->currentText(), "Shooters");
    EXPECT_EQ(list("macro_list")->count(), 0);
    ModalScript::answerNext({.typed = {{"edit_name", "Burst"}}, .click = "ok_btn"});
    click("btn_add_macro");
    EXPECT_EQ(ModalScript::shown(), (QStringList{"EditMacroName", "EditMacroName"}));
    const MacroLibrary m = stored();
    ASSERT_EQ(m.size(), 7u);
    EXPECT_EQ(ReadName(m[6]->macro_name), "Burst");
    EXPECT_EQ(m[6]->loop_count, 1);
    EXPECT_EQ(page->editor().currentIndex(), 6);
}

TEST_F(MacroPageTest, RecordingAKeyAndAPause) {
    selectMacro(0);
    // The first delay option makes every recorded pause 10 ms. Clearing all actions leaves none
    // selected, so the recording replaces the whole macro instead of inserting.
    control<QAbstractButton>("macro_delay_option_1")->click(); // 10 ms each
    click("btn_macro_clear_all"); // nothing selected: the recording fills the macro
    click("btn_record");
    ASSERT_TRUE(page->recorder().isRecording());
    key(kVkA, false);
    key(kVkA, false); // held: a repeat
    // Of the press, the repeat, the release and the wheel, only the press and release are stored,
    // so the count is 2.
    key(kVkA, true);
    hookEvent(kHookMouseMessage, 0x20A, 120); // the wheel
    // Over the record button the mouse is not recorded: the click that stops is not an action.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(control("btn_record"), &enter);
    EXPECT_EQ(hookLog.calls.last(), "enablemousehook(0)");
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(control("btn_record"), &leave);
    EXPECT_EQ(hookLog.calls.last(), "enablemousehook(1)");
    click("btn_record");
    EXPECT_FALSE(page->recorder().isRecording());
    const MacroRecord reload = storedMacro(1);
    // The whole macro was replaced: nothing was selected.
    ASSERT_EQ(reload.action_count, 2);
    EXPECT_EQ(reload.actions[0].code, 4);
    EXPECT_EQ(reload.actions[0].kind, kPress);
    EXPECT_EQ(reload.actions[1].kind, kRelease);
    EXPECT_EQ(reload.actions[1].delay_ms, 10);
}

TEST_F(MacroPageTest, AFocusedKeyFieldCapturesTheNextKeyForTheSelectedAction) {
    selectMacro(0);
    selectAction(1); // a release of code 5
    // Focusing the key field installs only the keyboard hook. The next key is written into the
    // selected action, keeping its release kind. For Z, the stored code is 29.
    edit("edit_macro_action")->activateWindow();
    edit("edit_macro_action")->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(hookLog.calls.contains("installhook"));
    EXPECT_FALSE(hookLog.calls.contains("installmousehook")) << "only keys are captured";
    key(0x5A, false); // Z
    EXPECT_EQ(edit("edit_macro_action")->text(), Language::global().text("key_Z"));
    const MacroRecord reload = storedMacro(1);
    EXPECT_EQ(reload.actions[1].code, 29);
    EXPECT_EQ(reload.actions[1].kind, kRelease);
    control("btn_add_macro")->setFocus();
    QCoreApplication::processEvents();
    // Focus leaving the field removes the hook again.
    EXPECT_EQ(hookLog.calls.last(), "removehook");
}

TEST_F(MacroPageTest, RecordSaysSoWhenTheHookCannotRun) {
    // The fake hook reports itself unavailable, so recording fails. The page says so once, leaves
    // the button unchecked, and reports recording as unavailable from then on.
    hookAvailable = false;
    selectMacro(0);
    click("btn_record");
    EXPECT_FALSE(page->recorder().isRecording());
    EXPECT_FALSE(control<QAbstractButton>("btn_record")->isChecked());
    EXPECT_EQ(messages, QStringList{"warning_title_text/record_unavailable_text"});
    EXPECT_FALSE(page->recordingAvailable());
}

// A Wayland session shows the X hook nothing of other windows: the page says so.
class WaylandSessionTest : public MacroPageTest {
protected:
    // The session variables are set before the base SetUp, because the host, and with it whether
    // the page asks the session, is built there. askSession leaves recordingBlocked empty so that
    // the page decides.
    void SetUp() override {
        m_session = qgetenv("XDG_SESSION_TYPE");
        m_display = qgetenv("WAYLAND_DISPLAY");
        qputenv("XDG_SESSION_TYPE", "wayland");
        qputenv("WAYLAND_DISPLAY", "wayland-0");
        askSession = true;
        MacroPageTest::SetUp();
    }
    void TearDown() override {
        MacroPageTest::TearDown();
        for (const auto& [name, value] :
             {std::pair{"XDG_SESSION_TYPE", m_session}, std::pair{"WAYLAND_DISPLAY", m_display}}) {
            // A variable that was absent before the test is unset rather than set to an empty
            // value.
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    QByteArray m_session, m_display;
};

// The page knows before any click, so the tooltip names Wayland and the click shows the message
// without a single hook call.
TEST_F(WaylandSessionTest, RecordSaysItCannotWorkBeforeAnyHookIsTried) {
    EXPECT_FALSE(page->recordingAvailable());
    EXPECT_TRUE(control<QAbstractButton>("btn_record")->toolTip().contains("Wayland"));
    selectMacro(0);
    click("btn_record");
    EXPECT_FALSE(page->recorder().isRecording());
    EXPECT_EQ(messages, QStringList{"warning_title_text/record_unavailable_text"});
    EXPECT_TRUE(hookLog.calls.isEmpty());
}

TEST_F(MacroPageTest, TheMeterWarnsOnceAMacroIsTooLongToSendWhole) {
    selectMacro(0);
    auto* bar = control<QProgressBar>("macro_fit_bar");
    auto* label = control<QLabel>("macro_fit_label");
    // Reload's three short actions read 2 + 3 × 2 = 8. Each long pause takes six bytes, and 2 + 6
    // × 21 = 128 matches the bar's reading of 128, so the cut falls at 21 of the 23 actions.
    EXPECT_EQ(bar->value(), 2 + 3 * 2);
    EXPECT_FALSE(label->property("warning").toBool());
    // Long pauses take six bytes each: a few make the macro too long.
    for (int i = 0; i < 3; ++i)
        state.macros[1]->actions[i].delay_ms = 2000;
    state.macros[1]->action_count = 3;
    // Actions 3 to 22 copy action 0 with a 2000 ms pause, giving 23 long pauses. Selecting another
    // macro and coming back makes the meter read the changed record.
    for (int i = 0; i < 20; ++i) {
        auto& a = state.macros[1]->actions[3 + i];
        a = state.macros[1]->actions[0];
        a.delay_ms = 2000;
    }
    state.macros[1]->action_count = 23;
    selectMacro(1);
    selectMacro(0);
    EXPECT_TRUE(label->property("warning").toBool());
    EXPECT_EQ(bar->value(), 128);
    EXPECT_TRUE(label->text().contains("21")) << label->text().toStdString();
    EXPECT_EQ(page->timeline()->cutAt(), 21); // the timeline marks where the mouse cuts
    // An edit that keeps it too long says nothing more; the timeline follows the edit.
    selectAction(0);
    // Action 0's pause becomes 3000 ms, so action 1 starts at 3000 ms on the timeline. The macro
    // stays too long, yet no message appears.
    typeAndLeave("edit_macro_delay", "3000");
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_NE(page->timeline(), nullptr);
    EXPECT_EQ(page->timeline()->timeline().startMs[1], 3000);
}

// --- Import and export --------------------------------------------------------------------

TEST_F(MacroPageTest, AnImportedMacroTakesTheNextFreeName) {
    // Saved to macro.bin so that Reload_1 is taken when the import runs.
    state.macros.push_back(Macro("Fps", "Reload_1", 1));
    SaveMacroLibrary(libraryFile, state.macros);
    const QString file = dir.filePath("Reload.mbin");
    // The file is named Reload but holds Spray. The result Reload_2 shows that the new name is
    // built from the file name, with Reload and Reload_1 already used.
    ASSERT_EQ(ExportMacroFile(file, *state.macros[2], false), ExchangeError::kNone);
    ModalScript::answerNextFile(file);
    ASSERT_TRUE(page->MenuCommand("import_macro"));
    const MacroLibrary m = stored();
    // The import is appended at the end, position 6, in the current folder, and becomes the
    // current macro.
    ASSERT_EQ(m.size(), 7u);
    EXPECT_EQ(ReadName(m[6]->macro_name), "Reload_2");
    EXPECT_EQ(ReadName(m[6]->folder_name), "Fps");
    EXPECT_EQ(page->editor().currentIndex(), 6);
    EXPECT_EQ(list("macro_list")->currentItem()->text(), "Reload_2");
}

TEST_F(MacroPageTest, AProtectedExportLocksTheFileOnly) {
    selectMacro(0);
    const QByteArray before = storedBytes();
    const QString file = dir.filePath("out.mbin");
    ModalScript::answerNextFile(file);
    ASSERT_TRUE(page->MenuCommand("export_pw_macro"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray bytes = out.readAll();
    // A single 856-byte record. The lock is set in the file only: the record in memory stays at 0
    // and macro.bin is unchanged.
    ASSERT_EQ(bytes.size(), 856);
    EXPECT_EQ(bytes.mid(208, 4), QByteArray("\x01\x00\x00\x00", 4));
    EXPECT_EQ(state.macros[1]->locked, 0);
    EXPECT_EQ(storedBytes(), before);
    // The save dialog is asked for with the mbin suffix, which it appends to a name given without
    // one.
    const auto& request = ModalScript::fileDialogs()->requests().last();
    EXPECT_EQ(request.mode, FileRequest::Mode::Save);
    EXPECT_EQ(request.defaultSuffix, "mbin");
}

TEST_F(MacroPageTest, ARefusedFileChangesNothingAndSaysWhy) {
    const QByteArray before = storedBytes();
    const QString file = dir.filePath("Short.mbin");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A 100-byte file is too short for one record, so the import is refused with the wrong-size
    // message.
    f.write(QByteArray(100, '\0'));
    f.close();
    ModalScript::answerNextFile(file);
    // The command still counts as handled, while the library, macro.bin and the list stay as they
    // were.
    EXPECT_TRUE(page->MenuCommand("import_macro"));
    EXPECT_EQ(messages, QStringList{"warning_title_text/exchange_wrong_size_text"});
    EXPECT_EQ(state.macros.size(), 5u);
    EXPECT_EQ(storedBytes(), before);
    EXPECT_EQ(list("macro_list")->count(), 2);
}

class NoFolderTest : public MacroPageTest {
    // An empty library: no folders and no macros before the import.
    void fillLibrary() override {}
};

TEST_F(NoFolderTest, AMacroImportedWithoutFoldersBringsItsFolderAndIsShown) {
    MacroLibrary other;
    other.push_back(Macro("Fps", "Reload", 3, 1)); // a protected export
    const QString file = dir.filePath("Anything.mbin");
    // The exported record is locked. Importing it into an empty library adds both its folder and
    // the macro, so the library holds 2 records and the macro at 1 is current.
    ASSERT_EQ(ExportMacroFile(file, *other[0], false), ExchangeError::kNone);
    ModalScript::answerNextFile(file);
    ASSERT_TRUE(page->MenuCommand("import_macro"));
    EXPECT_EQ(control<QComboBox>("macro_combo")->currentText(), "Fps");
    ASSERT_EQ(list("macro_list")->count(), 1);
    EXPECT_EQ(list("macro_list")->item(0)->text(), "Reload"); // the stored name stays
    EXPECT_EQ(page->editor().currentIndex(), 1);
    EXPECT_EQ(list("macro_action_list")->count(), 0); // locked: nothing of it is shown
    EXPECT_EQ(stored().size(), 2u);
}

TEST_F(MacroPageTest, AnImportThatCannotBeSavedIsTakenBackAndSaysSo) {
    const QString file = dir.filePath("Burst.mbin");
    ASSERT_EQ(ExportMacroFile(file, *state.macros[1], false), ExchangeError::kNone);
    // macro.bin cannot be replaced: a folder stands in its place.
    ASSERT_TRUE(QFile::remove(libraryFile));
    ASSERT_TRUE(QDir().mkdir(libraryFile));
    ModalScript::answerNextFile(file);
    // The save fails, so the appended record is taken out again. Memory keeps 5 records and the
    // list keeps 2 rows.
    EXPECT_TRUE(page->MenuCommand("import_macro"));
    EXPECT_EQ(messages, QStringList{"warning_title_text/library_save_failed_text"});
    EXPECT_EQ(state.macros.size(), 5u);
    EXPECT_EQ(list("macro_list")->count(), 2);
}

TEST_F(MacroPageTest, AFolderImportGetsAFreeFolderName) {
    const QString file = dir.filePath("Fps.mbins");
    // Fps is already there, so the imported folder becomes Fps_1 with both its macros: 5 + 1 + 2 =
    // 8 records.
    ASSERT_EQ(ExportMacroFolderFile(file, state.macros, u"Fps", false), ExchangeError::kNone);
    ModalScript::answerNextFile(file);
    ASSERT_TRUE(page->MenuCommand("import_macro_dir"));
    EXPECT_EQ(control<QComboBox>("macro_combo")->currentText(), "Fps_1");
    EXPECT_EQ(list("macro_list")->count(), 2);
    EXPECT_EQ(stored().size(), 8u);
}

} // namespace
} // namespace clicksmith::test
