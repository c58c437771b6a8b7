/*
 * Reads the mouse's firmware version with one feature write and one read, and decides whether to
 * start the updater. The read goes through ReportIo, so the device's scramble key and the observer
 * apply to it; the decision takes its dialog and process launcher as interfaces and can therefore
 * run without a real UI.
 */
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
    // The request is announced with a checksummed report and a pause before the plain read buffer
    // is sent.
    io.SetFeature(MakeFeatureReport(kVersionCommand, {0x00}));
    io.Pause(kVersionPauseMs);

    FeatureReport request{};
    request[0] = kVersionCommand; // the read buffer carries no checksum
    FeatureReport answer{};
    // A zero result from the channel counts as no answer; otherwise bytes 1 and 2 of the
    // unscrambled buffer are the version.
    if (io.GetFeature(request, answer) == 0)
        return std::nullopt;
    return FirmwareVersion{answer[1], answer[2]};
}

std::optional<FirmwareVersion> ReadFirmwareVersionForCheck(const DeviceDescription& device,
                                                           DeviceChannel& channel, Pauser& pauser,
                                                           UploadObserver* observer) {
    const auto version = ReadFirmwareVersion(device, channel, pauser, observer);
    if (!version)
        return std::nullopt;
    qCDebug(lcDevice, "m_iVer_H: %02x, m_iVer_L: %02x, iVer_H: %02x, iVer_L: %02x",
            unsigned(device.ver_h), unsigned(device.ver_l), unsigned(version->high),
            unsigned(version->low));
    // A fresh ReportIo is built only to pause, so the pause also reaches the observer.
    ReportIo(channel, pauser, observer, ScrambleKeyFor(device)).Pause(kVersionPauseMs);
    return version;
}

int CheckFirmwareVersion(const std::optional<FirmwareVersion>& version,
                         const FirmwareCheckEnvironment& env) {
    if (!version)
        return 1; // no answer: treated as up to date
    if (version->high == env.device.ver_h && version->low == env.device.ver_l)
        return 1;
    // Declining the offer keeps the application running, the same as a matching version.
    if (!env.confirmation.Confirm("warning_title_text", "update_fw_text"))
        return 1;
    // Quitting without a running updater would leave the user with neither program.
    if (!env.launcher.Launch(env.updaterPath)) {
        qCWarning(lcDevice) << "could not start the firmware updater" << env.updaterPath;
        return 1;
    }
    // 0 tells the caller that the updater is running.
    return 0;
}

} // namespace clicksmith
