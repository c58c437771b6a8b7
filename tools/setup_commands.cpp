// profiles, udev-rule: what the settings folder and Data.ini say, without a device.

#include "ctl.h"

#include "config/device_description.h"
#include "config/names.h"
#include "config/settings_files.h"
#include "config/text_lookup.h"

namespace clicksmith {

// Locations from the environment, with the folder and the device file replaced when the options
// give them.
DataPaths Ctl::paths() const {
    const DataPaths found = DataPaths::FromEnvironment();
    return DataPaths(found.installFolder(), dataDir.value_or(found.settingsFolder()),
                     deviceIni.value_or(found.deviceIniFile()));
}

// Values are copied out before any status check. A missing file is fine unless it was named by
// option. Every problem is reported before the bad-file result comes back.
int Ctl::deviceDescription(DeviceDescription& description) {
    const QString path = paths().deviceIniFile();
    const DeviceDescriptionFile file = LoadDeviceDescription(path);
    description = file.values;
    if (file.status == FileContents::Status::Missing)
        return deviceIni ? badFile(path, QStringLiteral("no such file")) : int(kExitOk);
    for (const QString& problem : file.describe())
        badFile(path, problem);
    return file.isClean() ? kExitOk : kExitBadFile;
}

// Reports each file that failed to load, and returns the bad-file code if there was any.
int Ctl::loadSettings(const DataPaths& paths, ConfigurationState& state, int sensor,
                      LoadMode mode) {
    const auto problems = LoadSettingsFiles(paths, state, sensor, BuiltInTexts(), mode);
    for (const FileProblem& problem : problems)
        badFile(problem.path, problem.failure.describe() + QStringLiteral("; it is left as it is"));
    return problems.empty() ? kExitOk : kExitBadFile;
}

// Prints each profile as index and name, with "*" marking the active one; takes no extra
// arguments.
int RunProfiles(Ctl& ctl) {
    if (ctl.leftovers(0))
        return kExitUsage;
    const DataPaths paths = ctl.paths();
    DeviceDescription device;
    if (const int code = ctl.deviceDescription(device); code != kExitOk)
        return code;
    ConfigurationState state;
    // Listing must not create or repair anything in the settings folder.
    if (const int code = ctl.loadSettings(paths, state, device.sensor, LoadMode::ReadOnly);
        code != kExitOk)
        return code;
    for (size_t i = 0; i < state.profiles.size(); ++i) {
        const bool active = int(i) == state.active_profile_index;
        ctl.out << (active ? "* " : "  ") << i << "  " << ReadName(state.profiles[i]->name) << "\n";
    }
    return kExitOk;
}

// Prints a udev rule matching the device's vendor and product ids.
int RunUdevRule(Ctl& ctl) {
    if (ctl.leftovers(0))
        return kExitUsage;
    DeviceDescription device;
    if (const int code = ctl.deviceDescription(device); code != kExitOk)
        return code;
    // Keeps the low 16 bits as four lowercase digits: 0x12 gives "0012".
    const auto hex4 = [](int id) {
        return QStringLiteral("%1").arg(id & 0xFFFF, 4, 16, QLatin1Char('0'));
    };
    ctl.out << "# Lets the user at the seat reach the mouse's hidraw nodes, and nothing else.\n"
               "# Save as /etc/udev/rules.d/70-clicksmith.rules, then re-plug the mouse.\n"
            << "KERNEL==\"hidraw*\", SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\""
            << hex4(device.vendor_id) << "\", ATTRS{idProduct}==\"" << hex4(device.product_id)
            << "\", TAG+=\"uaccess\"\n";
    return kExitOk;
}

} // namespace clicksmith
