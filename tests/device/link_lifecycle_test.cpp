// The connection lifecycle: the start, arrival and removal, and the changes the mouse reports
// turned into changes of the active profile.

#include "device/device_link.h"
#include "link_fakes.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace clicksmith {
namespace {

using namespace std::chrono_literals;
using testing::FakeDevice;
using testing::FakeHost;
using testing::WaitFor;

// Posted behind a case's message: once it arrives, everything before it was handled.
constexpr int kMarker = 4242;

class DeviceLinkLifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        testing::App();
        description.update = 0;
        for (int i = 0; i < kDpiStageCount; ++i)
            host.profile.dpi_stage_value[i] = 10 * (i + 1);
        host.profile.report_rate = 2;
    }

    void Start(std::chrono::milliseconds arrivalDelay = 0ms) {
        DeviceLinkSetup setup{
            .device = description,
            .host = host,
            .window = window,
            .pauser = pauser,
            .pointer = pointer,
            .loadLibrary = [this] { return std::make_unique<testing::DeviceProxy>(*device); },
            .arrivalDelay = arrivalDelay};
        link = std::make_unique<DeviceLink>(setup);
        result = link->StartDeviceLink();
    }

    // Posts the message from the plug-in's side and runs the loop until it was handled and what
    // its handling posted has arrived too.
    void Deliver(int msg, intptr_t wParam, intptr_t lParam) {
        device->Emit(msg, wParam, lParam);
        for (int round = 0; round < 2; ++round) {
            window.post(kMarker, 0, 0);
            ASSERT_TRUE(WaitFor([&] { return std::erase(posted, std::tuple(kMarker, 0, 0)); }));
        }
    }

    DeviceDescription description;
    FakeHost host;
    NoPause pauser;
    testing::RecordingPointer pointer;
    FakeDevice fakeDevice;
    FakeDevice* device = &fakeDevice;
    std::vector<std::tuple<int, intptr_t, intptr_t>> posted; // what the link did not handle
    MessageReceiver window{[this](int msg, intptr_t w, intptr_t l) {
        if (!link || !link->HandleMessage(msg, w, l))
            posted.emplace_back(msg, w, l);
    }};
    std::unique_ptr<DeviceLink> link;
    DeviceLink::StartResult result = DeviceLink::StartResult::kRunning;
};

TEST_F(DeviceLinkLifecycle, StartOpensTheMouseInOrder) {
    struct Case {
        int open;
        int update; // the description's firmware-check switch
        int firmwareAnswer;
        DeviceState state;
        int firmwareChecks;
        DeviceLink::StartResult result;
    };
    const Case cases[] = {
        {1, 0, 1, DeviceState::kConnected, 0, DeviceLink::StartResult::kRunning},
        {1, 1, 1, DeviceState::kConnected, 1, DeviceLink::StartResult::kRunning},
        {1, 1, 0, DeviceState::kConnected, 1, DeviceLink::StartResult::kUpdaterLaunched},
        {0, 1, 0, DeviceState::kNotOpened, 0, DeviceLink::StartResult::kRunning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "open " << c.open << " update " << c.update
                                          << " answer " << c.firmwareAnswer);
        link.reset();
        host = FakeHost{};
        device->Clear();
        device->openResult = c.open;
        description.update = c.update;
        host.firmwareAnswer = c.firmwareAnswer;
        Start();

        const auto names = device->Names();
        ASSERT_GE(names.size(), 4u);
        EXPECT_EQ(std::vector(names.begin(), names.begin() + 4),
                  (std::vector<std::string>{"Set_VIDPID 1241 41119", "Open_DevMonitor 1325 1326",
                                            "Open_FeatureDevice", "Open_ReportDevice"}));
        EXPECT_EQ(link->deviceState(), c.state);
        EXPECT_TRUE(link->deviceReady()); // set after the attempt, whatever its result
        EXPECT_EQ(device->Count("SetFeature") > 0, c.open == 1); // the option report
        EXPECT_EQ(host.firmwareChecks, c.firmwareChecks);
        EXPECT_EQ(result, c.result);
        ASSERT_NE(link->worker(), nullptr);
    }
}

TEST_F(DeviceLinkLifecycle, TheFirmwareCheckFollowsTheOptionReport) {
    description.update = 1;
    int setsBeforeCheck = -1;
    struct Host : FakeHost {
        std::function<void()> onCheck;
        int CheckFirmwareVersion() override {
            onCheck();
            return FakeHost::CheckFirmwareVersion();
        }
    } checkingHost;
    checkingHost.onCheck = [&] {
        setsBeforeCheck = device->Count("SetFeature");
    };
    DeviceLinkSetup setup{.device = description,
                          .host = checkingHost,
                          .window = window,
                          .pauser = pauser,
                          .pointer = pointer,
                          .loadLibrary = [this] {
                              return std::make_unique<testing::DeviceProxy>(*device);
                          }};
    DeviceLink checkedLink(setup);
    checkedLink.StartDeviceLink();
    EXPECT_GT(setsBeforeCheck, 0);
}

