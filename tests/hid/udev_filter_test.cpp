#include "udev_filter.h"

#include <gtest/gtest.h>

namespace clicksmith::hid {
namespace {

constexpr const char* kOurDevpath =
    "/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.1/0003:04D9:A09F.0005/hidraw/hidraw3";

TEST(UdevFilter, MatchesOnlyOurIds) {
    struct Case {
        const char* what;
        PropertyMap properties;
        bool ours;
    };
    const std::vector<Case> cases = {
        {"HID_ID, ours", {{"HID_ID", "0003:000004D9:0000A09F"}}, true},
        {"HID_ID in lower case", {{"HID_ID", "0003:000004d9:0000a09f"}}, true},
        {"HID_ID, other vendor", {{"HID_ID", "0003:0000046D:0000A09F"}}, false},
        {"HID_ID, other product", {{"HID_ID", "0003:000004D9:0000A0A0"}}, false},
        {"HID_ID over a disagreeing DEVPATH",
         {{"HID_ID", "0003:0000046D:0000C077"}, {"DEVPATH", kOurDevpath}},
         false},
        {"HID_ID malformed", {{"HID_ID", "0003:04D9"}}, false},
        {"HID_ID with a value past 16 bits", {{"HID_ID", "0003:000104D9:0000A09F"}}, false},
        {"USB parent ids", {{"idVendor", "04d9"}, {"idProduct", "a09f"}}, true},
        {"USB parent, other product", {{"idVendor", "04d9"}, {"idProduct", "a0a0"}}, false},
        {"USB parent ids malformed", {{"idVendor", "4d9x"}, {"idProduct", "a09f"}}, false},
        {"only idVendor, DEVPATH decides", {{"idVendor", "04d9"}, {"DEVPATH", kOurDevpath}}, true},
        {"DEVPATH only (a removal)", {{"DEVPATH", kOurDevpath}}, true},
        {"DEVPATH of another mouse",
         {{"DEVPATH", "/devices/pci0000:00/usb1/1-1/1-1:1.0/0003:046D:C077.0001/hidraw/hidraw0"}},
         false},
        {"DEVPATH without a hid device", {{"DEVPATH", "/devices/virtual/misc/uhid"}}, false},
        {"nothing known", {{"DEVNAME", "/dev/hidraw3"}}, false},
        {"empty", {}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsOurDevice(c.properties, 0x04D9, 0xA09F), c.ours) << c.what;
    }
}

TEST(UdevFilter, OneArrivalAndOneRemovalPerMouse) {
    using Change = PresenceTracker::Change;
    PresenceTracker presence;
    EXPECT_EQ(presence.Added("/a/hidraw3"), Change::Arrived);
    EXPECT_EQ(presence.Added("/a/hidraw4"), Change::None);
    EXPECT_EQ(presence.Added("/a/hidraw4"), Change::None);   // a repeated add
    EXPECT_EQ(presence.Removed("/b/hidraw9"), Change::None); // never seen: not ours
    EXPECT_EQ(presence.Removed("/a/hidraw3"), Change::None);
    EXPECT_EQ(presence.Removed("/a/hidraw4"), Change::Removed);
    EXPECT_EQ(presence.Removed("/a/hidraw4"), Change::None);

    presence.Reset({"/a/hidraw3"}); // already there when watching starts
    EXPECT_EQ(presence.Added("/a/hidraw4"), Change::None);
}

} // namespace
} // namespace clicksmith::hid
