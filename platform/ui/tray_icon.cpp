#include "tray_icon.h"

#include "post.h"
#include "skin.h"
#include "skin_window.h"

namespace clicksmith {

TrayIcon::TrayIcon(SkinWindow* owner, const QIcon& icon, const QString& toolTip)
    : QObject(owner), m_owner(owner), m_icon(icon) {
    m_icon.setToolTip(toolTip);
    connect(&m_icon, &QSystemTrayIcon::activated, this, &TrayIcon::onActivated);
    if (QSystemTrayIcon::isSystemTrayAvailable())
        m_icon.show();
    else
        qCInfo(lcUi, "no notification area on this desktop: the tray icon stays hidden");
}

void TrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason) {
    intptr_t mouse = 0;
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        mouse = kMouseLeftButtonUp;
        break;
    case QSystemTrayIcon::Context:
        mouse = kMouseRightButtonUp;
        break;
    case QSystemTrayIcon::DoubleClick:
        mouse = kMouseLeftButtonDoubleClick;
        break;
    case QSystemTrayIcon::MiddleClick:
        mouse = kMouseMiddleButtonUp;
        break;
    default:
        return;
    }
    if (m_owner)
        post(m_owner, kMsgTrayIcon, 0, mouse);
}

} // namespace clicksmith
