/*
 * Implements the plug-in's exports on top of a HidBackend: each one checks its arguments, takes
 * m_monitorMutex before m_mutex when it needs both, and reports trouble through Fail, which stores
 * the text and returns 0. The Open_* calls locate the interfaces again through LocateLocked and
 * ChooseInterfaces and keep the opened node in a slot, and the transfer calls frame the caller's 8
 * or 32 bytes behind that slot's report id. The device monitor is torn down and rebuilt whenever
 * its ids or target change. It opens its own event handle through OpenEventReader, which takes
 * m_mutex from either the caller's thread or the monitor thread.
 */
#include "hid_plugin.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace clicksmith::hid {

namespace {

// ReadUSB waits this long for one input report before failing with "no input report".
constexpr int kReadUsbWaitMs = 100;

// Four hex digits of the low 16 bits: lower case for the udev rule text, upper case for IdsText;
// e.g. 0x1A2B gives "1a2b" or "1A2B".
std::string Hex4(unsigned value, bool lower) {
    char text[8];
    // The 0xFFFF mask keeps the result at four digits, so it always fits the 8-byte buffer with
    // its terminator.
    std::snprintf(text, sizeof text, lower ? "%04x" : "%04X", value & 0xFFFF);
    return text;
}

// Used only when the open failed with EACCES or EPERM; the rule line is built from the current ids
// so it can be copied as it stands.
std::string PermissionHint(const std::string& path, UsbIds ids) {
    return "permission denied on " + path + ": install the udev rule " + kUdevRuleName +
           " into /etc/udev/rules.d (KERNEL==\"hidraw*\", ATTRS{idVendor}==\"" +
           Hex4(ids.vendorId, true) + "\", ATTRS{idProduct}==\"" + Hex4(ids.productId, true) +
           "\", TAG+=\"uaccess\") and plug the mouse in again";
}

// e.g. CountText(5, 9) gives "5 of 9 bytes".
std::string CountText(int got, size_t wanted) {
    return std::to_string(got) + " of " + std::to_string(wanted) + " bytes";
}

// Empty when the caller's buffer holds exactly `bytes`, else why it does not.
std::string BufferProblem(const char* call, const unsigned char* report, int length, size_t bytes) {
    // Both a null pointer and a wrong length fail before any lock is taken; e.g. length 7 on
    // SetFeature gives "SetFeature: takes 8 bytes, got 7".
    if (report != nullptr && length == static_cast<int>(bytes))
        return {};
    return std::string(call) + ": takes " + std::to_string(bytes) + " bytes, got " +
           (report == nullptr ? std::string("none") : std::to_string(length));
}

// A transfer that moved `done` of `wanted` bytes (negative: the device's error).
std::string TransferProblem(const char* call, const std::string& path, int done, size_t wanted,
                            const std::string& deviceError, const char* partial) {
    // A negative count reports the device's own error text; a short count reports the `partial`
    // prefix, e.g. "the device took 5 of 9 bytes".
    return std::string(call) + " on " + path +
           " failed: " + (done < 0 ? deviceError : partial + CountText(done, wanted));
}

} // namespace

HidPlugin::HidPlugin(std::unique_ptr<HidBackend> backend, HotplugFactory hotplug)
    : m_backend(std::move(backend)), m_hotplug(std::move(hotplug)) {}

HidPlugin::~HidPlugin() {
    // Taking the lock makes destruction wait for any Set_VIDPID or Open/Close_DevMonitor still in
    // progress on another thread.
    std::lock_guard monitorLock(m_monitorMutex);
    m_monitor.reset(); // joins before the backend it uses goes away
}

// Returns 0 so each export can end with `return Fail(...)`; the text replaces the previous
// failure, whichever thread left it.
int HidPlugin::Fail(std::string text) {
    std::lock_guard lock(m_errorMutex);
    m_lastError = std::move(text);
    return 0;
}

const char* HidPlugin::LastError() {
    // Each thread gets its own copy, so a failure stored later by another thread cannot move the
    // buffer this pointer points into.
    thread_local std::string copy;
    std::lock_guard lock(m_errorMutex);
    copy = m_lastError;
    return copy.c_str();
}

std::string HidPlugin::IdsText() const {
    // Its callers hold m_mutex; "-" means no ids have been accepted yet.
    return m_ids ? Hex4(m_ids->vendorId, false) + ":" + Hex4(m_ids->productId, false) : "-";
}

