#pragma once

#include "platform/ui/modal_script.h"
#include "platform/ui/notification.h"
#include "platform/ui/skin.h"
#include "platform/ui/skin_window.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>

#include <functional>
#include <ostream>

namespace clicksmith::test {

// What a notification said, kept after its sender is gone.
struct Got {
    QString type;
    QString name;
    intptr_t wParam = 0;
    bool operator==(const Got&) const = default;
};
void PrintTo(const Got& g, std::ostream* os);
Got got(const Notification& n);

struct Message {
    int msg = 0;
    intptr_t wParam = 0;
    intptr_t lParam = 0;
    QString text;
    bool onUiThread = false;
    bool operator==(const Message& o) const {
        return msg == o.msg && wParam == o.wParam && lParam == o.lParam && text == o.text;
    }
};
void PrintTo(const Message& m, std::ostream* os);

class RecordingPump : public NotifyPump {
public:
    void notify(const Notification& n) override { received.append(got(n)); }
    QList<Got> received;
};

// A window over any layout of the test skin that keeps what reaches it.
class TestWindow : public SkinWindow {
public:
    explicit TestWindow(QString file = QStringLiteral("window.xml"),
                        QString className = QStringLiteral("TestWnd"))
        : m_file(std::move(file)), m_class(std::move(className)) {}
    QString skinFile() const override { return m_file; }
    QString windowClassName() const override { return m_class; }
    void notify(const Notification& n) override;
    void handleCustomMessage(int msg, intptr_t wParam, intptr_t lParam,
                             const QString& text) override;

    QList<Got> received;
    QList<Message> messages;
    std::function<void(TestWindow&, const Notification&)> onNotify;
    int initCalls = 0;

protected:
    void initWindow() override { ++initCalls; }

private:
    QString m_file;
    QString m_class;
};

// Every UI test: an application, the test skin, and modal runs answered by script.
class UiTest : public ::testing::Test {
public:
    static void App(); // the application, for tests without this fixture

protected:
    UiTest(); // before the fixture's own widgets are built
    void SetUp() override;
    void TearDown() override;
};

} // namespace clicksmith::test
