#pragma once

// The device-access plug-in for a real mouse, behind the C exports of plugin_abi.h.
//
// Finding the mouse: the nodes hidapi lists for the ids given to Set_VIDPID, each judged by its
// report descriptor (interface_choice.h has the rule). The feature channel and the report
// channel may be one node or two; each Open_* call looks again, so an open after a re-plug finds
// the new nodes, and it closes what the channel held before.
//
// Report ids: callers pass exactly 8 (feature) or 32 (data) bytes. hidapi wants the report id in
// front, so each call sends 9 or 33 bytes starting with the id the descriptor gives the chosen
// report, or 0 when the node numbers no reports; GetFeature strips it again. GetFeature sends no
// data (a HID GET_REPORT carries only the id): the caller's bytes are replaced by the answer on
// success and left as they were on failure.
//
// Threads: the UI thread and the apply worker may call at once; one mutex covers the backend and
// both channels. The monitor thread (device_monitor.h) reads event reports from a handle of its
// own and takes the mutex only to find and open it.
//
// Failures return 0 and leave a text for Clicksmith_DeviceLastError: the last failure of any
// export, whatever the thread. Closing a channel that is not open counts as a failure.

#include "device/plugin_abi.h"
#include "device_monitor.h"
#include "hid_backend.h"
#include "interface_choice.h"
#include "udev_filter.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace clicksmith::hid {

// The udev rule shipped beside the plug-in; the permission hint names it.
inline constexpr const char* kUdevRuleName = "70-clicksmith.rules";

class HidPlugin {
public:
    using HotplugFactory = std::function<std::unique_ptr<HotplugSource>()>;

    HidPlugin(std::unique_ptr<HidBackend> backend, HotplugFactory hotplug);
    ~HidPlugin();
    HidPlugin(const HidPlugin&) = delete;
    HidPlugin& operator=(const HidPlugin&) = delete;

    int SetVidPid(int vendorId, int productId);
    int OpenDevMonitor(ClicksmithPostFn post, void* target, int dataMsg, int stateMsg);
    int CloseDevMonitor();
    int OpenFeatureDevice();
    int CloseFeatureDevice();
    int SetFeature(unsigned char* report, int length);
    int GetFeature(unsigned char* report, int length);
    int OpenReportDevice();
    int CloseReportDevice();
    int WriteUSB(unsigned char* report, int length);
    int ReadUSB(unsigned char* report, int length);

    // Valid on the calling thread until its next call of LastError.
    const char* LastError();

private:
    struct OpenChannel {
        Channel channel;
        std::unique_ptr<HidDevice> device;
    };
    enum class Kind { Feature, Data };

    int Fail(std::string text);
    std::optional<InterfaceChoice> LocateLocked(std::string& error);
    int OpenChannelLocked(Kind kind, std::optional<OpenChannel>& slot);
    int CloseChannel(std::optional<OpenChannel>& slot, const char* what);
    std::unique_ptr<EventReader> OpenEventReader();
    int StartMonitorLocked(const MonitorTarget& target, UsbIds ids);
    std::string IdsText() const;

    std::unique_ptr<HidBackend> m_backend;
    HotplugFactory m_hotplug;

    std::mutex m_mutex; // m_backend, m_ids, m_feature, m_report
    std::optional<UsbIds> m_ids;
    std::optional<OpenChannel> m_feature;
    std::optional<OpenChannel> m_report;

    std::mutex m_monitorMutex; // m_monitor, m_monitorTarget; never taken by the monitor thread
    std::unique_ptr<DeviceMonitor> m_monitor;
    MonitorTarget m_monitorTarget;

    std::mutex m_errorMutex;
    std::string m_lastError;
};

} // namespace clicksmith::hid
