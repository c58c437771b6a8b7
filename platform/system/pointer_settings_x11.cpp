/*
 * Applies pointer speed and precision through the X11 core pointer control. Each setter updates
 * the remembered speed or precision under the mutex and then calls Apply. Apply sends both values
 * together over a connection opened only for that request, because X takes a single acceleration
 * fraction and threshold for both. Double-click time and wheel lines have no X counterpart and are
 * each logged once.
 */
#include "pointer_settings_x11.h"

#include "system_log.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace clicksmith {

// Speed 15 with precision gives 30/10, reduced by the gcd 10 to 3/1 with threshold 4; speed 7
// without precision gives 7/10 with threshold 1. Clamping keeps the numerator at least 1, so the
// gcd is never zero.
XPointerControl XPointerControlFor(int speed, bool precision) {
    constexpr int kAccelerationThreshold = 4;
    int numerator = std::clamp(speed, 1, 20) * (precision ? 2 : 1);
    int denominator = 10;
    const int divisor = std::gcd(numerator, denominator);
    numerator /= divisor;
    denominator /= divisor;
    return {numerator, denominator, precision ? kAccelerationThreshold : 1};
}

bool X11DisplayAnswers() {
    // XOpenDisplay with a null name connects to $DISPLAY, so without that variable there is
    // nothing to try.
    if (std::getenv("DISPLAY") == nullptr)
        return false;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    XCloseDisplay(display);
    return true;
}

X11PointerSettings::X11PointerSettings(std::string displayName)
    : displayName_(std::move(displayName)) {}

void X11PointerSettings::SetDoubleClickTime(int ms) {
    if (!toldNoDoubleClick_.exchange(true))
        qCInfo(lcSystem) << "X11 has no double-click time of its own; not set to" << ms << "ms";
}

void X11PointerSettings::SetMouseAcceleration(int threshold1, int threshold2, int acceleration) {
    // The lock keeps speed_ and precision_ consistent with the request that Apply builds from
    // them.
    std::lock_guard lock(mutex_);
    precision_ = threshold1 != 0 || threshold2 != 0 || acceleration != 0;
    Apply();
}

void X11PointerSettings::SetPointerSpeed(int speed) {
    std::lock_guard lock(mutex_);
    speed_ = speed;
    Apply();
}

void X11PointerSettings::SetWheelScrollLines(int lines) {
    if (!toldNoWheelLines_.exchange(true))
        qCInfo(lcSystem) << "X11 has no wheel scroll lines setting; not set to" << lines;
}

void X11PointerSettings::Apply() {
    Display* display = XOpenDisplay(displayName_.empty() ? nullptr : displayName_.c_str());
    if (display == nullptr) {
        qCWarning(lcSystem) << "cannot reach the X display; pointer speed and precision unchanged";
        return;
    }
    // Both remembered values go out together, so setting the speed keeps the last precision and
    // the reverse. Until a precision call arrives, precision is on.
    const XPointerControl control = XPointerControlFor(speed_, precision_);
    XChangePointerControl(display, True, True, control.numerator, control.denominator,
                          control.threshold);
    XCloseDisplay(display); // flushes the request
}

} // namespace clicksmith
