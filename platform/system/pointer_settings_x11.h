#pragma once

// Pointer settings through the X11 core pointer control.
//
// The core protocol has one knob: motion beyond `threshold` pixels per event is multiplied by
// numerator/denominator. The profile's values map onto it so:
//   speed s (1..20, clamped; 10 neutral)     factor s/10
//   precision on (any of the three values    factor doubled beyond 4 pixels (X's own default
//   non-zero; the profile gives 1, 6, 10)    threshold), so fast motion goes further
//   precision off (0, 0, 0)                  threshold 1: the factor applies to all motion
// The three values only switch precision: their thresholds have no X counterpart. The fraction is
// kept in lowest terms: speed 10 with precision gives 2/1 beyond 4, X's default; without it 1/1,
// the pointer as the device moves it.
//
// The core protocol has no double-click time or wheel lines: those calls are skipped, each
// logged once. Every change opens a short connection, so the apply worker may call from its own
// thread.

#include "device/device_io.h"

#include <atomic>
#include <mutex>
#include <string>

namespace clicksmith {

struct XPointerControl {
    int numerator = 1;
    int denominator = 1;
    int threshold = 1;
    bool operator==(const XPointerControl&) const = default;
};

XPointerControl XPointerControlFor(int speed, bool precision);

// Whether $DISPLAY names an X server that accepts a connection.
bool X11DisplayAnswers();

class X11PointerSettings final : public PointerSettings {
public:
    // Empty `displayName`: $DISPLAY.
    explicit X11PointerSettings(std::string displayName = {});

    void SetDoubleClickTime(int ms) override;
    void SetMouseAcceleration(int threshold1, int threshold2, int acceleration) override;
    void SetPointerSpeed(int speed) override;
    void SetWheelScrollLines(int lines) override;

private:
    void Apply();

    std::string displayName_;
    std::mutex mutex_;
    int speed_ = 10;
    bool precision_ = true; // X starts with acceleration on
    std::atomic<bool> toldNoDoubleClick_{false};
    std::atomic<bool> toldNoWheelLines_{false};
};

} // namespace clicksmith
