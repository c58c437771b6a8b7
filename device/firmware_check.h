#pragma once

// At start the mouse is asked for its firmware version; on a difference from the one the device
// description expects, the user is offered the updater, which then gets the mouse to itself.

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

struct FirmwareCheckEnvironment {
    const DeviceDescription& device;
    DeviceChannel& channel;
    Pauser& pauser;
    Confirmation& confirmation;
    UpdaterLauncher& launcher;
    QString updaterPath;
    UploadObserver* observer = nullptr;
};

struct FirmwareVersion {
    int high = 0;
    int low = 0;
};

// Asks the mouse for its firmware version ([80 00]); none when it does not answer.
std::optional<FirmwareVersion> ReadFirmwareVersion(const DeviceDescription& device,
                                                   DeviceChannel& channel, Pauser& pauser,
                                                   UploadObserver* observer = nullptr);

// 0 when the updater was started (the caller then quits), 1 otherwise. The caller runs it only
// for a connected mouse and a description whose `Update` is non-zero.
int CheckFirmwareVersion(const FirmwareCheckEnvironment& env);

} // namespace clicksmith
