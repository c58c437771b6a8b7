#pragma once

// The choice of a pointer-settings back end for this session:
//   GNOME settings  when the GNOME mouse schema is installed and the desktop is GNOME-like
//                   (XDG_CURRENT_DESKTOP names GNOME, Unity, Budgie or Pantheon);
//   X11 core        otherwise, in an X11 session whose display answers (under Wayland the X
//                   server is only a guest and its pointer control moves nothing);
//   none            otherwise: the calls change nothing, and the first one says so in the log.

#include "device/device_io.h"

#include <memory>
#include <string>

namespace clicksmith {

enum class PointerBackend { Gnome, X11, Unavailable }; // not "None": Xlib defines that

struct PointerEnvironment {
    std::string currentDesktop; // XDG_CURRENT_DESKTOP, entries separated by ':'
    bool gnomeSchemaInstalled = false;
    bool waylandSession = false;
    bool displayReachable = false;
};

bool IsGnomeLikeDesktop(const std::string& currentDesktop);
PointerBackend ChoosePointerBackend(const PointerEnvironment& environment);
PointerEnvironment DetectPointerEnvironment();

std::unique_ptr<PointerSettings> CreatePointerSettings(PointerBackend backend);
std::unique_ptr<PointerSettings> CreatePointerSettings(); // for this session

} // namespace clicksmith
