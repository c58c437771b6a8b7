#include "device_monitor.h"

#include "event_report.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace clicksmith::hid {

namespace {

// Bounds on how long Stop waits for the thread to notice.
constexpr int kIdleWaitMs = 100;
constexpr int kReadWaitMs = 50;
// hidraw hands out at most one report per read; mouse reports are far smaller.
constexpr size_t kReadBufferBytes = 65;

thread_local bool t_onMonitorThread = false;

std::string Devpath(const HotplugEvent& event) {
    const auto it = event.properties.find("DEVPATH");
    return it == event.properties.end() ? std::string() : it->second;
}

} // namespace

void DebugTrace(const std::string& line) {
    if (std::getenv("CLICKSMITH_DEBUG") != nullptr) {
        std::fprintf(stderr, "clicksmith-device-hid: %s\n", line.c_str());
    }
}

DeviceMonitor::DeviceMonitor(std::unique_ptr<HotplugSource> source, UsbIds ids,
                             MonitorTarget target, OpenEvents openEvents)
    : m_source(std::move(source)), m_ids(ids), m_target(target),
      m_openEvents(std::move(openEvents)) {}

DeviceMonitor::~DeviceMonitor() {
    Stop();
}

bool DeviceMonitor::Start(std::string& error) {
    const bool watching = m_source->Start(error);
    std::set<std::string> ours;
    for (const PropertyMap& node : m_source->Present()) {
        const auto it = node.find("DEVPATH");
        if (it != node.end() && IsOurDevice(node, m_ids.vendorId, m_ids.productId)) {
            ours.insert(it->second);
        }
    }
    m_presence.Reset(std::move(ours));
    // Opened before the caller goes on, so that a report the mouse sends from then on is queued
    // by the kernel for us instead of falling between the start and the thread's first read.
    if (m_presence.AnyPresent()) {
        m_reader = m_openEvents();
    }
    m_thread = std::thread([this] { Run(); });
    return watching;
}

void DeviceMonitor::Stop() {
    m_stop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

bool DeviceMonitor::OnMonitorThread() {
    return t_onMonitorThread;
}

void DeviceMonitor::Run() {
    t_onMonitorThread = true;
    while (!m_stop) {
        if (auto event = m_source->Wait(m_reader ? 0 : kIdleWaitMs)) {
            Handle(*event);
        }
        if (!m_stop && m_reader) {
            ReadEvents();
        }
    }
    m_reader.reset();
}

void DeviceMonitor::Handle(const HotplugEvent& event) {
    const std::string devpath = Devpath(event);
    if (devpath.empty()) {
        return;
    }
    if (event.action == HotplugEvent::Action::Add) {
        if (!IsOurDevice(event.properties, m_ids.vendorId, m_ids.productId)) {
            return;
        }
        if (m_presence.Added(devpath) == PresenceTracker::Change::Arrived) {
            Post(m_target.stateMsg, 1, 0);
        }
        // The event node may be the second or third node of the mouse to appear.
        if (!m_reader) {
            m_reader = m_openEvents();
        }
    } else if (event.action == HotplugEvent::Action::Remove) {
        // Removals are matched by the nodes seen arriving: the parents may already be gone.
        if (m_presence.Removed(devpath) == PresenceTracker::Change::Removed) {
            m_reader.reset();
            Post(m_target.stateMsg, 0, 0);
        }
    }
}

void DeviceMonitor::ReadEvents() {
    std::array<uint8_t, kReadBufferBytes> buffer{};
    const int read = m_reader->device->ReadTimeout(buffer, kReadWaitMs);
    if (read < 0) {
        DebugTrace("event reports stopped: " + m_reader->device->LastError());
        m_reader.reset(); // reopened when a node of ours appears again
        return;
    }
    const auto event = ParseEventReport(
        std::span(buffer).first(std::min(buffer.size(), static_cast<size_t>(read))),
        m_reader->numberedReports, m_reader->reportId);
    if (event) {
        Post(m_target.dataMsg, event->wParam(), event->lParam());
    }
}

void DeviceMonitor::Post(int msg, intptr_t wParam, intptr_t lParam) const {
    m_target.post(m_target.target, msg, wParam, lParam);
}

} // namespace clicksmith::hid
