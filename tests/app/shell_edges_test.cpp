// The shell as a new user meets it: reachable without a notification area, the apply's note and
// the Apply button's marker, the question before quitting with unapplied edits, long profile
// names, and the settings panel and accent colours of the title bar.

#include "shell_test_support.h"

#include "app/autostart.h"
#include "app/startup.h"
#include "platform/ui/elided_combo.h"
#include "platform/ui/language.h"
#include "platform/ui/post.h"
#include "platform/ui/skin.h"
#include "platform/ui/tray_icon.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace clicksmith::test {
namespace {

// The helpers drive the main window by object name and read its Apply state and tooltips.
class ShellEdges : public ShellTest {
protected:
    void Click(const char* name) { ASSERT_TRUE(ModalScript::click(*window_, QLatin1String(name))); }
    QString Tip(const char* control) const { return Control(control)->toolTip(); }
    // Expected texts are looked up in the global language, so checks follow whichever language is
    // loaded.
    static QString Text(const char* key) { return Language::global().text(QLatin1String(key)); }
    // isVisibleTo the window counts the marker as shown even while the window itself is hidden.
    bool MarkerShown() const { return Control(names::kApplyMarker)->isVisibleTo(window_.get()); }
    void Apply() {
        Click(names::kApplyBtn);
        // The helper waits until the apply has ended, so the checks that follow see its outcome.
        ASSERT_TRUE(RunUntil([&] { return !window_->applyRunning(); }));
    }
    // An edit as a page makes it, in answer to a notification of one of its controls.
    void Edit(int dpiStage) {
        // The active profile's current dpi stage is changed directly. The click notification sent
        // from the key button then makes the window notice the change, as it would for a page.
        window_->ActiveProfile().dpi_stage_current = dpiStage;
        QWidget* control = Control(names::kKeyBtn);
        window_->dispatch({QStringLiteral("click"), control, control->objectName(), 0, 0});
    }
};

TEST_F(ShellEdges, WithoutANotificationAreaTheMessageAndThenTheWindowShow) {
    // trayProbe reads area every time it is called, so flipping area later makes the notification
    // area appear or go away.
    bool area = false;
    // The test starts without a mouse. The next test shows that with a notification area this
    // start stays hidden.
    Sim::Unplug();
    ShellSetup setup = MakeSetup();
    // The fixed answer is cleared, so trayProbe alone decides whether an area exists.
    setup.trayAvailable.reset();
    setup.trayProbe = [&] {
        return area;
    };
    CMainWnd& window = Start(std::move(setup));
    bool oneButton = false;
    // The message shown at start must have no Cancel button. Return on the focused button closes
    // it.
    ModalScript::answerNext({.run = [&](SkinWindow& box) {
        oneButton = !box.findChild<QWidget*>(names::kCancelBtn)->isVisible();
        QTest::keyClick(box.focusWidget(), Qt::Key_Return);
    }});
    window.ShowAtStartup();
    // Without an area, startup shows the message and then the window, even with no mouse present.
    ASSERT_TRUE(RunUntil([&] { return window.isVisible(); }));
    EXPECT_EQ(ModalScript::shown(), QStringList{"MsgWnd"});
    EXPECT_TRUE(oneButton); // the message asks nothing
    // With nowhere to hide to, the exit button's tip says that closing quits.
    EXPECT_EQ(Tip(names::kExitBtn), Text("close_quit_tip_text"));

    // A second start while the window shows: the message again, the window stays.
    ModalScript::answerNext(1);
    // The post is handled later in the event loop, so the test waits for the second message
    // instead of checking at once.
    post(&window, kMsgSecondInstance);
    ASSERT_TRUE(RunUntil([&] { return ModalScript::shown().size() == 2; }));
    EXPECT_TRUE(window.isVisible());

    // A notification area appears: the icon takes over, and closing hides to it.
    area = true;
    // checkAvailability asks the probe again, which now finds an area.
    window.trayIcon()->checkAvailability();
    EXPECT_EQ(Tip(names::kExitBtn), Text("close_to_tray_tip_text"));
    QSignalSpy exits(&window, &CMainWnd::exitRequested);
    Click(names::kExitBtn);
    EXPECT_FALSE(window.isVisible());
    // With an area present, closing only hides the window and requests no exit.
    EXPECT_EQ(exits.count(), 0);

    // It goes away again while the window is hidden: the window comes back.
    area = false;
    window.trayIcon()->checkAvailability();
    // Once the area is gone while the window is hidden, the window is shown again so it stays
    // reachable.
    EXPECT_TRUE(window.isVisible());
}

TEST_F(ShellEdges, WithANotificationAreaAStartWithoutAMouseWaitsThere) {
    // The default setup has a notification area. A start without a mouse keeps the window hidden
    // and shows no message.
    Sim::Unplug();
    CMainWnd& window = Start();
    window.ShowAtStartup();
    // Pending events are run so that anything ShowAtStartup queued has happened before the checks.
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(ModalScript::shown().isEmpty());
}

TEST_F(ShellEdges, TheApplyButtonMarksUnappliedEditsAndTheApplyEndsWithANote) {
    CMainWnd& window = Start();
    window.show();
    EXPECT_FALSE(MarkerShown());
    // The value picked differs from the current stage: 1 if the stage is 0, and 0 otherwise. The
    // edit therefore always changes something.
    const int applied = window.ActiveProfile().dpi_stage_current == 0 ? 1 : 0;
    Edit(applied);
    EXPECT_TRUE(MarkerShown());
    // Besides the marker, the Apply button carries a "pending" property and a tooltip for
    // unapplied edits.
    EXPECT_TRUE(Control(names::kApplyBtn)->property("pending").toBool());
    EXPECT_EQ(Tip(names::kApplyBtn), Text("apply_pending_tip_text"));

    // Another profile has its own state; the edit survives the switch and is marked again.
    Click(names::kAddProfileBtn);
    // A new profile starts with no unapplied edit. Switching back to profile 0 shows that its edit
    // was kept.
    EXPECT_FALSE(MarkerShown());
    Control<QComboBox>(names::kProfileCombo)->setCurrentIndex(0);
    EXPECT_TRUE(MarkerShown());

    Apply();
    EXPECT_FALSE(MarkerShown());
    auto* note = Control<QLabel>(names::kApplyNote);
    EXPECT_TRUE(note->isVisibleTo(&window));
    EXPECT_EQ(note->text(), Text("applied_text"));
    EXPECT_FALSE(note->property("failed").toBool());
    // It goes by itself.
    ASSERT_TRUE(RunUntil([&] { return !note->isVisibleTo(&window); }, kApplyNoteMs + 2000));

    // Setting an edit back to what the mouse has is no change.
    Edit(2);
    EXPECT_TRUE(MarkerShown());
    Edit(applied);
    EXPECT_FALSE(MarkerShown());
}

TEST_F(ShellEdges, AnApplyWithoutAMouseSaysSoAndKeepsTheMarker) {
    CMainWnd& window = Start();
    window.show();
    Edit(window.ActiveProfile().dpi_stage_current == 0 ? 1 : 0);
    Sim::Unplug();
    // The wait lasts until the link reports the mouse gone, so Apply meets no mouse.
    ASSERT_TRUE(RunUntil([&] { return !window.deviceLink()->isConnected(); }));
    Apply();
    auto* note = Control<QLabel>(names::kApplyNote);
    EXPECT_TRUE(note->isVisibleTo(&window));
    EXPECT_EQ(note->text(), Text("apply_no_mouse_text"));
    EXPECT_TRUE(note->property("failed").toBool());
    // Nothing reached the mouse, so the note is flagged as failed and the marker stays.
    EXPECT_TRUE(MarkerShown());
    EXPECT_EQ(Control<QLabel>(names::kDeviceLabel)->text(), Text("no_device_text"));
}

TEST_F(ShellEdges, QuittingWithUnappliedEditsAsksOnce) {
    CMainWnd& window = Start();
    window.show();
    QSignalSpy exits(&window, &CMainWnd::exitRequested);
    // With nothing unapplied, exit is requested at once and no box is shown.
    window.DispatchMenuCommand("exit"); // nothing unapplied: no question
    EXPECT_EQ(exits.count(), 1);
    EXPECT_TRUE(ModalScript::shown().isEmpty());

    // Resetting window_ destroys the first window, so Start builds a fresh one.
    window_.reset();
    CMainWnd& again = Start();
    again.show();
    QSignalSpy stays(&again, &CMainWnd::exitRequested);
    Edit(again.ActiveProfile().dpi_stage_current == 0 ? 1 : 0);
    QString asked;
    ModalScript::answerNext({.run = [&](SkinWindow& box) {
        asked = box.findChild<QLabel*>(names::kLabelString)->text();
        // Escape on the question cancels the quit, so no exit is requested.
        QTest::keyClick(box.focusWidget(), Qt::Key_Escape);
    }});
    again.DispatchMenuCommand("exit");
    EXPECT_EQ(stays.count(), 0);
    EXPECT_EQ(asked, Text("quit_unapplied_text"));
    ModalScript::answerNext({.click = names::kOkBtn});
    again.DispatchMenuCommand("exit");
    EXPECT_EQ(stays.count(), 1);
    // Two boxes in total means one question for each exit attempt made with unapplied edits.
    EXPECT_EQ(ModalScript::shown().size(), 2); // one question per quit
}

TEST_F(ShellEdges, ProfileNamesAreNamedInTheQuestionElidedAndNeverClipped) {
    CMainWnd& window = Start();
    window.show();
    auto* remove = Control<QAbstractButton>(names::kDeleteProfileBtn);
    // With one profile, Delete is disabled and its tooltip gives the reason.
    EXPECT_FALSE(remove->isEnabled()); // the last profile cannot go, and says why
    EXPECT_EQ(remove->toolTip(), Text("delete_last_profile_tip_text"));

    Click(names::kAddProfileBtn);
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_EQ(remove->toolTip(), Text("delete_profile_tip_text"));
    QString asked;
    const auto askDelete = [&] {
        ModalScript::answerNext({.run =
                                     [&](SkinWindow& box) {
                                         asked =
                                             box.findChild<QLabel*>(names::kLabelString)->text();
                                     },
                                 .click = names::kCancelBtn});
        Click(names::kDeleteProfileBtn);
    };
    askDelete();
    // The delete question names the active profile.
    EXPECT_TRUE(asked.contains(window.profileRules().activeName())) << asked.toStdString();

    const QString longName = QString(49, QLatin1Char('W'));
    auto* edit = Control<QLineEdit>(names::kProfileNameEdit);
    ModalScript::type(window, names::kProfileNameEdit, longName);
    // Clicking the key button takes focus from the edit, which renames the profile.
    Click(names::kKeyBtn); // the edit loses the focus: renamed
    auto* combo = Control<QComboBox>(names::kProfileCombo);
    ASSERT_EQ(combo->currentText(), longName);
    // ElidedComboText gives the text the combo actually draws, as opposed to its full current
    // text.
    const QString shown = ElidedComboText(combo);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // The drawn text ends in U+2026 and is shorter than the name, while the tooltip still gives
    // the full name.
    EXPECT_LT(shown.size(), longName.size());
    EXPECT_EQ(combo->toolTip(), longName);
    // The cursor sits at position 0, so the edit shows the start of the long name.
    EXPECT_EQ(edit->cursorPosition(), 0); // the start of the name shows

    // A name too long for the message's line is elided there too, not cut off.
    askDelete();
    // The question elides the long name too, and a run of W from its start remains.
    EXPECT_TRUE(asked.contains(QChar(0x2026))) << asked.toStdString();
    EXPECT_TRUE(asked.contains("WWWW"));
    // Both questions were cancelled, so both profiles are still there.
    EXPECT_EQ(combo->count(), 2);
}

TEST_F(ShellEdges, TheSettingsPanelSwitchesTheLanguageLiveAndKeepsTheChoice) {
    CMainWnd& window = Start();
    window.show();
    QString panelTitle, applyText;
    ModalScript::answerNext({.run = [&](SkinWindow& panel) {
        auto* combo = panel.findChild<QComboBox*>("language_combo");
        // The combo's item data are language file names, and before the change the current one
        // must be "lan.xml".
        const int german = combo->findData("de.xml");
        ASSERT_GE(german, 0);
        EXPECT_EQ(combo->currentData().toString(), "lan.xml");
        combo->setCurrentIndex(german);
        panelTitle = panel.findChild<QLabel*>(names::kLabelTitle)->text();
        // The Apply text is read from the main window while the panel is still open. This shows
        // that the language switch is live, without any OK.
        applyText = window.findChild<QAbstractButton*>(names::kApplyBtn)->text();
        // Escape closes the panel, and the checks after it show that the change made inside it is
        // kept.
        QTest::keyClick(&panel, Qt::Key_Escape);
    }});
    Click(names::kSettingBtn);
    EXPECT_EQ(ModalScript::shown(), QStringList{"SettingsWnd"});
    EXPECT_EQ(panelTitle, "Einstellungen");
    EXPECT_EQ(applyText, "Übernehmen");
    EXPECT_EQ(Tip(names::kExitBtn), "In den Infobereich schließen");
    // Once the panel closes, the cover over the main window is hidden.
    EXPECT_FALSE(Control(names::kDisableWindowVer)->isVisible());

    // The next start speaks German from its first text.
    window_.reset();
    // The skin folder is set back, yet the fresh Start still shows German. The choice therefore
    // outlives the window.
    Skin::setFolder(SkinFolder()); // English again
    Start();
    EXPECT_EQ(Control<QAbstractButton>(names::kApplyBtn)->text(), "Übernehmen");
}

TEST_F(ShellEdges, TheSettingsPanelStartsWithTheSessionAndOpensTheSettingsFolder) {
    QTemporaryDir config;
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME is pointed at a temporary folder so the autostart entry is written there. It
    // is set back at the end.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const QString entry = config.filePath("autostart/clicksmith.desktop");
    CMainWnd& window = Start();
    window.show();
    QString folderShown;
    ModalScript::answerNext(
        {.run =
             [&](SkinWindow& panel) {
                 folderShown = panel.findChild<QLineEdit*>("settings_folder_edit")->text();
                 auto* box = panel.findChild<QCheckBox*>("autostart_check");
                 EXPECT_FALSE(box->isChecked());
                 box->click();
                 // Checking the box writes the entry at once, before the panel's OK.
                 EXPECT_TRUE(QFile::exists(entry));
                 // The folder button's request is recorded in the fixture's opened_ list, which is
                 // checked below.
                 ModalScript::click(panel, "open_settings_folder_btn");
             },
         .click = names::kOkBtn});
    Click(names::kSettingBtn);
    EXPECT_EQ(folderShown, dir_.filePath("Data"));
    // The data folder was asked to open exactly once, as a local file URL.
    EXPECT_EQ(opened_, QList<QUrl>{QUrl::fromLocalFile(dir_.filePath("Data"))});
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains("[Desktop Entry]"));
    // The entry's command line ends with --autostart.
    EXPECT_TRUE(text.contains(" --autostart\n")) << text.toStdString(); // starts in the tray

