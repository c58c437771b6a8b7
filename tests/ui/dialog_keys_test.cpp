// Every skin dialog answers the keyboard alike: Escape cancels, Return presses the focused button
// or the default one, and a modal run starts with the focus on a sensible control.

#include "ui_test_support.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

namespace clicksmith::test {
namespace {

using DialogKeys = UiTest;

// dialog.xml: edit_name, ok_btn, cancel_btn and the title bar's exit_btn. OK closes with 1,
// cancel with 2 and exit with 3, so that the result tells which one the key pressed.
struct Dialog : TestWindow {
    Dialog() : TestWindow(QStringLiteral("dialog.xml"), QStringLiteral("KeysWnd")) {
        onNotify = [](TestWindow& w, const Notification& n) {
            if (!n.is(ntype::kClick))
                return;
            if (n.from("ok_btn"))
                w.close(1);
            else if (n.from("cancel_btn"))
                w.close(2);
            else if (n.from("exit_btn"))
                w.close(3);
        };
    }
};

void Press(SkinWindow& w, Qt::Key key) {
    QWidget* target = w.focusWidget() ? w.focusWidget() : &w;
    QTest::keyClick(target, key);
}

TEST_F(DialogKeys, EscapeAndReturnPressTheButtonsADialogOffers) {
    struct Case {
        const char* what;
        Qt::Key key;
        const char* focus;               // "" leaves the focus where the run put it
        std::vector<const char*> hidden; // buttons the dialog does not show
        int result;                      // 9: still open after the key
    };
    const Case cases[] = {
        {"escape cancels", Qt::Key_Escape, "", {}, 2},
        {"escape in the edit cancels", Qt::Key_Escape, "edit_name", {}, 2},
        {"escape without cancel closes by the title bar", Qt::Key_Escape, "", {"cancel_btn"}, 3},
        {"escape without buttons closes", Qt::Key_Escape, "", {"cancel_btn", "exit_btn"}, 0},
        {"return in the edit confirms", Qt::Key_Return, "edit_name", {}, 1},
        {"enter on the keypad confirms", Qt::Key_Enter, "edit_name", {}, 1},
        {"return presses the focused button", Qt::Key_Return, "cancel_btn", {}, 2},
        {"return without OK does nothing", Qt::Key_Return, "edit_name", {"ok_btn"}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dialog dialog;
        ASSERT_TRUE(dialog.create(nullptr, Qt::Dialog));
        for (const char* name : c.hidden)
            dialog.find<QWidget>(name)->hide();
        ModalScript::answerNext({.run =
                                     [&](SkinWindow& w) {
                                         if (*c.focus)
                                             w.find<QWidget>(c.focus)->setFocus();
                                         Press(w, c.key);
                                     },
                                 .result = 9});
        EXPECT_EQ(dialog.showModal(), c.result);
    }
}

TEST_F(DialogKeys, AModalRunStartsOnTheFirstEditableFieldElseOnTheDefaultButton) {
    QString focused;
    const auto note = [&](SkinWindow& w) {
        focused = w.focusWidget() ? w.focusWidget()->objectName() : QString();
    };
    Dialog withEdit;
    ASSERT_TRUE(withEdit.create(nullptr, Qt::Dialog));
    ModalScript::answerNext({.run = note, .result = 0});
    withEdit.showModal();
    EXPECT_EQ(focused, "edit_name");

    Dialog readOnly; // a field that only shows something is no place to start
    ASSERT_TRUE(readOnly.create(nullptr, Qt::Dialog));
    readOnly.find<QLineEdit>("edit_name")->setReadOnly(true);
    ModalScript::answerNext({.run = note, .result = 0});
    readOnly.showModal();
    EXPECT_EQ(focused, "ok_btn");
}

TEST_F(DialogKeys, AWindowThatIsNoDialogLeavesTheKeysAlone) {
    Dialog window;
    ASSERT_TRUE(window.create(nullptr, Qt::Window));
    window.show();
    window.find<QWidget>("edit_name")->setFocus();
    Press(window, Qt::Key_Escape);
    Press(window, Qt::Key_Return);
    for (const Got& g : window.received)
        EXPECT_NE(g.type, "click") << g.name.toStdString();
    EXPECT_TRUE(window.isVisible());
}

} // namespace
} // namespace clicksmith::test
