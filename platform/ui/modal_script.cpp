/*
 * Keeps one process-wide State that scripts how modal windows end in tests. SkinWindow::showModal
 * calls answer, which records the window's class name and defers the queued steps with a
 * zero-delay timer, so they run inside the modal loop once it has started. type and click drive
 * controls through real focus changes, key presses and clicks, so controls notify as they would
 * for a user. disable resets every field of the State.
 */
#include "modal_script.h"

#include "skin.h"
#include "skin_window.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace clicksmith {

namespace {

// answers is consumed front first by answer; shown and unanswered only grow until disable.
struct State {
    bool enabled = false;
    QList<ModalAnswer> answers;
    QStringList shown;
    int unanswered = 0;
    FakeFileDialogs files;
};

State& state() {
    static State s;
    return s;
}

void takeFocus(QWidget* w) {
    w->activateWindow();
    w->setFocus(Qt::MouseFocusReason);
    // Processing events here delivers the focus change before any key or click arrives.
    QCoreApplication::processEvents();
}

} // namespace

void ModalScript::enable() {
    state().enabled = true;
}

void ModalScript::disable() {
    State& s = state();
    s.enabled = false;
    s.answers.clear();
    s.shown.clear();
    s.unanswered = 0;
    s.files.reset();
}

bool ModalScript::isEnabled() {
    return state().enabled;
}

void ModalScript::answerNext(ModalAnswer answer) {
    state().answers.append(std::move(answer));
}

void ModalScript::answerNextFile(const QString& path) {
    state().files.answerNext(path);
}

QStringList ModalScript::shown() {
    return state().shown;
}

int ModalScript::unanswered() {
    return state().unanswered;
}

int ModalScript::pendingAnswers() {
    return int(state().answers.size());
}

FakeFileDialogs* ModalScript::fileDialogs() {
    return state().enabled ? &state().files : nullptr;
}

bool ModalScript::type(SkinWindow& window, const QString& editName, const QString& text) {
    auto* edit = window.findChild<QLineEdit*>(editName);
    if (!edit) {
        qCWarning(lcUi, "ModalScript: %s has no edit '%s'", qPrintable(window.windowClassName()),
                  qPrintable(editName));
        return false;
    }
    takeFocus(edit);
    edit->selectAll();
    // The whole text is selected, so one Backspace erases it; each character then arrives as a key
    // press carrying its text.
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &erase);
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &press);
    }
    return true;
}

bool ModalScript::click(SkinWindow& window, const QString& buttonName) {
    auto* button = window.findChild<QAbstractButton*>(buttonName);
    if (!button) {
        qCWarning(lcUi, "ModalScript: %s has no button '%s'", qPrintable(window.windowClassName()),
                  qPrintable(buttonName));
        return false;
    }
    // A button that takes no click focus is clicked without moving the focus, as a mouse click
    // would leave it.
    if (button->focusPolicy() & Qt::ClickFocus)
        takeFocus(button);
    button->click();
    return true;
}

void ModalScript::answer(SkinWindow* window) {
    State& s = state();
    s.shown.append(window->windowClassName());
    if (s.answers.isEmpty()) {
        ++s.unanswered;
        qCWarning(lcUi, "ModalScript: no answer for %s; it ends with 0",
                  qPrintable(window->windowClassName()));
        QTimer::singleShot(0, window, [window] { window->close(0); });
        return;
    }
    // The answer is taken off the queue now, in the order windows open, and shared so the deferred
    // lambda owns it.
    auto answer = std::make_shared<ModalAnswer>(s.answers.takeFirst());
    QTimer::singleShot(0, window, [window, answer] {
        // alive becomes null if a step closes and deletes the window, so the remaining steps are
        // skipped.
        QPointer<SkinWindow> alive(window);
        for (const auto& [name, text] : answer->typed) {
            if (alive)
                type(*window, name, text);
        }
        if (alive && answer->run)
            answer->run(*window);
        if (alive && !answer->click.isEmpty())
            click(*window, answer->click);
        // The click may already have ended the modal run; the window is closed only if it is still
        // running.
        if (alive && window->isModalRunning())
            window->close(answer->result.value_or(0));
    });
}

} // namespace clicksmith
