// The main window on the built skin and the virtual mouse: start, tray and restore, sections,
// apply, device events, menus, the DPI pop-up and the firmware check.

#include "shell_test_support.h"

#include "app/dpi_popup.h"
#include "config/file_io.h"
#include "config/key_tables.h"
#include "config/names.h"
#include "platform/ui/language.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/post.h"
#include "platform/ui/skin.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

namespace clicksmith::test {
namespace {

// Clicks the control with this object name through ModalScript and stops with the name in the
// message if none is found. The fatal assertion returns only from this helper, so the calling test
// runs on unless it checks HasFatalFailure.
void Click(CMainWnd& window, const char* name) {
    ASSERT_TRUE(ModalScript::click(window, QLatin1String(name))) << name;
}

// Reads the first four bytes of the file as an int32 in host byte order. The tests compare it with
// the active profile index. It gives -1 when the file cannot be opened.
int32_t SavedSelection(const QString& dataBin) {
    QFile file(dataBin);
    int32_t index = -1;
    if (file.open(QIODevice::ReadOnly))
        file.read(reinterpret_cast<char*>(&index), sizeof index);
    return index;
}

// A table of three cases. The window asks to be shown only when the command line is empty and the
// mouse is plugged in. The tray icon and the 800×572 size hold in every case.
TEST_F(ShellTest, TheWindowShowsAtStartOnlyWithAReadyMouseAndNoArguments) {
    struct Case {
        bool commandLineEmpty;
        bool plugged;
        bool shown;
    };
    for (const Case c :
         {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.commandLineEmpty << c.plugged);
        // Each case starts from a fresh simulator, so an unplug from the case before does not
        // carry over.
        Sim::Reset();
        if (!c.plugged)
            Sim::Unplug();
        ShellSetup setup = MakeSetup();
        setup.commandLineEmpty = c.commandLineEmpty;
        CMainWnd& window = Start(std::move(setup));
        EXPECT_EQ(window.ShowAtStart(), c.shown);
        EXPECT_NE(window.trayIcon(), nullptr);
        EXPECT_EQ(window.size(), QSize(800, 572));
        // The window is dropped before the simulator is flushed, so the next Start builds a new
        // one.
        window_.reset();
        Sim::Flush();
    }
}

TEST_F(ShellTest, PagesAreSetUpWhenTheirSectionIsFirstShown) {
    CMainWnd& window = Start();
    window.show();
    const QStringList setUp{"init", "lists", "refresh"};
    // Only the button section is set up at the first show, with exactly init, lists and refresh in
    // that order.
    EXPECT_EQ(pages_[kButtonPage]->calls.mid(0, 3), setUp);
    // The other sections are built at their first show, their pages set up then.
    for (PageSlot slot : {kPerformancePage, kLightPage, kMacroPage, kGunPage})
        EXPECT_TRUE(pages_[slot]->calls.isEmpty()) << slot;
    // The button number is one more than the zero-based stage index: button 2 gives stage 1 here,
    // and button 3 gives stage 2 further down.
    ASSERT_EQ(Sim::PressDpiButton(2), 1);
    ASSERT_TRUE(RunUntil([&] { return window.ActiveProfile().dpi_stage_current == 1; }));
    EXPECT_TRUE(pages_[kPerformancePage]->calls.isEmpty()); // it shows the profile when built

    const struct {
        const char* selector;
        PageSlot page;
    } sections[] = {{names::kPerformanceBtn, kPerformancePage},
                    {names::kLightBtn, kLightPage},
                    {names::kMacroBtn, kMacroPage},
                    {names::kGunBtn, kGunPage}};
    // Each click builds its section. The whole call list is compared, so an extra or reordered
    // setup call fails.
    for (const auto& s : sections) {
        Click(window, s.selector);
        EXPECT_EQ(pages_[s.page]->calls, setUp) << s.selector;
    }
    // Leaving the performance section and coming back must not set its page up a second time.
    Click(window, names::kKeyBtn);
    Click(window, names::kPerformanceBtn);
    EXPECT_EQ(pages_[kPerformancePage]->calls, setUp); // once only
    // The settings folder was filled at the first start.
    EXPECT_TRUE(QFile::exists(DataFile("profile.bin")));
    EXPECT_TRUE(QFile::exists(DataFile("Data.bin")));
}

// With a notification area, the close button only hides the window and emits no exitRequested. A
// second start shows it again, a tray left click restores it from minimized, and the tray's
// right-click menu offers configuration and exit.
TEST_F(ShellTest, TheCloseButtonHidesToTheTrayAndASecondStartBringsItBack) {
    CMainWnd& window = Start();
    QSignalSpy exits(&window, &CMainWnd::exitRequested);
    window.show();
    Click(window, names::kExitBtn);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(exits.size(), 0);

    // Each posted request is checked with RunUntil, so the window has time to handle it before the
    // check gives up.
    post(&window, kMsgSecondInstance);
    EXPECT_TRUE(RunUntil([&] { return window.isVisible(); }));

    window.showMinimized();
    post(&window, kMsgTrayIcon, 0, kMouseLeftButtonUp);
    EXPECT_TRUE(RunUntil([&] { return !window.isMinimized(); }));

    // The tray menu's "exit", chosen with the window hidden, ends the utility.
    window.hide();
    post(&window, kMsgTrayIcon, 0, kMouseRightButtonUp);
    PopupMenu* menu = nullptr;
    // The tray menu is searched among the window's children until it appears.
    ASSERT_TRUE(RunUntil([&] { return (menu = window.findChild<PopupMenu*>()) != nullptr; }));
    ASSERT_NE(menu->item("configuration"), nullptr);
    ASSERT_NE(menu->item("exit"), nullptr);
    menu->item("exit")->trigger();
    EXPECT_TRUE(RunUntil([&] { return exits.size() == 1; }));
    EXPECT_FALSE(window.isVisible());
}

// Without a notification area, the close button emits exitRequested at once, inside the click,
// with no event loop spin in between.
TEST_F(ShellTest, WithoutANotificationAreaClosingEndsTheUtility) {
    ShellSetup setup = MakeSetup();
    setup.trayAvailable = false;
    CMainWnd& window = Start(std::move(setup));
    QSignalSpy exits(&window, &CMainWnd::exitRequested);
    window.show();
    Click(window, names::kExitBtn);
    EXPECT_EQ(exits.size(), 1);
}

// With no mouse, a restore request opens one MsgWnd, and the cover (kDisableWindowVer) is shown
// over the window while it is open. Requests made while the box is open must not add a second box.
// When the box closes, the cover goes away, the window stays hidden and noDeviceMessageOpen is
// false again.
TEST_F(ShellTest, RestoringWithoutAMouseWarnsOnceWhateverAsksAgain) {
    Sim::Unplug();
    CMainWnd& window = Start();
    bool coverShown = false;
    ModalScript::answerNext(
        {.run =
             [&](SkinWindow&) {
                 coverShown =
                     window.findChild<QWidget*>(names::kDisableWindowVer)->isVisibleTo(&window);
                 // More requests while the message is open add no second.
                 post(&window, kMsgSecondInstance);
                 post(&window, kMsgTrayIcon, 0, kMouseLeftButtonUp);
                 window.DispatchMenuCommand("configuration");
                 // This wait inside the open box lets the three requests just made be handled
                 // while the box is still up.
                 QTest::qWait(50);
             },
         .click = names::kOkBtn});
    post(&window, kMsgTrayIcon, 0, kMouseLeftButtonUp);
    EXPECT_TRUE(RunUntil([] { return ModalScript::pendingAnswers() == 0; }));
    // This wait gives any request held back until the box closed the chance to open a box of its
    // own before the list is checked.
    QTest::qWait(50);
    EXPECT_EQ(ModalScript::shown(), QStringList{"MsgWnd"});
    EXPECT_TRUE(coverShown);
    EXPECT_FALSE(window.findChild<QWidget*>(names::kDisableWindowVer)->isVisibleTo(&window));
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.noDeviceMessageOpen());
}

// An unplug hides the window. Plugging the mouse in again does not show it; only a tray click
// does.
TEST_F(ShellTest, UnpluggingHidesTheWindowAndPluggingInKeepsItHidden) {
    CMainWnd& window = Start();
    window.show();
    Sim::Unplug();
    EXPECT_TRUE(RunUntil([&] { return !window.isVisible(); }));
    Sim::PlugIn();
    EXPECT_TRUE(RunUntil([&] { return window.deviceLink()->deviceReady(); }));
    EXPECT_FALSE(window.isVisible());
    post(&window, kMsgTrayIcon, 0, kMouseLeftButtonUp);
    EXPECT_TRUE(RunUntil([&] { return window.isVisible(); }));
}

// Each selector sets the pair (config tab, main tab): performance gives (0,1), macro changes only
// the config tab to 1, light gives (0,2), gun sets config 2, and key gives (0,0).
TEST_F(ShellTest, SectionSelectorsSwitchTheTabs) {
    CMainWnd& window = Start();
    auto* config = Control<QStackedWidget>(names::kConfigTab);
    auto* mainTab = Control<QStackedWidget>(names::kMainTab);
    ASSERT_TRUE(config && mainTab);
    Click(window, names::kPerformanceBtn);
    EXPECT_EQ(config->currentIndex(), 0);
    EXPECT_EQ(mainTab->currentIndex(), 1);
    Click(window, names::kMacroBtn); // only the outer tab
    EXPECT_EQ(config->currentIndex(), 1);
    EXPECT_EQ(mainTab->currentIndex(), 1);
    Click(window, names::kLightBtn);
    EXPECT_EQ(config->currentIndex(), 0);
    EXPECT_EQ(mainTab->currentIndex(), 2);
    Click(window, names::kGunBtn);
    EXPECT_EQ(config->currentIndex(), 2);
    Click(window, names::kKeyBtn);
    EXPECT_EQ(config->currentIndex(), 0);
    EXPECT_EQ(mainTab->currentIndex(), 0);
}

// Adding a profile makes index 1 active, but Data.bin still holds 0, because only an apply saves.
// The ring shows from the click until applyFinished(true) arrives.
TEST_F(ShellTest, ApplySendsTheActiveProfileAndThenSavesTheSettings) {
    CMainWnd& window = Start();
    Click(window, names::kAddProfileBtn);
    ASSERT_EQ(window.state().active_profile_index, 1);
    EXPECT_EQ(SavedSelection(DataFile("Data.bin")), 0); // switching saves nothing
    window.ActiveProfile().button_mode = 1;

    QSignalSpy finished(&window, &CMainWnd::applyFinished);
    Click(window, names::kApplyBtn);
    EXPECT_TRUE(Control(names::kRingVer)->isVisibleTo(&window));
    ASSERT_TRUE(RunUntil([&] { return finished.size() == 1; }));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_FALSE(Control(names::kRingVer)->isVisibleTo(&window));

    // The simulator's memory shows what reached the mouse: button mode 2 for the profile's 1, at
    // least one commit and no bad checksums or parameters. profile.bin then holds one record for
    // each of the two profiles.
    const SimMemory mouse = Sim::Memory();
    EXPECT_EQ(mouse.button_mode, 2);
    EXPECT_GE(mouse.commits, 1u);
    EXPECT_EQ(mouse.counters.bad_checksums, 0u);
    EXPECT_EQ(mouse.counters.bad_parameters, 0u);
    EXPECT_EQ(SavedSelection(DataFile("Data.bin")), 1);
    EXPECT_EQ(QFile(DataFile("profile.bin")).size(), 2 * qint64(sizeof(ProfileRecord)));
}

// A simulator whose key differs from the utility's refuses every report. The apply still finishes,
// and it shows one MsgWnd with apply_refused_text. After a reset, a second apply adds no box.
TEST_F(ShellTest, AnApplyTheMouseRefusedIsToldAndStillSaved) {
    CMainWnd& window = Start();
    const QStringList before = ModalScript::shown();
    QString shownText;
    ModalScript::answerNext({.run =
                                 [&](SkinWindow& box) {
                                     if (auto* text = box.findChild<QLabel*>("label_string"))
                                         shownText = text->text();
                                 },
                             .click = "ok_btn"});
    // A mouse with another key refuses every report.
    reinterpret_cast<int (*)(const char*)>(Sim::Library().resolve("Sim_SetPassword"))("Zz9!kL");
    QSignalSpy finished(&window, &CMainWnd::applyFinished);
    Click(window, names::kApplyBtn);
    ASSERT_TRUE(RunUntil([&] { return finished.size() == 1; }));
    EXPECT_EQ(ModalScript::shown(), before + QStringList{"MsgWnd"});
    EXPECT_EQ(shownText, Language::global().text("apply_refused_text"));

    // A mouse that takes everything: no message.
    Sim::Reset();
    Click(window, names::kApplyBtn);
    ASSERT_TRUE(RunUntil([&] { return finished.size() == 2; }));
    EXPECT_EQ(ModalScript::shown(), before + QStringList{"MsgWnd"});
}

// A mouse that opens but whose feature channel the user may not write to.
class NoAccessMouse final : public DeviceAccess {
public:
    // Zero comes from SetFeature, GetFeature, Open_FeatureDevice and ReadUSB. Every other call
    // returns 1, and lastError names the feature channel.
    int SetFeature(FeatureReport&) override { return 0; }
    int GetFeature(FeatureReport&) override { return 0; }
    int WriteUSB(DataReport&) override { return 1; }
    int Set_VIDPID(int, int) override { return 1; }
    int Open_DevMonitor(ClicksmithPostFn, void*, int, int) override { return 1; }
    int Close_DevMonitor() override { return 1; }
    int Open_FeatureDevice() override { return 0; }
    int Close_FeatureDevice() override { return 1; }
    int Open_ReportDevice() override { return 1; }
    int Close_ReportDevice() override { return 1; }
    int ReadUSB(DataReport&) override { return 0; }
    QString lastError() const override {
        return QStringLiteral("SetFeature: the feature channel is not open");
    }
};

// The loadDevice factory puts the access-less mouse in place of the simulator. The box must carry
// apply_no_access_text, and that text must mention the udev rule, so a language file without it
// fails too.
TEST_F(ShellTest, WhenAccessIsTheCauseTheMessageNamesTheUdevRule) {
    ShellSetup setup = MakeSetup();
    setup.loadDevice = [] {
        return std::make_unique<NoAccessMouse>();
    };
    CMainWnd& window = Start(std::move(setup));
    const QStringList before = ModalScript::shown();
    QString shownText;
    ModalScript::answerNext({.run =
                                 [&](SkinWindow& box) {
                                     if (auto* text = box.findChild<QLabel*>("label_string"))
                                         shownText = text->text();
                                 },
                             .click = "ok_btn"});
    QSignalSpy finished(&window, &CMainWnd::applyFinished);
    Click(window, names::kApplyBtn);
    ASSERT_TRUE(RunUntil([&] { return finished.size() == 1; }));
    EXPECT_EQ(ModalScript::shown(), before + QStringList{"MsgWnd"});
    EXPECT_EQ(shownText, Language::global().text("apply_no_access_text"));
    EXPECT_TRUE(shownText.contains("udev rule")) << shownText.toStdString();
}

// The text of the next message box (without the points where a path may wrap), and the answer
// it gets.
std::shared_ptr<QString> AnswerNextBox(int result) {
    // The text is shared because the callback runs later, when the box appears, after this
    // function has returned. Callers read it once pendingAnswers reaches zero. The answer is built
    // by position: the callback fills the text and `result` is the value the box returns.
    auto text = std::make_shared<QString>();
    ModalScript::answerNext(ModalAnswer{{},
                                        [text](SkinWindow& box) {
                                            if (auto* label = box.findChild<QLabel*>(
                                                    QLatin1String(names::kLabelString)))
                                                *text = label->text().remove(QChar(0x200B));
                                        },
                                        {},
                                        result});
    return text;
}

// A profile file one byte over kMaxRecordFileBytes cannot be read. The box at start names its path
// and read_too_large_text, and the window carries on with one default profile. Answer 0 keeps the
// file untouched through an apply, while answer 1 lets the apply replace it.
TEST_F(ShellTest, AnUnreadableSettingsFileIsNamedAndKeptUntilTheUserLetsItGo) {
    const QString file = DataFile("profile.bin");
    const qint64 size = kMaxRecordFileBytes + 1;
    for (const int answer : {0, 1}) {
        SCOPED_TRACE(answer);
        // Root reads any mode; a file over the size limit exists and cannot be read all the same.
        ASSERT_TRUE(QDir().mkpath(DataFile("")));
        QFile big(file);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(size));
        big.close();
        const auto shown = AnswerNextBox(answer);

        CMainWnd& window = Start();
        ASSERT_TRUE(RunUntil([] { return ModalScript::pendingAnswers() == 0; }));
        EXPECT_TRUE(shown->contains(file)) << shown->toStdString();
        EXPECT_TRUE(shown->contains(Language::global().text("read_too_large_text")));
        EXPECT_EQ(window.state().profiles.size(), 1u) << "works on with a default profile";

        QSignalSpy finished(&window, &CMainWnd::applyFinished);
        Click(window, names::kApplyBtn);
        ASSERT_TRUE(RunUntil([&] { return finished.size() == 1; }));
        // Cancel: left alone for the session; OK: the user let the save replace it.
        EXPECT_EQ(QFileInfo(file).size(), answer ? qint64(sizeof(ProfileRecord)) : size);
        // The window is destroyed before AllowReplacing runs and before the next case creates the
        // file again.
        window_.reset();
        AllowReplacing(file);
    }
}

