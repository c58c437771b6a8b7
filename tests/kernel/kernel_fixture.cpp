// Prepares what the kernel-path test takes into its guest: a settings folder with a rich profile
// (three macros, three recoil patterns), device descriptions for a scrambled, a plain and a
// wrongly keyed mouse, and the memory the virtual mouse must hold after that profile is applied,
// worked out by applying it to the in-process virtual mouse. The uhid mouse in the guest decodes
// the same reports after the kernel, hidapi and the hid plug-in carried them.
//
//   clicksmith-kernel-fixture OUT_DIR SIM_PLUGIN

#include "config/device_description.h"
#include "config/names.h"
#include "config/paths.h"
#include "config/profile_defaults.h"
#include "config/settings_files.h"
#include "config/text_lookup.h"
#include "device/device_library.h"
#include "device/upload.h"
#include "plugins/device-sim/sim_control.h"
#include "plugins/device-sim/sim_memory_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <vector>

namespace clicksmith {
namespace {

// These passwords go into the device descriptions. kKey is also handed to the virtual mouse for
// the scrambled expectation. kOtherKey only reaches Data-otherkey.ini, and Run works out no memory
// for it.
constexpr char kKey[] = "Qx7#mP";
constexpr char kOtherKey[] = "Zz9!kL";

// Builds the profile saved raw as Data/profile.bin. It starts from the defaults for sensor 3330,
// then moves many fields away from them. It fills all eight DPI stages and light colours, even
// though the stage count is 6. It also sets three macro buttons and three recoil buttons.
ProfileRecord RichProfile() {
    ProfileRecord p{};
    InitProfileDefaults(p, 3330);
    WriteName(p.name, u"Rich");
    p.button_mode = 1;
    p.report_rate = 1;
    p.dpi_stage_current = 2;
    p.dpi_stage_count = 6;
    p.lift_off_enabled = 1;
    p.lift_off_level = 3;
    p.key_response_ms = 6;
    p.light_color = {10, 20, 30, 0};
    // Stage i gets 12 * (i + 1), so the values run 12, 24, ... 96. The stage colour channels
    // follow i, 2i and 3i, and the cycle colours count up from 0x80 and down from 0xF0.
    for (int i = 0; i < 8; ++i) {
        p.dpi_stage_value[i] = 12 * (i + 1);
        p.dpi_stage_color[i] = {uint8_t(i), uint8_t(2 * i), uint8_t(3 * i), 0};
        p.light_cycle_color[i] = {uint8_t(0x80 + i), 0, uint8_t(0xF0 - i), 0};
    }
    // Makes a button a macro. It sets function 22 and the action and loop counts, then copies the
    // actions byte for byte into the button's macro_actions slots.
    const auto macro = [&](int button, std::vector<MacroAction> actions, int loops) {
        ButtonRecord& b = p.buttons[button];
        b.function = 22;
        b.entry_count = uint16_t(actions.size());
        b.loop_count = loops;
        std::memcpy(b.macro_actions, actions.data(), actions.size() * sizeof(MacroAction));
    };
    // Button 3 presses and releases code 4, looping twice. Button 4 holds a single move action.
    // Button 20 uses a 1271 ms delay and 300 loops, both more than one byte can hold.
    macro(3, {{0, 4, kPress, 0, 50, 0, 0, 0}, {0, 4, kRelease, 0, 50, 0, 0, 0}}, 2);
    macro(4, {{0, 246, kMove, 0, 20, 0, -2, 300}}, 1);
    macro(20, {{0, 5, kPress, 0, 1271, 0, 0, 0}, {0, 5, kRelease, 0, 30, 0, 0, 0}}, 300);
    // Makes a button a recoil pattern. It sets function 121, the bullet count and the pattern
    // colour, then copies the bullets byte for byte into gun_data.
    const auto gun = [&](int button, std::vector<GunBullet> bullets, Color color) {
        ButtonRecord& b = p.buttons[button];
        b.function = 121;
        b.entry_count = uint16_t(bullets.size());
        b.gun_color = color;
        std::memcpy(b.gun_data, bullets.data(), bullets.size() * sizeof(GunBullet));
    };
    const GunBullet up{1, -3, {0, 0}, 40};
    const GunBullet still{0, 0, {0, 0}, 40};
    gun(5, {up, still}, {0xAA, 0xBB, 0xCC, 0});
    gun(17, {still}, {1, 2, 3, 0});
    // Twenty copies of the same bullet make the longest of the three patterns.
    gun(21, std::vector<GunBullet>(20, up), {4, 5, 6, 0});
    return p;
}

// Names the path on stderr and returns false when the file cannot be opened or fewer bytes are
// written than given. This stops Run's chain of steps.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Describes a mouse with a fixed VID/PID and sensor 3330. The Password line is written only when a
// password is given. All 32 buttons get the same entry.
QByteArray DeviceIni(const char* password) {
    QByteArray ini = "[Default]\nVID=04d9\nPID=a09f\nSensor=3330\nDistance=1\n"
                     "Distance_Value=1,2,3,4,5,6,7,8\nVer_H=1\nVer_L=0\nUpdate=0\n";
    if (password)
        ini += QByteArray("Password=") + password + "\n";
    ini += "[BUTTON]\n";
    for (int n = 1; n <= 32; ++n)
        ini += QByteArray::number(n) + "=01,00,f0,00,01\n";
    return ini;
}

// The memory the virtual mouse holds after the apply clicksmithctl makes from these files.
bool ExpectedMemory(const QString& out, const QString& iniName, const QString& plugin,
                    const char* password) {
    // The settings are read from the Data folder that Run filled. The device description is read
    // from the ini named by iniName.
    const DataPaths paths(out, out + "/Data", out + "/" + iniName);
    const DeviceDescription description = ReadDeviceDescription(paths.deviceIniFile());
    ConfigurationState state;
    LoadSettingsFiles(paths, state, description.sensor, BuiltInTexts(), LoadMode::ReadOnly);
    DeviceLibrary mouse(plugin);
    // Either failure ends the fixture with an error instead of writing a memory file that could
    // never match.
    if (!mouse.isLoaded() || !state.active()) {
        std::fprintf(stderr, "the virtual mouse or the profile is missing\n");
        return false;
    }
    // The plug-in's password is set before its memory is reset and the devices are opened. A null
    // password becomes an empty string, which matches the plain description that has no Password
    // line.
    reinterpret_cast<int (*)(const char*)>(mouse.resolve("Sim_SetPassword"))(password ? password
                                                                                      : "");
    // Clears whatever an earlier call in the same run may have left, so each .mem file reflects
    // only its own apply.
    reinterpret_cast<void (*)()>(mouse.resolve("Sim_ResetMemory"))();
    mouse.Set_VIDPID(description.vendor_id, description.product_id);
    mouse.Open_FeatureDevice();
    mouse.Open_ReportDevice();
    NoPause pause;
    UnchangedPointer pointer;
    // The apply is given a copy of the applied snapshot, so state's own snapshot is not touched.
    ProfileRecord snapshot = state.applied_snapshot;
    const ApplyOutcome outcome = ApplyConfiguration(
        *state.active(), snapshot, {description, mouse, pause, pointer, nullptr, true});
    // A single refused report makes the expected memory unusable, so the fixture fails and names
    // the first failure.
    if (!outcome.allSent()) {
        std::fprintf(stderr, "the virtual mouse refused a report: %s\n",
                     qPrintable(outcome.firstFailure));
        return false;
    }
    SimMemory memory{};
    reinterpret_cast<int (*)(SimMemory*)>(mouse.resolve("Sim_ReadMemory"))(&memory);
    // For example, Data-scrambled.ini loses ".ini" and becomes Data-scrambled.mem. Then mid(5)
    // drops "Data-", giving scrambled.mem. In the same way, Data-plain.ini gives plain.mem.
    const QString name = iniName.chopped(4) + ".mem";
    return WriteFile(out + "/" + name.mid(5), QByteArray::fromStdString(sim::memoryText(memory)));
}

// arguments() includes the program name, so the program name plus OUT_DIR and SIM_PLUGIN makes
// three entries. The return value is the process exit status.
int Run(const QStringList& args) {
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: clicksmith-kernel-fixture OUT_DIR SIM_PLUGIN\n");
        return 1;
    }
    const QString out = args[1];
    const ProfileRecord profile = RichProfile();
    // The && chain stops at the first failing step, and any failure gives exit status 1. The
    // expected memory is worked out only after all the input files are written, because
    // ExpectedMemory reads them back.
    const bool ok =
        QDir().mkpath(out + "/Data") &&
        WriteFile(out + "/Data/profile.bin",
                  QByteArray(reinterpret_cast<const char*>(&profile), sizeof profile)) &&
        WriteFile(out + "/Data-scrambled.ini", DeviceIni(kKey)) &&
        WriteFile(out + "/Data-plain.ini", DeviceIni(nullptr)) &&
        WriteFile(out + "/Data-otherkey.ini", DeviceIni(kOtherKey)) &&
        ExpectedMemory(out, "Data-scrambled.ini", args[2], kKey) &&
        ExpectedMemory(out, "Data-plain.ini", args[2], nullptr);
    return ok ? 0 : 1;
}

} // namespace
} // namespace clicksmith

int main(int argc, char** argv) {
    // The application object has to exist before QCoreApplication::arguments() is read in Run.
    QCoreApplication app(argc, argv);
    return clicksmith::Run(QCoreApplication::arguments());
}
