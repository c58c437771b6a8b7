#pragma once

// What the upload needs of the world: the device's three report calls, a way to pause, the
// system pointer settings, and an observer that sees every call (the command-line trace).

#include <QString>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <thread>

namespace clicksmith {

using FeatureReport = std::array<uint8_t, 8>;
using DataReport = std::array<uint8_t, 32>;
using ScrambleKey = std::array<uint8_t, 6>;

// The device-access plug-in's report calls; non-zero means success.
class DeviceChannel {
public:
    virtual ~DeviceChannel() = default;
    virtual int SetFeature(FeatureReport& wire) = 0;
    virtual int GetFeature(FeatureReport& wire) = 0;
    virtual int WriteUSB(DataReport& data) = 0;
    // The plug-in's own words for its last failure; may be empty.
    virtual QString lastError() const { return {}; }
};

class Pauser {
public:
    virtual ~Pauser() = default;
    virtual void Pause(int ms) = 0;
};

// The pauses the mouse really needs between reports.
class SleepingPauser final : public Pauser {
public:
    void Pause(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

// For callers that must not wait: tests, and anything replaying what the mouse was sent.
class NoPause final : public Pauser {
public:
    void Pause(int) override {}
};

// The desktop's pointer settings, set only where a profile differs from the applied one.
class PointerSettings {
public:
    virtual ~PointerSettings() = default;
    virtual void SetDoubleClickTime(int ms) = 0;
    virtual void SetMouseAcceleration(int threshold1, int threshold2, int acceleration) = 0;
    virtual void SetPointerSpeed(int speed) = 0;     // 1..20, 10 is the desktop's neutral speed
    virtual void SetWheelScrollLines(int lines) = 0; // -1: one page
};

// Leaves the desktop's pointer as it is, for tools and tests; the trace still shows the changes.
class UnchangedPointer final : public PointerSettings {
public:
    void SetDoubleClickTime(int) override {}
    void SetMouseAcceleration(int, int, int) override {}
    void SetPointerSpeed(int) override {}
    void SetWheelScrollLines(int) override {}
};

// Sees every device call as it happens: plain bytes, and the bytes on the wire when scrambled.
class UploadObserver {
public:
    virtual ~UploadObserver() = default;
    virtual void OnSetFeature(const FeatureReport& plain, const std::optional<FeatureReport>& wire,
                              int result) = 0;
    virtual void OnGetFeature(const FeatureReport& plainRequest, const FeatureReport& plainAnswer,
                              int result) = 0;
    virtual void OnWriteUSB(const DataReport& data, int result) = 0;
    virtual void OnPause(int ms) = 0;
    virtual void OnPointer(std::string_view name, std::span<const int> values) = 0;
};

} // namespace clicksmith
