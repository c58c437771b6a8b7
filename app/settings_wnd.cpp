/*
 * Fills the settings panel's controls when its window is built and turns each of their
 * notifications straight into a call on SettingsHost. A missing control or an unset host callback
 * just skips that part.
 */
#include "app/settings_wnd.h"

#include "app/autostart.h"
#include "app/shell_names.h"
#include "platform/ui/language.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSignalBlocker>

namespace clicksmith {

void CSettingsWnd::initWindow() {
    m_language = find<QComboBox>(QLatin1String(names::kLanguageCombo));
    if (m_language) {
        // Signals are blocked while the combo is filled, so filling and preselecting emit no
        // selection signals.
        const QSignalBlocker quiet(m_language);
        for (const LanguageFile& file : Language::available()) {
            m_language->addItem(file.name, file.fileName);
            // The entry whose file is the language in use becomes current.
            if (file.fileName == Language::global().fileName())
                m_language->setCurrentIndex(m_language->count() - 1);
        }
    }
    m_autostart = find<QCheckBox>(QLatin1String(names::kAutostartCheck));
    ShowAutostart();
    if (auto* folder = find<QLineEdit>(QLatin1String(names::kSettingsFolderEdit))) {
        folder->setText(QDir::toNativeSeparators(m_host.settingsFolder));
        folder->setToolTip(folder->text());
        // Putting the cursor at 0 shows the start of a long path; the tooltip holds all of it.
        folder->setCursorPosition(0);
    }
}

void CSettingsWnd::ShowAutostart() {
    if (!m_autostart)
        return;
    // Without an Autostart object the box is disabled and unchecked.
    m_autostart->setEnabled(m_host.autostart != nullptr);
    m_autostart->setChecked(m_host.autostart && m_host.autostart->isEnabled());
}

void CSettingsWnd::notify(const Notification& n) {
    if (n.is(ntype::kItemSelect) && n.from(names::kLanguageCombo) && m_language) {
        if (m_host.chooseLanguage)
            m_host.chooseLanguage(m_language->itemData(int(n.wParam)).toString());
    } else if (n.is(ntype::kCheckClick) && n.from(names::kAutostartCheck) && m_autostart &&
               m_host.autostart) {
        if (!m_host.autostart->setEnabled(m_autostart->isChecked()) && m_host.autostartFailed)
            m_host.autostartFailed();
        ShowAutostart(); // what the session will really do
    } else if (n.is(ntype::kClick)) {
        if (n.from(names::kOpenSettingsFolderBtn) && m_host.openUrl)
            m_host.openUrl(QUrl::fromLocalFile(m_host.settingsFolder));
        else if (n.from(names::kOkBtn))
            close(1);
        else if (n.from(names::kExitBtn))
            close(0);
    }
}

} // namespace clicksmith
