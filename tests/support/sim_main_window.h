#pragma once

// The real main window on the virtual mouse, for the tests that go from a page's controls to the
// mouse's memory: the application, the virtual mouse's own controls, the built skin and a scratch
// install folder with the staged Data.ini and Default.pbin.
//
//   class MyRoadTest : public test::SimWindowTest {};
//   TEST_F(MyRoadTest, Applies) {
//       StageInstall();
//       CMainWnd& main = Start(SimSetup(m_dir.path(), &CreatePages));
//       ASSERT_TRUE(RunUntil([&] { return main.deviceLink()->deviceReady(); }));
//   }
//
// Tests that need a CLICKSMITH_BIN_DIR build with the staged files, the skin and the
// clicksmith-device-sim plug-in built first.

#include "app/main_wnd.h"
#include "device/device_library.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/skin.h"
#include "tests/support/gui_test.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace clicksmith::test {

inline const QString kBinFolder = QStringLiteral(CLICKSMITH_BIN_DIR);

// The virtual mouse's own controls, through the same plug-in file the window loads.
template <class F>
F Sim(const char* name) {
    static DeviceLibrary library(kBinFolder + "/libclicksmith-device-sim.so");
    auto f = reinterpret_cast<F>(library.resolve(name));
    EXPECT_NE(f, nullptr) << name;
    return f;
}

// The virtual mouse plugged in and unlocked, at firmware 1.0, with its memory cleared.
inline void ResetVirtualMouse() {
    Sim<int (*)(const char*)>("Sim_SetPassword")("Qx7#mP");
    Sim<int (*)()>("Sim_PlugIn")();
    Sim<int (*)(int, int)>("Sim_SetFirmwareVersion")(1, 0);
    Sim<void (*)()>("Sim_ResetMemory")();
}

// The shell on the virtual mouse with `pages` (CreatePages for the program's own), installed in
// `install` with its data in install/Data, the desktop's pointer left alone.
inline ShellSetup SimSetup(const QString& install, decltype(ShellSetup::createPages) pages) {
    ShellSetup setup;
    setup.paths = DataPaths(install, install + "/Data");
    setup.loadDevice = [] {
        return std::make_unique<DeviceLibrary>(kBinFolder + "/libclicksmith-device-sim.so");
    };
    setup.pointer = std::make_unique<UnchangedPointer>();
    setup.pauser = std::make_unique<NoPause>();
    setup.openUrl = [](const QUrl&) {
    };
    setup.trayAvailable = true;
    setup.deviceKind = QStringLiteral("sim");
    setup.createPages = std::move(pages);
    return setup;
}

// Closes the window and lets the virtual mouse's queued events go before the next test.
inline void CloseSimWindow(std::unique_ptr<CMainWnd>& window) {
    window.reset();
    Sim<void (*)()>("Sim_FlushEvents")();
    QCoreApplication::processEvents();
}

// Saves a picture of `w` as <name>.png in the folder CLICKSMITH_SCREENSHOT_DIR names, if it names
// one: to look at the windows as a user sees them.
inline void Picture(QWidget* w, const QString& name) {
    const QString folder = qEnvironmentVariable("CLICKSMITH_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    RunUntil([] { return false; }, 50); // the pending paints
    EXPECT_TRUE(w->grab().save(QDir(folder).filePath(name + ".png"))) << name.toStdString();
}

// While it lives, collects the warnings a page gives for a control it binds that the skin lacks
// ("...: no ... named '...'"), so that a test can insist on none.
class MissingControls {
public:
    MissingControls() {
        Found().clear();
        m_previous = qInstallMessageHandler(&Keep);
    }
    ~MissingControls() { stop(); }
    MissingControls(const MissingControls&) = delete;
    MissingControls& operator=(const MissingControls&) = delete;

    // Stops collecting (the earlier handler back); the warnings seen.
    const QStringList& stop() {
        if (m_active)
            qInstallMessageHandler(m_previous);
        m_active = false;
        return Found();
    }

private:
    static QStringList& Found() {
        static QStringList found;
        return found;
    }
    static void Keep(QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg && text.contains(QLatin1String(": no ")) &&
            text.contains(QLatin1String(" named '")))
            Found() << text;
    }
    QtMessageHandler m_previous = nullptr;
    bool m_active = true;
};

// A scratch install folder, the built skin and scripted dialogs; every scripted answer must be
// used by the end of the test.
class SimWindowTest : public ::testing::Test, private WithApplication {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QFile::exists(kBinFolder + "/res/main.xml")) << "the skin is not built";
        Skin::setFolder(kBinFolder + "/res");
        ModalScript::enable();
    }
    void TearDown() override {
        CloseSimWindow(m_window);
        EXPECT_EQ(ModalScript::unanswered(), 0);
        ModalScript::disable();
    }

    // The staged model's Data.ini and Default.pbin in the install folder.
    void StageInstall() {
        ASSERT_TRUE(QFile::copy(kBinFolder + "/Data.ini", m_dir.filePath("Data.ini")));
        ASSERT_TRUE(QFile::copy(kBinFolder + "/Default.pbin", m_dir.filePath("Default.pbin")));
    }

    // A fresh virtual mouse and the window made from `setup` (a failure to create is reported).
    CMainWnd& Start(ShellSetup setup) {
        ResetVirtualMouse();
        m_window = std::make_unique<CMainWnd>(std::move(setup));
        EXPECT_TRUE(m_window->create()) << m_window->errorString().toStdString();
        return *m_window;
    }

    template <class T = QWidget>
    T* Control(const char* name) const {
        return m_window->findChild<T*>(QLatin1String(name));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<CMainWnd> m_window;
};

} // namespace clicksmith::test
