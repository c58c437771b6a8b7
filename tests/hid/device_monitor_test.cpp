// The monitor thread through the plug-in: udev scripted, event reports queued on the fake node.

#include "hid_fakes.h"
#include "hid_plugin.h"

#include <gtest/gtest.h>

namespace clicksmith::hid {
namespace {

using testing::FakeHidBackend;
using testing::FakeHidState;
using testing::FakeHotplugSource;
using testing::FakeHotplugState;
using testing::Post;
using testing::PostCollector;
using Action = HotplugEvent::Action;

// Message ids passed to OpenDevMonitor. The tests expect kStateMsg posts to carry 1 when the mouse
// arrives and 0 when it leaves, and kDataMsg posts to carry decoded event reports.
constexpr int kDataMsg = 1325;
constexpr int kStateMsg = 1326;

// Both DEVPATH and HID_ID carry the ids the fixture sets with SetVidPid. Removal events in these
// tests often keep only DEVPATH, so the path alone must identify the mouse.
PropertyMap OurNode(const std::string& name) {
    return {{"DEVPATH", "/devices/usb1/1-2/1-2:1.1/0003:04D9:A09F.0005/hidraw/" + name},
            {"HID_ID", "0003:000004D9:0000A09F"}};
}

// The test and the plug-in share the fake states. The factory captures this, so each monitor start
// builds a new FakeHotplugSource over the same udev state.
class DeviceMonitorTest : public ::testing::Test {
protected:
    // hid and udev are declared before plugin, so they already exist when this initializer list
    // hands them to the plug-in.
    DeviceMonitorTest()
        : hid(std::make_shared<FakeHidState>()), udev(std::make_shared<FakeHotplugState>()),
          plugin(std::make_unique<FakeHidBackend>(hid),
                 [this] { return std::make_unique<FakeHotplugSource>(udev); }) {
        plugin.SetVidPid(0x04D9, 0xA09F);
    }
    // Stops the monitor thread before the collector and the fake states are destroyed. The result
    // is ignored because a test may already have closed the monitor.
    ~DeviceMonitorTest() override { plugin.CloseDevMonitor(); }

    int Open() {
        return plugin.OpenDevMonitor(&PostCollector::Callback, &posts, kDataMsg, kStateMsg);
    }

