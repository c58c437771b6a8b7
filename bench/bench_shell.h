#pragma once

// The shell as the benchmarks open it: the staged program's own pages on the virtual mouse, with
// the mouse's real pauses and the desktop's pointer left alone.
//
//   bench::UseStagedSkin(app);
//   CMainWnd window(bench::SimShellSetup(data.path()));

#include "app/main_wnd.h"
#include "bench_support.h"
#include "device/device_library.h"
#include "platform/ui/skin.h"

#include <QApplication>

#include <memory>

namespace clicksmith::bench {

// The staged skin and its style sheet, as the utility starts with them.
inline void UseStagedSkin(QApplication& app) {
    const QString skin = BinFolder() + "/res";
    Skin::setFolder(skin);
    app.setStyleSheet(LoadStyleSheet(skin));
}

// The staged model from BinFolder(), its data in `dataFolder`.
inline ShellSetup SimShellSetup(const QString& dataFolder) {
    ShellSetup setup;
    setup.pointer = std::make_unique<UnchangedPointer>();
    setup.paths = DataPaths(BinFolder(), dataFolder);
    setup.deviceKind = QStringLiteral("sim");
    setup.loadDevice = [] {
        return std::make_unique<DeviceLibrary>(BinFolder() + "/libclicksmith-device-sim.so");
    };
    setup.createPages = &CreatePages;
    return setup;
}

} // namespace clicksmith::bench
