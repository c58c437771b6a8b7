/*
 * Keeps a system tray icon in step with whether the desktop has a notification area, and forwards
 * the icon's clicks to the owner window as kMsgTrayIcon messages. The probe, by default
 * QSystemTrayIcon::isSystemTrayAvailable, is asked once at construction and then every 3000 ms by
 * m_watch. Only a change of its answer shows or hides the icon and emits availableChanged.
 */
#include "tray_icon.h"

#include "post.h"
#include "skin.h"
#include "skin_window.h"

namespace clicksmith {

namespace {

// How often a notification area that appeared or went away is noticed.
constexpr int kWatchMs = 3000;

} // namespace

TrayIcon::TrayIcon(SkinWindow* owner, const QIcon& icon, const QString& toolTip,
                   std::function<bool()> probe)
    : QObject(owner), m_owner(owner), m_icon(icon), m_probe(std::move(probe)) {
    // A caller may pass its own probe, as a test does.
    if (!m_probe)
        m_probe = [] {
            return QSystemTrayIcon::isSystemTrayAvailable();
        };
    m_icon.setToolTip(toolTip);
    connect(&m_icon, &QSystemTrayIcon::activated, this, &TrayIcon::onActivated);
    m_available = m_probe();
    if (m_available)
        m_icon.show();
    else
        qCInfo(lcUi, "no notification area on this desktop: the tray icon waits for one");
    m_watch.setInterval(kWatchMs);
    connect(&m_watch, &QTimer::timeout, this, &TrayIcon::checkAvailability);
    m_watch.start();
}

void TrayIcon::checkAvailability() {
    const bool available = m_probe();
    // An unchanged answer neither logs nor emits.
    if (available == m_available)
        return;
    m_available = available;
    qCInfo(lcUi, available ? "a notification area appeared: the tray icon shows"
                           : "the notification area went away");
    m_icon.setVisible(available);
    emit availableChanged(available);
}

void TrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason) {
    intptr_t mouse = 0;
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        // The activation reason is turned into a mouse code for the owner's message's lParam.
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
        // Other reasons post nothing.
        return;
    }
    // Nothing is posted when m_owner is null.
    if (m_owner)
        post(m_owner, kMsgTrayIcon, 0, mouse);
}

} // namespace clicksmith