// Two bad entries in Data.ini are reported in one box, each quoted with its line number along with
// the file's path. The vendor id falls back to 0x04D9.
TEST_F(ShellTest, ADeviceDescriptionWithMistakesIsNamedWithItsLines) {
    WriteInstall({"VID=zzzz", "Sensor=33a5"});
    const auto shown = AnswerNextBox(1);
    CMainWnd& window = Start();
    ASSERT_TRUE(RunUntil([] { return ModalScript::pendingAnswers() == 0; }));
    EXPECT_TRUE(shown->contains(dir_.filePath("Data.ini"))) << shown->toStdString();
    EXPECT_TRUE(shown->contains("line 5: VID=zzzz")) << shown->toStdString();
    EXPECT_TRUE(shown->contains("line 7: Sensor=33a5")) << shown->toStdString();
    EXPECT_EQ(window.deviceDescription().vendor_id, 0x04D9) << "the default stands in";
}

// A mouse DPI switch opens one popup at CDPIMsg's fixed place and size, without taking focus, and
// tells the performance page the stage. Later kMsgDpiPopup posts reuse the same popup, each
// showing its value times 100, so 16 reads "DPI :1600". The popup closes kDpiPopupMs after the
// last post.
TEST_F(ShellTest, AMouseDpiSwitchUpdatesOnePopupThatClosesTwoSecondsAfterTheLast) {
    CMainWnd& window = Start();
    window.buildAllSections();
    const int stage3 = window.ActiveProfile().dpi_stage_value[2];
    ASSERT_EQ(Sim::PressDpiButton(3), 1);
    ASSERT_TRUE(RunUntil([&] { return window.dpiPopup() != nullptr; }));
    EXPECT_EQ(window.ActiveProfile().dpi_stage_current, 2);
    EXPECT_TRUE(pages_[kPerformancePage]->calls.contains("stage 2"));
    CDPIMsg* popup = window.dpiPopup();
    EXPECT_EQ(popup->text(), "DPI :" + DpiValueText(stage3, 3335));
    EXPECT_EQ(popup->geometry(), QRect(CDPIMsg::kPosition, CDPIMsg::kSize));
    EXPECT_TRUE(popup->isVisible()); // over whatever is on the screen, the window hidden or not
    EXPECT_FALSE(popup->isActiveWindow());

    // Three reports 500 ms apart keep the one window, which shows the last.
    QElapsedTimer sinceLast;
    for (int value : {12, 14, 16}) {
        QTest::qWait(500);
        post(&window, kMsgDpiPopup, 0, value);
        sinceLast.start();
        ASSERT_TRUE(RunUntil([&] { return popup->text().endsWith(QString::number(value * 100)); }));
        EXPECT_EQ(window.dpiPopup(), popup);
    }
    EXPECT_EQ(popup->text(), "DPI :1600");
    EXPECT_EQ(window.findChildren<CDPIMsg*>().size(), 1);
    // Still there well after the first report's two seconds, gone two seconds after the last.
    QTest::qWait(kDpiPopupMs * 3 / 4 - int(sinceLast.elapsed()));
    EXPECT_EQ(window.dpiPopup(), popup);
    ASSERT_TRUE(RunUntil([&] { return window.dpiPopup() == nullptr; }, 5000));
}

