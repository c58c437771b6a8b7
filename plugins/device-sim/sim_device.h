// The virtual mouse as the plug-in exposes it: the model behind one lock, the link (plugged,
// opened channels), the key, injected failures, the trace and the events.
#pragma once

#include "sim_control.h"
#include "sim_events.h"
#include "sim_model.h"

#include <cstdio>
#include <mutex>
#include <optional>
#include <string>

namespace clicksmith::sim {

struct SimDeviceOptions {
    std::optional<std::string> password; // used unless setPassword overrides it
    bool plugged = true;
    std::uint8_t firmwareHigh = 1;
    std::uint8_t firmwareLow = 0;
    std::string tracePath;
};

class SimDevice {
public:
    explicit SimDevice(SimDeviceOptions options = {});
    ~SimDevice();
    SimDevice(const SimDevice&) = delete;
    SimDevice& operator=(const SimDevice&) = delete;

    // The eleven operations of plugin_abi.h.
    int setVidPid(int vendorId, int productId);
    int openMonitor(ClicksmithPostFn post, void* target, int dataMsg, int stateMsg);
    int closeMonitor();
    int openFeature();
    int closeFeature();
    int setFeature(unsigned char* report, int length);
    int getFeature(unsigned char* report, int length);
    int openReport();
    int closeReport();
    int writeUsb(unsigned char* report, int length);
    int readUsb(unsigned char* report, int length);
    std::string lastError() const;

    // The controls of sim_control.h.
    SimMemory readMemory() const;
    SimLink readLink() const;
    void resetMemory();
    bool setPassword(const char* password);
    int pressDpiButton(int stage);
    int changeRate(int value);
    int changeMode(int mode);
    int unplug();
    int plugIn();
    int postEvent(int msg, std::intptr_t wParam, std::intptr_t lParam);
    void flushEvents();
    int failReport(int n);
    int setFirmwareVersion(int high, int low);
    int startTrace(const char* path);
    int stopTrace();

private:
    int fail(std::string error); // records the error; returns 0
    int finish(bool ok, std::string error);
    bool takeInjectedFailure();
    int deviceEvent(std::intptr_t group, int value, const char* name);
    void trace(const std::string& line);
    void traceResult(std::string line, bool ok, const std::string& error);

    mutable std::mutex mutex_;
    SimModel model_;
    SimDeviceOptions options_;
    std::optional<ScrambleKey> key_;
    bool plugged_;
    bool featureOpen_ = false;
    bool reportOpen_ = false;
    int vendorId_ = 0;
    int productId_ = 0;
    int failIn_ = 0;
    std::string lastError_;
    std::FILE* trace_ = nullptr;
    SimEvents events_; // last: destroyed first, so no callback runs while the rest goes away
};

} // namespace clicksmith::sim
