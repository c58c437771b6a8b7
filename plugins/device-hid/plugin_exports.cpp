// The C exports: one plug-in state per process, on hidapi and udev.

#include "device/plugin_abi.h"
#include "hid_plugin.h"
#include "hidapi_backend.h"
#include "hotplug_source.h"

namespace {

// A function-local static is built on the first call to any export and lives until the process
// exits. Its initialization is thread-safe, and every export goes to this one instance. The
// hotplug source is handed over as a factory function, not as an object.
clicksmith::hid::HidPlugin& Plugin() {
    static clicksmith::hid::HidPlugin plugin(std::make_unique<clicksmith::hid::HidapiBackend>(),
                                             &clicksmith::hid::MakeUdevHotplugSource);
    return plugin;
}

} // namespace

extern "C" {

int Clicksmith_DeviceAbiVersion(void) {
    return CLICKSMITH_DEVICE_ABI_VERSION;
}
const char* Clicksmith_DeviceLastError(void) {
    return Plugin().LastError();
}

// The ints pass straight through; any checking of the ids happens in HidPlugin.
int Set_VIDPID(int vendorId, int productId) {
    return Plugin().SetVidPid(vendorId, productId);
}
int Open_DevMonitor(ClicksmithPostFn post, void* target, int dataMsg, int stateMsg) {
    return Plugin().OpenDevMonitor(post, target, dataMsg, stateMsg);
}
int Close_DevMonitor(void) {
    return Plugin().CloseDevMonitor();
}
int Open_FeatureDevice(void) {
    return Plugin().OpenFeatureDevice();
}
int Close_FeatureDevice(void) {
    return Plugin().CloseFeatureDevice();
}
// The pointer and length are forwarded unchecked; HidPlugin decides what a null buffer or a wrong
// length means.
int SetFeature(unsigned char* report, int length) {
    return Plugin().SetFeature(report, length);
}
int GetFeature(unsigned char* report, int length) {
    return Plugin().GetFeature(report, length);
}
int Open_ReportDevice(void) {
    return Plugin().OpenReportDevice();
}
int Close_ReportDevice(void) {
    return Plugin().CloseReportDevice();
}
int WriteUSB(unsigned char* report, int length) {
    return Plugin().WriteUSB(report, length);
}
int ReadUSB(unsigned char* report, int length) {
    return Plugin().ReadUSB(report, length);
}
}
