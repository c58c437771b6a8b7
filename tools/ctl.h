#pragma once

// What every clicksmithctl command shares: its arguments, its streams, the exit codes.

#include "args.h"

#include "config/paths.h"

#include <QTextStream>

#include <optional>

namespace clicksmith {

enum ExitCode : int {
    kExitOk = 0,
    kExitUsage = 1,         // the call's words are off
    kExitBadFile = 2,       // a file cannot be read, or is malformed
    kExitNoDevice = 3,      // the command needs a mouse and none is connected
    kExitReportsFailed = 4, // the mouse is connected but refused reports
};

struct Ctl {
    ArgList& args;
    QTextStream& out;
    QTextStream& err;
    // Global options; unset means what the GUI would use.
    std::optional<QString> dataDir;
    std::optional<QString> deviceIni;
    std::optional<QString> device; // "sim" or "hid"

    int usage(const QString& message) {
        err << "clicksmithctl: " << message << "\nTry 'clicksmithctl --help'.\n";
        return kExitUsage;
    }
    int badFile(const QString& path, const QString& message) {
        err << "clicksmithctl: " << path << ": " << message << "\n";
        return kExitBadFile;
    }
    // The GUI's folders, with the global options in their place where given.
    DataPaths paths() const;
    // Anything left over after a command took its arguments is a usage error.
    bool leftovers(int positionalExpected);
};

struct Command {
    const char* name;
    const char* synopsis;
    const char* help;
    int (*run)(Ctl&);
};

int RunDecode(Ctl& ctl);
int RunEncode(Ctl& ctl);
int RunMakeDefault(Ctl& ctl);
int RunProfiles(Ctl& ctl);
int RunUdevRule(Ctl& ctl);
int RunApply(Ctl& ctl);
int RunInfo(Ctl& ctl);
int RunMonitor(Ctl& ctl);

} // namespace clicksmith
