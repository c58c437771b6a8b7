#pragma once

// The settings panel of the gear button (settings.xml): the language, chosen live from the files
// of the skin's Language folder; starting with the desktop session; and where the settings live,
// with a button that opens that folder. Every choice takes effect at once; the panel only closes.
//
//   CSettingsWnd panel(host);
//   panel.create(&main, Qt::Dialog);
//   panel.centerWindow();
//   panel.showModal();

#include "platform/ui/skin_window.h"

#include <QUrl>

#include <functional>

class QCheckBox;
class QComboBox;

namespace clicksmith {

class Autostart;

struct SettingsHost {
    // Shows every window in the language of this file of the Language folder.
    std::function<void(const QString& fileName)> chooseLanguage;
    Autostart* autostart = nullptr;
    QString settingsFolder;
    std::function<void(const QUrl&)> openUrl;
    // Tells the user that the autostart entry could not be changed.
    std::function<void()> autostartFailed;
};

class CSettingsWnd : public SkinWindow {
    Q_OBJECT
public:
    explicit CSettingsWnd(SettingsHost host) : m_host(std::move(host)) {}

    QString skinFile() const override { return QStringLiteral("settings.xml"); }
    QString windowClassName() const override { return QStringLiteral("SettingsWnd"); }

    void notify(const Notification& n) override;

protected:
    void initWindow() override;

private:
    void ShowAutostart();

    SettingsHost m_host;
    QComboBox* m_language = nullptr;
    QCheckBox* m_autostart = nullptr;
};

} // namespace clicksmith
