#pragma once

// The real main window with the program's pages on the virtual mouse, in a scratch install
// folder whose Data/macro.bin is given, with its Macros section open.
//
//   SimMainWindow sim(library);
//   ASSERT_TRUE(sim.start());
//   CMacroPage& page = sim.macroPage();

#include "macro/macro_library.h"
#include "macro/ui/macro_page_adapter.h"
#include "tests/support/sim_main_window.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace clicksmith::test {

class SimMainWindow {
public:
    explicit SimMainWindow(const MacroLibrary& library) {
        QFile::copy(kBinFolder + "/Data.ini", m_dir.filePath("Data.ini"));
        QFile::copy(kBinFolder + "/Default.pbin", m_dir.filePath("Default.pbin"));
        QDir(m_dir.path()).mkpath("Data");
        SaveMacroLibrary(macroFile(), library);
    }
    ~SimMainWindow() { CloseSimWindow(m_main); }

    QString macroFile() const { return m_dir.filePath("Data/macro.bin"); }

    // The window up on a ready mouse, its Macros section shown. False on failure (reported).
    bool start() {
        Skin::setFolder(kBinFolder + "/res");
        ResetVirtualMouse();
        m_main = std::make_unique<CMainWnd>(SimSetup(m_dir.path(), &CreatePages));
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
