/*
 * Gives UI tests one process-wide QApplication, readable gtest output for recorded notifications
 * and messages, and a fixture that sets up each test. UiTest's constructor creates the application
 * before the fixture's own widgets exist. SetUp points the skin at the test data and turns on
 * scripted modal runs. TearDown fails the test if a scripted modal was left unanswered, then turns
 * scripting off.
 */
#include "ui_test_support.h"

#include <QApplication>
#include <QThread>

namespace clicksmith::test {

namespace {

// argc and argv are static because QApplication keeps referring to them for as long as it lives.
QApplication& app() {
    static int argc = 1;
    static char name[] = "ui_toolkit_test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing Qt down from the exit handlers crashes inside Qt. What it holds
    // stays reachable, and lsan_suppressions.cpp names the one library that leaks regardless.
    static auto* application = new QApplication(argc, argv);
    return *application;
}

} // namespace

void PrintTo(const Got& g, std::ostream* os) {
    *os << "{" << g.type.toStdString() << ", " << g.name.toStdString() << ", " << g.wParam << "}";
}

void PrintTo(const Message& m, std::ostream* os) {
    *os << "{" << m.msg << ", " << m.wParam << ", " << m.lParam << ", " << m.text.toStdString()
        << "}";
}

Got got(const Notification& n) {
    return {n.type, n.senderName, n.wParam};
}

// The notification is recorded before onNotify runs, so a callback already finds its own
// notification in received.
void TestWindow::notify(const Notification& n) {
    received.append(got(n));
    if (onNotify)
        onNotify(*this, n);
}

void TestWindow::handleCustomMessage(int msg, intptr_t wParam, intptr_t lParam,
                                     const QString& text) {
    // onUiThread records whether the message arrived on the window's own thread, so tests can spot
    // posts from worker threads. Message's operator== ignores this field.
    messages.append({msg, wParam, lParam, text, QThread::currentThread() == thread()});
}

void UiTest::App() {
    app();
    Skin::setFolder(QStringLiteral(CLICKSMITH_TEST_DATA));
}

UiTest::UiTest() {
    app();
}

void UiTest::SetUp() {
    Skin::setFolder(QStringLiteral(CLICKSMITH_TEST_DATA));
    ModalScript::enable();
}

void UiTest::TearDown() {
    EXPECT_EQ(ModalScript::unanswered(), 0) << "a modal window opened that the test did not expect";
    ModalScript::disable();
}

} // namespace clicksmith::test
