/*
 * Drives the profile bar: a combo box of profiles, a name field, and add, delete, reset and menu
 * buttons. Notify routes each user action to a handler, and the handler asks ProfileBarRules to
 * change the configuration state. The handler then mirrors the result into the combo and the name
 * field and has the main window refresh its pages. Bind must run before the rest, and each control
 * it finds is checked for null before every use. Import and export move the raw bytes of one
 * profile record through the file dialogs.
 */
#include "app/profile_bar.h"

#include "app/main_wnd.h"
#include "app/msg_wnd.h"
#include "app/shell_names.h"
#include "config/names.h"
#include "config/record_file.h"
#include "platform/ui/elided_combo.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/language.h"
#include "platform/ui/popup_menu.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalBlocker>

namespace clicksmith {

namespace {

// The height in pixels that every combo row asks for through its size hint.
constexpr int kItemHeight = 25;
// Both suffix cases are listed so that files named either way are offered.
const QString kProfileFilter = QStringLiteral("Profile Data (*.pbin *.PBIN)");

// Tell gives the box OK alone, whatever the key.
void Warn(CMainWnd& main, const char* textKey) {
    CMsgWnd::Tell(&main, QLatin1String(names::kWarningTitleText), QLatin1String(textKey));
}

} // namespace

void CProfileBar::Bind() {
    m_combo = m_main.find<QComboBox>(QLatin1String(names::kProfileCombo));
    m_nameEdit = m_main.find<QLineEdit>(QLatin1String(names::kProfileNameEdit));
    m_deleteBtn = m_main.find<QAbstractButton>(QLatin1String(names::kDeleteProfileBtn));
    ElideComboText(m_combo);
    if (m_nameEdit) {
        // Names longer than kNameMaxChars cannot be typed.
        m_nameEdit->setMaxLength(kNameMaxChars);
        // Enter ends the edit as leaving the field does, and the rename follows.
        QObject::connect(m_nameEdit, &QLineEdit::returnPressed, m_nameEdit,
                         [edit = m_nameEdit] { edit->clearFocus(); });
    }
}

void CProfileBar::Fill() {
    if (m_combo) {
        // Signals are blocked so that clearing and refilling the list is not taken as the user
        // picking a profile.
        const QSignalBlocker quiet(m_combo);
        m_combo->clear();
        for (const auto& profile : m_rules.state().profiles)
            AppendItem(ReadName(profile->name));
        m_combo->setCurrentIndex(m_rules.state().active_profile_index);
    }
    ShowActiveName();
}

void CProfileBar::AppendItem(const QString& name) {
    if (!m_combo)
        return;
    const QSignalBlocker quiet(m_combo);
    m_combo->addItem(name);
    m_combo->setItemData(m_combo->count() - 1, QSize(0, kItemHeight), Qt::SizeHintRole);
    // The tooltip holds the full name, which the elided combo text may cut.
    m_combo->setItemData(m_combo->count() - 1, name, Qt::ToolTipRole);
}

void CProfileBar::SelectItem(int index) {
    if (!m_combo)
        return;
    const QSignalBlocker quiet(m_combo);
    m_combo->setCurrentIndex(index);
}

void CProfileBar::ShowActiveName() {
    if (m_nameEdit) {
        m_nameEdit->setText(m_rules.activeName());
        m_nameEdit->setCursorPosition(0); // a long name shows its start, not its end
    }
    if (m_combo)
        m_combo->setToolTip(m_rules.activeName());
    // The last profile cannot be deleted: the button says so by not looking clickable.
    if (m_deleteBtn) {
        // Only a bar with two or more profiles offers delete; with one profile the button is
        // disabled and gets the other tip.
        const bool canDelete = m_rules.state().profiles.size() > 1;
        m_deleteBtn->setEnabled(canDelete);
        m_deleteBtn->setProperty(kToolTipKeyProperty,
                                 QLatin1String(canDelete ? names::kDeleteProfileTipText
                                                         : names::kDeleteLastProfileTipText));
        // The tip is given as a key, and applyTextKeys shows its text in the current language.
        applyTextKeys(m_deleteBtn);
    }
}

bool CProfileBar::Notify(const Notification& n) {
    if (n.is(ntype::kItemSelect) && n.from(names::kProfileCombo)) {
        // wParam carries the index of the chosen row.
        SwitchProfile(int(n.wParam));
        return true;
    }
    if (n.is(ntype::kKillFocus) && n.from(names::kProfileNameEdit)) {
        // Leaving the field commits the rename, and Enter reaches this point too by clearing the
        // focus.
        RenameProfile();
        return true;
    }
    if (!n.is(ntype::kClick))
        return false;
    if (n.from(names::kAddProfileBtn))
        AddProfile();
    else if (n.from(names::kDeleteProfileBtn))
        DeleteProfile();
    else if (n.from(names::kResetProfileBtn))
        ResetProfile();
    else if (n.from(names::kMenuProfileBtn))
        OpenMenu();
    else
        return false;
    return true;
}

void CProfileBar::SwitchProfile(int index) {
    // When the rules refuse the index, the combo, name field and pages stay as they are.
    if (!m_rules.SwitchProfile(index))
        return;
    SelectItem(index);
    ShowActiveName();
    m_main.RefreshPages();
}

void CProfileBar::RenameProfile() {
    if (!m_nameEdit)
        return;
    // Only a Renamed result changes the combo row; any other result leaves it, and the edit is
    // reset below.
    if (m_rules.RenameProfile(m_nameEdit->text()) == ProfileBarRules::Rename::Renamed && m_combo) {
        m_combo->setItemText(m_rules.state().active_profile_index, m_rules.activeName());
        m_combo->setItemData(m_rules.state().active_profile_index, m_rules.activeName(),
                             Qt::ToolTipRole);
    }
    // Refused or not, the edit shows the name the profile has.
    ShowActiveName();
}

void CProfileBar::AddProfile() {
    const QString key = QLatin1String(names::kProfileText);
    // The new profile's base name comes from the language file, or is "Profile" when the key is
    // absent.
    const QString base =
        Language::global().contains(key) ? Language::global().text(key) : QStringLiteral("Profile");
    const int index = m_rules.AddProfile(base);
    // The row shows the name the new record holds, which the rules built from the base.
    AppendItem(ReadName(m_rules.state().profiles[size_t(index)]->name));
    SwitchProfile(index);
}

void CProfileBar::DeleteProfile() {
    // The index is taken before the question, since it selects both the record and the combo row
    // to remove.
    const int index = m_rules.state().active_profile_index;
    // This repeats the disabled button's rule in case the notification arrives anyway.
    if (m_rules.state().profiles.size() < 2)
        return;
    if (CMsgWnd::Ask(&m_main, QLatin1String(names::kWarningTitleText),
                     QLatin1String(names::kDeleteProfileText), {m_rules.activeName()}) != 1)
        return;
    const auto select = m_rules.DeleteProfile(index);
    // An empty result means the rules deleted nothing, so the combo keeps its row.
    if (!select)
        return;
    if (m_combo) {
        const QSignalBlocker quiet(m_combo);
        // The row is removed before the switch so that the returned index refers to the shortened
        // list.
        m_combo->removeItem(index);
    }
    SwitchProfile(*select);
}

void CProfileBar::ResetProfile() {
    if (CMsgWnd::Ask(&m_main, QLatin1String(names::kWarningTitleText),
                     QLatin1String(names::kResetProfileText)) != 1)
        return;
    m_rules.ResetProfile();
    m_main.RefreshPages();
    // After a reset the pages show the reset profile and it is sent to the mouse.
    m_main.PostApply();
}

void CProfileBar::OpenMenu() {
    auto* button = m_main.findChild<QAbstractButton*>(QLatin1String(names::kMenuProfileBtn));
    // The menu opens below the button's bottom-left corner, or at the window's top-left corner
    // when the button is missing.
    const QPoint anchor = button ? button->mapToGlobal(button->rect().bottomLeft())
                                 : m_main.mapToGlobal(QPoint(0, 0));
    PopupMenu::open(&m_main, QLatin1String(names::kProfileMenu), anchor,
                    PopupMenu::AlignLeft | PopupMenu::AlignTop);
}

void CProfileBar::ImportProfile() {
    FileRequest request;
    request.mode = FileRequest::Mode::Open;
    request.parent = &m_main;
    request.filter = kProfileFilter;
    request.title = Language::global().text(QLatin1String(names::kImportProfileTitleText));
    const QString path = FileDialogs::current().choose(request);
    if (path.isEmpty())
        return;
    // Checked before reading: a wrong file can be of any size.
    QFile file(path);
    std::optional<ProfileBarRules::Imported> imported;
    // Only a file that opens and is exactly one ProfileRecord in size is read; any other file, an
    // empty one included, leaves imported empty and leads to the warning.
    if (file.open(QIODevice::ReadOnly) && file.size() == qint64(sizeof(ProfileRecord)))
        imported = m_rules.ImportProfile(file.readAll(), QFileInfo(path).completeBaseName());
    if (!imported) {
        qCWarning(lcShell) << "not imported:" << path << "is not one profile";
        Warn(m_main, names::kImportProfileFailText);
        return;
    }
    AppendItem(imported->name);
    SwitchProfile(imported->index);
}

void CProfileBar::ExportProfile() {
    FileRequest request;
    request.mode = FileRequest::Mode::Save;
    request.parent = &m_main;
    request.filter = kProfileFilter;
    request.defaultSuffix = QStringLiteral("pbin");
    request.title = Language::global().text(QLatin1String(names::kExportProfileTitleText));
    QString proposed = m_rules.activeName();
    // A slash would be read as a folder, so a name such as "A/B" is proposed as "A_B.pbin".
    proposed.replace(QLatin1Char('/'), QLatin1Char('_'));
    request.fileName = proposed + QStringLiteral(".pbin");
    const QString path = FileDialogs::current().choose(request);
    if (path.isEmpty())
        return;
    const QByteArray bytes = m_rules.ExportProfile();
    const bool written = WriteFileAtomically(
        path, [&](QIODevice& out) { return WriteAll(out, bytes.constData(), bytes.size()); });
    // A failed write only warns; the profile itself is unchanged.
    if (!written)
        Warn(m_main, names::kExportProfileFailText);
}

} // namespace clicksmith