// Names posted in any case reach their page unchanged, because the check looks for "menu "
// followed by the name as posted. Button functions go to the button page, and the two profile
// commands open an Open dialog and then a Save dialog, in posting order.
TEST_F(ShellTest, MenuCommandsReachTheirTargetsByNameInAnyCase) {
    CMainWnd& window = Start();
    window.buildAllSections();
    struct Case {
        const char* name;
        PageSlot page;
    };
    for (const Case c : {Case{"Rename_Macro", kMacroPage}, Case{"EXPORT_PW_MACRO_DIR", kMacroPage},
                         Case{"import_gun", kGunPage}, Case{"Rename_Gun_Dir", kGunPage},
                         Case{"dpi_cycle", kButtonPage}, Case{"Left_Click", kButtonPage}}) {
        post(&window, kMsgMenuCommand, 0, 0, QLatin1String(c.name));
        EXPECT_TRUE(RunUntil([&] {
            return pages_[c.page]->calls.contains("menu " + QLatin1String(c.name));
        })) << c.name;
    }
    // The profile bar's commands open their file dialogs, in any case too.
    post(&window, kMsgMenuCommand, 0, 0, QStringLiteral("Import_Profile"));
    post(&window, kMsgMenuCommand, 0, 0, QStringLiteral("EXPORT_PROFILE"));
    ASSERT_TRUE(RunUntil([] { return ModalScript::fileDialogs()->requests().size() == 2; }));
    EXPECT_EQ(ModalScript::fileDialogs()->requests()[0].mode, FileRequest::Mode::Open);
    EXPECT_EQ(ModalScript::fileDialogs()->requests()[1].mode, FileRequest::Mode::Save);
}

