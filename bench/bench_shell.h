#pragma once

// The shell as the benchmarks open it: the staged program's own pages on the virtual mouse, with
// the mouse's real pauses and the desktop's pointer left alone.
//
//   CMainWnd window(bench::SimShellSetup(data.path()));

#include "app/main_wnd.h"
#include "bench_support.h"
#include "device/device_library.h"

#include <memory>

namespace clicksmith::bench {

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
