#pragma once

// The notification-area icon of a window: a release of the left or right button on it reaches the
// window as kMsgTrayIcon (1025) with lParam kMouseLeftButtonUp (514) or kMouseRightButtonUp (517);
// a double click and the middle button send 515 and 520.

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

namespace clicksmith {

class SkinWindow;

class TrayIcon : public QObject {
    Q_OBJECT
public:
    // Lives as long as `owner`; shown at once when the desktop has a notification area.
    TrayIcon(SkinWindow* owner, const QIcon& icon, const QString& toolTip);

    void setToolTip(const QString& toolTip) { m_icon.setToolTip(toolTip); }
    QSystemTrayIcon& systemTrayIcon() { return m_icon; }

private:
    void onActivated(QSystemTrayIcon::ActivationReason reason);

    QPointer<SkinWindow> m_owner;
    QSystemTrayIcon m_icon;
};

} // namespace clicksmith