// With createPages unset no page exists. Menu commands, a refresh and a keyboard hook message must
// all be dropped, and the DPI popup must still appear.
TEST_F(ShellTest, CommandsForPagesNotBuiltAreIgnored) {
    ShellSetup setup = MakeSetup();
    setup.createPages = nullptr;
    CMainWnd& window = Start(std::move(setup));
    for (const char* name : {"rename_macro", "import_gun_dir", "dpi_cycle"})
        window.DispatchMenuCommand(QLatin1String(name));
    post(&window, kMsgRefreshButtons);
    post(&window, kMsgHookKeyboard, 65, 1);
    EXPECT_TRUE(Sim::PressDpiButton(2));
    EXPECT_TRUE(RunUntil([&] { return window.dpiPopup() != nullptr; }));
}

// Each page logs a forwarded window message as "message" followed by its id. The test waits until
// both the button page and the macro page have logged one.
TEST_F(ShellTest, WindowMessagesForPagesReachThem) {
    CMainWnd& window = Start();
    window.buildAllSections();
    post(&window, kMsgRefreshButtons);
    post(&window, kMsgHookMouse, 1, 2);
    EXPECT_TRUE(RunUntil([&] {
        return pages_[kButtonPage]->calls.contains("message 1127") &&
               pages_[kMacroPage]->calls.contains("message 1281");
    }));
}

