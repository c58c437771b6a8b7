// Applying through the device link: the copy handed to the worker, the end saved on the UI
// thread, the order behind the start's reports, and a mouse unplugged in mid-upload.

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

    // Starts the link with the firmware check on; the start's reports are left to the worker.
    void Open(Pauser& pauser) {
        description.update = 1;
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
    }

    // Opens, and waits until the start's reports are done (the version read's answer is back).
    void Start(Pauser& pauser) {
        Open(pauser);
        ASSERT_TRUE(WaitFor([&] { return host.versions.size() == 1; }));
        device.Clear();
    }

    // Calls made by the worker thread after the call at `from`.
    std::vector<testing::DeviceCall> WorkerCallsAfter(size_t from) {
        const auto calls = device.Calls();
        std::vector<testing::DeviceCall> after;
        for (size_t i = from + 1; i < calls.size(); ++i)
            if (calls[i].thread == link->worker()->threadId())
                after.push_back(calls[i]);
        return after;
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
    EXPECT_TRUE(host.finished[0].outcome.allSent());
    EXPECT_GT(host.finished[0].outcome.reports, 20);
    EXPECT_EQ(host.finishedThreads[0], std::this_thread::get_id());
    EXPECT_EQ(host.saves, 1);
    const auto calls = device.Calls();
    ASSERT_FALSE(calls.empty());
    for (const auto& call : calls)
        EXPECT_EQ(call.thread, link->worker()->threadId()) << call.name;
}

TEST_F(DeviceLinkApply, TheFirstApplyReachesTheMouseAfterTheStartsReports) {
    // Posted while the worker is still in the start's option report.
    testing::GatePauser gate(std::this_thread::get_id());
    Open(gate);
    ASSERT_TRUE(WaitFor([&] { return gate.Waiting(); }));
    link->PostApply();
    gate.Release();
    ASSERT_TRUE(WaitFor([&] { return host.finished.size() == 1; }));
    EXPECT_EQ(host.versions.size(), 1u);

    std::vector<uint8_t> commands;
    for (const auto& call : device.Calls())
        if (!call.bytes.empty())
            commands.push_back(call.bytes[0]);
    // The option report, the version read, then the upload, which opens with its own option
    // report and goes on with the button mode.
    ASSERT_GT(commands.size(), 9u);
    EXPECT_EQ(std::vector(commands.begin(), commands.begin() + 9),
              (std::vector<uint8_t>{0x83, 0x8B, 0x03, 0x80, 0x80, 0x83, 0x8B, 0x03, 0x02}));
}

TEST_F(DeviceLinkApply, TheWorkerUploadsTheProfileAsItWasWhenPosted) {
    testing::GatePauser gate(std::this_thread::get_id(), false);
    Start(gate);
    gate.Arm();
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
    testing::GatePauser gate(std::this_thread::get_id(), false);
    Start(gate);
    gate.Arm();
    host.profile.lift_off_enabled = 1;
    link->PostApply();
    ASSERT_TRUE(WaitFor([&] { return gate.Waiting(); }));

    link->HandleMessage(kMsgDeviceState, 0, 0);
    const size_t removedAt = device.Calls().size() - 1;
    // Plugged in again before the upload ends: opened on the UI thread, its option report queued
    // behind the old upload, whose rest must not reach the new mouse.
    link->HandleMessage(kMsgDeviceState, 1, 0);
    ASSERT_TRUE(WaitFor([&] { return link->deviceReady(); }));
    host.profile.lift_off_enabled = 0; // the report keeps the profile as it was at the arrival
    gate.Release();

    ASSERT_TRUE(WaitFor([&] { return host.finished.size() == 1; }));
    EXPECT_TRUE(host.finished[0].connected); // it began connected
    // Its reports after the removal count as failed, with the removal as the reason.
    EXPECT_GT(host.finished[0].outcome.failed, 10);
    EXPECT_EQ(host.finished[0].outcome.firstFailure.toStdString(),
              "the mouse was unplugged during the apply");
    EXPECT_EQ(host.saves, 1);
    ASSERT_TRUE(WaitFor([&] { return WorkerCallsAfter(removedAt).size() >= 3; }));
    const auto after = WorkerCallsAfter(removedAt);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0].bytes[0], 0x83);
    EXPECT_EQ(after[1].bytes[0], 0x8B);
    EXPECT_EQ(after[2].bytes[0], 0x03);
    EXPECT_EQ(after[2].bytes[3] & 0x08, 0x08); // lift-off on
    EXPECT_TRUE(link->isConnected());

    // The next upload goes to the mouse that is there now.
    const size_t before = device.Calls().size();
    link->PostApply();
    ASSERT_TRUE(WaitFor([&] { return host.finished.size() == 2; }));
    EXPECT_FALSE(WorkerCallsAfter(before - 1).empty());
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
