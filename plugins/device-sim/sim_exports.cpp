// The C face of the virtual mouse: the operations of plugin_abi.h and the Sim_ controls, all on
// one device created when the plug-in is first used.
#include "../../device/plugin_abi.h"
#include "sim_control.h"
#include "sim_device.h"
#include "sim_environment.h"

#include <dlfcn.h>

#include <string>

namespace {

using clicksmith::sim::SimDevice;

// Finds the file this plug-in was loaded from by asking dladdr about one of its own exported
// functions, and returns that file's directory. A bare file name gives ".", and a failed lookup
// gives an empty string, which skips the Data.ini lookup.
std::string pluginDir() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&Clicksmith_DeviceAbiVersion), &info) == 0 ||
        info.dli_fname == nullptr) {
        return {};
    }
    const std::string path = info.dli_fname;
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The device is created on the first call of any export, and the environment and Data.ini are read
// only then; later changes to the variables have no effect. The language makes initialization of
// this function-local static thread-safe.
SimDevice& device() {
    static SimDevice instance(clicksmith::sim::optionsFromEnvironment(pluginDir()));
    return instance;
}

} // namespace

extern "C" {

int Clicksmith_DeviceAbiVersion(void) {
    return CLICKSMITH_DEVICE_ABI_VERSION;
}

const char* Clicksmith_DeviceLastError(void) {
    // Per thread, so the text stays valid while another thread fails.
    thread_local std::string text;
    // Copies the shared error text into this thread's string under the device lock; the pointer
    // stays valid until the same thread calls this again.
    text = device().lastError();
    return text.c_str();
}

int Set_VIDPID(int vendorId, int productId) {
    return device().setVidPid(vendorId, productId);
}
int Open_DevMonitor(ClicksmithPostFn post, void* target, int dataMsg, int stateMsg) {
    return device().openMonitor(post, target, dataMsg, stateMsg);
}
int Close_DevMonitor(void) {
    return device().closeMonitor();
}
int Open_FeatureDevice(void) {
    return device().openFeature();
}
int Close_FeatureDevice(void) {
    return device().closeFeature();
}
int SetFeature(unsigned char* report, int length) {
    return device().setFeature(report, length);
}
int GetFeature(unsigned char* report, int length) {
    return device().getFeature(report, length);
}
int Open_ReportDevice(void) {
    return device().openReport();
}
int Close_ReportDevice(void) {
    return device().closeReport();
}
int WriteUSB(unsigned char* report, int length) {
    return device().writeUsb(report, length);
}
int ReadUSB(unsigned char* report, int length) {
    return device().readUsb(report, length);
}

int Sim_ReadMemory(SimMemory* out) {
    // A null pointer returns 0 without calling the device, so no error text is recorded.
    if (out == nullptr) {
        return 0;
    }
    *out = device().readMemory();
    return 1;
}
int Sim_ReadLink(SimLink* out) {
    if (out == nullptr) {
        return 0;
    }
    *out = device().readLink();
    return 1;
}
void Sim_ResetMemory(void) {
    device().resetMemory();
}
int Sim_SetPassword(const char* password) {
    // Returns 1 when scrambling is on after the call and 0 when it is off; 0 here does not mean
    // the call failed.
    return device().setPassword(password) ? 1 : 0;
}
int Sim_PressDpiButton(int stage) {
    return device().pressDpiButton(stage);
}
int Sim_ChangeRate(int value) {
    return device().changeRate(value);
}
int Sim_ChangeMode(int mode) {
    return device().changeMode(mode);
}
int Sim_Unplug(void) {
    return device().unplug();
}
int Sim_PlugIn(void) {
    return device().plugIn();
}
int Sim_PostEvent(int msg, intptr_t wParam, intptr_t lParam) {
    return device().postEvent(msg, wParam, lParam);
}
void Sim_FlushEvents(void) {
    device().flushEvents();
}
int Sim_FailReport(int n) {
    return device().failReport(n);
}
int Sim_SetFirmwareVersion(int high, int low) {
    return device().setFirmwareVersion(high, low);
}
int Sim_StartTrace(const char* path) {
    return device().startTrace(path);
}
int Sim_StopTrace(void) {
    return device().stopTrace();
}

} // extern "C"
