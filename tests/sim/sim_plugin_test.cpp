// The virtual mouse as the host meets it: a shared object loaded with dlopen, reached only
// through its C exports.
#include "../../device/plugin_abi.h"
#include "sim_control.h"
#include "sim_event_log.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using clicksmith::sim::test::EventLog;
using clicksmith::sim::test::PostedEvent;
namespace fs = std::filesystem;

// Every symbol the first test requires the plug-in to export; a name the library lacks fails that
// test with the name in the message.
const char* const kExports[] = {"Clicksmith_DeviceAbiVersion",
                                "Clicksmith_DeviceLastError",
                                "Set_VIDPID",
                                "Open_DevMonitor",
                                "Close_DevMonitor",
                                "Open_FeatureDevice",
                                "Close_FeatureDevice",
                                "SetFeature",
                                "GetFeature",
                                "Open_ReportDevice",
                                "Close_ReportDevice",
                                "WriteUSB",
                                "ReadUSB",
                                "Sim_ReadMemory",
                                "Sim_ReadLink",
                                "Sim_ResetMemory",
                                "Sim_SetPassword",
                                "Sim_PressDpiButton",
                                "Sim_ChangeRate",
                                "Sim_ChangeMode",
                                "Sim_Unplug",
                                "Sim_PlugIn",
                                "Sim_PostEvent",
                                "Sim_FlushEvents",
                                "Sim_FailReport",
                                "Sim_SetFirmwareVersion",
                                "Sim_StartTrace",
                                "Sim_StopTrace"};

// The loaded plug-in with its exports bound by name, as the host binds them.
struct Plugin {
    // Stays null when dlopen fails; fn and the destructor check it, and each test asserts it
    // before binding anything.
    void* handle = nullptr;

    explicit Plugin(const fs::path& file) {
        // RTLD_NOW resolves every undefined symbol at load, so a plug-in with a missing dependency
        // fails here and not at its first call; RTLD_LOCAL keeps its symbols out of the global
        // scope, so lookups must go through this handle.
        handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        // EXPECT rather than ASSERT, since a constructor cannot leave the test; dlerror supplies
        // the loader's reason.
        EXPECT_NE(handle, nullptr) << dlerror();
    }
    ~Plugin() {
        if (handle != nullptr) {
            dlclose(handle);
        }
    }
    // Not copyable, so only one object calls dlclose for the handle.
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    template <typename Fn>
    Fn* fn(const char* name) const {
        // On a failed load or lookup this records a failure and returns a null pointer, which the
        // caller must not call.
        void* symbol = handle != nullptr ? dlsym(handle, name) : nullptr;
        EXPECT_NE(symbol, nullptr) << name;
        return reinterpret_cast<Fn*>(symbol);
    }
};

fs::path pluginFile() {
    return fs::path(CLICKSMITH_BIN_DIR) / "libclicksmith-device-sim.so";
}

TEST(SimPlugin, LoadsAndExportsEveryOperation) {
    Plugin plugin(pluginFile());
    ASSERT_NE(plugin.handle, nullptr);
    for (const char* name : kExports) {
        EXPECT_NE(dlsym(plugin.handle, name), nullptr) << name;
    }
    // The function type comes from the header's declaration, and the plug-in's answer must equal
    // the constant the test was built with.
    EXPECT_EQ(plugin.fn<decltype(Clicksmith_DeviceAbiVersion)>("Clicksmith_DeviceAbiVersion")(),
              CLICKSMITH_DEVICE_ABI_VERSION);
}