int HidPlugin::SetVidPid(int vendorId, int productId) {
    // hidapi reads a vendor id of 0 as "every device".
    if (vendorId < 1 || vendorId > 0xFFFF || productId < 0 || productId > 0xFFFF) {
        // e.g. (0, 5) is refused because vendor 0 would match every device, while (1, 0) is
        // accepted: product id 0 is allowed.
        return Fail("Set_VIDPID: vendor id must be 1..0xFFFF and product id 0..0xFFFF, got " +
                    std::to_string(vendorId) + " and " + std::to_string(productId));
    }
    const UsbIds ids{static_cast<uint16_t>(vendorId), static_cast<uint16_t>(productId)};
    // Checked before m_monitorMutex is taken: a restart from the callback would join the very
    // thread this call runs on.
    if (DeviceMonitor::OnMonitorThread()) {
        return Fail("Set_VIDPID: not from the device monitor's callback");
    }
    // Held for the whole call so no other export sees the monitor half replaced.
    std::lock_guard monitorLock(m_monitorMutex);
    bool changed = false;
    {
        // m_mutex is held only for this block: joining the old monitor below must not happen while
        // holding it, because that thread may be waiting for m_mutex in OpenEventReader.
        std::lock_guard lock(m_mutex);
        // True on the first call; passing the same ids again leaves a running monitor alone.
        changed = !m_ids || m_ids->vendorId != ids.vendorId || m_ids->productId != ids.productId;
        m_ids = ids;
    }
    // With no monitor running the ids are only stored, and Open_DevMonitor starts with them later.
    if (changed && m_monitor) {
        // The monitor filters by the ids it was started with.
        m_monitor.reset();
        // Restarts with the saved target; if no hotplug source can be made the result is 0 and no
        // monitor is left running.
        return StartMonitorLocked(m_monitorTarget, ids);
    }
    return 1;
}

int HidPlugin::OpenDevMonitor(ClicksmithPostFn post, void* target, int dataMsg, int stateMsg) {
    if (post == nullptr) {
        return Fail("Open_DevMonitor: no callback given");
    }
    if (DeviceMonitor::OnMonitorThread()) {
        return Fail("Open_DevMonitor: not from the device monitor's callback");
    }
    std::lock_guard monitorLock(m_monitorMutex);
    std::optional<UsbIds> ids;
    {
        std::lock_guard lock(m_mutex);
        ids = m_ids;
    }
    if (!ids) {
        return Fail("Open_DevMonitor: no mouse selected (Set_VIDPID was not called)");
    }
    // Any earlier monitor is stopped and joined first, so two threads never post for one plug-in
    // at once.
    m_monitor.reset();
    m_monitorTarget = {post, target, dataMsg, stateMsg};
    return StartMonitorLocked(m_monitorTarget, *ids);
}

int HidPlugin::StartMonitorLocked(const MonitorTarget& target, UsbIds ids) {
    // Both a missing factory and a factory that returns null end in this failure, with m_monitor
    // still empty.
    std::unique_ptr<HotplugSource> source = m_hotplug ? m_hotplug() : nullptr;
    if (!source) {
        return Fail("Open_DevMonitor: no way to watch for the mouse");
    }
    // The open callback captures `this`: Start calls it at once on this thread when a node is
    // present, and later on the monitor thread.
    m_monitor = std::make_unique<DeviceMonitor>(std::move(source), ids, target,
                                                [this] { return OpenEventReader(); });
    std::string error;
    // A false Start still leaves the monitor and its thread running, so the events of a mouse
    // already present arrive; the 0 only warns that arrivals and removals will go unseen.
    if (!m_monitor->Start(error)) {
        return Fail("Open_DevMonitor: arrival and removal of the mouse will not be reported: " +
                    error);
    }
    return 1;
}

int HidPlugin::CloseDevMonitor() {
    if (DeviceMonitor::OnMonitorThread()) {
        return Fail("Close_DevMonitor: not from the device monitor's callback");
    }
    std::lock_guard monitorLock(m_monitorMutex);
    // A second close in a row fails here, as does a close after a failed hotplug source.
    if (!m_monitor) {
        return Fail("Close_DevMonitor: the device monitor is not running");
    }
    m_monitor.reset();
    return 1;
}