TEST_F(DeviceLinkLifecycle, NoPluginMeansNoMouse) {
    DeviceLinkSetup setup{.device = description,
                          .host = host,
                          .window = window,
                          .pauser = pauser,
                          .pointer = pointer,
                          .loadLibrary = [] {
                              return std::make_unique<NoDevice>();
                          }};
    DeviceLink bare(setup);
    EXPECT_EQ(bare.StartDeviceLink(), DeviceLink::StartResult::kRunning);
    EXPECT_EQ(bare.deviceState(), DeviceState::kNotOpened);
    EXPECT_EQ(host.firmwareChecks, 0);
}

struct EventCase {
    const char* what;
    int msg;
    intptr_t wParam;
    intptr_t lParam;
    int stage; // the profile's fields afterwards; they start at 0, 2 and 0
    int rate;
    int mode;
    std::vector<std::string> shown;
    intptr_t popup; // the DPI value posted with 1129; -1 for none
    friend void PrintTo(const EventCase& c, std::ostream* os) { *os << c.what; }
};

class DeviceLinkEvent : public DeviceLinkLifecycle,
                        public ::testing::WithParamInterface<EventCase> {};

TEST_P(DeviceLinkEvent, ChangesTheActiveProfile) {
    const EventCase& c = GetParam();
    Start();
    device->Clear();
    Deliver(c.msg, c.wParam, c.lParam);

    EXPECT_EQ(host.profile.dpi_stage_current, c.stage);
    EXPECT_EQ(host.profile.report_rate, c.rate);
    EXPECT_EQ(host.profile.button_mode, c.mode);
    EXPECT_EQ(host.shown, c.shown);
    EXPECT_EQ(host.saves, c.shown.empty() ? 0 : 1);
    if (c.popup < 0)
        EXPECT_TRUE(posted.empty());
    else
        EXPECT_EQ(posted, (decltype(posted){{kMsgDpiPopup, 0, c.popup}}));
    // The mouse already holds the value: nothing is sent, nothing opened or closed.
    EXPECT_TRUE(device->Calls().empty());
    EXPECT_EQ(link->deviceState(), DeviceState::kConnected);
    EXPECT_EQ(host.hides, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Events, DeviceLinkEvent,
    ::testing::Values(
        EventCase{"dpi_stage_3", 1325, 0x0700, 3, 2, 2, 0, {"stage 2"}, 30},
        EventCase{"dpi_stage_8", 1325, 0x0700, 8, 7, 2, 0, {"stage 7"}, 80},
        EventCase{"dpi_stage_3_lparam_high_bits", 1325, 0x0700, 0x50003, 2, 2, 0, {"stage 2"}, 30},
        EventCase{"dpi_stage_0", 1325, 0x0700, 0, 0, 2, 0, {}, -1},
        EventCase{"dpi_stage_9", 1325, 0x0700, 9, 0, 2, 0, {}, -1},
        EventCase{"rate_8", 1325, 0x0500, 8, 0, 0, 0, {"rate 0"}, -1},
        EventCase{"rate_4", 1325, 0x0500, 4, 0, 1, 0, {"rate 1"}, -1},
        EventCase{"rate_2", 1325, 0x0500, 2, 0, 2, 0, {"rate 2"}, -1},
        EventCase{"rate_1", 1325, 0x0500, 1, 0, 3, 0, {"rate 3"}, -1},
        EventCase{"rate_3", 1325, 0x0500, 3, 0, 3, 0, {"rate 3"}, -1},
        EventCase{"rate_5", 1325, 0x0500, 5, 0, 2, 0, {}, -1},
        EventCase{"rate_6", 1325, 0x0500, 6, 0, 2, 0, {}, -1},
        EventCase{"rate_7", 1325, 0x0500, 7, 0, 2, 0, {}, -1},
        EventCase{"rate_9", 1325, 0x0500, 9, 0, 2, 0, {}, -1},
        EventCase{"game_mode", 1325, 0x0800, 2, 0, 2, 1, {"mode 1"}, -1},
        EventCase{"mode_3", 1325, 0x0800, 3, 0, 2, 0, {}, -1},
        EventCase{"other_group", 1325, 0x0900, 1, 0, 2, 0, {}, -1},
        EventCase{"state_5", 1326, 5, 0, 0, 2, 0, {}, -1}),
    [](const ::testing::TestParamInfo<EventCase>& c) { return std::string(c.param.what); });

TEST_F(DeviceLinkLifecycle, RatesWithoutAnOptionAreLoggedOnceEach) {
    Start();
    testing::WarningLog log;
    for (int value : {5, 5, 6, 7, 7, 5})
        link->HandleMessage(kMsgDeviceData, 0x0500, value);
    EXPECT_EQ(testing::WarningLog::Lines().size(), 3);
    EXPECT_EQ(host.profile.report_rate, 2);
}

TEST_F(DeviceLinkLifecycle, RemovalClosesTheMouseAndHidesTheWindowOnce) {
    Start();
    device->Clear();
    Deliver(kMsgDeviceState, 0, 0);
    EXPECT_EQ(link->deviceState(), DeviceState::kRemoved);
    EXPECT_FALSE(link->deviceReady());
    EXPECT_EQ(device->Names(),
              (std::vector<std::string>{"Close_FeatureDevice", "Close_ReportDevice"}));
    EXPECT_EQ(host.hides, 1);

    Deliver(kMsgDeviceState, 0, 0);
    EXPECT_EQ(device->Calls().size(), 2u);
    EXPECT_EQ(host.hides, 1);
}

TEST_F(DeviceLinkLifecycle, ArrivalOpensTheMouseAfterHalfASecondWithoutBlocking) {
    Start(500ms); // the delay the mouse needs
    link->HandleMessage(kMsgDeviceState, 0, 0);
    device->Clear();

    QElapsedTimer clock;
    clock.start();
    link->HandleMessage(kMsgDeviceState, 1, 0);
    EXPECT_TRUE(link->arrivalPending());
    EXPECT_EQ(link->deviceState(), DeviceState::kRemoved);
    EXPECT_TRUE(device->Calls().empty());

    ASSERT_TRUE(WaitFor([&] { return link->deviceReady(); }));
    EXPECT_GE(clock.elapsed(), 500);
    EXPECT_EQ(link->deviceState(), DeviceState::kConnected);
    const auto names = device->Names();
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], "Open_FeatureDevice");
    EXPECT_EQ(names[1], "Open_ReportDevice");
    EXPECT_EQ(names[2], "SetFeature"); // the option report; no upload, no window
    EXPECT_TRUE(host.finished.empty());
    EXPECT_EQ(host.hides, 1);
}

