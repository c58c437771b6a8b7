#pragma once

// The real main window with the program's pages on the virtual mouse, in a scratch install
// folder whose Data/macro.bin is given, with its Macros section open.
//
//   SimMainWindow sim(library);
//   ASSERT_TRUE(sim.start());
//   CMacroPage& page = sim.macroPage();

#include "app/main_wnd.h"
#include "device/device_library.h"
#include "macro/macro_library.h"
#include "macro/ui/macro_page_adapter.h"
#include "platform/ui/skin.h"

#include "sim_control.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace clicksmith::test {

inline const QString kBinFolder = QStringLiteral(CLICKSMITH_BIN_DIR);

// The application of a test program, made once and never destroyed (as in every GUI test).
inline void EnsureApplication() {
    static int argc = 1;
    static char name[] = "macro_test";
    static char* argv[] = {name, nullptr};
    static auto* app = new QApplication(argc, argv);
    (void)app;
}

inline bool RunUntil(const std::function<bool()>& done, int ms = 10000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

template <class F>
F Sim(const char* name) {
    static DeviceLibrary library(kBinFolder + "/libclicksmith-device-sim.so");
    auto f = reinterpret_cast<F>(library.resolve(name));
    EXPECT_NE(f, nullptr) << name;
    return f;
}

class SimMainWindow {
public:
    explicit SimMainWindow(const MacroLibrary& library) {
        QFile::copy(QStringLiteral(CLICKSMITH_SOURCE_DIR "/app/sim/Data.ini"),
                    m_dir.filePath("Data.ini"));
        QFile::copy(kBinFolder + "/Default.pbin", m_dir.filePath("Default.pbin"));
        QDir(m_dir.path()).mkpath("Data");
        SaveMacroLibrary(macroFile(), library);
    }
    ~SimMainWindow() {
        m_main.reset();
        Sim<void (*)()>("Sim_FlushEvents")();
        QCoreApplication::processEvents();
    }

    QString macroFile() const { return m_dir.filePath("Data/macro.bin"); }

    // The window up on a ready mouse, its Macros section shown. False on failure (reported).
    bool start() {
        Skin::setFolder(kBinFolder + "/res");
        Sim<int (*)(const char*)>("Sim_SetPassword")("Qx7#mP");
        Sim<int (*)()>("Sim_PlugIn")();
        Sim<int (*)(int, int)>("Sim_SetFirmwareVersion")(1, 0);
        Sim<void (*)()>("Sim_ResetMemory")();
        ShellSetup setup;
        setup.paths = DataPaths(m_dir.path(), m_dir.filePath("Data"));
        setup.loadDevice = [] {
            return std::make_unique<DeviceLibrary>(kBinFolder + "/libclicksmith-device-sim.so");
        };
        setup.pointer = std::make_unique<UnchangedPointer>();
        setup.pauser = std::make_unique<NoPause>();
        setup.openUrl = [](const QUrl&) {
        };
        setup.trayAvailable = true;
        setup.deviceKind = QStringLiteral("sim");
        setup.createPages = &CreatePages; // the program's own pages
        m_main = std::make_unique<CMainWnd>(std::move(setup));
        if (!m_main->create()) {
            ADD_FAILURE() << m_main->errorString().toStdString();
            return false;
        }
        if (!RunUntil(
                [&] { return m_main->deviceLink() && m_main->deviceLink()->deviceReady(); })) {
            ADD_FAILURE() << "the virtual mouse never became ready";
            return false;
        }
        m_main->show();
        control<QAbstractButton>("macro_btn")->click();
        if (!RunUntil([&] { return m_main->page(kMacroPage) != nullptr; })) {
            ADD_FAILURE() << "the macro page was never built";
            return false;
        }
        return true;
    }

    CMainWnd& main() { return *m_main; }
    CMacroPage& macroPage() {
        return static_cast<MacroPageAdapter*>(m_main->page(kMacroPage))->page();
    }
    template <class T = QWidget>
    T* control(const char* name) const {
        return m_main->findChild<T*>(QLatin1String(name));
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<CMainWnd> m_main;
};

} // namespace clicksmith::test
