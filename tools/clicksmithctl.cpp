// clicksmithctl: the utility's cores from the command line.

#include "ctl.h"

#include "config/log.h"

#include <QCoreApplication>

#include <cstdio>
#include <iterator>

namespace clicksmith {
namespace {

// Each entry drives three things: FindCommand matches its name, PrintHelp lists its synopsis, and
// "COMMAND --help" prints its help text. The help listing follows the order of this table.
const Command kCommands[] = {
    {"profiles", "profiles", "Lists the profiles with their indices; * marks the active one.\n",
     RunProfiles},
    {"apply", "apply [--profile INDEX|NAME] [--trace]",
     "Makes the profile active (when given) and applies it as the GUI does: the pointer\n"
     "settings, the upload to the mouse, then the saved settings. --trace prints every device\n"
     "call as it happens:\n"
     "  set <8 plain bytes> [wire <8 bytes as sent>]   a feature report\n"
     "  get <request> -> <answer>                      a feature report read\n"
     "  write <32 bytes>                               a data report\n"
     "  sleep <ms>                                     a pause the protocol asks for\n"
     "  pointer <name> <values>                        a pointer-settings change\n"
     "Without a mouse the settings are still saved, and the exit code is 3. When the mouse\n"
     "refused reports, all the others are still sent and the settings saved; stderr gives how\n"
     "many failed and why the first did, and the exit code is 4.\n",
     RunApply},
    {"info", "info",
     "Shows the device state, its ids, its firmware version and whether scrambling is on;\n"
     "when a channel does not open or the version read gets no answer, the plug-in's reason,\n"
     "and the exit code is 4.\n",
     RunInfo},
    {"monitor", "monitor [--count N]",
     "Prints the mouse's events (DPI stage, report rate, button mode, arrival, removal) as they\n"
     "arrive; ends after N events when --count is given.\n",
     RunMonitor},
    {"decode", "decode [--kind KIND] FILE",
     "Prints a settings or exchange file as JSON, every field by its name. The kind follows the\n"
     "file's name (.pbin, profile.bin, Default.pbin, Data.bin, .mbin, .mbins, macro.bin, .gbin,\n"
     ".gbins, gun.bin) unless --kind names it.\n",
     RunDecode},
    {"encode", "encode [--kind KIND] IN.json OUT",
     "Writes OUT from the JSON that decode prints; decode then encode gives the same bytes.\n"
     "The kind is --kind, else the one the JSON names, else the one OUT's name says.\n",
     RunEncode},
    {"make-default", "make-default --sensor N -o FILE",
     "Writes a default profile (Default.pbin) for the given sensor number.\n", RunMakeDefault},
    {"udev-rule", "udev-rule",
     "Prints a udev rule that gives the desktop user access to the hidraw nodes of the mouse\n"
     "named in Data.ini (its VID and PID), and to nothing wider.\n",
     RunUdevRule},
};

// The name must match exactly, including case. An unknown command gives nullptr.
const Command* FindCommand(const QString& name) {
    for (const Command& c : kCommands)
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

void PrintHelp(QTextStream& out) {
    out << "Usage: clicksmithctl [GLOBAL OPTIONS] COMMAND [OPTIONS]\n\n"
           "Commands:\n";
    for (const Command& c : kCommands)
        out << "  " << c.synopsis << "\n";
    out << "\nGlobal options:\n"
           "  --data-dir DIR     the settings folder (default: as the GUI finds it)\n"
           "  --device-ini FILE  the device description (default: Data.ini of the install)\n"
           "  --device sim|hid   the device plug-in (default: $CLICKSMITH_DEVICE, else hid)\n"
           "  --help             this text; 'clicksmithctl COMMAND --help' for a command\n\n"
           "Exit codes: 0 success, 1 usage error, 2 unreadable or malformed file,\n"
           "3 no device for a command that needs one, 4 the mouse is connected but refused "
           "reports\n"
           "(apply: the rest was still sent and the settings saved).\n";
}

// takeOption and takeFlag scan the whole list up to "--". Global options may therefore stand
// before or after the command word. The command's own options stay in args for its run function to
// take.
int Main(const QStringList& arguments) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    // mid(1) drops the program name.
    ArgList args(arguments.mid(1));
    // Ctl holds references to args, out and err, which all live in this frame until the command
    // returns.
    Ctl ctl{args, out, err, {}, {}, {}};
    ctl.dataDir = args.takeOption(QStringLiteral("--data-dir"));
    ctl.deviceIni = args.takeOption(QStringLiteral("--device-ini"));
    ctl.device = args.takeOption(QStringLiteral("--device"));
    const bool help =
        args.takeFlag(QStringLiteral("--help")) || args.takeFlag(QStringLiteral("-h"));
    // This catches a global option given without a value, such as a trailing "--data-dir".
    if (!args.error().isEmpty())
        return ctl.usage(args.error());
    if (ctl.device && *ctl.device != QLatin1String("sim") && *ctl.device != QLatin1String("hid"))
        return ctl.usage(QStringLiteral("--device takes sim or hid"));

    // The global option values are already removed at this point. So "--device sim apply" yields
    // "apply" here, not "sim".
    const auto name = args.takeCommand();
    if (!name) {
        // With no command, an explicit --help prints help to stdout and exits 0. Otherwise the
        // same text goes to stderr with a usage exit.
        PrintHelp(help ? out : err);
        return help ? kExitOk : kExitUsage;
    }
    const Command* command = FindCommand(*name);
    if (!command)
        return ctl.usage(QStringLiteral("unknown command \"%1\"").arg(*name));
    // Help is checked only after the command is found, so "bogus --help" is still a usage error.
    if (help) {
        out << "Usage: clicksmithctl " << command->synopsis << "\n\n" << command->help;
        return kExitOk;
    }
    return command->run(ctl);
}

} // namespace
} // namespace clicksmith

int main(int argc, char* argv[]) {
    // Main needs the application object for QCoreApplication::arguments(), and monitor and apply
    // run event loops under it.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("clicksmithctl"));
    clicksmith::EnableDebugLogFromEnvironment();
    return clicksmith::Main(QCoreApplication::arguments());
}
