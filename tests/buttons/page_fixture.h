#pragma once

// The button page in a stand-in main window built from this folder's skin (data/): the page's
// controls, the cover, a menu of ten items and the dialogs' controls. Modal windows are answered
// by ModalScript; the message box records what it was asked; the input hook is a fake.

#include "buttons/button_page.h"
#include "config/names.h"
#include "config/profile_defaults.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/post.h"
#include "platform/ui/skin.h"
#include "platform/ui/skin_window.h"
#include "tests/support/fake_input_hook.h"
#include "tests/support/gui_test.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QStringList>

#include <memory>

namespace clicksmith::test {

// The stand-in main window, passing the page's menu commands to the test.
class ButtonHostWindow : public HostWindow {
public:
    void handleCustomMessage(int msg, intptr_t, intptr_t, const QString& text) override {
        if (msg == kMsgMenuCommand && onMenuCommand)
            onMenuCommand(text);
    }
    std::function<void(const QString&)> onMenuCommand;
};

class GuiTest : public ::testing::Test, private WithApplication {
protected:
    void SetUp() override {
        Skin::setFolder(QStringLiteral(CLICKSMITH_TEST_DATA));
        ModalScript::enable();
    }
    void TearDown() override { EndScriptedDialogs(); }
};

class PageTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        auto profile = NewZeroedRecord<ProfileRecord>();
        InitProfileDefaults(*profile, 3104);
        state.profiles.push_back(std::move(profile));
        state.active_profile_index = 0;

        ButtonPageHost host;
        host.window = &window;
        host.state = &state;
        host.messageBox = [this](const QString& title, const QString& text) {
            messages << title + "/" + text;
            coverDuringMessage = cover() && !cover()->isHidden();
            return 1;
        };
        host.hookLoader = [this] {
            return std::make_unique<FakeInputHook>(hookLog, hookAvailable);
        };
        page = std::make_unique<CButtonPage>(std::move(host));
        window.addVirtualWindow(QLatin1String(kButtonPageName), page.get());
        ASSERT_TRUE(window.create()) << window.errorString().toStdString();
        window.move(0, 0);
        window.show();
        window.onMenuCommand = [this](const QString& name) {
            page->AssignFunction(name);
        };
        page->Init();
        page->Refresh();
    }

    ProfileRecord& profile() { return *state.active(); }
    ButtonRecord& button(int n) { return profile().buttons[n]; }
    QAbstractButton* control(int number) {
        return window.findChild<QAbstractButton*>(QStringLiteral("button%1_btn").arg(number));
    }
    QString label(int number) { return control(number)->text(); }
    QWidget* cover() { return window.findChild<QWidget*>(QStringLiteral("disable_window_ver")); }

    // Clicks "button<number>_btn" and chooses `item` in the assignment menu, as the user does.
    void choose(int number, const QString& item) {
        control(number)->click();
        ASSERT_NE(page->menu(), nullptr);
        QAction* action = page->menu()->item(item);
        ASSERT_NE(action, nullptr) << item.toStdString();
        page->menu()->close();
        action->trigger();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // Answers the next dialog, checking that the cover is up while it runs.
    void answer(ModalAnswer a) {
        auto run = a.run;
        a.run = [this, run](SkinWindow& w) {
            coverDuringDialog = cover() && !cover()->isHidden();
            if (run)
                run(w);
        };
        ModalScript::answerNext(std::move(a));
    }

    std::unique_ptr<CButtonPage> page; // outlives its registration with the window below
    ConfigurationState state;
    ButtonHostWindow window;
    QStringList messages;
    FakeInputHook::Log hookLog;
    bool hookAvailable = true;
    bool coverDuringDialog = false;
    bool coverDuringMessage = false;
};

} // namespace clicksmith::test
