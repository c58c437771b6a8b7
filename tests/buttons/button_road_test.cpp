// One change from the button page to the virtual mouse: the page hosted by the real main window
// with the built skin, a function chosen in the assignment menu, then applied.

#include "app/main_wnd.h"
#include "buttons/button_page_adapter.h"
#include "buttons/fire_click_wnd.h"
#include "buttons/select_gun_wnd.h"
#include "buttons/select_macro_wnd.h"
#include "buttons/shortcut_wnd.h"
#include "config/names.h"
#include "device/device_library.h"
#include "pagekit/select_color_wnd.h"
#include "platform/ui/language.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/skin.h"

#include "sim_control.h"
#include "tests/support/sim_main_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace clicksmith {
namespace {

using test::Picture;
using test::RunUntil;
using test::Sim;

// Folder from which Install copies Default.pbin into each fresh install folder.
const QString kBin = test::kBinFolder;

// Each test builds an install folder in the fixture's m_dir with Install, then opens the main
// window through Start. Start hosts only the button page, and m_adapter is how the tests reach
// that page's menu and ask it to refresh.
class ButtonRoadTest : public test::SimWindowTest {
protected:
    // The staged model's Data.ini with the lines of `replace` swapped in by key, and the staged
    // Default.pbin, in a fresh install folder.
    void Install(const QStringList& replace) {
        // The Data.ini kept in the source tree serves as the template; a missing file fails the
        // test at once through ASSERT_TRUE.
        QFile source(QStringLiteral(CLICKSMITH_SOURCE_DIR "/app/sim/Data.ini"));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QString ini = QString::fromUtf8(source.readAll());
        for (const QString& line : replace) {
            // The key is the text before the first '=', escaped so any regex characters in it
            // match literally. With MultilineOption, ^ and $ bind to each line, so only that key's
            // whole line matches; "4=01,00,f4,00,00" matches the line starting "4=".
            const QRegularExpression key("^" + QRegularExpression::escape(line.section('=', 0, 0)) +
                                             "=.*$",
                                         QRegularExpression::MultilineOption);
            // A key absent from the template fails here and prints the replacement line, instead
            // of leaving the template unchanged.
            ASSERT_TRUE(ini.contains(key)) << line.toStdString();
            // QString::replace swaps every match, so a key present on two lines would have both
            // replaced.
            ini.replace(key, line);
        }
        QFile::remove(m_dir.filePath("Data.ini"));
        QFile target(m_dir.filePath("Data.ini"));
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
        target.write(ini.toUtf8());
        // QFile::copy does not overwrite an existing file, so the copy left by an earlier case
        // must be removed first or the copy fails.
        QFile::remove(m_dir.filePath("Default.pbin"));
        ASSERT_TRUE(QFile::copy(kBin + "/Default.pbin", m_dir.filePath("Default.pbin")));
        // Removes the Data subfolder so nothing written by an earlier case is left in the install
        // folder.
        QDir(m_dir.filePath("Data")).removeRecursively();
    }

    // The window with the button page alone.
    CMainWnd& Start() {
        // SimSetup is given a factory that builds the shell's pages; only the button page is
        // registered, under kButtonPage.
        return SimWindowTest::Start(test::SimSetup(m_dir.path(), [this](CMainWnd& main) {
            ShellPages pages;
            auto page = std::make_unique<ButtonPageAdapter>(main);
            // The address is read before the unique_ptr moves into the map, since the moved-from
            // pointer would be null.
            m_adapter = page.get();
            pages[kButtonPage] = std::move(page);
            return pages;
        }));
    }

