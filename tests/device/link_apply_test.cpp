// Applying through the device link: the copy handed to the worker, the end saved on the UI
// thread, and a mouse unplugged in mid-upload.

#include "device/device_link.h"
#include "device/upload.h"
#include "link_fakes.h"

#include <gtest/gtest.h>

namespace clicksmith {
namespace {

using testing::FakeDevice;
using testing::WaitFor;

class DeviceLinkApply : public ::testing::Test {
protected:
    void SetUp() override { testing::App(); }

    void Start(Pauser& pauser) {
        description.update = 0;
        DeviceLinkSetup setup{
            .device = description,
            .host = host,
            .window = window,
            .pauser = pauser,
            .pointer = pointer,
            .loadLibrary = [this] { return std::make_unique<testing::DeviceProxy>(device); },
            .arrivalDelay = std::chrono::milliseconds(0)};
        link = std::make_unique<DeviceLink>(setup);
        link->StartDeviceLink();
        ASSERT_TRUE(link->isConnected());
        device.Clear();
    }

    // Calls made by the worker thread after the call at `from`.
    int WorkerCallsAfter(size_t from) {
        const auto calls = device.Calls();
        int n = 0;
        for (size_t i = from + 1; i < calls.size(); ++i)
            n += calls[i].thread == link->worker()->threadId();
        return n;
    }

    DeviceDescription description;
    testing::FakeHost host;
    testing::RecordingPointer pointer;
    FakeDevice device;
    MessageReceiver window{[this](int msg, intptr_t w, intptr_t l) {
        if (link)
            link->HandleMessage(msg, w, l);
    }};
    std::unique_ptr<DeviceLink> link;
};

TEST_F(DeviceLinkApply, TheUploadRunsOnTheWorkerAndItsEndIsSavedOnTheUiThread) {
    NoPause pauser;
    Start(pauser);
    EXPECT_EQ(link->PostApply(), 1u);
    ASSERT_TRUE(WaitFor([&] { return host.finished.size() == 1; }));
    EXPECT_TRUE(host.finished[0].connected);
    EXPECT_EQ(host.finishedThreads[0], std::this_thread::get_id());
    EXPECT_EQ(host.saves, 1);
    const auto calls = device.Calls();
    ASSERT_FALSE(calls.empty());
    for (const auto& call : calls)
        EXPECT_EQ(call.thread, link->worker()->threadId()) << call.name;
}

TEST_F(DeviceLinkApply, TheWorkerUploadsTheProfileAsItWasWhenPosted) {
    testing::GatePauser gate(std::this_thread::get_id());
    Start(gate);
    host.profile.double_click_speed = 1;
    link->PostApply();
    ASSERT_TRUE(WaitFor([&] { return gate.Waiting(); }));

    // The user goes on editing while the first upload runs, applies, and edits again.
    host.profile.double_click_speed = 5;
    link->PostApply();
    host.profile.double_click_speed = 9;
    gate.Release();
    ASSERT_TRUE(WaitFor([&] { return host.finished.size() == 2; }));
    EXPECT_EQ(pointer.DoubleClickTimes(),
              (std::vector<int>{DoubleClickTimeMs(1), DoubleClickTimeMs(5)}));
}

TEST_F(DeviceLinkApply, AMouseUnpluggedInMidUploadGetsNothingMoreAndTheEndIsStillSaved) {
    testing::GatePauser gate(std::this_thread::get_id());
    Start(gate);
    link->PostApply();
    ASSERT_TRUE(WaitFor([&] { return gate.Waiting(); }));

    link->HandleMessage(kMsgDeviceState, 0, 0);
    const size_t removedAt = device.Calls().size() - 1;
    // Plugged in again before the upload ends: opened and given its option report on the UI
    // thread, while the rest of the old upload must not reach it.
    link->HandleMessage(kMsgDeviceState, 1, 0);
    ASSERT_TRUE(WaitFor([&] { return link->deviceReady(); }));
    gate.Release();

    ASSERT_TRUE(WaitFor([&] { return host.finished.size() == 1; }));
    EXPECT_TRUE(host.finished[0].connected); // it began connected
    EXPECT_EQ(host.saves, 1);
    EXPECT_EQ(WorkerCallsAfter(removedAt), 0);
    EXPECT_TRUE(link->isConnected());

    // The next upload goes to the mouse that is there now.
    const size_t before = device.Calls().size();
    link->PostApply();
    ASSERT_TRUE(WaitFor([&] { return host.finished.size() == 2; }));
    EXPECT_GT(WorkerCallsAfter(before - 1), 0);
}

TEST_F(DeviceLinkApply, AppliesStillQueuedWhenTheLinkGoesAreSentAndSaved) {
    NoPause pauser;
    Start(pauser);
    for (int i = 0; i < 3; ++i)
        link->PostApply();
    link.reset();
    EXPECT_EQ(host.finished.size(), 3u);
    EXPECT_EQ(host.saves, 3);
    EXPECT_EQ(device.Count("Close_DevMonitor"), 1);
}

TEST_F(DeviceLinkApply, AnApplyWithoutAMouseStillEndsAndSaves) {
    NoPause pauser;
    Start(pauser);
    link->HandleMessage(kMsgDeviceState, 0, 0);
    device.Clear();
    link->PostApply();
    ASSERT_TRUE(WaitFor([&] { return host.finished.size() == 1; }));
    EXPECT_FALSE(host.finished[0].connected);
    EXPECT_EQ(host.saves, 1);
    EXPECT_TRUE(device.Calls().empty());
}

} // namespace
} // namespace clicksmith
