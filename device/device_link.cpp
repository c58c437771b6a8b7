/*
 * Tracks whether the mouse is present on the UI thread and sends all report traffic through an
 * ApplyWorker. StartDeviceLink builds the worker, loads the plug-in, and opens the monitor and the
 * device. Plug-in messages enter through HandleMessage and become 32-bit event codes. Codes whose
 * high half is 0x7F00 drive Arrive and Remove; others go to DeviceDataEvent, which updates the
 * active profile and the pages. Remove increments connection_, and the worker's channel compares
 * that count with the one taken when its job began, so a job that spans an unplug sends nothing
 * more.
 */
#include "device/device_link.h"

#include "config/log.h"

#include <QCoreApplication>
#include <QEvent>

namespace clicksmith {

namespace {

// Group bytes: the top byte of a data event code.
constexpr uint8_t kGroupReportRate = 0x05;
constexpr uint8_t kGroupDpiStage = 0x07;
constexpr uint8_t kGroupButtonMode = 0x08;

// The report-rate option of a rate the mouse reports; -1 when the page has none for it.
int ReportRateOption(int n) {
    // For example, 4 gives option 1, while 1 and 3 both give 3. Within DeviceDataEvent's range of
    // 1..8, only 5, 6 and 7 give -1.
    switch (n) {
    case 8:
        return 0;
    case 4:
        return 1;
    case 2:
        return 2;
    case 1:
    case 3:
        return 3;
    default:
        return -1;
    }
}

} // namespace

DeviceLink::DeviceLink(DeviceLinkSetup setup) : setup_(std::move(setup)) {
    arrivalTimer_.setSingleShot(true);
    arrivalTimer_.setTimerType(Qt::PreciseTimer);
    arrivalTimer_.setInterval(setup_.arrivalDelay);
    // A single arrival event waits arrivalDelay (500 ms by default) before Arrive opens the
    // device.
    QObject::connect(&arrivalTimer_, &QTimer::timeout, &context_, [this] { Arrive(); });
}

// Order matters here. The monitor is closed so no new events come, and closing_ is set before the
// worker goes so a firmware read still running skips the host. sendPostedEvents then delivers the
// ends already queued on context_.
DeviceLink::~DeviceLink() {
    // The plug-in's monitor posts to the window; it must be quiet before the window goes.
    if (monitorOpen_)
        device().Close_DevMonitor();
    arrivalTimer_.stop();
    closing_ = true;
    worker_.reset();
    QCoreApplication::sendPostedEvents(&context_, QEvent::MetaCall);
}

uint32_t DeviceLink::DeviceEventCode(intptr_t wParam, intptr_t lParam) {
    // Keeps the low 16 bits of each parameter. For example, wParam 0x0700 and lParam 2 give
    // 0x07000002: group 7 (DPI stage), n 2.
    return (uint32_t(wParam) & 0xFFFFu) << 16 | (uint32_t(lParam) & 0xFFFFu);
}

void DeviceLink::StartDeviceLink() {
    if (started_) {
        qCWarning(lcDevice) << "the device link was started twice";
        return;
    }
    started_ = true;

    ApplyWorker::Setup workerSetup{
        setup_.device, workerChannel_, setup_.pauser, setup_.pointer, setup_.observer, [this] {
            return workerChannel_.BeginJob();
        }};
    worker_ = std::make_unique<ApplyWorker>(
        std::move(workerSetup), setup_.host.ActiveProfile(),
        [this](const ApplyWorker::Done& done) { setup_.host.ApplyFinished(done); }, &context_);

    // A null result leaves device_ null, so device() falls back to noDevice_ and every call
    // answers 0.
    if (setup_.loadLibrary)
        device_ = setup_.loadLibrary();
    DeviceAccess& access = device();
    access.Set_VIDPID(setup_.device.vendor_id, setup_.device.product_id);
    access.Open_DevMonitor(&Post, &setup_.window, kMsgDeviceData, kMsgDeviceState);
    // Set whatever the open returned, so the destructor closes the monitor once the link has
    // started.
    monitorOpen_ = true;
    access.Open_FeatureDevice();
    const int opened = access.Open_ReportDevice();
    ready_ = true;
    if (!opened) {
        state_ = DeviceState::kNotOpened;
        qCDebug(lcDevice) << "no mouse at start";
        return;
    }
    state_ = DeviceState::kConnected;
    // Queued before anything else, so the option report and the firmware read run ahead of any
    // apply.
    PostOptionReport();
    if (setup_.device.firmwareCheckEnabled())
        PostFirmwareRead();
}

void DeviceLink::PostOptionReport() {
    if (!worker_)
        return;
    // Taken now, on the UI thread, which may go on editing the live record.
    auto profile = std::make_shared<const ProfileRecord>(setup_.host.ActiveProfile());
    worker_->PostTask([profile](const ApplyEnvironment& env) {
        if (env.connected)
            WriteOptionReport(*profile, env);
    });
}

void DeviceLink::PostFirmwareRead() {
    if (!worker_)
        return;
    worker_->PostTask([this](const ApplyEnvironment& env) {
        // closing_ is tested on both threads because the link can start closing between the read
        // and its delivery. The destructor sets it before flushing, so a version that is still
        // queued is dropped.
        if (!env.connected || closing_)
            return;
        const auto version =
            ReadFirmwareVersionForCheck(env.device, env.channel, env.pauser, env.observer);
        QMetaObject::invokeMethod(
            &context_,
            [this, version] {
                if (!closing_)
                    setup_.host.CheckFirmwareVersion(version);
            },
            Qt::QueuedConnection);
    });
}

bool DeviceLink::HandleMessage(int msg, intptr_t wParam, intptr_t lParam) {
    if (msg == kMsgDeviceData) {
        HandleDeviceEvent(DeviceEventCode(wParam, lParam));
        return true;
    }
    if (msg == kMsgDeviceState) {
        // A state message with wParam 1 means arrival and 0 means removal. Any other value maps to
        // kEventNoChange, which the 0x7F00 branch ignores.
        HandleDeviceEvent(wParam == 1   ? kEventArrival
                          : wParam == 0 ? kEventRemoval
                                        : kEventNoChange);
        return true;
    }
    return false;
}

void DeviceLink::HandleDeviceEvent(uint32_t code) {
    qCDebug(lcDevice, "device event %08x", code);
    if ((code >> 16) == 0x7F00) {
        // Repeated arrivals while connected or already waiting do not restart the delay.
        if (code == kEventArrival && !isConnected() && !arrivalPending())
            arrivalTimer_.start(); // the mouse needs a moment; the UI must not freeze meanwhile
        else if (code == kEventRemoval)
            Remove();
        return;
    }
    DeviceDataEvent(uint8_t(code >> 24), int(code & 0xFFFF));
}

void DeviceLink::Arrive() {
    if (isConnected())
        return;
    // If the open below fails, the state falls back to kNotOpened.
    state_ = DeviceState::kConnected;
    DeviceAccess& access = device();
    access.Open_FeatureDevice();
    if (!access.Open_ReportDevice()) {
        // Not opened, as after a failed open at start: uploads are not attempted and the next
        // arrival tries again.
        state_ = DeviceState::kNotOpened;
        qCWarning(lcDevice).noquote()
            << "the mouse arrived but could not be opened:" << access.lastError();
        return;
    }
    ready_ = true;
    PostOptionReport();
}

void DeviceLink::Remove() {
    // A removal cancels an arrival still waiting: that mouse is gone again.
    arrivalTimer_.stop();
    if (deviceState() == DeviceState::kRemoved)
        return;
    state_ = DeviceState::kRemoved;
    // From here on, any job whose BeginJob read the old count finds its channel stale at its next
    // report.
    connection_.fetch_add(1);
    DeviceAccess& access = device();
    access.Close_FeatureDevice();
    access.Close_ReportDevice();
    ready_ = false;
    setup_.host.HideWindow();
}

void DeviceLink::DeviceDataEvent(uint8_t group, int n) {
    ProfileRecord& profile = setup_.host.ActiveProfile();
    switch (group) {
    case kGroupDpiStage:
        if (n < 1 || n > kDpiStageCount)
            return;
        // The mouse sends a 1-based stage. For example, n 3 stores stage 2, and the popup carries
        // that stage's DPI value as lParam.
        profile.dpi_stage_current = n - 1;
        setup_.host.ShowDpiStage(n - 1);
        setup_.window.post(kMsgDpiPopup, 0, profile.dpi_stage_value[n - 1]);
        setup_.host.SaveProfileList();
        return;
    case kGroupReportRate: {
        if (n < 1 || n > 8)
            return;
        const int option = ReportRateOption(n);
        if (option < 0) {
            // Only n of 5, 6 or 7 reaches here, so bits 0..2 of loggedRates_ mark which ones were
            // logged; for example, 6 uses bit 0x02.
            const auto bit = uint8_t(1u << (n - 5));
            if (!(loggedRates_ & bit))
                qCWarning(lcDevice) << "the mouse reports rate value" << n
                                    << "which has no report-rate option; ignored";
            loggedRates_ |= bit;
            return;
        }
        profile.report_rate = option;
        setup_.host.ShowReportRate(option);
        setup_.host.SaveProfileList();
        return;
    }
    case kGroupButtonMode:
        if (n < 1 || n > 2)
            return;
        // n 1 selects office mode (0) and n 2 selects game mode (1).
        profile.button_mode = n - 1;
        setup_.host.ShowButtonMode(n - 1);
        setup_.host.SaveProfileList();
        return;
    default:
        return;
    }
}

uint64_t DeviceLink::PostApply() {
    if (!worker_) {
        qCWarning(lcDevice) << "apply asked for before the device link started; ignored";
        return 0;
    }
    return worker_->PostApply(setup_.host.ActiveProfile());
}

bool DeviceLink::WorkerChannel::BeginJob() {
    // The connection count first: a removal sets the state before it counts.
    jobConnection_ = link_.connection_.load();
    return link_.isConnected();
}

bool DeviceLink::WorkerChannel::Current() {
    // stale_ stays set so lastError can explain why the refused call returned 0.
    stale_ = link_.connection_.load() != jobConnection_;
    return !stale_;
}

QString DeviceLink::WorkerChannel::lastError() const {
    return stale_ ? QStringLiteral("the mouse was unplugged during the apply")
                  : link_.device().lastError();
}

int DeviceLink::WorkerChannel::SetFeature(FeatureReport& wire) {
    // Once stale, each report call answers 0 without touching the device.
    return Current() ? link_.device().SetFeature(wire) : 0;
}

int DeviceLink::WorkerChannel::GetFeature(FeatureReport& wire) {
    return Current() ? link_.device().GetFeature(wire) : 0;
}

int DeviceLink::WorkerChannel::WriteUSB(DataReport& data) {
    return Current() ? link_.device().WriteUSB(data) : 0;
}

} // namespace clicksmith