    // Set by Start's page factory; null until Start has run.
    ButtonPageAdapter* m_adapter = nullptr;
};

// Each case chooses dpi_cycle for button 4 from the menu, applies it, and reads the four bytes the
// simulated mouse received for that button.
TEST_F(ButtonRoadTest, DpiCycleOnButtonThreeReachesTheMouseWhereItIsAssignable) {
    struct Case {
        const char* what;
        QStringList ini;
        std::array<uint8_t, 4> code;
    };
    // The first case keeps the template and expects the bytes produced by the assignment. The
    // second replaces the line keyed 4 and expects the first four fields of "01,00,f4,00,00", not
    // the assigned code.
    const std::vector<Case> cases = {
        {"assignable", {}, {0x07, 0x00, 0x03, 0x00}},
        {"fixed by Data.ini", {"4=01,00,f4,00,00"}, {0x01, 0x00, 0xF4, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case's window is destroyed before reinstalling, so the next Start reads the
        // new Data.ini in a new window.
        m_window.reset();
        Install(c.ini);
        CMainWnd& main = Start();
        // Nothing below runs until the simulated device link reports it is ready.
        ASSERT_TRUE(
            RunUntil([&] { return main.deviceLink() && main.deviceLink()->deviceReady(); }));

        // Control names count from 1 and the profile's button array from 0, so button4_btn is
        // buttons[3].
        auto* button4 = Control<QAbstractButton>("button4_btn");
        ASSERT_NE(button4, nullptr);
        button4->click();
        PopupMenu* menu = m_adapter->page().menu();
        ASSERT_NE(menu, nullptr);
        QAction* dpiCycle = menu->item("dpi_cycle");
        ASSERT_NE(dpiCycle, nullptr);
        // The menu is closed and the action triggered directly, rather than by clicking the menu
        // item.
        menu->close();
        dpiCycle->trigger();
        // Function code 6 is what the dpi_cycle item writes. RunUntil keeps polling, so the check
        // holds whether the assignment lands at once or after queued events.
        ASSERT_TRUE(RunUntil([&] { return main.state().active()->buttons[3].function == 6; }));
        EXPECT_EQ(button4->text(), Language::global().text("dpi_cycle_text"));

        Control<QAbstractButton>("btn_apply")->click();
        // Reading the memory before applyRunning turns false could catch the bytes from before the
        // apply.
        ASSERT_TRUE(RunUntil([&] { return !main.applyRunning(); }));
        SimMemory memory{};
        // The simulation's Sim_ReadMemory entry fills memory; only the first four bytes of button
        // slot 3 are compared.
        Sim<int (*)(SimMemory*)>("Sim_ReadMemory")(&memory);
        const std::array<uint8_t, 4> sent = {memory.buttons[3][0], memory.buttons[3][1],
                                             memory.buttons[3][2], memory.buttons[3][3]};
        EXPECT_EQ(sent, c.code);
    }
}

// Every control the page and its dialogs bind is in the built skin, whose windows look as they
// should: set CLICKSMITH_SCREENSHOT_DIR to keep pictures of them.

template <class Record>
std::unique_ptr<Record> Item(const char16_t* folder, const char16_t* name, int locked) {
    // Builds one library item for either record type. A MacroRecord gets a macro name and two
    // actions, any other type a gun name and two bullets; locked is copied from the argument.
    auto r = NewZeroedRecord<Record>();
    WriteName(r->folder_name, QStringView(folder));
    // if constexpr discards the other branch at compile time, so each record type only needs the
    // fields its own branch touches.
    if constexpr (std::is_same_v<Record, MacroRecord>) {
        WriteName(r->macro_name, QStringView(name));
        r->action_count = 2;
    } else {
        WriteName(r->gun_name, QStringView(name));
        r->bullet_count = 2;
    }
    r->locked = locked;
    return r;
}

// Adds the Shooters and Office folders at indices 0 and 1, then Burst, Factory pattern, Reload
// cancel and Signature at 2 to 5. The test below relies on these indices: macro_index 4 is Reload
// cancel and gun_index 3 is Factory pattern.
template <class Record>
void FillLibrary(RecordList<Record>& library) {
    for (const char16_t* folder : {u"Shooters", u"Office"}) {
        auto f = NewZeroedRecord<Record>();
        WriteName(f->folder_name, QStringView(folder));
        f->is_folder = 1;
        library.push_back(std::move(f));
    }
    // Factory pattern is the only locked item.
    library.push_back(Item<Record>(u"Shooters", u"Burst", 0));
    library.push_back(Item<Record>(u"Shooters", u"Factory pattern", 1));
    library.push_back(Item<Record>(u"Shooters", u"Reload cancel", 0));
    library.push_back(Item<Record>(u"Office", u"Signature", 0));
}

// Sets one button each for a shortcut, a macro and a gun, then pictures the page in both modes and
// with each button hovered. It then opens every dialog separately; at the end the names gathered
// by missing must be empty.
TEST_F(ButtonRoadTest, TheBuiltSkinHoldsThePageAndItsDialogs) {
    Install({});
    // Created before Start, so it is already gathering while the window is built.
    test::MissingControls missing;
    CMainWnd& main = Start();
    ASSERT_TRUE(RunUntil([&] { return main.deviceLink() && main.deviceLink()->deviceReady(); }));
    ConfigurationState& state = main.state();
    FillLibrary(state.macros);
    FillLibrary(state.guns);
    ProfileRecord& p = *state.active();
    // Functions 21, 22 and 121 go on buttons 4, 5 and 21. The folder and item names written beside
    // the macro and gun indices match the entries FillLibrary put at indices 4 and 3.
    p.buttons[3].function = 21;
    p.buttons[3].shortcut_modifiers = 5;
    p.buttons[3].shortcut_key = 6;
    p.buttons[4].function = 22;
    p.buttons[4].macro_index = 4;
    WriteName(p.buttons[4].folder_name, u"Shooters");
    WriteName(p.buttons[4].item_name, u"Reload cancel");
    p.buttons[20].function = 121;
    p.buttons[20].gun_index = 3;
    WriteName(p.buttons[20].folder_name, u"Shooters");
    WriteName(p.buttons[20].item_name, u"Factory pattern");
    // The window grows to at least its size hint so the pictures hold the whole page.
    main.resize(main.sizeHint().expandedTo(main.size()));
    main.show();
    // The state was changed directly, not through an assignment, so the page is told to redraw
    // from it.
    m_adapter->RefreshPage();
    Picture(&main, "button_page_office");
    // Enter and Leave are sent straight to each button, so every hover look is pictured and then
    // cleared before the next button.
    for (int number = 1; number <= kButtonsPerMode; ++number) {
        auto* control =
            m_window->findChild<QAbstractButton*>(QStringLiteral("button%1_btn").arg(number));
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(control, &enter);
        Picture(&main, QStringLiteral("button_page_hover_%1").arg(number));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(control, &leave);
    }
    // Mode 1 is pictured, then mode 0 is restored so the button16 click below acts in the office
    // mode.
    m_adapter->ShowButtonMode(1);
    Picture(&main, "button_page_game");
    m_adapter->ShowButtonMode(0);

    Control<QAbstractButton>("button16_btn")->click();
    // A click that opens no menu is not a failure here; the menu is only pictured when one exists.
    if (PopupMenu* menu = m_adapter->page().menu()) {
        Picture(menu, "button_menu");
        menu->close();
    }

    CFireClickWnd fire;
    fire.fire_count = 3;
    fire.fire_delay = 40;
    ASSERT_TRUE(fire.create(&main, Qt::Dialog));
    fire.show();
    Picture(&fire, "dialog_fireclick");

    CShortcutWnd shortcut;
    shortcut.setShortcut(5, 6);
    // The loader returns an empty pointer, so the dialog opens without any keyboard hook.
    shortcut.setHookLoader([] { return std::unique_ptr<InputHook>(); });
    ASSERT_TRUE(shortcut.create(&main, Qt::Dialog));
    shortcut.show();
    Picture(&shortcut, "dialog_shortcut_no_capture");

    // Index 3 is the locked Factory pattern item in both libraries, so each selection dialog opens
    // on a locked row.
    CSelectMacroWnd macro(state.macros, 3, 1);
    ASSERT_TRUE(macro.create(&main, Qt::Dialog));
    macro.show();
    // Preselection starts after show, and 200 ms of events pass before the picture so its result
    // is drawn.
    macro.startPreselection();
    QTest::qWait(200);
    Picture(&macro, "dialog_selectmacro");

    CSelectGunWnd gun(state.guns, 3, 0, ColorFromValue(0x20C0FF));
    ASSERT_TRUE(gun.create(&main, Qt::Dialog));
    gun.show();
    gun.startPreselection();
    QTest::qWait(200);
    Picture(&gun, "dialog_selectgun");

    CSelectColorWnd color;
    // An ARGB value with full alpha.
    color.color = 0xFF102030;
    ASSERT_TRUE(color.create(&main, Qt::Dialog));
    color.show();
    Picture(&color, "dialog_selectcolor");

    // stop ends the gathering and returns the names, printed one per line on failure.
    const QStringList& missed = missing.stop();
    EXPECT_TRUE(missed.isEmpty()) << missed.join('\n').toStdString();
}

} // namespace
} // namespace clicksmith
