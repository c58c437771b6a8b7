#pragma once

// Starting with the desktop session: an XDG autostart entry, clicksmith.desktop in
// $XDG_CONFIG_HOME/autostart (~/.config/autostart). The entry passes an argument, so the session
// start leaves the window in the tray. An installed entry of the same name in the system's
// folders ($XDG_CONFIG_DIRS) starts it for every user; switching the start off then writes a
// hidden entry of the user's own.
//
//   Autostart autostart;                 // this executable
//   autostart.setEnabled(true);          // false (logged) when the entry cannot be written

#include <QString>

namespace clicksmith {

class Autostart {
public:
    // `executable`: what the entry starts; "" for this program.
    explicit Autostart(QString executable = {});

    bool isEnabled() const;
    bool setEnabled(bool enabled);
    QString entryPath() const;
    // An entry of the same name installed for every user.
    bool hasSystemEntry() const;

private:
    QString m_executable;
};

} // namespace clicksmith
