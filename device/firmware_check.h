#pragma once

// At start the mouse is asked for its firmware version; on a difference from the one the device
// description expects, the user is offered the updater, which then gets the mouse to itself. The
// read is a device job like any other (the apply worker makes it); the decision is the UI's.

#include "config/device_description.h"
#include "device/device_io.h"

#include <QString>

#include <optional>

namespace clicksmith {

// The modal question; true when the user confirmed.
class Confirmation {
public:
    virtual ~Confirmation() = default;
    virtual bool Confirm(const char* titleKey, const char* textKey) = 0;
};

class UpdaterLauncher {
public:
    virtual ~UpdaterLauncher() = default;
    // Starts `program` without arguments, detached; false when it could not be started.
    virtual bool Launch(const QString& program) = 0;
};

// Starts the program as a detached process.
class DetachedUpdaterLauncher : public UpdaterLauncher {
public:
    bool Launch(const QString& program) override;
};

// The updater shipped in the install folder's Update/ folder.
QString UpdaterPath(const QString& installFolder);

struct FirmwareVersion {
    int high = 0;
    int low = 0;
};

// Asks the mouse for its firmware version ([80 00]); none when it does not answer.
std::optional<FirmwareVersion> ReadFirmwareVersion(const DeviceDescription& device,
                                                   DeviceChannel& channel, Pauser& pauser,
                                                   UploadObserver* observer = nullptr);

// The read of the check at start, made on the apply worker: ReadFirmwareVersion, then, when the
// mouse answered, the pause it is given before the next report.
std::optional<FirmwareVersion> ReadFirmwareVersionForCheck(const DeviceDescription& device,
                                                           DeviceChannel& channel, Pauser& pauser,
                                                           UploadObserver* observer = nullptr);

struct FirmwareCheckEnvironment {
    const DeviceDescription& device; // the version expected
    Confirmation& confirmation;
    UpdaterLauncher& launcher;
    QString updaterPath;
};

// What the UI thread makes of the version read at start (none: the mouse did not answer, which
// counts as up to date). 0 when the updater was started (the caller then ends the application),
// 1 otherwise.
int CheckFirmwareVersion(const std::optional<FirmwareVersion>& version,
                         const FirmwareCheckEnvironment& env);

} // namespace clicksmith
