// A device-access plug-in for the binding's tests: it answers every call, remembers the calls in
// order and can raise device events. Built three ways: whole, without WriteUSB, and with another
// ABI version.

#include "device/plugin_abi.h"

#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#ifndef FAKE_DEVICE_ABI_VERSION
// A build can predefine FAKE_DEVICE_ABI_VERSION so the plug-in reports another version; otherwise
// it reports the header's.
#define FAKE_DEVICE_ABI_VERSION CLICKSMITH_DEVICE_ABI_VERSION
#endif

namespace {

// The single shared record of calls and of the monitor's post target, guarded by mutex; callsCopy
// is the buffer FakeDevice_Calls hands out.
struct State {
    std::mutex mutex;
    std::string calls;
    std::string callsCopy;
    int openResult = 1;
    ClicksmithPostFn post = nullptr;
    void* target = nullptr;
};

State& state() {
    // A function-local static, built on first use.
    static State s;
    return s;
}

// Takes the lock for each append, so calls from several threads never mix inside one entry.
void Record(const std::string& call) {
    std::lock_guard lock(state().mutex);
    state().calls += call;
    state().calls += ';';
}

// Two lowercase hex digits per byte, high nibble first; a length of 0 gives an empty string.
std::string Hex(const unsigned char* bytes, int length) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < length; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

} // namespace

extern "C" {

CLICKSMITH_EXPORT int Clicksmith_DeviceAbiVersion(void) {
    return FAKE_DEVICE_ABI_VERSION;
}

CLICKSMITH_EXPORT const char* Clicksmith_DeviceLastError(void) {
    return "fake error";
}

CLICKSMITH_EXPORT int Set_VIDPID(int vendorId, int productId) {
    Record("Set_VIDPID(" + std::to_string(vendorId) + "," + std::to_string(productId) + ")");
    return 1;
}

CLICKSMITH_EXPORT int Open_DevMonitor(ClicksmithPostFn post, void* target, int dataMsg,
                                      int stateMsg) {
    {
        std::lock_guard lock(state().mutex);
        // Stored under the lock for FakeDevice_Emit, which may run on another thread.
        state().post = post;
        state().target = target;
    }
    Record("Open_DevMonitor(" + std::to_string(dataMsg) + "," + std::to_string(stateMsg) + ")");
    return 1;
}

CLICKSMITH_EXPORT int Close_DevMonitor(void) {
    {
        std::lock_guard lock(state().mutex);
        state().post = nullptr;
        state().target = nullptr;
    }
    Record("Close_DevMonitor");
    return 1;
}

CLICKSMITH_EXPORT int Open_FeatureDevice(void) {
    Record("Open_FeatureDevice");
    return 1;
}

CLICKSMITH_EXPORT int Close_FeatureDevice(void) {
    Record("Close_FeatureDevice");
    return 1;
}

CLICKSMITH_EXPORT int SetFeature(unsigned char* report, int length) {
    Record("SetFeature(" + Hex(report, length) + ")");
    return 1;
}

// Answers with the request's command and 0x42 in byte 1.
CLICKSMITH_EXPORT int GetFeature(unsigned char* report, int length) {
    Record("GetFeature(" + Hex(report, length) + ")");
    // The call is recorded before byte 1 changes; a one-byte buffer comes back as it was sent.
    if (length > 1)
        report[1] = 0x42;
    return 1;
}

CLICKSMITH_EXPORT int Open_ReportDevice(void) {
    Record("Open_ReportDevice");
    std::lock_guard lock(state().mutex);
    return state().openResult;
}

CLICKSMITH_EXPORT int Close_ReportDevice(void) {
    Record("Close_ReportDevice");
    return 1;
}

#ifndef FAKE_DEVICE_OMIT_WRITEUSB
CLICKSMITH_EXPORT int WriteUSB(unsigned char* report, int length) {
    Record("WriteUSB(" + Hex(report, length) + ")");
    return 1;
}
#endif

CLICKSMITH_EXPORT int ReadUSB(unsigned char* report, int length) {
    Record("ReadUSB(" + std::to_string(length) + ")");
    // Fills the whole buffer with 0x11.
    std::memset(report, 0x11, size_t(length));
    return 1;
}

// Test controls.

CLICKSMITH_EXPORT void FakeDevice_Reset(void) {
    // Clears the calls, restores a successful open and forgets the monitor; callsCopy is left as
    // it is.
    std::lock_guard lock(state().mutex);
    state().calls.clear();
    state().openResult = 1;
    state().post = nullptr;
    state().target = nullptr;
}

CLICKSMITH_EXPORT void FakeDevice_SetOpenResult(int result) {
    std::lock_guard lock(state().mutex);
    state().openResult = result;
}

// The calls so far, "name(args);" each; valid until the next call of this function.
CLICKSMITH_EXPORT const char* FakeDevice_Calls(void) {
    std::lock_guard lock(state().mutex);
    // The copy is taken under the lock, so the returned pointer stays valid while other calls keep
    // appending to calls.
    state().callsCopy = state().calls;
    return state().callsCopy.c_str();
}

// Raises a device event from a thread of the plug-in's own, as a real monitor would.
CLICKSMITH_EXPORT void FakeDevice_Emit(int msg, intptr_t wParam, intptr_t lParam) {
    ClicksmithPostFn post = nullptr;
    void* target = nullptr;
    {
        std::lock_guard lock(state().mutex);
        // post and target are read under the lock, and post is called outside it; with no monitor
        // open, nothing is raised.
        post = state().post;
        target = state().target;
    }
    if (post)
        std::thread([=] { post(target, msg, wParam, lParam); }).join();
}

} // extern "C"
