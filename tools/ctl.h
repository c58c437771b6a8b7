#pragma once

// What every clicksmithctl command shares: its arguments, its streams, the exit codes.

#include "args.h"

#include "config/device_description.h"
#include "config/file_io.h"
#include "config/paths.h"
#include "config/settings_files.h"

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
    // Why `path` could not be read ("no such file" when it is missing), as a file error.
    int unreadable(const QString& path, const FileContents& read) {
        return badFile(path, read.isUnreadable() ? read.failure.describe()
                                                 : QStringLiteral("no such file"));
    }
    // The GUI's folders, with the global options in their place where given.
    DataPaths paths() const;
    // Data.ini into `description`: kExitOk, or kExitBadFile after naming each problem with its
    // line. A missing Data.ini is an error only when --device-ini names it; the installed one may
    // be absent, and its defaults serve as they serve the GUI.
    int deviceDescription(DeviceDescription& description);
    // The start-up load; kExitBadFile after naming each settings file that cannot be read.
    int loadSettings(const DataPaths& paths, ConfigurationState& state, int sensor, LoadMode mode);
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
