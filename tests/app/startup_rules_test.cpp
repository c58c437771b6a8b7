// Which platform theme the program asks for, so that its file dialogs are the desktop's own.

#include "app/startup.h"

#include <gtest/gtest.h>

namespace clicksmith::test {
namespace {

// Each case builds an environment from nothing and says whether the portal theme is installed. An
// expected empty theme means the function leaves the choice to Qt.
TEST(FileDialogTheme, ThePortalUnderWaylandUnlessAThemeIsChosenOrTheDesktopHasItsOwn) {
    struct Case {
        const char* what;
        QStringList env;
        bool installed;
        QString theme;
    };
    const Case cases[] = {
        {"wayland", {"WAYLAND_DISPLAY=wayland-0"}, true, "xdgdesktopportal"},
        {"wayland session type", {"XDG_SESSION_TYPE=wayland"}, true, "xdgdesktopportal"},
        {"portal not installed", {"WAYLAND_DISPLAY=wayland-0"}, false, ""},
        {"theme chosen", {"WAYLAND_DISPLAY=wayland-0", "QT_QPA_PLATFORMTHEME=gtk3"}, true, ""},
        {"KDE has its own", {"WAYLAND_DISPLAY=wayland-0", "XDG_CURRENT_DESKTOP=KDE"}, true, ""},
        {"X11 keeps Qt's choice", {"DISPLAY=:0", "XDG_SESSION_TYPE=x11"}, true, ""},
    };
    for (const Case& c : cases) {
        // Starts empty, so none of the host session's variables reach the function.
        QProcessEnvironment env;
        // Splits at the first '='. Section 1 with no end keeps the rest of the text, so a value
        // containing '=' survives whole. "WAYLAND_DISPLAY=wayland-0" gives the name
        // WAYLAND_DISPLAY and the value wayland-0.
        for (const QString& pair : c.env)
            env.insert(pair.section('=', 0, 0), pair.section('=', 1));
        EXPECT_EQ(FileDialogTheme(env, c.installed), c.theme) << c.what;
    }
}

} // namespace
} // namespace clicksmith::test
