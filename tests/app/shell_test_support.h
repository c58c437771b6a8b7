#pragma once

// What the shell's window tests share: the application on the offscreen platform, the built
// skin, modal windows answered by script, the virtual mouse from the build, and a settings
// folder of each test's own.

#include "app/main_wnd.h"
#include "app/page.h"
#include "app/shell_names.h"
#include "device/device_library.h"
#include "platform/ui/modal_script.h"

#include "sim_control.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace clicksmith::test {

void App();
QString SkinFolder();

// Runs the event loop until `done` holds or `ms` passed; true when it held.
bool RunUntil(const std::function<bool()>& done, int ms = 10000);

// The virtual mouse's own controls, through the plug-in the window loads.
struct Sim {
    static DeviceLibrary& Library();
    static SimMemory Memory();
    static void Reset(); // plugged in, factory memory, the staged model's password
    static int PressDpiButton(int stage);
    static int Unplug();
    static int PlugIn();
    static void Flush();
};

// Records what reaches a page.
class FakePage : public CPage {
public:
    void InitPage(CMainWnd&) override { calls << "init"; }
    void LoadLists() override { calls << "lists"; }
    void RefreshPage() override { calls << "refresh"; }
    bool MenuCommand(const QString& name) override {
        calls << "menu " + name;
        return true;
    }
    void HandleMessage(int msg, intptr_t, intptr_t) override {
        calls << "message " + QString::number(msg);
    }
    void ShowDpiStage(int stage) override { calls << "stage " + QString::number(stage); }
    void ShowReportRate(int option) override { calls << "rate " + QString::number(option); }
    void ShowButtonMode(int mode) override { calls << "mode " + QString::number(mode); }
    void notify(const Notification& n) override { calls << n.type + " " + n.senderName; }
    QStringList calls;
};

// A main window on the virtual mouse with its own install and settings folders.
class ShellTest : public ::testing::Test {
protected:
    ShellTest();
    void SetUp() override;
    void TearDown() override;

    // Data.ini of the staged model with `replace` applied line by line ("Update=1" ->
    // "Update=0"); the staged Default.pbin.
    void WriteInstall(const QStringList& replace = {});
    ShellSetup MakeSetup();
    // Builds and initialises the window; pages are FakePages kept in pages_.
    CMainWnd& Start(ShellSetup setup);
    CMainWnd& Start() { return Start(MakeSetup()); }

    QString DataFile(const QString& name) const;
    template <class T = QWidget>
    T* Control(const char* name) const {
        return window_->findChild<T*>(QLatin1String(name));
    }

    QTemporaryDir dir_;
    std::unique_ptr<CMainWnd> window_;
    FakePage* pages_[kPageCount] = {};
    QList<QUrl> opened_;
    QStringList launched_;
    bool launchResult_ = true;
};

} // namespace clicksmith::test