    std::shared_ptr<FakeHidState> hid;
    std::shared_ptr<FakeHotplugState> udev;
    PostCollector posts;
    HidPlugin plugin;
};

// Only three posts are expected from eight events. The other mouse's events are ignored, the
// second node of an arrived mouse adds no arrival, Action::Other is ignored, and the removals of
// both nodes together give a single 0.
TEST_F(DeviceMonitorTest, OneArrivalAndOneRemovalForAllNodesOfTheMouse) {
    ASSERT_EQ(Open(), 1) << plugin.LastError();
    udev->Push(Action::Add, OurNode("hidraw3"));
    udev->Push(Action::Add, {{"DEVPATH", "/devices/x/0003:046D:C077.0001/hidraw/hidraw9"},
                             {"HID_ID", "0003:0000046D:0000C077"}});
    udev->Push(Action::Add, OurNode("hidraw4"));
    udev->Push(Action::Other, OurNode("hidraw4"));
    // Parents are gone by the time of a removal: only DEVPATH is left.
    udev->Push(Action::Remove, {{"DEVPATH", OurNode("hidraw3").at("DEVPATH")}});
    udev->Push(Action::Remove, {{"DEVPATH", "/devices/x/0003:046D:C077.0001/hidraw/hidraw9"}});
    udev->Push(Action::Remove, {{"DEVPATH", OurNode("hidraw4").at("DEVPATH")}});
    udev->Push(Action::Add, OurNode("hidraw5"));

    const std::vector<Post> expected = {{kStateMsg, 1, 0}, {kStateMsg, 0, 0}, {kStateMsg, 1, 0}};
    EXPECT_EQ(posts.WaitFor(3), expected);
    ASSERT_EQ(plugin.CloseDevMonitor(), 1);
    // Comparing again after the close checks that nothing more was posted after the three awaited
    // ones.
    EXPECT_EQ(posts.Seen(), expected);
}

// The queued reports start with report id 7 on this numbered node. Group and value become wParam
// and lParam: {0x07, 0x05, 0x04} gives wParam 0x0500 and lParam 4, and group 6 is dropped.
TEST_F(DeviceMonitorTest, EventReportsOfAMouseAlreadyThere) {
    hid->AddNode("/dev/hidraw4", 1, "vendor_ids.hex");
    udev->present = {OurNode("hidraw3"), OurNode("hidraw4")};
    ASSERT_EQ(Open(), 1);
    hid->QueueInput("/dev/hidraw4", {0x07, 0x07, 0x03, 0, 0, 0, 0, 0}); // report 7: DPI stage 3
    hid->QueueInput("/dev/hidraw4", {0x07, 0x06, 0x01});                // not an event
    hid->QueueInput("/dev/hidraw4", {0x07, 0x05, 0x04});                // report rate 4
    hid->QueueInput("/dev/hidraw4", {0x07, 0x08, 0x02});                // game mode

    // No arrival for a mouse that was there before the monitor.
    const std::vector<Post> expected = {
        {kDataMsg, 0x0700, 3}, {kDataMsg, 0x0500, 4}, {kDataMsg, 0x0800, 2}};
    EXPECT_EQ(posts.WaitFor(3), expected);
}

// The boot-mouse node alone produces the arrival post but opens no event reader.
TEST_F(DeviceMonitorTest, EventNodeOpensWhenItArrivesAndClosesOnRemoval) {
    ASSERT_EQ(Open(), 1);
    hid->AddNode("/dev/hidraw0", 0, "boot_mouse.hex");
    udev->Push(Action::Add, OurNode("hidraw0"));
    ASSERT_EQ(posts.WaitFor(1).size(), 1u);

    // The vendor node comes second; the reader opens then.
    hid->AddNode("/dev/hidraw1", 1, "vendor_8_32.hex");
    udev->Push(Action::Add, OurNode("hidraw1"));
    hid->QueueInput("/dev/hidraw1", {0x07, 0x05});
    // The second node adds no state post, so post 2 is the event. Unnumbered {0x07, 0x05} gives
    // group 7 with value 5.
    EXPECT_EQ(posts.WaitFor(2).back(), (Post{kDataMsg, 0x0700, 5}));

    udev->Push(Action::Remove, OurNode("hidraw0"));
    udev->Push(Action::Remove, OurNode("hidraw1"));
    EXPECT_EQ(posts.WaitFor(3).back(), (Post{kStateMsg, 0, 0}));
    ASSERT_EQ(plugin.CloseDevMonitor(), 1);
    // The reader opened once and closed once over the whole arrival and removal sequence.
    EXPECT_EQ(hid->Count("open /dev/hidraw1"), 1u);
    EXPECT_EQ(hid->Count("close /dev/hidraw1"), 1u);
}

// Open returns 0 because udev did not start, but the event reader still reads the mouse's node,
// and Close returns 1 because the thread is running.
TEST_F(DeviceMonitorTest, WithoutUdevTheEventsStillArrive) {
    udev->startFails = true;
    hid->AddNode("/dev/hidraw1", 1, "vendor_8_32.hex");
    udev->present = {OurNode("hidraw1")};
    EXPECT_EQ(Open(), 0);
    EXPECT_NE(std::string(plugin.LastError()).find("will not be reported: netlink refused"),
              std::string::npos)
        << plugin.LastError();
    hid->QueueInput("/dev/hidraw1", {0x08, 0x01});
    EXPECT_EQ(posts.WaitFor(1), (std::vector<Post>{{kDataMsg, 0x0800, 1}}));
    EXPECT_EQ(plugin.CloseDevMonitor(), 1);
}

// Close reports 0 whenever no monitor is running, both before the first Open and after a second
// Close.
TEST_F(DeviceMonitorTest, StartAndStop) {
    EXPECT_EQ(plugin.CloseDevMonitor(), 0);
    EXPECT_NE(std::string(plugin.LastError()).find("not running"), std::string::npos);
    ASSERT_EQ(Open(), 1);
    ASSERT_EQ(Open(), 1); // restarts with the new callback
    EXPECT_EQ(plugin.CloseDevMonitor(), 1);
    EXPECT_EQ(plugin.CloseDevMonitor(), 0);

    // A callback that closes the monitor gets a refusal instead of a deadlock.
    std::atomic<int> closeResult{-1};
    // This hook runs on the monitor thread, so the Close inside it is refused with 0 and the
    // monitor keeps running.
    posts.onPost = [&](int, intptr_t, intptr_t) {
        closeResult = plugin.CloseDevMonitor();
    };
    ASSERT_EQ(Open(), 1);
    udev->Push(Action::Add, OurNode("hidraw3"));
    posts.WaitFor(1);
    EXPECT_EQ(closeResult, 0);
    EXPECT_EQ(plugin.CloseDevMonitor(), 1);
}

// SetVidPid returns 1 while the monitor runs, and the monitor then matches the new ids. That
// DEVPATH matches on the path alone, because it has no HID_ID.
TEST_F(DeviceMonitorTest, NewIdsRestartTheMonitor) {
    ASSERT_EQ(Open(), 1);
    ASSERT_EQ(plugin.SetVidPid(0x046D, 0xC077), 1);
    udev->Push(Action::Add, OurNode("hidraw3")); // the old ids: no longer ours
    udev->Push(Action::Add, {{"DEVPATH", "/devices/x/0003:046D:C077.0001/hidraw/hidraw9"}});
    EXPECT_EQ(posts.WaitFor(1), (std::vector<Post>{{kStateMsg, 1, 0}}));
}

} // namespace
} // namespace clicksmith::hid
