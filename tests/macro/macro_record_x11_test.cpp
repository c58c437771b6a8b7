// Recording end to end: the real main window on the virtual mouse, the macro page, the real
// input-hook plug-in on a private X server, and keys and buttons typed with xdotool. The
// recorded macro is then assigned to a button and applied, and must reach the mouse's slot.

#include "config/assignments.h"
#include "device/button_tables.h"
#include "device/device_library.h"
#include "macro/macro_library.h"
#include "macro/ui/macro_page_adapter.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/skin.h"

#include "sim_control.h"
#include "sim_main_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include <cstdlib>

namespace clicksmith::test {
namespace {

void Xdotool(const std::string& arguments) {
    const std::string command = "xdotool " + arguments;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

TEST(MacroRecordX11, KeysAndButtonsTypedOnTheDesktopBecomeAMacroThatReachesTheMouse) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run this test through run_with_xvfb.sh";
    EnsureApplication();
    ModalScript::enable();
    MacroLibrary library;
    library.push_back(NewMacroFolderRecord(u"Fps"));
    library.push_back(NewMacroRecord(u"Fps", u"Reload"));
    SimMainWindow sim(library);
    ASSERT_TRUE(sim.start());
    CMainWnd* main = &sim.main();
    CMacroPage& page = sim.macroPage();
    main->findChild<QListWidget*>("macro_list")->setCurrentRow(0);
    ASSERT_EQ(page.editor().currentIndex(), 1);
    ASSERT_TRUE(page.recordingAvailable()) << page.recordingBlockedReason().toStdString();
    main->findChild<QAbstractButton*>("macro_delay_option_3")->click(); // as recorded
    main->findChild<QAbstractButton*>("btn_record")->click();
    ASSERT_TRUE(page.recorder().isRecording());

    // A held 120 ms; B held while the key repeats; C twice; a wheel notch; a left click.
    Xdotool("keydown --delay 0 a sleep 0.12 keyup --delay 0 a");
    Xdotool("keydown b keydown b keydown b keyup b");
    Xdotool("key c key c");
    Xdotool("click 4");
    Xdotool("click 1");
    ASSERT_TRUE(RunUntil([&] { return page.editor().count() >= 10; }, 5000))
        << page.editor().count();
    RunUntil([] { return false; }, 200); // nothing else may follow
    main->findChild<QAbstractButton*>("btn_record")->click();
    ASSERT_FALSE(page.recorder().isRecording());

    struct Want {
        int code, kind;
    };
    const Want want[] = {{4, kPress},   {4, kRelease},  {5, kPress}, {5, kRelease},
                         {6, kPress},   {6, kRelease},  {6, kPress}, {6, kRelease},
                         {240, kPress}, {240, kRelease}};
    MacroLibrary stored;
    ASSERT_TRUE(LoadMacroLibrary(sim.macroFile(), stored));
    ASSERT_EQ(stored.size(), 2u);
    const MacroRecord& reload = *stored[1];
    ASSERT_EQ(reload.action_count, std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(reload.actions[i].code, want[i].code) << i;
        EXPECT_EQ(reload.actions[i].kind, want[i].kind) << i;
    }
    // The pause reached the macro (how closely: the macro benchmark measures that).
    EXPECT_GT(reload.actions[0].delay_ms, 60);
    EXPECT_LT(reload.actions[0].delay_ms, 2000);
    EXPECT_EQ(reload.actions[9].delay_ms, 10);

    // Assigned to button 3 and applied: the mouse's first macro slot holds it.
    ConfigurationState& state = main->state();
    ButtonRecord& button = state.active()->buttons[3];
    button.function = function_code::kSelectMacro;
    button.macro_index = 1;
    CopyMacroIntoButton(*state.macros[1], button);
    main->findChild<QAbstractButton*>("btn_apply")->click();
    ASSERT_TRUE(RunUntil([&] { return !main->applyRunning(); }));
    SimMemory memory{};
    Sim<int (*)(SimMemory*)>("Sim_ReadMemory")(&memory);
    const MacroBlock expected = EncodeMacroBlock(button);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), memory.macros[0]));

    ModalScript::disable();
}

} // namespace
} // namespace clicksmith::test
