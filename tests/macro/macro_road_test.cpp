// The macro page in the real main window on the virtual mouse: what a macro change does to the
// buttons that use it.

#include "config/assignments.h"
#include "config/key_tables.h"
#include "config/profile_defaults.h"
#include "platform/ui/language.h"
#include "platform/ui/modal_script.h"

#include "sim_main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>

namespace clicksmith::test {
namespace {

// Library index 0 is the Fps folder record, so macro index 2 is Spray; button 3 is bound to it
// here and RefreshPages makes its control start out showing Spray's name.
TEST(MacroRoad, DeletingAMacroButtonThreeUsesGivesItItsDefaultAndItsText) {
    EnsureApplication();
    ModalScript::enable();
    MacroLibrary library;
    library.push_back(NewMacroFolderRecord(u"Fps"));
    library.push_back(NewMacroRecord(u"Fps", u"Reload"));
    library.push_back(NewMacroRecord(u"Fps", u"Spray"));
    SimMainWindow sim(library);
    ASSERT_TRUE(sim.start());
    ConfigurationState& state = sim.main().state();
    ButtonRecord& button3 = state.active()->buttons[3];
    button3.function = function_code::kSelectMacro;
    button3.macro_index = 2;
    // The function code, the macro index and the macro's contents are all set on the button record
    // directly, before any page is refreshed.
    CopyMacroIntoButton(*state.macros[2], button3);
    sim.main().RefreshPages();
    auto* control = sim.control<QAbstractButton>("button4_btn"); // button number 3
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->text().contains("Spray")) << control->text().toStdString();

    // Renaming the macro renames the button's text.
    sim.control<QListWidget>("macro_list")->setCurrentRow(1);
    // The rename dialog's answer is queued before the menu command opens it: when it runs, "Spray
    // down" is typed into edit_name and ok_btn is clicked.
    ModalScript::answerNext({.typed = {{"edit_name", "Spray down"}}, .click = "ok_btn"});
    ASSERT_TRUE(sim.macroPage().MenuCommand("rename_macro"));
    // The button's text is polled for up to 2000 ms because it may change through the event loop
    // rather than within MenuCommand.
    ASSERT_TRUE(RunUntil([&] { return control->text().contains("Spray down"); }, 2000))
        << control->text().toStdString();

    ModalScript::answerNext(1); // the question "delete_macro_text"
    sim.control<QAbstractButton>("btn_delete_macro")->click();
    // The function is checked straight after the click, so the record is reset within the delete;
    // only the label is polled, for up to 2000 ms.
    EXPECT_EQ(button3.function, DefaultFunction(3));
    ASSERT_TRUE(RunUntil(
        [&] {
            return control->text() == Language::global().text(FunctionLabelKey(button3.function));
        },
        2000))
        << control->text().toStdString();
    // Exactly two modal windows, the rename dialog and then the delete question, in that order;
    // zero unanswered means every queued answer was used.
    EXPECT_EQ(ModalScript::shown(), (QStringList{"EditMacroName", "MsgWnd"}));
    EXPECT_EQ(ModalScript::unanswered(), 0);
    ModalScript::disable();
}

} // namespace
} // namespace clicksmith::test