TEST_F(DeviceLinkLifecycle, ASecondArrivalDoesNothing) {
    Start();
    link->HandleMessage(kMsgDeviceState, 0, 0);
    device->Clear();
    link->HandleMessage(kMsgDeviceState, 1, 0);
    link->HandleMessage(kMsgDeviceState, 1, 0); // while the first waits
    ASSERT_TRUE(WaitFor([&] { return link->isConnected() && !link->arrivalPending(); }));
    link->HandleMessage(kMsgDeviceState, 1, 0); // while connected
    EXPECT_FALSE(link->arrivalPending());
    EXPECT_EQ(device->Count("Open_FeatureDevice"), 1);
    EXPECT_EQ(device->Count("Open_ReportDevice"), 1);
}

TEST_F(DeviceLinkLifecycle, ARemovalCancelsAnArrivalStillWaiting) {
    Start(50ms);
    link->HandleMessage(kMsgDeviceState, 0, 0);
    device->Clear();
    link->HandleMessage(kMsgDeviceState, 1, 0);
    link->HandleMessage(kMsgDeviceState, 0, 0);
    EXPECT_FALSE(link->arrivalPending());
    testing::RunEvents(150); // three times the delay: a timer left running would have fired
    EXPECT_EQ(link->deviceState(), DeviceState::kRemoved);
    EXPECT_EQ(device->Count("Open_FeatureDevice"), 0);
    EXPECT_EQ(device->Count("Open_ReportDevice"), 0);
}

TEST_F(DeviceLinkLifecycle, AnArrivalThatCannotOpenLeavesTheMouseNotOpened) {
    Start();
    link->HandleMessage(kMsgDeviceState, 0, 0);
    device->openResult = 0;
    device->Clear();
    link->HandleMessage(kMsgDeviceState, 1, 0);
    ASSERT_TRUE(WaitFor([&] { return !link->arrivalPending(); }));
    EXPECT_EQ(link->deviceState(), DeviceState::kNotOpened);
    EXPECT_FALSE(link->deviceReady());
    EXPECT_EQ(device->Count("SetFeature"), 0);

    // The next arrival tries again.
    device->openResult = 1;
    link->HandleMessage(kMsgDeviceState, 1, 0);
    ASSERT_TRUE(WaitFor([&] { return link->deviceReady(); }));
    EXPECT_EQ(link->deviceState(), DeviceState::kConnected);
}

TEST_F(DeviceLinkLifecycle, TheMonitorIsClosedWhenTheLinkGoes) {
    // The plug-in must stop posting to the window before the window can go.
    Start();
    link.reset();
    EXPECT_EQ(device->Names().back(), "Close_DevMonitor");
}

} // namespace
} // namespace clicksmith
