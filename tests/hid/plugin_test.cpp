// The report calls of the plug-in over a recording backend: the exact bytes hidapi would get.

#include "hid_fakes.h"
#include "hid_plugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <thread>

namespace clicksmith::hid {
namespace {

using testing::Bytes;
using testing::FakeHidBackend;
using testing::FakeHidState;

class HidPluginTest : public ::testing::Test {
protected:
    HidPluginTest()
        : state(std::make_shared<FakeHidState>()),
          plugin(std::make_unique<FakeHidBackend>(state), [] { return nullptr; }) {}

    std::string Error() { return plugin.LastError(); }
    void ExpectError(const std::string& part) {
        EXPECT_NE(Error().find(part), std::string::npos) << Error();
    }

    std::shared_ptr<FakeHidState> state;
    HidPlugin plugin;
};

Bytes Framed(uint8_t id, Bytes payload) {
    payload.insert(payload.begin(), id);
    return payload;
}

Bytes Counting(size_t n, uint8_t from) {
    Bytes b(n);
    std::iota(b.begin(), b.end(), from);
    return b;
}

TEST_F(HidPluginTest, ReportsWithoutIdsGoOutBehindAZeroByte) {
    state->AddNode("/dev/hidraw0", 0, "boot_mouse.hex");
    state->AddNode("/dev/hidraw1", 1, "vendor_8_32.hex");
    ASSERT_EQ(plugin.SetVidPid(0x04D9, 0xA09F), 1);
    ASSERT_EQ(plugin.OpenFeatureDevice(), 1) << Error();
    ASSERT_EQ(plugin.OpenReportDevice(), 1) << Error();

    Bytes feature = {0x80, 0x00, 0, 0, 0, 0, 0, 0x7F};
    ASSERT_EQ(plugin.SetFeature(feature.data(), 8), 1) << Error();
    Bytes data = Counting(32, 1);
    ASSERT_EQ(plugin.WriteUSB(data.data(), 32), 1) << Error();

    ASSERT_EQ(state->sentFeatures.size(), 1u);
    EXPECT_EQ(state->sentFeatures[0].first, "/dev/hidraw1");
    EXPECT_EQ(state->sentFeatures[0].second, Framed(0, feature));
    ASSERT_EQ(state->writes.size(), 1u);
    EXPECT_EQ(state->writes[0].second, Framed(0, data));

    // The answer comes back behind its id byte, which the caller never sees.
    state->featureAnswer = Framed(0, {0x80, 0x01, 0x05, 0, 0, 0, 0, 0x79});
    Bytes answer = {0x80, 0x00, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(plugin.GetFeature(answer.data(), 8), 1) << Error();
    EXPECT_EQ(answer, (Bytes{0x80, 0x01, 0x05, 0, 0, 0, 0, 0x79}));
    ASSERT_EQ(state->featureRequests.size(), 1u);
    EXPECT_EQ(state->featureRequests[0].second, Bytes(9, 0));
}

TEST_F(HidPluginTest, NumberedReportsCarryTheDescriptorsIds) {
    state->AddNode("/dev/hidraw3", 0, "keyboard.hex");
    state->AddNode("/dev/hidraw4", 1, "vendor_ids.hex");
    plugin.SetVidPid(0x04D9, 0xA09F);
    ASSERT_EQ(plugin.OpenFeatureDevice(), 1) << Error();
    ASSERT_EQ(plugin.OpenReportDevice(), 1) << Error();

    Bytes feature = Counting(8, 0x10);
    Bytes data = Counting(32, 0x40);
    ASSERT_EQ(plugin.SetFeature(feature.data(), 8), 1);
    ASSERT_EQ(plugin.WriteUSB(data.data(), 32), 1);
    EXPECT_EQ(state->sentFeatures.at(0).second, Framed(6, feature));
    EXPECT_EQ(state->writes.at(0).second, Framed(7, data));

    state->featureAnswer = Framed(6, Counting(8, 0xA0));
    Bytes answer(8, 0xEE);
    ASSERT_EQ(plugin.GetFeature(answer.data(), 8), 1);
    EXPECT_EQ(answer, Counting(8, 0xA0));
    EXPECT_EQ(state->featureRequests.at(0).second, Framed(6, Bytes(8, 0)));
}

TEST_F(HidPluginTest, FeatureAndDataOnTwoNodes) {
    state->AddNode("/dev/hidraw1", 1, "vendor_feature_only.hex");
    state->AddNode("/dev/hidraw2", 2, "vendor_data_only.hex");
    plugin.SetVidPid(0x04D9, 0xA09F);
    ASSERT_EQ(plugin.OpenFeatureDevice(), 1);
    ASSERT_EQ(plugin.OpenReportDevice(), 1);
    Bytes feature(8, 1);
    Bytes data(32, 2);
    plugin.SetFeature(feature.data(), 8);
    plugin.WriteUSB(data.data(), 32);
    EXPECT_EQ(state->sentFeatures.at(0).first, "/dev/hidraw1");
    EXPECT_EQ(state->writes.at(0).first, "/dev/hidraw2");
}

TEST_F(HidPluginTest, FailedTransfersAreFailuresWithTheirCause) {
    state->AddNode("/dev/hidraw1", 1, "vendor_8_32.hex");
    plugin.SetVidPid(0x04D9, 0xA09F);
    ASSERT_EQ(plugin.OpenFeatureDevice(), 1);
    ASSERT_EQ(plugin.OpenReportDevice(), 1);
    Bytes feature(8, 0x11);
    Bytes data(32, 0x22);

    state->sendResult = -1;
    EXPECT_EQ(plugin.SetFeature(feature.data(), 8), 0);
    ExpectError("SetFeature on /dev/hidraw1 failed: fake I/O error");
    state->sendResult = 5; // a short transfer is not a sent report
    EXPECT_EQ(plugin.SetFeature(feature.data(), 8), 0);
    ExpectError("5 of 9 bytes");

    state->writeResult = -1;
    EXPECT_EQ(plugin.WriteUSB(data.data(), 32), 0);
    ExpectError("WriteUSB on /dev/hidraw1 failed: fake I/O error");
    state->writeResult = 32;
    EXPECT_EQ(plugin.WriteUSB(data.data(), 32), 0);
    ExpectError("32 of 33 bytes");

    // A failed or short read leaves the caller's bytes as they were.
    state->featureAnswer = Framed(0, Bytes(8, 0x99));
    for (int result : {-1, 0, 4}) {
        state->getResult = result;
        Bytes request(8, 0x80);
        EXPECT_EQ(plugin.GetFeature(request.data(), 8), 0) << result;
        EXPECT_EQ(request, Bytes(8, 0x80)) << result;
        ExpectError("GetFeature on /dev/hidraw1 failed");
    }
}

TEST_F(HidPluginTest, WrongArgumentsAreRefused) {
    state->AddNode("/dev/hidraw1", 1, "vendor_8_32.hex");
    plugin.SetVidPid(0x04D9, 0xA09F);
    plugin.OpenFeatureDevice();
    plugin.OpenReportDevice();
    Bytes buffer(64, 0);
    const std::vector<std::tuple<std::function<int()>, std::string>> cases = {
        {[&] { return plugin.SetFeature(buffer.data(), 7); }, "SetFeature: takes 8 bytes, got 7"},
        {[&] { return plugin.SetFeature(buffer.data(), 9); }, "got 9"},
        {[&] { return plugin.SetFeature(nullptr, 8); }, "got none"},
        {[&] { return plugin.GetFeature(buffer.data(), 32); }, "GetFeature: takes 8 bytes"},
        {[&] { return plugin.WriteUSB(buffer.data(), 8); }, "WriteUSB: takes 32 bytes, got 8"},
        {[&] { return plugin.WriteUSB(buffer.data(), -1); }, "got -1"},
        {[&] { return plugin.ReadUSB(nullptr, 32); }, "ReadUSB: takes 32 bytes, got none"},
        {[&] { return plugin.SetVidPid(0, 0xA09F); }, "vendor id must be 1..0xFFFF"},
        {[&] { return plugin.SetVidPid(0x10000, 1); }, "got 65536 and 1"},
        {[&] { return plugin.SetVidPid(0x04D9, -1); }, "product id 0..0xFFFF"},
        {[&] { return plugin.OpenDevMonitor(nullptr, nullptr, 1325, 1326); }, "no callback"},
    };
    for (const auto& [call, error] : cases) {
        EXPECT_EQ(call(), 0) << error;
        ExpectError(error);
    }
    EXPECT_TRUE(state->sentFeatures.empty());
    EXPECT_TRUE(state->writes.empty());
}

TEST_F(HidPluginTest, OpenFailuresSayWhy) {
    EXPECT_EQ(plugin.OpenFeatureDevice(), 0);
    ExpectError("Open_FeatureDevice: no mouse selected (Set_VIDPID was not called)");

    plugin.SetVidPid(0x04D9, 0xA09F);
    EXPECT_EQ(plugin.OpenReportDevice(), 0);
    ExpectError("Open_ReportDevice: no HID device 04D9:A09F is connected");

    state->AddNode("/dev/hidraw0", 0, "boot_mouse.hex");
    EXPECT_EQ(plugin.OpenFeatureDevice(), 0);
    ExpectError("no interface of 04D9:A09F has an 8-byte feature report (/dev/hidraw0: report 0");

    state->AddNode("/dev/hidraw5", 1, "vendor_feature_only.hex");
    EXPECT_EQ(plugin.OpenReportDevice(), 0);
    ExpectError("has a 32-byte output report");

    state->nodes.back().permissionDenied = true;
    EXPECT_EQ(plugin.OpenFeatureDevice(), 0);
    ExpectError("Open_FeatureDevice: permission denied on /dev/hidraw5: install the udev rule "
                "70-clicksmith.rules");
    ExpectError(R"(ATTRS{idVendor}=="04d9", ATTRS{idProduct}=="a09f", TAG+="uaccess")");

    state->nodes.back().permissionDenied = false;
    state->nodes.back().openFails = true;
    EXPECT_EQ(plugin.OpenFeatureDevice(), 0);
    ExpectError("cannot open /dev/hidraw5: No such device");
}

TEST_F(HidPluginTest, ChannelsOpenCloseAndReopen) {
    state->AddNode("/dev/hidraw1", 1, "vendor_8_32.hex");
    plugin.SetVidPid(0x04D9, 0xA09F);
    Bytes feature(8, 0);

    EXPECT_EQ(plugin.CloseFeatureDevice(), 0);
    ExpectError("Close_FeatureDevice: the channel is not open");
    EXPECT_EQ(plugin.SetFeature(feature.data(), 8), 0);
    ExpectError("SetFeature: the feature channel is not open");

    ASSERT_EQ(plugin.OpenFeatureDevice(), 1);
    ASSERT_EQ(plugin.OpenFeatureDevice(), 1); // the first handle is closed, not leaked
    EXPECT_EQ(state->calls, (std::vector<std::string>{"open /dev/hidraw1", "close /dev/hidraw1",
                                                      "open /dev/hidraw1"}));
    ASSERT_EQ(plugin.OpenReportDevice(), 1);
    EXPECT_EQ(plugin.CloseFeatureDevice(), 1);
    EXPECT_EQ(plugin.SetFeature(feature.data(), 8), 0);
    Bytes data(32, 0);
    EXPECT_EQ(plugin.WriteUSB(data.data(), 32), 1); // the report channel is still open
    EXPECT_EQ(plugin.CloseReportDevice(), 1);
    EXPECT_EQ(plugin.CloseReportDevice(), 0);
    EXPECT_EQ(state->Count("close /dev/hidraw1"), 3u);
}

TEST_F(HidPluginTest, ReadUsbStripsTheIdAndFillsUp) {
    state->AddNode("/dev/hidraw4", 1, "vendor_ids.hex");
    plugin.SetVidPid(0x04D9, 0xA09F);
    ASSERT_EQ(plugin.OpenReportDevice(), 1);
    Bytes report(32, 0xEE);
    EXPECT_EQ(plugin.ReadUSB(report.data(), 32), 0);
    ExpectError("ReadUSB: no input report within 100 ms");

    state->QueueInput("/dev/hidraw4", {0x07, 0xA1, 0xA2, 0xA3});
    ASSERT_EQ(plugin.ReadUSB(report.data(), 32), 1);
    Bytes expected(32, 0);
    expected[0] = 0xA1;
    expected[1] = 0xA2;
    expected[2] = 0xA3;
    EXPECT_EQ(report, expected);
}

// The UI thread and the apply worker call at once: the device never sees two calls overlap.
TEST_F(HidPluginTest, CallsFromTwoThreadsNeverOverlap) {
    state->AddNode("/dev/hidraw1", 1, "vendor_8_32.hex");
    plugin.SetVidPid(0x04D9, 0xA09F);
    ASSERT_EQ(plugin.OpenFeatureDevice(), 1);
    ASSERT_EQ(plugin.OpenReportDevice(), 1);
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    state->duringCall = [&] {
        if (inside.fetch_add(1) != 0) {
            overlapped = true;
        }
        std::this_thread::yield();
        inside.fetch_sub(1);
    };
    std::atomic<int> failures{0};
    std::thread worker([&] {
        Bytes data(32, 0x22);
        for (int i = 0; i < 300; ++i) {
            failures += plugin.WriteUSB(data.data(), 32) == 0;
        }
    });
    Bytes feature(8, 0x11);
    for (int i = 0; i < 300; ++i) {
        failures += plugin.SetFeature(feature.data(), 8) == 0;
        failures += plugin.GetFeature(feature.data(), 8) == 0;
    }
    worker.join();
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(state->writes.size(), 300u);
}

} // namespace
} // namespace clicksmith::hid
