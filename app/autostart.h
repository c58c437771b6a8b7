#pragma once

// Starting with the desktop session: an XDG autostart entry, clicksmith.desktop in
// $XDG_CONFIG_HOME/autostart (~/.config/autostart). The entry passes an argument, so the session
// start leaves the window in the tray.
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

private:
    QString m_executable;
};

} // namespace clicksmith
