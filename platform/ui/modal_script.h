#pragma once

// The test seam for modal runs. A test enables the script and says in advance how each modal
// window that will open ends and what each file dialog answers; showModal then never waits for a
// user, so GUI tests run headless and cannot block:
//
//   ModalScript::enable();
//   ModalScript::answerNext({.typed = {{"edit_name", "Sniper"}}, .click = "ok_btn"});
//   ModalScript::answerNextFile("/tmp/out.pbin");
//   page.renameMacro();                      // the dialog opens, is answered, and returns
//   EXPECT_EQ(ModalScript::shown(), QStringList{"EditMacroName"});
//
// Answers are taken in the order the windows open (a window opened from inside another one's
// answer takes the next). A window that opens with no answer queued ends at once with 0 and is
// counted in unanswered().

#include "file_dialogs.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace clicksmith {

class SkinWindow;

struct ModalAnswer {
    // Typed into the named edits, in order: each edit takes the focus, its text is replaced by
    // key presses ("setfocus", "textchanged"), and the next step takes the focus away.
    QList<QPair<QString, QString>> typed{};
    // Anything else to do or check while the window is open.
    std::function<void(SkinWindow&)> run{};
    // A button to click by name ("" for none).
    QString click{};
    // The result the window closes with when it is still open after all of the above.
    std::optional<int> result{};
};

class ModalScript {
public:
    static void enable();
    // Drops every queued answer and record, and restores the real dialogs.
    static void disable();
    static bool isEnabled();

    static void answerNext(ModalAnswer answer);
    static void answerNext(int result) { answerNext(ModalAnswer{{}, {}, {}, result}); }
    static void answerNextFile(const QString& path);

    // The class names of the windows run modally so far, in order.
    static QStringList shown();
    static int unanswered();
    static int pendingAnswers();
    // The fake that answers file dialogs while the script is enabled, else nullptr.
    static FakeFileDialogs* fileDialogs();

    // What an answer does, also for tests that drive a window that is not modal. False when
    // there is no such control.
    static bool type(SkinWindow& window, const QString& editName, const QString& text);
    static bool click(SkinWindow& window, const QString& buttonName);

    // Called by SkinWindow::showModal: takes the next answer and plays it inside the modal run.
    static void answer(SkinWindow* window);
};

} // namespace clicksmith
