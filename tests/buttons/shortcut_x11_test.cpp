// The shortcut dialog with the real input-hook plug-in on a private X server: keys pressed with
// xdotool while the key field has the focus become the captured key, and none after it lost it.

#include "buttons/shortcut_wnd.h"
#include "platform/ui/language.h"
#include "platform/ui/skin.h"
#include "tests/support/gui_test.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>
#include <string>

namespace clicksmith {
namespace {

using test::RunUntil;

void Press(const std::string& keys) {
    const std::string command = "xdotool key " + keys;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

TEST(ShortcutOnX11, KeysPressedWhileTheFieldHasTheFocusAreCaptured) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run this test through run_with_xvfb.sh";
    test::EnsureApplication();
    Skin::setFolder(QStringLiteral(CLICKSMITH_TEST_DATA));

    CShortcutWnd dialog; // loads the plug-in beside this program, as the page does
    dialog.setShortcut(5, 6);
    ASSERT_TRUE(dialog.create());
    ASSERT_TRUE(dialog.capture().canCapture());
    dialog.show();
    auto* edit = dialog.findChild<QLineEdit*>("edit_key");
    dialog.activateWindow();
    edit->setFocus();
    ASSERT_TRUE(RunUntil([&] { return dialog.capture().isCapturing(); }));

    Press("F5");
    EXPECT_TRUE(RunUntil([&] { return dialog.key() == 62; })) << int(dialog.key());
    EXPECT_EQ(edit->text(), "F5");
    Press("Alt_L");
    EXPECT_TRUE(RunUntil([&] { return dialog.key() == 226; })) << int(dialog.key());
    EXPECT_EQ(dialog.modifiers(), 5) << "the Alt box is independent of the Alt key";

    dialog.findChild<QPushButton*>("ok_btn")->setFocus();
    ASSERT_TRUE(RunUntil([&] { return !dialog.capture().isCapturing(); }));
    Press("a");
    RunUntil([] { return false; }, 300);
    EXPECT_EQ(dialog.key(), 226) << "no key is captured once the field lost the focus";
}

} // namespace
} // namespace clicksmith