    ModalScript::answerNext({.run =
                                 [&](SkinWindow& panel) {
                                     auto* box = panel.findChild<QCheckBox*>("autostart_check");
                                     EXPECT_TRUE(box->isChecked());
                                     box->click();
                                 },
                             .click = names::kOkBtn});
    Click(names::kSettingBtn);
    // Unchecking and then OK removes the user's entry.
    EXPECT_FALSE(QFile::exists(entry));
    qputenv("XDG_CONFIG_HOME", oldConfig);
}

// Installed for every user, the entry starts the utility unless the user's own entry hides it:
// the check box shows that and switching it off must write the hiding entry, not just remove one.
TEST(AutostartTest, AnEntryInstalledForEveryUserIsShownAndCanBeSwitchedOff) {
    // home is used as XDG_CONFIG_HOME and system as XDG_CONFIG_DIRS, where the entry installed for
    // every user lives.
    QTemporaryDir home, system;
    const QByteArray oldHome = qgetenv("XDG_CONFIG_HOME"), oldDirs = qgetenv("XDG_CONFIG_DIRS");
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_DIRS", system.path().toUtf8());
    ASSERT_TRUE(QDir(system.path()).mkpath("autostart"));
    QFile installed(system.filePath("autostart/clicksmith.desktop"));
    ASSERT_TRUE(installed.open(QIODevice::WriteOnly));
    installed.write("[Desktop Entry]\nType=Application\nExec=clicksmith --autostart\n");
    installed.close();

    Autostart autostart(QStringLiteral("/opt/clicksmith/bin/clicksmith"));
    // The system entry alone makes autostart count as enabled.
    EXPECT_TRUE(autostart.isEnabled());
    ASSERT_TRUE(autostart.setEnabled(false));
    EXPECT_FALSE(autostart.isEnabled());
    EXPECT_TRUE(installed.exists()) << "the installed entry is not the user's to remove";
    // Switching on again must give enabled once more, with the installed entry still in place.
    ASSERT_TRUE(autostart.setEnabled(true));
    EXPECT_TRUE(autostart.isEnabled());

    installed.remove();
    ASSERT_TRUE(autostart.setEnabled(false));
    // With the system entry removed, switching off deletes the user's entry instead of writing one
    // that hides another.
    EXPECT_FALSE(QFile::exists(autostart.entryPath())) << "nothing to hide: the entry goes";
    qputenv("XDG_CONFIG_HOME", oldHome);
    qputenv("XDG_CONFIG_DIRS", oldDirs);
}

