#pragma once

// HidBackend over hidapi (hidraw). Report descriptors come from sysfs, which any user may read,
// so the interface choice works even before the udev rule grants access to the nodes.

#include "hid_backend.h"

namespace clicksmith::hid {

class HidapiBackend final : public HidBackend {
public:
    std::vector<HidNode> Enumerate(uint16_t vendorId, uint16_t productId) override;
    std::optional<std::vector<uint8_t>> ReadReportDescriptor(const std::string& path,
                                                             std::string& error) override;
    std::unique_ptr<HidDevice> Open(const std::string& path, OpenFailure& failure) override;
};

// The sysfs directory of the device a HID device belongs to: the same for every interface of one
// USB mouse.
std::string PhysicalDeviceOf(const std::string& hidDevice);

// "/dev/hidraw3" -> "hidraw3"; empty for anything that is not a hidraw node name.
std::string HidrawName(const std::string& path);

} // namespace clicksmith::hid