// Caller holds m_mutex. A node whose descriptor cannot be read is still kept as a candidate, with
// its readError set.
std::optional<InterfaceChoice> HidPlugin::LocateLocked(std::string& error) {
    if (!m_ids) {
        error = "no mouse selected (Set_VIDPID was not called)";
        return std::nullopt;
    }
    // Enumerated anew on every call, so a node path that changed after a re-plug is found.
    const std::vector<HidNode> nodes = m_backend->Enumerate(m_ids->vendorId, m_ids->productId);
    if (nodes.empty()) {
        error = "no HID device " + IdsText() + " is connected";
        return std::nullopt;
    }
    std::vector<InterfaceCandidate> candidates;
    for (const HidNode& node : nodes) {
        InterfaceCandidate& c = candidates.emplace_back();
        c.node = node;
        c.descriptor = m_backend->ReadReportDescriptor(node.path, c.readError);
    }
    return ChooseInterfaces(candidates);
}

int HidPlugin::OpenChannelLocked(Kind kind, std::optional<OpenChannel>& slot) {
    const char* what = kind == Kind::Feature ? "Open_FeatureDevice" : "Open_ReportDevice";
    // The old handle is closed first, so a failed open leaves the channel closed rather than on
    // the previous node.
    slot.reset();
    std::string error;
    const std::optional<InterfaceChoice> choice = LocateLocked(error);
    if (!choice) {
        return Fail(std::string(what) + ": " + error);
    }
    // Feature opens take the feature choice, report opens the data choice; either can be empty
    // while the other exists.
    const std::optional<Channel>& channel = kind == Kind::Feature ? choice->feature : choice->data;
    if (!channel) {
        const std::string wanted =
            kind == Kind::Feature ? "an 8-byte feature report" : "a 32-byte output report";
        return Fail(std::string(what) + ": no interface of " + IdsText() + " has " + wanted + " (" +
                    choice->diagnosis + ")");
    }
    OpenFailure failure;
    std::unique_ptr<HidDevice> device = m_backend->Open(channel->path, failure);
    if (!device) {
        return Fail(std::string(what) + ": " +
                    (failure.permissionDenied
                         ? PermissionHint(channel->path, *m_ids)
                         : "cannot open " + channel->path + ": " + failure.text));
    }
    // The Channel is copied in beside the handle, so its path, report id and numbering stay with
    // this open node whatever a later lookup picks.
    slot = OpenChannel{*channel, std::move(device)};
    return 1;
}

int HidPlugin::CloseChannel(std::optional<OpenChannel>& slot, const char* what) {
    // Taken so no transfer can be using the handle while it is destroyed.
    std::lock_guard lock(m_mutex);
    if (!slot) {
        return Fail(std::string(what) + ": the channel is not open");
    }
    slot.reset();
    return 1;
}

int HidPlugin::OpenFeatureDevice() {
    std::lock_guard lock(m_mutex);
    return OpenChannelLocked(Kind::Feature, m_feature);
}

int HidPlugin::CloseFeatureDevice() {
    return CloseChannel(m_feature, "Close_FeatureDevice");
}

int HidPlugin::OpenReportDevice() {
    std::lock_guard lock(m_mutex);
    return OpenChannelLocked(Kind::Data, m_report);
}

int HidPlugin::CloseReportDevice() {
    return CloseChannel(m_report, "Close_ReportDevice");
}

int HidPlugin::SetFeature(unsigned char* report, int length) {
    if (const std::string why = BufferProblem("SetFeature", report, length, kFeatureReportBytes);
        !why.empty())
        return Fail(why);
    std::lock_guard lock(m_mutex);
    if (!m_feature) {
        return Fail("SetFeature: the feature channel is not open");
    }
    // e.g. report id 0 on a node without numbered reports: a 0 byte then the caller's 8 bytes, 9
    // in all, and only a count of exactly 9 succeeds.
    std::array<uint8_t, 1 + kFeatureReportBytes> framed{};
    framed[0] = m_feature->channel.reportId;
    std::memcpy(framed.data() + 1, report, kFeatureReportBytes);
    const int sent = m_feature->device->SendFeatureReport(framed);
    // A short count and -1 both fail; the id byte is part of the count hidapi returns.
    if (sent != static_cast<int>(framed.size())) {
        return Fail(TransferProblem("SetFeature", m_feature->channel.path, sent, framed.size(),
                                    m_feature->device->LastError(), "the device took "));
    }
    return 1;
}

