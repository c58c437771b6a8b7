#pragma once

// The plug-in's own thread: hears hidraw nodes come and go (HotplugSource), tells the application
// when our mouse arrives or leaves, and reads the mouse's event reports (event_report.h) from a
// handle of its own, so reads never wait on the report calls of the other threads.

#include "device/plugin_abi.h"
#include "hid_backend.h"
#include "hotplug_source.h"
#include "udev_filter.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace clicksmith::hid {

struct MonitorTarget {
    ClicksmithPostFn post = nullptr;
    void* target = nullptr;
    int dataMsg = 0;
    int stateMsg = 0;
};

struct EventReader {
    std::unique_ptr<HidDevice> device;
    bool numberedReports = false;
    uint8_t reportId = 0; // the vendor input report's id on a node that numbers its reports
};

class DeviceMonitor {
public:
    // Called on the monitor thread whenever a node of ours appears and no reader is open; null
    // when the mouse has no event node or it cannot be opened.
    using OpenEvents = std::function<std::unique_ptr<EventReader>()>;

    DeviceMonitor(std::unique_ptr<HotplugSource> source, UsbIds ids, MonitorTarget target,
                  OpenEvents openEvents);
    ~DeviceMonitor();
    DeviceMonitor(const DeviceMonitor&) = delete;
    DeviceMonitor& operator=(const DeviceMonitor&) = delete;

    // Starts the thread. It runs even when arrivals cannot be watched (false, with the reason),
    // so that the events of a mouse that is already there still arrive.
    bool Start(std::string& error);
    void Stop();
    // True on the thread of any monitor: its callback must not stop or restart a monitor,
    // which would wait for the very thread it runs on.
    static bool OnMonitorThread();

private:
    void Run();
    void Handle(const HotplugEvent& event);
    void ReadEvents();
    void Post(int msg, intptr_t wParam, intptr_t lParam) const;

    std::unique_ptr<HotplugSource> m_source;
    UsbIds m_ids;
    MonitorTarget m_target;
    OpenEvents m_openEvents;
    PresenceTracker m_presence;
    std::unique_ptr<EventReader> m_reader;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// One line on stderr when CLICKSMITH_DEBUG is set: failures on the monitor thread have no caller
// to return them to.
void DebugTrace(const std::string& line);

} // namespace clicksmith::hid
