/*
 * Picks the pointer-settings back end for the running session and builds it.
 * DetectPointerEnvironment gathers the desktop names, the GNOME schema check, the Wayland markers
 * and whether an X display answers. ChoosePointerBackend turns that snapshot into a
 * PointerBackend, and CreatePointerSettings makes the matching object, falling back to one whose
 * calls change nothing. The choice depends only on the PointerEnvironment it is given, so it can
 * be called with any hand-built environment.
 */
#include "pointer_settings.h"

#include "pointer_settings_gnome.h"
#include "pointer_settings_x11.h"
#include "system_log.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <sstream>

namespace clicksmith {
namespace {

// Back end for sessions with neither GNOME settings nor a reachable X11 display: every setter
// ignores its value and only logs, at most once per object.
class NoPointerSettings final : public PointerSettings {
public:
    void SetDoubleClickTime(int) override { Tell(); }
    void SetMouseAcceleration(int, int, int) override { Tell(); }
    void SetPointerSpeed(int) override { Tell(); }
    void SetWheelScrollLines(int) override { Tell(); }

private:
    // exchange returns the previous value, so only the first call across all four setters and all
    // threads sees false and logs; later calls stay silent.
    void Tell() {
        if (!told_.exchange(true))
            qCInfo(lcSystem) << "this desktop offers no pointer settings we can change (neither "
                                "GNOME settings nor an X11 session); they stay as they are";
    }
    std::atomic<bool> told_{false};
};

// Lowercases byte by byte; the cast to unsigned char keeps std::tolower defined for bytes above
// 0x7F.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// An unset variable reads as an empty string, the same as one set to empty.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

} // namespace

// Splits on ':' and tests each lowercased entry: "ubuntu:GNOME" gives "ubuntu" and "gnome", and
// the second matches. An empty string yields no entries and so false.
bool IsGnomeLikeDesktop(const std::string& currentDesktop) {
    std::istringstream entries(Lower(currentDesktop));
    std::string entry;
    while (std::getline(entries, entry, ':')) {
        // GNOME-Flashback and GNOME-Classic count too.
        if (entry.starts_with("gnome") || entry == "unity" || entry == "budgie" ||
            entry == "pantheon")
            return true;
    }
    return false;
}

// GNOME is tested first because a GNOME desktop under X11 also has a reachable display. A Wayland
// session never gets X11, even when its display answers.
PointerBackend ChoosePointerBackend(const PointerEnvironment& environment) {
    if (environment.gnomeSchemaInstalled && IsGnomeLikeDesktop(environment.currentDesktop))
        return PointerBackend::Gnome;
    if (!environment.waylandSession && environment.displayReachable)
        return PointerBackend::X11;
    return PointerBackend::Unavailable;
}

PointerEnvironment DetectPointerEnvironment() {
    PointerEnvironment environment;
    environment.currentDesktop = Environment("XDG_CURRENT_DESKTOP");
    environment.gnomeSchemaInstalled = GnomePointerSettings::SchemaInstalled();
    // Either marker is enough: WAYLAND_DISPLAY set to anything non-empty, or XDG_SESSION_TYPE
    // equal to "wayland" in any letter case.
    environment.waylandSession = !Environment("WAYLAND_DISPLAY").empty() ||
                                 Lower(Environment("XDG_SESSION_TYPE")) == "wayland";
    environment.displayReachable = X11DisplayAnswers();
    return environment;
}

std::unique_ptr<PointerSettings> CreatePointerSettings(PointerBackend backend) {
    switch (backend) {
    case PointerBackend::Gnome:
        return std::make_unique<GnomePointerSettings>();
    case PointerBackend::X11:
        return std::make_unique<X11PointerSettings>();
    case PointerBackend::Unavailable:
        break;
    }
    // Unavailable, and any value outside the enum, ends here with the logging no-op back end.
    return std::make_unique<NoPointerSettings>();
}

std::unique_ptr<PointerSettings> CreatePointerSettings() {
    // Detection runs afresh on each call, and the chosen back end is logged before it is built.
    const PointerBackend backend = ChoosePointerBackend(DetectPointerEnvironment());
    qCDebug(lcSystem) << "pointer settings back end:"
                      << (backend == PointerBackend::Gnome ? "GNOME"
                          : backend == PointerBackend::X11 ? "X11"
                                                           : "none");
    return CreatePointerSettings(backend);
}

} // namespace clicksmith