TEST_F(ShellEdges, TheSkinButtonSwitchesTheAccentLiveAndKeepsIt) {
    const QString sheet = LoadStyleSheet(SkinFolder());
    // The skin's style sheet is set on the application so that switching the accent has a sheet to
    // rewrite.
    qApp->setStyleSheet(sheet);
    CMainWnd& window = Start();
    window.show();
    // At least three accents are needed, and orange must be the default.
    ASSERT_GE(window.accents().list().size(), 3);
    EXPECT_EQ(window.accents().defaultName(), "orange");
    Click(names::kSkinBtn);
    auto* menu = window.findChild<QMenu*>("skin_menu");
    ASSERT_NE(menu, nullptr);
    QStringList offered;
    for (QAction* a : menu->actions())
        offered << a->text();
    // The first menu action carries the orange accent's text.
    EXPECT_EQ(offered.value(0), Text("accent_orange_text"));
    // Accent actions are found by object name, here "blue".
    QAction* blue = menu->findChild<QAction*>("blue");
    ASSERT_NE(blue, nullptr);
    blue->trigger();
    // The first colour of list()[1] is the one expected after choosing blue.
    const QString chosen = window.accents().list()[1].colours[0];
    const QString body = qApp->styleSheet().section("*/", 1);
    EXPECT_TRUE(body.contains(chosen));
    // The default accent's colour string must be gone from the body.
    EXPECT_FALSE(body.contains("#ff6a13"));

    window_.reset();
    // The original sheet is restored before the new Start, so any accent colour found afterwards
    // must come from the remembered choice.
    qApp->setStyleSheet(sheet);
    Start();
    EXPECT_TRUE(qApp->styleSheet().section("*/", 1).contains(chosen)); // remembered
    window_.reset();
    // The application's style sheet is cleared so later tests start without it.
    qApp->setStyleSheet(QString());
}

} // namespace
} // namespace clicksmith::test
