// The connection lifecycle: the start, arrival and removal, and the changes the mouse reports
// turned into changes of the active profile.

#include "device/device_link.h"
#include "link_fakes.h"

#include <QElapsedTimer>

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <thread>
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

    DeviceLinkSetup Setup(Pauser& linkPauser, std::chrono::milliseconds arrivalDelay = 0ms) {
        return DeviceLinkSetup{
            .device = description,
            .host = host,
            .window = window,
            .pauser = linkPauser,
            .pointer = pointer,
            .loadLibrary = [this] { return std::make_unique<testing::DeviceProxy>(*device); },
            .arrivalDelay = arrivalDelay};
    }

    // Starts the link and, with a mouse there, waits for the worker to have sent the option
    // report (its two SetFeatures), so that the case sees only its own calls.
    void Start(std::chrono::milliseconds arrivalDelay = 0ms) {
        link = std::make_unique<DeviceLink>(Setup(pauser, arrivalDelay));
        link->StartDeviceLink();
        if (link->isConnected()) {
            ASSERT_TRUE(WaitFor([&] { return device->Count("SetFeature") == 2; }));
        }
    }

    // The report calls in order, as "SetFeature 83" (the first byte), each checked to come
    // from `thread`.
    std::vector<std::string> Reports(std::thread::id thread) const {
        std::vector<std::string> reports;
        for (const auto& call : device->Calls()) {
            if (call.bytes.empty())
                continue;
            EXPECT_EQ(call.thread, thread) << call.name;
            char first[4];
            std::snprintf(first, sizeof first, "%02X", unsigned(call.bytes[0]));
            reports.push_back(call.name + " " + first);
        }
        return reports;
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
};

const std::vector<std::string> kOptionReport = {"SetFeature 83", "GetFeature 8B", "SetFeature 03"};
const std::vector<std::string> kVersionRead = {"SetFeature 80", "GetFeature 80"};

std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(DeviceLinkLifecycle, StartOpensTheMouseAndLeavesItsReportsToTheWorker) {
    struct Case {
        int open;
        int update; // the description's firmware-check switch
        DeviceState state;
        std::vector<std::string> reports;
        size_t versions; // answers handed to the host
    };
    const Case cases[] = {
        {1, 0, DeviceState::kConnected, kOptionReport, 0},
        {1, 1, DeviceState::kConnected, Joined(kOptionReport, kVersionRead), 1},
        {0, 1, DeviceState::kNotOpened, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "open " << c.open << " update " << c.update);
        link.reset();
        host = FakeHost{};
        device->Clear();
        device->openResult = c.open;
        description.update = c.update;
        link = std::make_unique<DeviceLink>(Setup(pauser));
        link->StartDeviceLink();

        const auto names = device->Names();
        ASSERT_GE(names.size(), 4u);
        EXPECT_EQ(std::vector(names.begin(), names.begin() + 4),
                  (std::vector<std::string>{"Set_VIDPID 1241 41119", "Open_DevMonitor 1325 1326",
                                            "Open_FeatureDevice", "Open_ReportDevice"}));
        EXPECT_EQ(link->deviceState(), c.state);
        EXPECT_TRUE(link->deviceReady());   // set after the attempt, whatever its result
        EXPECT_TRUE(host.versions.empty()); // the answer comes later, through the event loop
        ASSERT_NE(link->worker(), nullptr);
        const std::thread::id worker = link->worker()->threadId();

        ASSERT_TRUE(WaitFor([&] { return host.versions.size() == c.versions; }));
        for (std::thread::id thread : host.versionThreads)
            EXPECT_EQ(thread, std::this_thread::get_id());
        link.reset(); // runs whatever is still queued
        EXPECT_EQ(Reports(worker), c.reports);
    }
}

TEST_F(DeviceLinkLifecycle, StartReturnsWhileTheWorkerIsStillBusyWithTheMouse) {
    // The worker is held in the option report's pause; a removal while it is held means the
    // version read behind it must not ask the mouse, nor hand the host an answer.
    for (const bool removedMeanwhile : {false, true}) {
        SCOPED_TRACE(removedMeanwhile ? "removed meanwhile" : "still there");
        link.reset();
        host = FakeHost{};
        device->Clear();
        description.update = 1;
        testing::GatePauser gate(std::this_thread::get_id());
        link = std::make_unique<DeviceLink>(Setup(gate));
        link->StartDeviceLink();

        ASSERT_TRUE(WaitFor([&] { return gate.Waiting(); }));
        EXPECT_TRUE(link->isConnected());
        EXPECT_TRUE(link->deviceReady()); // the window may be shown already
        const std::thread::id worker = link->worker()->threadId();
        EXPECT_EQ(Reports(worker), kOptionReport);

        if (removedMeanwhile)
            link->HandleMessage(kMsgDeviceState, 0, 0);
        gate.Release();
        if (removedMeanwhile) {
            testing::RunEvents(50);
        } else {
            ASSERT_TRUE(WaitFor([&] { return host.versions.size() == 1; }));
        }
        link.reset();
        EXPECT_EQ(host.versions.size(), removedMeanwhile ? 0u : 1u);
        EXPECT_EQ(Reports(worker),
                  removedMeanwhile ? kOptionReport : Joined(kOptionReport, kVersionRead));
    }
}

TEST_F(DeviceLinkLifecycle, AVersionStillOnItsWayWhenTheLinkGoesIsDropped) {
    // The host may show a window for it; the link's end is no time for that.
    description.update = 1;
    link = std::make_unique<DeviceLink>(Setup(pauser));
    link->StartDeviceLink();
    // Waited for without the event loop, which would hand the answer over while the link lives.
    QDeadlineTimer deadline(5000);
    while (device->Count("GetFeature") < 2 && !deadline.hasExpired())
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(device->Count("GetFeature"), 2);
    link.reset();
    EXPECT_TRUE(host.versions.empty());
}

TEST_F(DeviceLinkLifecycle, NoPluginMeansNoMouse) {
    description.update = 1;
    DeviceLinkSetup setup{.device = description,
                          .host = host,
                          .window = window,
                          .pauser = pauser,
                          .pointer = pointer,
                          .loadLibrary = [] {
                              return std::make_unique<NoDevice>();
                          }};
    auto bare = std::make_unique<DeviceLink>(setup);
    bare->StartDeviceLink();
    EXPECT_EQ(bare->deviceState(), DeviceState::kNotOpened);
    bare.reset();
    EXPECT_TRUE(host.versions.empty());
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
    [](const ::testing::TestParamInfo<EventCase>& c) { return test::Identifier(c.param.what); });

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
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "Open_FeatureDevice");
    EXPECT_EQ(names[1], "Open_ReportDevice");
    // The option report, from the worker; no upload, no window.
    const std::thread::id worker = link->worker()->threadId();
    ASSERT_TRUE(WaitFor([&] { return device->Count("SetFeature") == 2; }));
    link.reset();
    EXPECT_EQ(Reports(worker), kOptionReport);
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
