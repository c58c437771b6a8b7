#include "device/firmware_check.h"

#include "config/log.h"
#include "device/report.h"

#include <QDir>
#include <QProcess>

namespace clicksmith {

namespace {

constexpr int kVersionPauseMs = 30;
constexpr uint8_t kVersionCommand = 0x80;

} // namespace

bool DetachedUpdaterLauncher::Launch(const QString& program) {
    return QProcess::startDetached(program, {});
}

QString UpdaterPath(const QString& installFolder) {
    return QDir(installFolder).filePath(QStringLiteral("Update/clicksmith-updater"));
}

std::optional<FirmwareVersion> ReadFirmwareVersion(const DeviceDescription& device,
                                                   DeviceChannel& channel, Pauser& pauser,
                                                   UploadObserver* observer) {
    ReportIo io(channel, pauser, observer, ScrambleKeyFor(device));
    io.SetFeature(MakeFeatureReport(kVersionCommand, {0x00}));
    io.Pause(kVersionPauseMs);

    FeatureReport request{};
    request[0] = kVersionCommand; // the read buffer carries no checksum
    FeatureReport answer{};
    if (io.GetFeature(request, answer) == 0)
        return std::nullopt;
    return FirmwareVersion{answer[1], answer[2]};
}

int CheckFirmwareVersion(const FirmwareCheckEnvironment& env) {
    const auto version = ReadFirmwareVersion(env.device, env.channel, env.pauser, env.observer);
    if (!version)
        return 1; // no answer: treated as up to date

    const int deviceHigh = version->high;
    const int deviceLow = version->low;
    qCDebug(lcDevice, "m_iVer_H: %02x, m_iVer_L: %02x, iVer_H: %02x, iVer_L: %02x",
            unsigned(env.device.ver_h), unsigned(env.device.ver_l), unsigned(deviceHigh),
            unsigned(deviceLow));
    ReportIo(env.channel, env.pauser, env.observer, ScrambleKeyFor(env.device))
        .Pause(kVersionPauseMs);

    if (deviceHigh == env.device.ver_h && deviceLow == env.device.ver_l)
        return 1;
    if (!env.confirmation.Confirm("warning_title_text", "update_fw_text"))
        return 1;
    // Quitting without a running updater would leave the user with neither program.
    if (!env.launcher.Launch(env.updaterPath)) {
        qCWarning(lcDevice) << "could not start the firmware updater" << env.updaterPath;
        return 1;
    }
    return 0;
}

} // namespace clicksmith
