#pragma once

// What every window test shares: the one application of the test program, waiting in its event
// loop, a stand-in main window over a skin's main.xml for a page tested alone, and the check that
// the test's scripted dialogs went as scripted.
//
//   class MyPageTest : public ::testing::Test, private test::WithApplication {
//       void SetUp() override { ModalScript::enable(); ... }
//       void TearDown() override { test::EndScriptedDialogs(); }
//       test::HostWindow window;
//   };

#include "platform/ui/modal_script.h"
#include "platform/ui/skin_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>

#include <functional>

namespace clicksmith::test {

// The application of a test program, made once and never destroyed: tearing Qt down from the
// exit handlers crashes inside Qt.
inline QApplication& EnsureApplication() {
    static int argc = 1;
    static char name[] = "clicksmith_test";
    static char* argv[] = {name, nullptr};
    static auto* application = new QApplication(argc, argv);
    return *application;
}

// Runs the event loop until `done` holds or `ms` have passed; what `done` says at the end.
inline bool RunUntil(const std::function<bool()>& done, int ms = 10000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// A base that makes the application before any widget member of a fixture.
struct WithApplication {
    WithApplication() { EnsureApplication(); }
};

// The stand-in main window: the skin's main.xml, where a page's section is built.
class HostWindow : public SkinWindow {
public:
    QString skinFile() const override { return QStringLiteral("main.xml"); }
    QString windowClassName() const override { return QStringLiteral("HostWnd"); }
};

// Every dialog the test opened was one it scripted, and every scripted answer was used; then
// dialogs run for real again.
inline void EndScriptedDialogs() {
    EXPECT_EQ(ModalScript::unanswered(), 0) << "a dialog opened that the test did not expect";
    EXPECT_EQ(ModalScript::pendingAnswers(), 0) << "an expected dialog did not open";
    ModalScript::disable();
}

} // namespace clicksmith::test
