// The parts of the hidapi backend that need no device: the path rules behind the sysfs reads.

#include "hidapi_backend.h"

#include <gtest/gtest.h>

namespace clicksmith::hid {
namespace {

// The expected names come only from "/dev/hidraw" followed by a non-empty name with no further
// path parts; every other path maps to an empty name.
TEST(HidapiBackend, OnlyHidrawNodeNamesReachSysfs) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/dev/hidraw3", "hidraw3"},
        {"/dev/hidraw12", "hidraw12"},
        {"/dev/hidraw", ""},
        {"/dev/hidraw3/../../etc", ""},
        {"/dev/hidraw../x", ""},
        {"/dev/input/event3", ""},
        {"hidraw3", ""},
        {"1-2:1.1", ""}, // a libusb-style path
        {"", ""},
    };
    for (const auto& [path, name] : cases) {
        EXPECT_EQ(HidrawName(path), name) << path;
    }
    HidapiBackend backend;
    std::string error;
    // ReadReportDescriptor refuses a path that HidrawName rejects, returns nothing, and names the
    // path in the error.
    EXPECT_FALSE(backend.ReadReportDescriptor("/dev/hidraw3/../../etc/passwd", error));
    EXPECT_EQ(error, "/dev/hidraw3/../../etc/passwd is not a hidraw node");
}

// The expected result strips the interface directory and the HID device directory from a USB path.
// For Bluetooth it stops at the hci connection, and for uhid it keeps the parent directory.
TEST(HidapiBackend, InterfacesOfOneUsbMouseShareTheirDevice) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/0003:04D9:A09F.0004",
         "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2"},
        {"/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.1/0003:04D9:A09F.0005",
         "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2"},
        {"/sys/devices/pci0000:00/0000:00:14.0/usb1/1-4/1-4.2/1-4.2:1.1/0003:04D9:A09F.0007",
         "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-4/1-4.2"},
        // Bluetooth: the connection is the device, not the adapter behind it.
        {"/sys/devices/pci0000:00/0000:00:14.0/usb1/1-10/1-10:1.0/bluetooth/hci0/hci0:256/"
         "0005:04D9:A09F.0009",
         "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-10/1-10:1.0/bluetooth/hci0/hci0:256"},
        {"/sys/devices/virtual/misc/uhid/0003:04D9:A09F.000A", "/sys/devices/virtual/misc/uhid"},
    };
    for (const auto& [hidDevice, physical] : cases) {
        EXPECT_EQ(PhysicalDeviceOf(hidDevice), physical) << hidDevice;
    }
}

} // namespace
} // namespace clicksmith::hid
