// The profile bar's controls in the main window: what the user sees and what lands on disk.

#include "shell_test_support.h"

#include "config/names.h"
#include "config/record_file.h"
#include "platform/ui/language.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/post.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace clicksmith::test {
namespace {

// The fixture reaches the main window's profile controls by object name and reads profile.bin back
// from the data folder.
class ProfileBar : public ShellTest {
protected:
    QComboBox* Combo() const { return Control<QComboBox>(names::kProfileCombo); }
    QLineEdit* NameEdit() const { return Control<QLineEdit>(names::kProfileNameEdit); }
    // The combo is read item by item, so comparisons check both the names and their order.
    QStringList Items() const {
        QStringList items;
        for (int i = 0; i < Combo()->count(); ++i)
            items << Combo()->itemText(i);
        return items;
    }
    // Numbered names start from the language's kProfileText when the loaded language has that key,
    // and from "Profile" otherwise. For example, the first profile is Base() followed by "1".
    QString Base() const {
        return Language::global().contains(names::kProfileText)
                   ? Language::global().text(names::kProfileText)
                   : QStringLiteral("Profile");
    }
    // Names in profile.bin.
    QStringList Saved() const {
        QStringList names;
        ProfileList list;
        // profile.bin is loaded fresh from disk each time, so Saved reports what a restart would
        // find and not the window's memory.
        LoadRecordFile(DataFile("profile.bin"), list);
        for (const auto& p : list)
            names << ReadName(p->name);
        return names;
    }
    // An ASSERT inside a void helper only returns from the helper. The test itself carries on
    // after a failed click.
    void Click(const char* name) { ASSERT_TRUE(ModalScript::click(*window_, QLatin1String(name))); }
};

TEST_F(ProfileBar, AddRenameSwitchAndDelete) {
    CMainWnd& window = Start();
    ASSERT_TRUE(Combo() && NameEdit());
    // A fresh start has exactly one profile, named Base() plus "1", and the name edit shows it.
    const QString first = Base() + "1";
    EXPECT_EQ(Items(), QStringList{first});
    EXPECT_EQ(NameEdit()->text(), first);

    Click(names::kAddProfileBtn);
    EXPECT_EQ(Items(), (QStringList{first, Base() + "2"}));
    // Adding a profile selects it in the combo and makes it active at once.
    EXPECT_EQ(Combo()->currentIndex(), 1);
    EXPECT_EQ(window.state().active_profile_index, 1);
    EXPECT_EQ(NameEdit()->text(), Base() + "2");

    // Renamed when the edit loses the focus; the combo and the file follow.
    window.show();
    window.activateWindow();
    // The window has to be active for focus to move between its controls, and the rename waits for
    // the edit to lose focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(ModalScript::type(window, names::kProfileNameEdit, "Sniper"));
    // Moving focus to Apply takes it from the name edit, which triggers the rename.
    Control(names::kApplyBtn)->setFocus();
    // RunUntil keeps the event loop running until the combo shows the new name.
    EXPECT_TRUE(RunUntil([&] { return Items().value(1) == "Sniper"; }));
    EXPECT_EQ(Saved(), (QStringList{first, "Sniper"}));

    // A name another profile has, in another case, is put back.
    ASSERT_TRUE(ModalScript::type(window, names::kProfileNameEdit, first.toUpper()));
    Control(names::kApplyBtn)->setFocus();
    EXPECT_TRUE(RunUntil([&] { return NameEdit()->text() == "Sniper"; }));

    // This records how often the button page was refreshed so far, so the switch below can be
    // shown to add exactly one refresh.
    const int refreshes = int(pages_[kButtonPage]->calls.count("refresh"));
    // setCurrentIndex emits the combo's change signal, and the window follows it by switching the
    // active profile.
    Combo()->setCurrentIndex(0);
    EXPECT_EQ(window.state().active_profile_index, 0);
    EXPECT_EQ(NameEdit()->text(), first);
    EXPECT_EQ(pages_[kButtonPage]->calls.count("refresh"), refreshes + 1);

    // Cancel keeps it; OK deletes it and the neighbour becomes active.
    ModalScript::answerNext({.click = names::kCancelBtn});
    Click(names::kDeleteProfileBtn);
    EXPECT_EQ(Items().size(), 2);
    ModalScript::answerNext({.click = names::kOkBtn});
    Click(names::kDeleteProfileBtn);
    EXPECT_EQ(Items(), QStringList{"Sniper"});
    EXPECT_EQ(NameEdit()->text(), "Sniper");
    EXPECT_EQ(Saved(), QStringList{"Sniper"});
    // Once the question closes, the cover over the main window is hidden.
    EXPECT_FALSE(Control(names::kDisableWindowVer)->isVisibleTo(&window));

    // The last one stays, without a question.
    Click(names::kDeleteProfileBtn);
    EXPECT_EQ(ModalScript::shown().size(), 2);
    EXPECT_EQ(Items(), QStringList{"Sniper"});
}

TEST_F(ProfileBar, ResetAsksAndAppliesTheDefaultProfile) {
    CMainWnd& window = Start();
    // A field is changed so that the reset can be seen restoring it. Cancel must leave the field
    // at 1 and start no apply.
    window.ActiveProfile().light_brightness = 1;
    ModalScript::answerNext({.click = names::kCancelBtn});
    Click(names::kResetProfileBtn);
    EXPECT_EQ(window.ActiveProfile().light_brightness, 1);
    EXPECT_FALSE(window.applyRunning());

    ModalScript::answerNext({.click = names::kOkBtn});
    // The spy is created before the click so that it catches applyFinished from the apply that the
    // reset starts.
    QSignalSpy finished(&window, &CMainWnd::applyFinished);
    Click(names::kResetProfileBtn);
    EXPECT_EQ(window.ActiveProfile().light_brightness,
              window.state().default_profile.light_brightness);
    // The reset takes every field from the default except the name, which stays Base() plus "1".
    EXPECT_EQ(ReadName(window.ActiveProfile().name), Base() + "1");
    EXPECT_TRUE(RunUntil([&] { return finished.size() == 1; }));
}

TEST_F(ProfileBar, ExportThenImportAddsAUniquelyNamedCopy) {
    CMainWnd& window = Start();
    const QString file = dir_.filePath("mine.pbin");
    // answerNextFile supplies the path that the next file dialog returns.
    ModalScript::answerNextFile(file);
    window.DispatchMenuCommand("export_profile");
    QFile exported(file);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    // The exported file holds exactly the bytes of the active ProfileRecord, with nothing added.
    EXPECT_EQ(exported.readAll(), QByteArray(reinterpret_cast<const char*>(&window.ActiveProfile()),
                                             sizeof(ProfileRecord)));
    // The dialog was asked for "pbin" as its default suffix.
    EXPECT_EQ(ModalScript::fileDialogs()->requests()[0].defaultSuffix, "pbin");

    ModalScript::answerNextFile(file);
    window.DispatchMenuCommand("import_profile");
    // Importing the same file again clashes with the existing name, so "_1" is appended. The copy
    // becomes active and profile.bin matches the combo.
    EXPECT_EQ(Items(), (QStringList{Base() + "1", Base() + "1_1"}));
    EXPECT_EQ(window.state().active_profile_index, 1);
    EXPECT_EQ(Saved(), Items());
}

TEST_F(ProfileBar, AFileThatIsNotOneProfileIsRefusedWithAMessage) {
    CMainWnd& window = Start();
    const QString file = dir_.filePath("short.pbin");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // This writes 59087 bytes, one fewer than the 59088 that an exported record has in the rules
    // tests, so the file cannot hold one profile.
    out.write(QByteArray(59087, '\1'));
    out.close();
    // Both a short file and a file that does not exist must each bring one message and add no
    // profile.
    for (const QString& path : {file, dir_.filePath("missing.pbin")}) {
        ModalScript::answerNextFile(path);
        ModalScript::answerNext({.click = names::kOkBtn});
        window.DispatchMenuCommand("Import_Profile");
    }
    // There is exactly one message box for each refused file and no other window.
    EXPECT_EQ(ModalScript::shown(), (QStringList{"MsgWnd", "MsgWnd"}));
    EXPECT_EQ(Items().size(), 1);
    EXPECT_EQ(window.state().profiles.size(), 1u);
}

TEST_F(ProfileBar, TheMenuOffersImportAndExportAndCancelChangesNothing) {
    CMainWnd& window = Start();
    // The profile menu is opened again for each item, and the visible PopupMenu is looked up each
    // time.
    for (const char* item : {"import_profile", "export_profile"}) {
        Click(names::kMenuProfileBtn);
        PopupMenu* menu = nullptr;
        // Only a visible menu counts, so menus left hidden from an earlier opening are skipped.
        for (PopupMenu* open : window.findChildren<PopupMenu*>())
            if (open->isVisible())
                menu = open;
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(menu->item(item), nullptr) << item;
        menu->item(item)->trigger(); // the dialog is cancelled
    }
    // RunUntil waits until both dialog requests have reached the file dialog. Cancelling them adds
    // no profile.
    EXPECT_TRUE(RunUntil([] { return ModalScript::fileDialogs()->requests().size() == 2; }));
    EXPECT_EQ(Items().size(), 1);
}

} // namespace
} // namespace clicksmith::test
