// apply, info, monitor: the commands that talk to the mouse through the device plug-in.

#include "ctl.h"

#include "config/device_description.h"
#include "config/names.h"
#include "config/settings_files.h"
#include "config/text_lookup.h"
#include "device/apply_worker.h"
#include "device/device_library.h"
#include "device/device_link.h"
#include "device/firmware_check.h"
#include "device/message_post.h"
#include "device/trace.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <unistd.h>

#include <iostream>
#include <mutex>

namespace clicksmith {

namespace {

// The plug-in --device names, else the one CLICKSMITH_DEVICE names.
std::unique_ptr<DeviceLibrary> LoadDevice(const Ctl& ctl) {
    // For example, "--device sim" loads "<folder>/libclicksmith-device-sim.so". Main has already
    // limited the value to sim or hid.
    const QString folder = DataPaths::PluginFolder();
    if (ctl.device)
        return std::make_unique<DeviceLibrary>(
            QStringLiteral("%1/libclicksmith-device-%2.so").arg(folder, *ctl.device));
    return DeviceLibrary::LoadChosen(folder);
}

// Opens the mouse as the GUI does at start; true when it counts as connected. `featureProblem`
// gets the plug-in's reason when the feature channel did not open.
bool OpenDevice(DeviceAccess& device, const DeviceDescription& description,
                QString* featureProblem = nullptr) {
    // The feature channel failing does not by itself make the mouse count as disconnected. Only
    // the report channel's result decides that.
    device.Set_VIDPID(description.vendor_id, description.product_id);
    if (!device.Open_FeatureDevice() && featureProblem)
        *featureProblem = device.lastError();
    return device.Open_ReportDevice() != 0;
}

QString DeviceName(const Ctl& ctl) {
    // This follows the same choice: --device first, else the environment variable. "sim" in any
    // letter case names the virtual mouse.
    const QString chosen = ctl.device.value_or(qEnvironmentVariable("CLICKSMITH_DEVICE"));
    return chosen.compare(QLatin1String("sim"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("the virtual mouse")
               : QStringLiteral("the mouse");
}

// Picks the profile --profile names: an index into the list, else a name (ignoring case).
std::optional<int> FindProfile(const ConfigurationState& state, const QString& wanted) {
    // An in-range number wins over a name. With three profiles, "2" picks index 2 even if another
    // profile is named "2". An out-of-range "7", or a negative number, falls through to the name
    // search.
    bool isNumber = false;
    const int index = wanted.toInt(&isNumber);
    if (isNumber && index >= 0 && index < int(state.profiles.size()))
        return index;
    for (size_t i = 0; i < state.profiles.size(); ++i)
        if (NameEquals(state.profiles[i]->name, wanted))
            return int(i);
    return std::nullopt;
}

// Both threads print through it, one whole line at a time.
class LockedTrace final : public UploadObserver {
public:
    explicit LockedTrace(std::ostream& out) : trace_(out) {}
    // Each override holds the mutex for exactly one TraceWriter call, so one event's output is
    // never split by the other thread.
    void OnSetFeature(const FeatureReport& plain, const std::optional<FeatureReport>& wire,
                      int result) override {
        std::lock_guard lock(mutex_);
        trace_.OnSetFeature(plain, wire, result);
    }
    void OnGetFeature(const FeatureReport& request, const FeatureReport& answer,
                      int result) override {
        std::lock_guard lock(mutex_);
        trace_.OnGetFeature(request, answer, result);
    }
    void OnWriteUSB(const DataReport& data, int result) override {
        std::lock_guard lock(mutex_);
        trace_.OnWriteUSB(data, result);
    }
    void OnPause(int ms) override {
        std::lock_guard lock(mutex_);
        trace_.OnPause(ms);
    }
    void OnPointer(std::string_view name, std::span<const int> values) override {
        std::lock_guard lock(mutex_);
        trace_.OnPointer(name, values);
    }

private:
    std::mutex mutex_;
    TraceWriter trace_;
};

} // namespace

// The order is: take options, load Data.ini and the settings, pick the profile, open the mouse,
// apply on the worker while a local event loop waits, save, then report. The exit code is 3 when
// no mouse is connected, 4 when reports failed but the save worked, 2 when the save failed, and 0
// otherwise.
int RunApply(Ctl& ctl) {
    const auto profileArg = ctl.args.takeOption(QStringLiteral("--profile"));
    const bool trace = ctl.args.takeFlag(QStringLiteral("--trace"));
    if (ctl.leftovers(0))
        return kExitUsage;

    const DataPaths paths = ctl.paths();
    DeviceDescription description;
    if (const int code = ctl.deviceDescription(description); code != kExitOk)
        return code;
    ConfigurationState state;
    // A settings file that cannot be read ends the command before anything reaches the mouse.
    if (const int code = ctl.loadSettings(paths, state, description.sensor, LoadMode::Repair);
        code != kExitOk)
        return code;
    if (profileArg) {
        const auto index = FindProfile(state, *profileArg);
        if (!index)
            return ctl.usage(QStringLiteral("no profile \"%1\"").arg(*profileArg));
        // The index is set before both the apply and the save, so the chosen profile is the one
        // sent and also the one saved as active.
        state.active_profile_index = *index;
    }

    std::unique_ptr<DeviceLibrary> device = LoadDevice(ctl);
    // connected is computed once, and the worker's callback returns this captured value.
    const bool connected = OpenDevice(*device, description);
    // The progress line shows only on a terminal and never with --trace, since its "\r\033[K"
    // erase is a terminal escape.
    const bool progress = !trace && isatty(STDERR_FILENO);
    if (progress)
        ctl.err << "applying to " << DeviceName(ctl) << "..." << Qt::flush;

    SleepingPauser pauser;
    UnchangedPointer pointer;
    std::cout.flush();
    LockedTrace tracer(std::cout);
    QEventLoop loop;
    ApplyOutcome outcome;
    {
        ApplyWorker worker(
            {description, *device, pauser, pointer, trace ? &tracer : nullptr,
             [connected] {
                 return connected;
             }},
            state.applied_snapshot,
            [&](const ApplyWorker::Done& done) {
                outcome = done.outcome;
                loop.quit();
            },
            &loop);
        worker.PostApply(*state.active());
        loop.exec();
    }
    // std::cout is flushed so trace lines written during the apply come out before the summary
    // printed through ctl.out.
    std::cout.flush();
    if (progress)
        ctl.err << "\r\033[K" << Qt::flush;

    // The selection and profile list are saved in every case, even when nothing reached the mouse.
    const bool saved = SaveSelectionAndProfileList(paths, state);
    const QString name = ReadName(state.active()->name);
    if (!connected) {
        ctl.err << "clicksmithctl: no device: " << DeviceName(ctl) << " is not connected"
                << (device->lastError().isEmpty() ? QString() : ": " + device->lastError()) << "\n";
        ctl.out << "profile " << state.active_profile_index << " \"" << name << "\" "
                << (saved ? "saved" : "not saved") << "; nothing sent\n";
        return kExitNoDevice;
    }
    if (!outcome.allSent()) {
        ctl.err << "clicksmithctl: " << outcome.failed << " of " << outcome.reports
                << " reports failed: "
                << (outcome.firstFailure.isEmpty() ? QStringLiteral("no reason given")
                                                   : outcome.firstFailure)
                << "\n";
        ctl.out << "profile " << state.active_profile_index << " \"" << name << "\" reached "
                << DeviceName(ctl) << " only in part; settings " << (saved ? "saved" : "NOT saved")
                << "\n";
        // A failed save outranks failed reports. With 2 of 10 reports failed, the exit code is 4
        // if the save worked and 2 if it did not.
        return saved ? kExitReportsFailed : kExitBadFile;
    }
    ctl.out << "applied profile " << state.active_profile_index << " \"" << name << "\" to "
            << DeviceName(ctl) << "; settings " << (saved ? "saved" : "NOT saved") << "\n";
    return saved ? kExitOk : kExitBadFile;
}

// Prints the plug-in, the ids and the scrambling state even without a mouse, then returns 3 in
// that case.
int RunInfo(Ctl& ctl) {
    if (ctl.leftovers(0))
        return kExitUsage;
    DeviceDescription description;
    if (const int code = ctl.deviceDescription(description); code != kExitOk)
        return code;
    std::unique_ptr<DeviceLibrary> device = LoadDevice(ctl);
    QString featureProblem;
    const bool connected = OpenDevice(*device, description, &featureProblem);

    const auto hex4 = [](int id) {
        // The id is masked to 16 bits and padded in lowercase hex, so 0x1A2 prints as "01a2".
        return QStringLiteral("%1").arg(id & 0xFFFF, 4, 16, QLatin1Char('0'));
    };
    ctl.out << "plug-in:    "
            << (device->isLoaded() ? device->path() : QStringLiteral("not loaded")) << "\n"
            << "device:     " << hex4(description.vendor_id) << ":" << hex4(description.product_id)
            << ", sensor " << description.sensor << "\n"
            << "state:      " << (connected ? "connected" : "not connected") << "\n"
            << "scrambling: " << (description.scramblingEnabled() ? "on" : "off") << "\n";
    if (!connected) {
        if (!device->lastError().isEmpty())
            ctl.out << "reason:     " << device->lastError() << "\n";
        return kExitNoDevice;
    }
    // A feature channel failure is shown as the reason, but the firmware read is still tried.
    if (!featureProblem.isEmpty())
        ctl.out << "reason:     " << featureProblem << "\n";
    SleepingPauser pauser;
    const auto version = ReadFirmwareVersion(description, *device, pauser);
    ctl.out << "firmware:   "
            << (version ? QStringLiteral("%1.%2").arg(version->high).arg(version->low)
                        : QStringLiteral("no answer"))
            << "\n";
    // The plug-in's last error is shown only when no feature problem has already explained the
    // missing version.
    if (!version && featureProblem.isEmpty() && !device->lastError().isEmpty())
        ctl.out << "reason:     " << device->lastError() << "\n";
    // The expected version prints only when both parts are non-negative.
    if (description.ver_h >= 0 && description.ver_l >= 0)
        ctl.out << "expected:   " << description.ver_h << "." << description.ver_l << "\n";
    // Connected, yet the mouse does not answer: scripts must not read that as all well.
    return version && featureProblem.isEmpty() ? kExitOk : kExitReportsFailed;
}

// Arrival and removal codes are matched first. Otherwise the top byte picks the group and the low
// 16 bits the value; bits 16 to 23 are not used. For example, 0x07000003 gives "dpi_stage 3". An
// unknown group prints the whole code as eight hex digits.
QString DescribeEvent(uint32_t code) {
    switch (code) {
    case kEventArrival:
        return QStringLiteral("arrival");
    case kEventRemoval:
        return QStringLiteral("removal");
    default:
        break;
    }
    const int group = int(code >> 24);
    const int value = int(code & 0xFFFF);
    switch (group) {
    case 0x07:
        return QStringLiteral("dpi_stage %1").arg(value);
    case 0x05:
        return QStringLiteral("report_rate %1").arg(value);
    case 0x08:
        return QStringLiteral("button_mode %1")
            .arg(value == 2   ? QStringLiteral("game")
                 : value == 1 ? QStringLiteral("office")
                              : QString::number(value));
    default:
        return QStringLiteral("event %1").arg(code, 8, 16, QLatin1Char('0'));
    }
}

int RunMonitor(Ctl& ctl) {
    const auto countArg = ctl.args.takeOption(QStringLiteral("--count"));
    if (ctl.leftovers(0))
        return kExitUsage;
    bool ok = true;
    // A count of 0, whether given or left out, means run until interrupted.
    const int count = countArg ? countArg->toInt(&ok) : 0;
    if (!ok || count < 0)
        return ctl.usage(QStringLiteral("--count takes a number of events"));

    DeviceDescription description;
    if (const int code = ctl.deviceDescription(description); code != kExitOk)
        return code;
    std::unique_ptr<DeviceLibrary> device = LoadDevice(ctl);
    // Only the plug-in must load. A connected mouse is not required, since arrivals are among the
    // events shown.
    if (!device->isLoaded())
        return kExitNoDevice;

    QEventLoop loop;
    int seen = 0;
    // Device data is turned into an event code by DeviceLink. State messages with wParam 1 or 0
    // become arrival or removal, and all other messages are ignored.
    MessageReceiver receiver([&](int msg, intptr_t wParam, intptr_t lParam) {
        uint32_t code = 0;
        if (msg == kMsgDeviceData)
            code = DeviceLink::DeviceEventCode(wParam, lParam);
        else if (msg == kMsgDeviceState && (wParam == 0 || wParam == 1))
            code = wParam == 1 ? kEventArrival : kEventRemoval;
        else
            return;
        // Events already queued still arrive after the loop was told to quit.
        if (count > 0 && seen >= count)
            return;
        ctl.out << DescribeEvent(code) << Qt::endl;
        if (count > 0 && ++seen >= count)
            loop.quit();
    });
    device->Set_VIDPID(description.vendor_id, description.product_id);
    device->Open_DevMonitor(&Post, &receiver, kMsgDeviceData, kMsgDeviceState);
    // The open results are ignored, so monitoring goes on while no mouse is present.
    device->Open_FeatureDevice();
    device->Open_ReportDevice();
    ctl.err << "watching " << DeviceName(ctl) << "; Ctrl+C ends" << Qt::endl;
    loop.exec();
    // The monitor is closed while receiver, whose address it was given, still exists.
    device->Close_DevMonitor();
    return kExitOk;
}

} // namespace clicksmith
