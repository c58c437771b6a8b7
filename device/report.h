#pragma once

// Feature reports as the mouse expects them: a checksum in byte 7, scrambled on the wire when the
// device description carries a key, and the pauses the firmware needs between them.

#include "config/device_description.h"
#include "device/device_io.h"

#include <initializer_list>
#include <optional>

namespace clicksmith {

// 0xFF minus the sum of bytes 0..6, so that all eight bytes add up to 0xFF.
uint8_t ReportChecksum(const FeatureReport& report);

// [command, params...] in a zeroed report, with its checksum.
FeatureReport MakeFeatureReport(uint8_t command, std::initializer_list<uint8_t> params = {});

void ScrambleReport(FeatureReport& report, const ScrambleKey& key);
void UnscrambleReport(FeatureReport& report, const ScrambleKey& key);

// The key when the description enables scrambling (a Password of exactly six characters).
std::optional<ScrambleKey> ScrambleKeyFor(const DeviceDescription& device);

// One place that talks to the channel: scrambles, tells the observer, pauses through the Pauser.
class ReportIo {
public:
    ReportIo(DeviceChannel& channel, Pauser& pauser, UploadObserver* observer,
             std::optional<ScrambleKey> key);

    // Sends `plain` with its checksum, scrambled when a key is set; pauses `pauseOnSuccessMs`
    // afterwards only when the report went out. Returns the SetFeature result.
    int SetFeature(const FeatureReport& plain, int pauseOnSuccessMs = 0);

    // Sends `request` as given (no checksum is added), scrambled when a key is set, and leaves in
    // `answer` whatever the buffer holds afterwards, unscrambled when a key is set.
    int GetFeature(const FeatureReport& request, FeatureReport& answer);

    int WriteUSB(const DataReport& data, int pauseOnSuccessMs = 0);
    int WriteUSB(std::span<const uint8_t> bytes, int pauseOnSuccessMs = 0); // up to 32, zero-padded

    void Pause(int ms);

private:
    DeviceChannel& channel_;
    Pauser& pauser_;
    UploadObserver* observer_;
    std::optional<ScrambleKey> key_;
};

} // namespace clicksmith
