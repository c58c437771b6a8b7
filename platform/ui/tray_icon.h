#pragma once

// The notification-area icon of a window: a release of the left or right button on it reaches the
// window as kMsgTrayIcon (1025) with lParam kMouseLeftButtonUp (514) or kMouseRightButtonUp (517);
// a double click and the middle button send 515 and 520.
//
// A desktop may have no notification area, or gain or lose one while the program runs (a panel
// started later, an extension switched on): the icon watches for that, shows itself when one
// appears and says so with availableChanged.

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

#include <functional>

namespace clicksmith {

class SkinWindow;

class TrayIcon : public QObject {
    Q_OBJECT
public:
    // Lives as long as `owner`; shown at once when the desktop has a notification area.
    // `probe` says whether it has one; by default the desktop is asked.
    TrayIcon(SkinWindow* owner, const QIcon& icon, const QString& toolTip,
             std::function<bool()> probe = {});

    void setToolTip(const QString& toolTip) { m_icon.setToolTip(toolTip); }
    QSystemTrayIcon& systemTrayIcon() { return m_icon; }
    bool isAvailable() const { return m_available; }
    // Asks the probe again now (the icon also does so every few seconds).
    void checkAvailability();

signals:
    void availableChanged(bool available);

private:
    void onActivated(QSystemTrayIcon::ActivationReason reason);

    QPointer<SkinWindow> m_owner;
    QSystemTrayIcon m_icon;
    std::function<bool()> m_probe;
    QTimer m_watch;
    bool m_available = false;
};

} // namespace clicksmith
