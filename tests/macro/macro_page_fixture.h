#pragma once

// The macro page in a window built from the real skin's main.xml, with macro.bin in a scratch
// folder, modal windows and file dialogs answered by ModalScript, the message box recording what
// it was asked, and a fake input hook whose events travel the real way (relay, window message).

#include "config/profile_defaults.h"
#include "config/settings_files.h"
#include "macro/macro_library.h"
#include "macro/ui/macro_page.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/post.h"
#include "platform/ui/skin.h"
#include "platform/ui/skin_window.h"
#include "tests/support/fake_input_hook.h"
#include "tests/support/gui_test.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QTemporaryDir>

namespace clicksmith::test {

// The stand-in main window, passing the hook's messages to the page and counting the button
// page's refreshes.
class MacroHostWindow : public HostWindow {
public:
    void handleCustomMessage(int msg, intptr_t wParam, intptr_t lParam, const QString&) override {
        if ((msg == 1280 || msg == 1281) && page)
            page->OnHookMessage(msg, wParam, lParam);
        else if (msg == 1127)
            ++buttonRefreshes;
    }
    CMacroPage* page = nullptr;
    int buttonRefreshes = 0;
};

inline std::unique_ptr<MacroRecord> Folder(const QString& name) {
    return NewMacroFolderRecord(name);
}

// A macro of `actions` key presses (codes 4, 5, ...), loop 2.
inline std::unique_ptr<MacroRecord> Macro(const QString& folder, const QString& name, int actions,
                                          int locked = 0) {
    auto r = NewMacroRecord(folder, name);
    r->loop_count = 2;
    r->locked = locked;
    r->action_count = uint16_t(actions);
    for (int i = 0; i < actions; ++i) {
        r->actions[i].code = uint8_t(4 + i % 20);
        r->actions[i].kind = i % 2 == 0 ? kPress : kRelease;
        r->actions[i].delay_ms = uint16_t(20 + i);
    }
    return r;
}

class MacroPageTest : public ::testing::Test, private WithApplication {
protected:
    void SetUp() override {
        ASSERT_TRUE(Skin::setFolder(QStringLiteral(CLICKSMITH_SKIN_DIR)));
        ModalScript::enable();
        auto profile = NewZeroedRecord<ProfileRecord>();
        InitProfileDefaults(*profile, 3104);
        state.profiles.push_back(std::move(profile));
        state.active_profile_index = 0;
        libraryFile = dir.filePath(QStringLiteral("macro.bin"));
        fillLibrary();
        ASSERT_TRUE(SaveMacroLibrary(libraryFile, state.macros));

        MacroPageHost host;
        host.window = &window;
        host.state = &state;
        host.libraryFile = libraryFile;
        host.exchangeFolder = dir.path();
        host.messageBox = [this](const QString& title, const QString& text) {
            messages << title + "/" + text;
            return messageAnswer;
        };
        host.refreshButtons = [this] {
            post(&window, 1127);
        };
        host.saveProfiles = [this] {
            ++profileSaves;
        };
        host.hookLoader = [this] {
            return std::make_unique<FakeInputHook>(hookLog, hookAvailable, hookInstalls);
        };
        host.hookTarget = postTarget(&window);
        host.recordingBlocked = askSession ? std::nullopt : std::optional<QString>(QString());
        page = std::make_unique<CMacroPage>(std::move(host));
        window.page = page.get();
        window.addVirtualWindow(QLatin1String(kMacroPageName), page.get());
        ASSERT_TRUE(window.create()) << window.errorString().toStdString();
        window.buildSection(QLatin1String(kMacroPageName));
        showMacroSection();
        window.show();
        page->Init();
        page->LoadLists();
    }

    void TearDown() override { EndScriptedDialogs(); }

    // Fps: Reload, Spray (3 actions each); Office: Copy (locked). Override to change.
    virtual void fillLibrary() {
        MacroLibrary& m = state.macros;
        m.push_back(Folder("Fps"));                 // 0
        m.push_back(Macro("Fps", "Reload", 3));     // 1
        m.push_back(Macro("Fps", "Spray", 3));      // 2
        m.push_back(Folder("Office"));              // 3
        m.push_back(Macro("Office", "Copy", 2, 1)); // 4
    }

    void showMacroSection() {
        if (QWidget* section = window.findChild<QWidget*>(QLatin1String(kMacroPageName))) {
            if (auto* stack = qobject_cast<QStackedWidget*>(section->parentWidget()))
                stack->setCurrentWidget(section);
        }
    }

    template <class T = QWidget>
    T* control(const char* name) {
        return window.findChild<T*>(QLatin1String(name));
    }
    QLineEdit* edit(const char* name) { return control<QLineEdit>(name); }
    QListWidget* list(const char* name) { return control<QListWidget>(name); }

    void click(const char* name) { ASSERT_TRUE(ModalScript::click(window, QLatin1String(name))); }
    // Types into the edit and moves the focus away, as a user tabbing out does.
    void typeAndLeave(const char* name, const QString& text) {
        ASSERT_TRUE(ModalScript::type(window, QLatin1String(name), text));
        control("btn_add_macro")->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }
    void selectFolder(int row) { control<QComboBox>("macro_combo")->setCurrentIndex(row); }
    void selectMacro(int row) { list("macro_list")->setCurrentRow(row); }
    void selectAction(int row) { list("macro_action_list")->setCurrentRow(row); }

    // What macro.bin holds now.
    MacroLibrary stored() {
        MacroLibrary m;
        EXPECT_TRUE(LoadMacroLibrary(libraryFile, m));
        return m;
    }
    // A copy of record `i` of macro.bin (zero when there is none).
    MacroRecord storedMacro(size_t i) {
        const MacroLibrary m = stored();
        return i < m.size() ? *m[i] : MacroRecord{};
    }
    QByteArray storedBytes() {
        QFile f(libraryFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A hook event through the installed hook: relay, window message, page.
    void hookEvent(int msg, int wParam, intptr_t lParam) {
        ASSERT_NE(hookLog.post, nullptr) << "no hook installed";
        hookLog.post(hookLog.target, msg, wParam, lParam);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    void key(int vk, bool release) { hookEvent(kHookKeyMessage, vk, release ? 1 : 0); }

    QTemporaryDir dir;
    QString libraryFile;
    ConfigurationState state;
    MacroHostWindow window;
    std::unique_ptr<CMacroPage> page;
    QStringList messages;
    int messageAnswer = 1;
    int profileSaves = 0;
    FakeInputHook::Log hookLog;
    bool hookAvailable = true;
    bool hookInstalls = true;
    bool askSession = false; // whether the page asks the session if recording can work
};

} // namespace clicksmith::test
