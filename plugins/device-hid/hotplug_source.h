#pragma once

// Where the device monitor hears of hidraw nodes coming and going: udev on a real system, a
// scripted queue in tests.

#include "udev_filter.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace clicksmith::hid {

struct HotplugEvent {
    enum class Action { Add, Remove, Other };
    Action action = Action::Other;
    PropertyMap properties; // see udev_filter.h for the keys read; DEVPATH always
};

class HotplugSource {
public:
    virtual ~HotplugSource() = default;
    // Starts listening; false with an error text when arrivals cannot be watched.
    virtual bool Start(std::string& error) = 0;
    // The hidraw nodes present now.
    virtual std::vector<PropertyMap> Present() = 0;
    // The next event, waiting at most `milliseconds`.
    virtual std::optional<HotplugEvent> Wait(int milliseconds) = 0;
};

std::unique_ptr<HotplugSource> MakeUdevHotplugSource();

} // namespace clicksmith::hid
