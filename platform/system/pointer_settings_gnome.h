#pragma once

// Pointer settings through GNOME's settings (GIO), schema org.gnome.desktop.peripherals.mouse.
//
//   speed s (1..20, clamped; 10 neutral)  key "speed", -1..1: (s - 10) / 9 below 10, (s - 10) / 10
//                                         above, so 1 is -1, 10 is 0 and 20 is 1
//   precision on / off                    key "accel-profile": "adaptive" / "flat"
//                                         (on: any of the three values non-zero, as the
//                                         profile's 1, 6, 10; off: 0, 0, 0)
//   double-click time in ms               key "double-click", as given; a time of 0 or less is
//                                         refused and logged
//   wheel scroll lines                    GNOME has none: skipped, logged once
//
// Each call writes through a GSettings object of its own and waits for the write, so the apply
// worker may call from its own thread and the values are stored when it returns.

#include "device/device_io.h"

#include <atomic>

namespace clicksmith {

inline constexpr const char* kGnomeMouseSchema = "org.gnome.desktop.peripherals.mouse";

double GnomeSpeedFor(int speed);

class GnomePointerSettings final : public PointerSettings {
public:
    // Whether the schema is installed; the back end needs it (GIO aborts on an unknown schema).
    static bool SchemaInstalled();

    void SetDoubleClickTime(int ms) override;
    void SetMouseAcceleration(int threshold1, int threshold2, int acceleration) override;
    void SetPointerSpeed(int speed) override;
    void SetWheelScrollLines(int lines) override;

private:
    std::atomic<bool> toldNoWheelLines_{false};
    std::atomic<bool> toldNoDoubleClick_{false};
};

} // namespace clicksmith