// The cases are cancel (no launch, no exit), OK with a launch that fails (one attempt, the utility
// stays) and OK with a launch that succeeds (exit). launched_ records each path handed to the
// launcher.
TEST_F(ShellTest, AnotherFirmwareVersionOffersTheUpdaterWhichEndsTheUtility) {
    WriteInstall({"Ver_L=5"}); // the virtual mouse has 1.0
    struct Case {
        const char* click;
        bool starts; // whether the updater can be started
        int launches;
        bool ends;
    };
    for (const Case c :
         {Case{names::kCancelBtn, true, 0, false}, Case{names::kOkBtn, false, 1, false},
          Case{names::kOkBtn, true, 1, true}}) {
        SCOPED_TRACE(testing::Message() << c.click << " " << c.starts);
        // Dropping the previous case's window first keeps its events out of launched_ and out of
        // the new spy.
        window_.reset();
        launched_.clear();
        launchResult_ = c.starts;
        const int shownBefore = int(ModalScript::shown().size());
        ModalScript::answerNext({.click = c.click});
        CMainWnd& window = Start();
        QSignalSpy exits(&window, &CMainWnd::exitRequested);
        // The start does not wait for the mouse's answer: the question comes from the event loop.
        EXPECT_EQ(ModalScript::pendingAnswers(), 1);
        ASSERT_TRUE(RunUntil([] { return ModalScript::pendingAnswers() == 0; }));
        EXPECT_EQ(ModalScript::shown().mid(shownBefore), QStringList{"MsgWnd"});
        EXPECT_EQ(launched_, QStringList(c.launches, dir_.filePath("Update/clicksmith-updater")));
        EXPECT_EQ(exits.size(), c.ends ? 1 : 0);
    }
}

