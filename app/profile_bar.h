#pragma once

// The profile bar's controls in main.xml: the combo of profiles, the name edit, add, delete,
// reset and the profile menu with .pbin import and export. The rules live in ProfileBarRules;
// this class asks the user and keeps the controls in step with them.

#include "app/profile_rules.h"
#include "platform/ui/notification.h"

#include <QPointer>

class QAbstractButton;
class QComboBox;
class QLineEdit;

namespace clicksmith {

class CMainWnd;

class CProfileBar {
public:
    CProfileBar(CMainWnd& main, ProfileBarRules& rules) : m_main(main), m_rules(rules) {}

    void Bind();
    // The combo lists the profiles and the edit shows the active one's name.
    void Fill();
    // True when the notification was the profile bar's.
    bool Notify(const Notification& n);

    void SwitchProfile(int index);
    void RenameProfile();
    void AddProfile();
    void DeleteProfile();
    void ResetProfile();
    void OpenMenu();
    void ImportProfile();
    void ExportProfile();

private:
    void AppendItem(const QString& name);
    void SelectItem(int index);
    void ShowActiveName();

    CMainWnd& m_main;
    ProfileBarRules& m_rules;
    QPointer<QComboBox> m_combo;
    QPointer<QLineEdit> m_nameEdit;
    QPointer<QAbstractButton> m_deleteBtn;
};

} // namespace clicksmith
