// The built plug-in as the application loads it: by file name, each export by name. There is no
// mouse here, so every device call must fail cleanly and say why.

#include "device/plugin_abi.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class HidExports : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        handle = dlopen(CLICKSMITH_BIN_DIR "/libclicksmith-device-hid.so", RTLD_NOW | RTLD_LOCAL);
    }
    static void TearDownTestSuite() {
        if (handle != nullptr) {
            dlclose(handle);
        }
    }
    void SetUp() override { ASSERT_NE(handle, nullptr) << dlerror(); }

    template <typename Fn>
    static Fn* Bind(const char* name) {
        void* symbol = dlsym(handle, name);
        EXPECT_NE(symbol, nullptr) << name;
        return reinterpret_cast<Fn*>(symbol);
    }
    static std::string LastError() {
        return Bind<decltype(Clicksmith_DeviceLastError)>("Clicksmith_DeviceLastError")();
    }

    static void* handle;
};

void* HidExports::handle = nullptr;

TEST_F(HidExports, EveryDeviceCallFailsWithATextWhenNoMouseIsThere) {
    EXPECT_EQ(Bind<decltype(Clicksmith_DeviceAbiVersion)>("Clicksmith_DeviceAbiVersion")(),
              CLICKSMITH_DEVICE_ABI_VERSION);
    EXPECT_EQ(Bind<decltype(Open_FeatureDevice)>("Open_FeatureDevice")(), 0);
    EXPECT_NE(LastError().find("Set_VIDPID was not called"), std::string::npos) << LastError();

    auto setIds = Bind<decltype(Set_VIDPID)>("Set_VIDPID");
    EXPECT_EQ(setIds(0, 0), 0); // hidapi would read 0 as "any device"
    EXPECT_NE(LastError().find("vendor id must be"), std::string::npos) << LastError();
    // Ids no device has: the real enumeration finds nothing.
    ASSERT_EQ(setIds(0xFFFF, 0xFFFE), 1);

    unsigned char report[32] = {};
    auto feature = [](const char* name) {
        return Bind<decltype(SetFeature)>(name);
    };
    auto plain = [](const char* name) {
        return Bind<decltype(Open_FeatureDevice)>(name);
    };
    const std::vector<std::tuple<const char*, std::function<int()>, const char*>> cases = {
        {"Open_FeatureDevice", plain("Open_FeatureDevice"), "no HID device FFFF:FFFE"},
        {"Open_ReportDevice", plain("Open_ReportDevice"), "no HID device FFFF:FFFE"},
        {"SetFeature", [&] { return feature("SetFeature")(report, 8); }, "channel is not open"},
        {"GetFeature", [&] { return feature("GetFeature")(report, 8); }, "channel is not open"},
        {"WriteUSB", [&] { return feature("WriteUSB")(report, 32); }, "channel is not open"},
        {"ReadUSB", [&] { return feature("ReadUSB")(report, 32); }, "channel is not open"},
        {"Close_FeatureDevice", plain("Close_FeatureDevice"), "not open"},
        {"Close_ReportDevice", plain("Close_ReportDevice"), "not open"},
        {"Close_DevMonitor", plain("Close_DevMonitor"), "not running"},
    };
    for (const auto& [name, call, error] : cases) {
        EXPECT_EQ(call(), 0) << name;
        EXPECT_NE(LastError().find(name), std::string::npos) << LastError();
        EXPECT_NE(LastError().find(error), std::string::npos) << name << ": " << LastError();
    }
}

void IgnorePost(void*, int, intptr_t, intptr_t) {}

// Udev may or may not be reachable where the tests run; either way the monitor thread starts and
// stops when asked.
TEST_F(HidExports, MonitorStartsAndStops) {
    ASSERT_EQ(Bind<decltype(Set_VIDPID)>("Set_VIDPID")(0xFFFF, 0xFFFE), 1);
    const int opened =
        Bind<decltype(Open_DevMonitor)>("Open_DevMonitor")(&IgnorePost, nullptr, 1325, 1326);
    if (opened == 0) {
        EXPECT_NE(LastError().find("will not be reported"), std::string::npos) << LastError();
    }
    EXPECT_EQ(Bind<decltype(Close_DevMonitor)>("Close_DevMonitor")(), 1);
}

} // namespace