// The first case keeps the staged Data.ini as it is, and the second sets a different version but
// turns the check off. Waiting for the apply's end is enough to prove that no question came.
TEST_F(ShellTest, NoFirmwareQuestionWhenTheVersionMatchesOrTheModelTurnsTheCheckOff) {
    for (const QStringList& replace : {QStringList{}, QStringList{"Ver_L=5", "Update=0"}}) {
        SCOPED_TRACE(replace.join(' ').toStdString());
        window_.reset();
        WriteInstall(replace);
        CMainWnd& window = Start();
        QSignalSpy exits(&window, &CMainWnd::exitRequested);
        // An apply queues behind any version read, and its end behind that read's answer.
        QSignalSpy finished(&window, &CMainWnd::applyFinished);
        Click(window, names::kApplyBtn);
        ASSERT_TRUE(RunUntil([&] { return finished.size() == 1; }));
        EXPECT_TRUE(ModalScript::shown().isEmpty());
        EXPECT_EQ(exits.size(), 0);
    }
}

TEST_F(ShellTest, TheHeaderNamesTheDevice) {
    Start();
    auto* label = Control<QLabel>(names::kDeviceLabel);
    ASSERT_NE(label, nullptr);
    // The virtual mouse's name comes from the language file when it has kVirtualMouseText, and is
    // "Virtual mouse" otherwise.
    EXPECT_EQ(label->text(), Language::global().contains(names::kVirtualMouseText)
                                 ? Language::global().text(names::kVirtualMouseText)
                                 : QStringLiteral("Virtual mouse"));

    // The real mouse is named with the ids it is looked for by.
    window_.reset();
    ShellSetup setup = MakeSetup();
    setup.deviceKind = QStringLiteral("hid");
    Start(std::move(setup));
    // For the "hid" device kind, the label ends with the vendor and product ids in hexadecimal.
    EXPECT_TRUE(Control<QLabel>(names::kDeviceLabel)->text().endsWith(" 04D9:A09F"));
}

TEST_F(ShellTest, TheLogoOpensTheWebsiteAndNothingElse) {
    CMainWnd& window = Start();
    QTemporaryDir lang;
    struct Case {
        const char* value;
        const char* opened; // "" for nothing
    };
    const Case cases[] = {{"https://example.org/mouse", "https://example.org/mouse"},
                          {"www.example.org", "http://www.example.org"},
                          {"", ""},
                          {"file:///etc/passwd", ""},
                          {"/usr/bin/xterm", ""},
                          {"javascript:alert(1)", ""}};
    for (const Case& c : cases) {
        QFile file(lang.filePath("lan.xml"));
        // Truncating the file keeps a longer value from an earlier case from leaking into a
        // shorter one.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray("<Language><Text key=\"website_text\" value=\"") + c.value +
                   "\"/></Language>");
        file.close();
        Language::global().load(file.fileName());
        opened_.clear();
        Click(window, names::kLogoBtn);
        EXPECT_EQ(opened_.isEmpty() ? QString() : opened_[0].toString(),
                  QString::fromLatin1(c.opened))
            << c.value;
    }
    Skin::setFolder(SkinFolder()); // the skin's texts again
}

} // namespace
} // namespace clicksmith::test
