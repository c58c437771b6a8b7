#pragma once

// The apply operation: brings the desktop's pointer settings and the mouse in line with a
// profile. The reports, their bytes, order and pauses are the mouse's contract.

#include "config/device_description.h"
#include "config/records.h"
#include "device/device_io.h"

namespace clicksmith {

struct ApplyEnvironment {
    const DeviceDescription& device;
    DeviceChannel& channel;
    Pauser& pauser;
    PointerSettings& pointer;
    UploadObserver* observer = nullptr; // sees every call; may be null
    bool connected = false;             // reports go out only to a connected mouse
};

// How the reports of one apply went. A failed report is neither retried nor does it stop the
// sequence (the mouse may rely on getting the rest), but the end of the apply knows of it.
struct ApplyOutcome {
    int reports = 0; // feature reports, reads and data reports handed to the channel
    int failed = 0;
    QString firstFailure; // the plug-in's words for the first failed one; may be empty

    bool allSent() const { return failed == 0; }
};

// Pointer settings that differ from `appliedSnapshot`, then `appliedSnapshot = profile`, then the
// whole report sequence when connected. Saving the settings files is the caller's next step.
ApplyOutcome ApplyConfiguration(const ProfileRecord& profile, ProfileRecord& appliedSnapshot,
                                const ApplyEnvironment& env);

// The option report update sent on every apply and whenever the mouse is opened. Returns the
// result of its last SetFeature.
int WriteOptionReport(const ProfileRecord& profile, const ApplyEnvironment& env);

// Steps of ApplyConfiguration, each sending its reports and pauses whatever the device state.
void WriteDpiTable(const ProfileRecord& profile, const ApplyEnvironment& env);
void WriteButtonTables(const ProfileRecord& profile, const ApplyEnvironment& env);
void WriteHighDpiMask(const ProfileRecord& profile, const ApplyEnvironment& env);

// Sets the pointer settings in which `profile` differs from `applied`, and tells the observer
// ("double_click_time", "mouse_acceleration", "pointer_speed", "wheel_lines").
void ApplyPointerSettings(const ProfileRecord& profile, const ProfileRecord& applied,
                          PointerSettings& pointer, UploadObserver* observer);

// The desktop values of the profile's pointer fields.
int DoubleClickTimeMs(int32_t doubleClickSpeed);
int SystemPointerSpeed(int32_t pointerSpeed);

} // namespace clicksmith