TEST(SimPlugin, CarriesReportsAndEventsThroughTheCInterface) {
    Plugin p(pluginFile());
    ASSERT_NE(p.handle, nullptr);
// Each BIND declares a local pointer that shadows the header's function of the same name; ::name
// still reaches the declaration for its type, and every call below goes through the loaded
// plug-in.
#define BIND(name) auto* name = p.fn<decltype(::name)>(#name)
    BIND(Clicksmith_DeviceLastError);
    BIND(Set_VIDPID);
    BIND(Open_DevMonitor);
    BIND(Close_DevMonitor);
    BIND(Open_FeatureDevice);
    BIND(Open_ReportDevice);
    BIND(SetFeature);
    BIND(WriteUSB);
    BIND(Sim_SetPassword);
    BIND(Sim_ResetMemory);
    BIND(Sim_ReadMemory);
    BIND(Sim_ReadLink);
    BIND(Sim_PressDpiButton);
    BIND(Sim_Unplug);
    BIND(Sim_PlugIn);
    BIND(Sim_FlushEvents);
#undef BIND

    // The log receives events through EventLog::post, with its own address as the context handed
    // to Open_DevMonitor.
    EventLog log;
    ASSERT_EQ(Sim_SetPassword(""), 0) << "plain reports, whatever the environment says";
    // Starting from cleared memory means the unannounced_data counter read below counts only this
    // test's write.
    Sim_ResetMemory();
    EXPECT_NE(Set_VIDPID(0x04D9, 0xA09F), 0);
    // The two numbers passed here come back as the first field of the posted events checked at the
    // end.
    EXPECT_NE(Open_DevMonitor(&EventLog::post, &log, 1325, 1326), 0);
    EXPECT_NE(Open_FeatureDevice(), 0);
    EXPECT_NE(Open_ReportDevice(), 0);

    unsigned char mode[8] = {0x02, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFB};
    EXPECT_NE(SetFeature(mode, 8), 0);
    unsigned char data[32] = {};
    // The data write returns 0; the last error text and the unannounced_data counter both record
    // it.
    EXPECT_EQ(WriteUSB(data, 32), 0);
    EXPECT_NE(std::string(Clicksmith_DeviceLastError()).find("announced"), std::string::npos);

    SimMemory memory{};
    ASSERT_NE(Sim_ReadMemory(&memory), 0);
    // The feature report above reached the simulated memory.
    EXPECT_EQ(memory.button_mode, 2);
    EXPECT_EQ(memory.counters.unannounced_data, 1u);
    SimLink link{};
    ASSERT_NE(Sim_ReadLink(&link), 0);
    EXPECT_EQ(link.vendor_id, 0x04D9);
    EXPECT_EQ(link.product_id, 0xA09F);
    // A null destination is refused with 0.
    EXPECT_EQ(Sim_ReadMemory(nullptr), 0);

    EXPECT_NE(Sim_PressDpiButton(2), 0);
    EXPECT_NE(Sim_Unplug(), 0);
    // Opening the report device fails while the device is unplugged.
    EXPECT_EQ(Open_ReportDevice(), 0);
    EXPECT_NE(Sim_PlugIn(), 0);
    // Events reach the log only once flushed: the DPI press arrives on the first number with its
    // argument 2, then the unplug and the plug-in arrive on the second number with 0 and 1.
    Sim_FlushEvents();
    EXPECT_EQ(log.take(),
              (std::vector<PostedEvent>{{1325, 0x0700, 2}, {1326, 0, 0}, {1326, 1, 0}}));
    EXPECT_NE(Close_DevMonitor(), 0);
}

TEST(SimPlugin, TakesThePasswordFromTheDataIniBesideIt) {
    // The process id keeps directories of concurrent runs apart; the plug-in is copied there so
    // that Data.ini lies beside the loaded file.
    const fs::path dir = fs::temp_directory_path() / ("sim-plugin-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::copy_file(pluginFile(), dir / "libclicksmith-device-sim.so",
                  fs::copy_options::overwrite_existing);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // plug-in loads.
    std::ofstream(dir / "Data.ini") << "[Default]\nPassword=Qx7#mP\n";
    // Cleared so the environment plays no part in the result.
    unsetenv("CLICKSMITH_SIM_PASSWORD");
    {
        // The inner scope unloads the plug-in before remove_all deletes its file.
        Plugin p(dir / "libclicksmith-device-sim.so");
        ASSERT_NE(p.handle, nullptr);
        SimLink link{};
        ASSERT_NE(p.fn<decltype(Sim_ReadLink)>("Sim_ReadLink")(&link), 0);
        // Loading with the password from the file turns scrambling on; the first six key bytes are
        // compared with a fixed table.
        EXPECT_EQ(link.scrambling, 1);
        const std::vector<unsigned char> key(link.key, link.key + 6);
        EXPECT_EQ(key, (std::vector<unsigned char>{0x51, 0x78, 0x37, 0x23, 0x6D, 0x50}));
    }
    fs::remove_all(dir);
}

} // namespace
