#pragma once

// The device link: whether the mouse is there, opening and closing it as it comes and goes, the
// changes the mouse reports (DPI stage, report rate, button mode) turned into changes of the
// active profile, and the apply worker. Everything here but the worker runs on the UI thread; the
// main window provides the profile, the pages and the saving through DeviceLinkHost.

#include "config/device_description.h"
#include "config/records.h"
#include "device/apply_worker.h"
#include "device/device_io.h"
#include "device/device_library.h"
#include "device/firmware_check.h"
#include "device/message_post.h"
#include "device/upload.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace clicksmith {

// Messages to the main window.
constexpr int kMsgDpiPopup = 1129;
constexpr int kMsgDeviceData = 1325;
constexpr int kMsgDeviceState = 1326;

// Device event codes of connection changes (high 16 bits 0x7F00).
constexpr uint32_t kEventNoChange = 0x7F000000;
constexpr uint32_t kEventArrival = 0x7F000001;
constexpr uint32_t kEventRemoval = 0x7F000002;

// Only kConnected counts as connected.
enum class DeviceState : int32_t { kNotOpened = 0, kConnected = 1, kRemoved = 2 };

// The main window's side. Every call comes on the UI thread.
class DeviceLinkHost {
public:
    virtual ~DeviceLinkHost() = default;
    virtual ProfileRecord& ActiveProfile() = 0;
    virtual void SaveProfileList() = 0;
    virtual void ShowDpiStage(int stage) = 0; // 0-based; the performance page selects it
    virtual void ShowReportRate(int option) = 0;
    virtual void ShowButtonMode(int mode) = 0; // the button page shows office (0) or game (1)
    virtual void HideWindow() = 0;             // the tray icon stays
    // The firmware version read at start (none: no answer), when the description asks for the
    // check and the mouse was still there to be asked. The application may end here.
    virtual void CheckFirmwareVersion(const std::optional<FirmwareVersion>& version) = 0;
    // An apply has ended: save the selection and the profile list, hide the busy indicator.
    virtual void ApplyFinished(const ApplyWorker::Done& done) = 0;
};

struct DeviceLinkSetup {
    const DeviceDescription& device;
    DeviceLinkHost& host;
    MessageReceiver& window; // device events arrive here; 1129 is posted here
    Pauser& pauser;          // used by both threads
    PointerSettings& pointer;
    UploadObserver* observer = nullptr; // used by both threads; may be null
    // Loads the device-access plug-in; null or a binding that is not loaded means no mouse.
    std::function<std::unique_ptr<DeviceAccess>()> loadLibrary;
    // How long an arriving mouse is given before it is opened.
    std::chrono::milliseconds arrivalDelay{500};
};

// The host and the window receiver must outlive the link. Destroy the link before the state the
// host reports into: the destructor stops the device events, finishes the queued applies and still
// delivers their ends to the host (but not a firmware version still on its way).
class DeviceLink {
public:
    explicit DeviceLink(DeviceLinkSetup setup);
    ~DeviceLink();
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    // Once, after the settings are loaded: the worker (its applied snapshot is the active profile
    // now), the plug-in and the open. The option report and the firmware version read are left
    // queued on the worker, ahead of any apply; the version comes back to the host later.
    void StartDeviceLink();

    // Messages 1325 and 1326; false for any other message.
    bool HandleMessage(int msg, intptr_t wParam, intptr_t lParam);
    void HandleDeviceEvent(uint32_t code);
    static uint32_t DeviceEventCode(intptr_t wParam, intptr_t lParam);

    // Hands the worker a copy of the active profile. Returns the job's number; 0 before the start.
    uint64_t PostApply();

    DeviceState deviceState() const { return state_.load(); }
    bool isConnected() const { return deviceState() == DeviceState::kConnected; }
    bool deviceReady() const { return ready_; }
    bool scramblingEnabled() const { return setup_.device.scramblingEnabled(); }
    bool arrivalPending() const { return arrivalTimer_.isActive(); }
    const ApplyWorker* worker() const { return worker_.get(); }

private:
    // The worker's way to the device: a job that began before a removal sends nothing after it,
    // so its remaining reports cannot mix with those of a mouse plugged in again meanwhile.
    class WorkerChannel final : public DeviceChannel {
    public:
        explicit WorkerChannel(DeviceLink& link) : link_(link) {}
        bool BeginJob();
        int SetFeature(FeatureReport& wire) override;
        int GetFeature(FeatureReport& wire) override;
        int WriteUSB(DataReport& data) override;
        QString lastError() const override;

    private:
        bool Current();
        DeviceLink& link_;
        uint32_t jobConnection_ = 0; // worker thread only
        bool stale_ = false;         // the last call was refused for a removal; worker thread only
    };

    // The UI thread opens and closes; every report goes through the worker and its channel.
    DeviceAccess& device() { return device_ ? *device_ : noDevice_; }
    const DeviceAccess& device() const {
        return device_ ? *device_ : static_cast<const DeviceAccess&>(noDevice_);
    }
    void PostOptionReport();
    void PostFirmwareRead();
    void Arrive();
    void Remove();
    void DeviceDataEvent(uint8_t group, int n);

    DeviceLinkSetup setup_;
    NoDevice noDevice_;
    std::unique_ptr<DeviceAccess> device_;
    std::atomic<DeviceState> state_{DeviceState::kNotOpened};
    std::atomic<uint32_t> connection_{0}; // counts removals
    bool ready_ = false;
    bool started_ = false;
    bool monitorOpen_ = false;
    std::atomic<bool> closing_{false}; // nobody is left to act on a firmware version
    uint8_t loggedRates_ = 0;          // report-rate values without an option, logged once each
    QObject context_;                  // the worker's ends are queued here, on the UI thread
    QTimer arrivalTimer_;
    WorkerChannel workerChannel_{*this};
    std::unique_ptr<ApplyWorker> worker_;
};

} // namespace clicksmith