int HidPlugin::GetFeature(unsigned char* report, int length) {
    if (const std::string why = BufferProblem("GetFeature", report, length, kFeatureReportBytes);
        !why.empty())
        return Fail(why);
    std::lock_guard lock(m_mutex);
    if (!m_feature) {
        return Fail("GetFeature: the feature channel is not open");
    }
    std::array<uint8_t, 1 + kFeatureReportBytes> framed{};
    framed[0] = m_feature->channel.reportId;
    // Only byte 0, the report id, is meaningful on the way out; the other 8 are zero and get
    // overwritten by the answer.
    const int got = m_feature->device->GetFeatureReport(framed);
    if (got != static_cast<int>(framed.size())) {
        return Fail(TransferProblem("GetFeature", m_feature->channel.path, got, framed.size(),
                                    m_feature->device->LastError(), "the answer had "));
    }
    // The caller's buffer is touched only after a full 9-byte answer.
    std::memcpy(report, framed.data() + 1, kFeatureReportBytes);
    return 1;
}

int HidPlugin::WriteUSB(unsigned char* report, int length) {
    if (const std::string why = BufferProblem("WriteUSB", report, length, kDataReportBytes);
        !why.empty())
        return Fail(why);
    std::lock_guard lock(m_mutex);
    if (!m_report) {
        return Fail("WriteUSB: the report channel is not open");
    }
    std::array<uint8_t, 1 + kDataReportBytes> framed{};
    framed[0] = m_report->channel.reportId;
    std::memcpy(framed.data() + 1, report, kDataReportBytes);
    const int sent = m_report->device->Write(framed);
    if (sent != static_cast<int>(framed.size())) {
        return Fail(TransferProblem("WriteUSB", m_report->channel.path, sent, framed.size(),
                                    m_report->device->LastError(), "the device took "));
    }
    return 1;
}

int HidPlugin::ReadUSB(unsigned char* report, int length) {
    if (const std::string why = BufferProblem("ReadUSB", report, length, kDataReportBytes);
        !why.empty())
        return Fail(why);
    std::lock_guard lock(m_mutex);
    if (!m_report) {
        return Fail("ReadUSB: the report channel is not open");
    }
    // Room for more than the 33 bytes a numbered data report needs, so a longer report is read
    // whole and then cut to 32.
    std::array<uint8_t, 65> buffer{};
    const int got = m_report->device->ReadTimeout(buffer, kReadUsbWaitMs);
    // A timeout returns 0, not a negative count, and is handled below.
    if (got < 0) {
        return Fail("ReadUSB on " + m_report->channel.path +
                    " failed: " + m_report->device->LastError());
    }
    // On a numbering node byte 0 is the report id and is dropped.
    const size_t skip = m_report->channel.numberedReports ? 1 : 0;
    // e.g. 0 bytes (timeout), or 1 byte on a numbering node (the id alone), count as no report.
    if (static_cast<size_t>(got) <= skip) {
        return Fail("ReadUSB: no input report within " + std::to_string(kReadUsbWaitMs) + " ms");
    }
    // e.g. 33 bytes on a numbering node copy 32; 10 bytes on a plain node copy 10, and the other
    // 22 stay zero from the memset.
    const size_t bytes = std::min<size_t>(static_cast<size_t>(got), buffer.size()) - skip;
    std::memset(report, 0, kDataReportBytes);
    std::memcpy(report, buffer.data() + skip, std::min<size_t>(bytes, kDataReportBytes));
    return 1;
}

// The monitor's OpenEvents callback. Failures go only to DebugTrace, not to m_lastError, because
// no export is waiting for this result.
std::unique_ptr<EventReader> HidPlugin::OpenEventReader() {
    std::lock_guard lock(m_mutex);
    std::string error;
    const std::optional<InterfaceChoice> choice = LocateLocked(error);
    if (!choice || !choice->events) {
        DebugTrace(choice ? "the mouse has no event node (" + choice->diagnosis + ")" : error);
        return nullptr;
    }
    OpenFailure failure;
    // A handle of its own, even when the event node is the node the report channel already holds
    // open.
    std::unique_ptr<HidDevice> device = m_backend->Open(choice->events->path, failure);
    if (!device) {
        DebugTrace(failure.permissionDenied
                       ? PermissionHint(choice->events->path, *m_ids)
                       : "cannot open " + choice->events->path + ": " + failure.text);
        return nullptr;
    }
    auto reader = std::make_unique<EventReader>();
    reader->device = std::move(device);
    reader->numberedReports = choice->events->numberedReports;
    reader->reportId = choice->events->reportId;
    return reader;
}

} // namespace clicksmith::hid
