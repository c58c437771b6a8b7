/*
 * Runs the gun page. It binds the folder combo and gun list, a GunEditor for the chosen gun, and
 * the bullet table, aim path view, bullet count combo and name edit found in the skin window.
 * Choosing a folder or gun loads the editor, and ShowEditor and ShowBullets push its state to
 * every control. Edits from the table or the count combo go through SaveCurrentGun, which writes
 * the editor back into the library record, saves the library file and refreshes profile
 * assignments. Init must run before notify, MenuCommand or any import or export, because
 * m_exchange and the control pointers are set there.
 */
#include "gun/ui/gun_page.h"

#include "config/assignments.h"
#include "gun/gun_library.h"
#include "gun/ui/aim_path_view.h"
#include "gun/ui/bullet_table.h"
#include "gun/ui/gun_name_wnd.h"
#include "pagekit/dialog_cover.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/language.h"
#include "platform/ui/list_row.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/skin.h"
#include "platform/ui/skin_window.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace clicksmith {

// m_lists works directly on the shared state's gun library, using kGunLockImage for locked guns.
CGunPage::CGunPage(GunPageHost host)
    : m_host(std::move(host)), m_lists(m_host.state->guns, QString::fromLatin1(kGunLockImage)) {}

// The popup goes through deleteLater, so it is not destroyed while it may still be handling an
// event.
CGunPage::~CGunPage() {
    if (m_menu)
        m_menu->deleteLater();
    delete m_table.data(); // it edits this page's editor
    if (m_path)
        m_path->onBulletClicked = nullptr; // the view outlives the page in the window
}

BulletTable* CGunPage::table() const {
    return m_table.data();
}

AimPathView* CGunPage::aimPath() const {
    return m_path.data();
}

PopupMenu* CGunPage::menu() const {
    return m_menu.data();
}

// Shows a warning box for a text key and returns the box's result, or 0 when the host gave no box.
// Callers treat only 1 as a yes.
int CGunPage::Message(const QString& textKey) const {
    if (!m_host.messageBox) {
        qCWarning(lcUi, "gun page: no message box for '%s'", qPrintable(textKey));
        return 0;
    }
    // The cover is held until the box returns.
    DialogCover cover(m_host.window);
    return m_host.messageBox(QStringLiteral("warning_title_text"), textKey);
}

// Each control is found by object name; a missing one stays null and is checked before use. With
// no window, nothing is bound at all.
void CGunPage::Init() {
    SkinWindow* w = m_host.window;
    if (!w)
        return;
    m_lists.bind(w->find<QComboBox>(QStringLiteral("gun_combo")),
                 w->find<QListWidget>(QStringLiteral("gun_list")));
    ExchangeIo io;
    io.dialogParent = w;
    io.folder = m_host.dataFolder;
    // An import that cannot be saved is taken back out; the flow says so itself.
    io.saveLibrary = [this] {
        return SaveGunLibrary(m_host.libraryFile, Library());
    };
    io.warn = [this](const QString& textKey) {
        Message(textKey);
    };
    m_exchange = std::make_unique<LibraryExchangeFlow<GunRecord>>(
        m_lists, Library(),
        ExchangeFileKind{QStringLiteral("Gun Data"), QStringLiteral("gbin"),
                         QStringLiteral("gbins")},
        std::move(io));
    m_nameEdit = w->find<QLineEdit>(QStringLiteral("edit_gun_name"));
    m_countCombo = w->find<QComboBox>(QStringLiteral("zidan_combo"));
    m_tableView = w->find<QTableView>(QStringLiteral("bullet_table"));
    m_gunMenuButton = w->find<QAbstractButton>(QStringLiteral("btn_menu_gun"));
    m_folderMenuButton = w->find<QAbstractButton>(QStringLiteral("btn_menu_gun_floder"));
    if (m_tableView) {
        // The table edits m_editor directly: every step or commit saves the gun, and its current
        // row drives the path highlight.
        m_table = new BulletTable(m_tableView, m_editor);
        m_table->onEdited = [this](int) {
            SaveCurrentGun();
        };
        m_table->onCurrentRow = [this](int row) {
            if (m_path)
                m_path->setSelected(row);
        };
    }
    // The path view is made inside the panel, so the window owns it rather than the page.
    if (auto* holder = w->find<QWidget>(QStringLiteral("aim_path_panel"))) {
        m_path = new AimPathView(holder);
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(1, 1, 1, 1);
        layout->addWidget(m_path);
        m_path->onBulletClicked = [this](int bullet) {
            if (m_table)
                m_table->SelectRow(bullet);
        };
    }
    // Brings the newly found controls in line with the editor's current state.
    ShowEditor();
}

// --- Lists ------------------------------------------------------------------------------------

void CGunPage::LoadLists() {
    m_lists.fill(); // the first folder is chosen through its combo row, if there is one
    // Without folders, no combo row gets chosen, so the empty state is set here.
    if (m_lists.folders().isEmpty())
        SelectFolder(-1);
}

// Changing folder always drops the gun selection and empties the editor.
void CGunPage::SelectFolder(int folder) {
    m_lists.showFolder(folder);
    m_selectedGun = -1;
    LoadGun(-1);
}

void CGunPage::SelectGun(int row) {
    // The list row is mapped to a library index, which is what the editor and RenameGun work with.
    m_selectedGun = m_lists.itemAt(row);
    LoadGun(m_selectedGun);
}

// --- The editor -------------------------------------------------------------------------------

void CGunPage::LoadGun(int index) {
    m_editor.Load(Library(), index);
    ShowEditor();
}

// shown means a gun is loaded, and editable is tested on its own. A loaded but locked gun
// therefore keeps its name edit enabled while the count combo and table are disabled.
void CGunPage::ShowEditor() {
    const bool shown = m_editor.current() >= 0;
    if (m_nameEdit) {
        const GunRecord* gun = RecordAt(Library(), m_editor.current());
        m_nameEdit->setText(shown && gun ? ReadName(gun->gun_name) : QString());
        m_nameEdit->setCursorPosition(0); // a long name shows its start
        m_nameEdit->setEnabled(shown);
    }
    if (m_countCombo) {
        // The combo's signals are blocked so that setting it here is not taken as the user picking
        // a count.
        const QSignalBlocker quiet(m_countCombo);
        // Combo row r stands for r + 1 bullets, the same mapping notify uses; 10 bullets select
        // row 9.
        m_countCombo->setCurrentIndex(m_editor.bulletCount() - 1); // 0: no item, no text
        // A locked gun's count is its own business, as are its bullets.
        m_countCombo->setEnabled(m_editor.editable());
    }
    if (m_tableView)
        m_tableView->setEnabled(m_editor.editable());
    // The note only shows while the path is empty: the locked text for a locked gun, otherwise the
    // no-gun text.
    if (m_path)
        m_path->setNote(Language::global().text(m_editor.locked()
                                                    ? QStringLiteral("gun_locked_text")
                                                    : QStringLiteral("gun_none_text")));
    ShowBullets();
}

// The table shows exactly the editor's bullet count; the chosen bullet stays chosen.
void CGunPage::ShowBullets() {
    // The row is read before Reload, because the model reset clears the selection.
    const int row = m_table ? m_table->currentRow() : -1;
    if (m_table)
        m_table->Reload();
    if (m_path)
        m_path->setPath(m_editor.Path());
    // The row is restored only if it still exists under the new count.
    if (m_table && row >= 0 && row < m_editor.bulletCount())
        m_table->SelectRow(row);
}

// Returns whether the file was written; a success re-arms the warning for the next failure.
bool CGunPage::SaveLibrary() {
    const bool saved = SaveGunLibrary(m_host.libraryFile, Library());
    // Told once, not at every step click, until a save works again.
    if (!saved && !m_saveFailed)
        Message(QStringLiteral("save_gun_fail_text"));
    m_saveFailed = !saved;
    return saved;
}

// Buttons are refreshed only when RefreshGunAssignments reports a change; clear is passed straight
// through.
void CGunPage::RefreshAssignments(int index, bool clear) {
    ConfigurationState& s = *m_host.state;
    if (RefreshGunAssignments(s.profiles, s.guns, index, s.active_profile_index, clear) &&
        m_host.refreshButtons)
        m_host.refreshButtons();
}

void CGunPage::SaveCurrentGun() {
    // Only an editable current gun is written, with current() used as the library index.
    GunRecord* gun = m_editor.editable() ? Library()[size_t(m_editor.current())].get() : nullptr;
    // Nothing is redrawn, saved or refreshed when WriteBack returns false.
    if (!gun || !m_editor.WriteBack(*gun))
        return;
    // The path is redrawn from the editor after the write-back.
    if (m_path)
        m_path->setPath(m_editor.Path());
    SaveLibrary();
    RefreshAssignments(m_editor.current(), false);
}

// --- Notifications ----------------------------------------------------------------------------

void CGunPage::notify(const Notification& n) {
    // Routes skin notifications by their type and the name of the control that sent them.
    if (n.is(ntype::kClick)) {
        if (n.from("btn_add_gun"))
            AddGun();
        else if (n.from("btn_delete_gun"))
            DeleteGun();
        else if (n.from("btn_add_gun_floder"))
            AddFolder();
        else if (n.from("btn_delete_gun_floder"))
            DeleteFolder();
        else if (n.from("btn_menu_gun"))
            OpenMenu(m_gunMenuButton, kGunMenuFile);
        else if (n.from("btn_menu_gun_floder"))
            OpenMenu(m_folderMenuButton, kGunFolderMenuFile);
    } else if (n.is(ntype::kItemSelect)) {
        if (n.from("gun_combo")) {
            // wParam carries the chosen combo or list row.
            SelectFolder(int(n.wParam));
        } else if (n.from("gun_list")) {
            SelectGun(int(n.wParam));
        } else if (n.from("zidan_combo")) {
            // Nothing happens for a locked gun or when SetBulletCount returns false; otherwise the
            // table and path are redrawn before the gun is saved.
            if (m_editor.editable() && m_editor.SetBulletCount(int(n.wParam) + 1)) {
                ShowBullets();
                SaveCurrentGun();
            }
        }
    } else if (n.is(ntype::kKillFocus) && n.from("edit_gun_name")) {
        // Typing a new name renames; leaving the name as it was asks nothing.
        const GunRecord* gun = RecordAt(Library(), m_editor.current());
        // m_dialogOpen stops the focus loss caused by the rename dialog itself from opening a
        // second dialog.
        if (gun && m_nameEdit && !m_dialogOpen && m_nameEdit->text() != ReadName(gun->gun_name))
            RenameGun(m_nameEdit->text());
    }
}

void CGunPage::OpenMenu(QAbstractButton* anchor, const char* file) {
    if (!anchor || !m_host.window)
        return;
    // Only one popup at a time: an open one is closed before the next one opens.
    if (m_menu) {
        m_menu->close();
        m_menu = nullptr;
    }
    // The menu opens at the button's bottom-left corner, in screen coordinates.
    m_menu = PopupMenu::open(m_host.window, QLatin1String(file),
                             anchor->mapToGlobal(QPoint(0, anchor->height())));
}

// Names compare without regard to case. The function returns false for any name the page does not
// handle.
bool CGunPage::MenuCommand(const QString& name) {
    const auto is = [&](const char* command) {
        return name.compare(QLatin1String(command), Qt::CaseInsensitive) == 0;
    };
    if (is("rename_gun"))
        RenameGun();
    else if (is("rename_gun_dir"))
        RenameFolder();
    else if (is("import_gun"))
        ImportGun();
    else if (is("export_gun"))
        ExportGun(false);
    else if (is("export_pw_gun"))
        ExportGun(true);
    else if (is("import_gun_dir"))
        ImportFolder();
    else if (is("export_gun_dir"))
        ExportFolder(false);
    else if (is("export_pw_gun_dir"))
        ExportFolder(true);
    else
        return false;
    return true;
}

// --- Folders and guns -------------------------------------------------------------------------

std::optional<QString> CGunPage::AskName(NameMode mode, const QString& folder,
                                         const QString& initial, const QString& typed) {
    // The dialog takes the focus from the name edit: that is no rename of its own.
    m_dialogOpen = true;
    CGunNameWnd dialog(Library(), mode, folder, initial);
    dialog.setProposedName(typed);
    std::optional<QString> name = dialog.run(m_host.window);
    // Cleared once run returns, whether the user confirmed or cancelled.
    m_dialogOpen = false;
    return name;
}

void CGunPage::AddFolder() {
    const auto name = AskName(NameMode::kAddFolder, {}, {});
    if (!name)
        return;
    m_lists.addFolder(*name); // chosen at once, through its combo row
    SaveLibrary();
}

void CGunPage::DeleteFolder() {
    const auto folder = m_lists.folderName();
    // Nothing happens without a chosen folder, or unless the box returns 1.
    if (!folder || Message(QStringLiteral("delete_gun_dir_text")) != 1)
        return;
    ConfigurationState& s = *m_host.state;
    // The removal changes both the gun library and the profiles; its result decides the follow-ups
    // in Removed.
    const RemovalResult removed =
        RemoveGunFolder(s.guns, s.profiles, *folder, s.active_profile_index);
    SaveLibrary();
    Removed(removed);
    // Once the combo row is gone, an empty folder list needs the empty state set by hand, as in
    // LoadLists.
    m_lists.removeSelectedFolder();
    if (m_lists.folders().isEmpty())
        SelectFolder(-1);
}

void CGunPage::RenameFolder() {
    const auto folder = m_lists.folderName();
    if (!folder)
        return;
    if (const auto name = AskName(NameMode::kRenameFolder, {}, *folder)) {
        m_lists.renameSelectedFolder(*name);
        SaveLibrary();
    }
}

void CGunPage::AddGun() {
    const auto folder = m_lists.folderName();
    if (!folder)
        return;
    const auto name = AskName(NameMode::kAddItem, *folder, {});
    if (!name)
        return;
    // The new record goes at the end of the library, so its index for the new list row is size −
    // 1.
    Library().push_back(NewGunRecord(*folder, *name));
    SaveLibrary();
    m_lists.addItemRow(int(Library().size()) - 1);
    m_lists.selectLastRow(); // loads it
}

void CGunPage::DeleteGun() {
    const int row = m_lists.currentRow();
    const int index = m_lists.itemAt(row);
    // index < 0 means there is no gun under the current row.
    if (index < 0 || Message(QStringLiteral("delete_gun_text")) != 1)
        return;
    ConfigurationState& s = *m_host.state;
    const RemovalResult removed = RemoveGun(s.guns, s.profiles, index, s.active_profile_index);
    SaveLibrary();
    Removed(removed);
    m_lists.removeItemRow(row); // the gun that takes its row is loaded
    // With no rows left, the list loads nothing, so the editor is emptied here.
    if (m_lists.rowMap().empty())
        SelectGun(-1);
}

// Buttons are refreshed when the watched profile was touched, and profiles are saved when any
// changed, each only if the host supplied that callback.
void CGunPage::Removed(const RemovalResult& removed) {
    if (removed.watched_profile_touched && m_host.refreshButtons)
        m_host.refreshButtons();
    if (removed.profiles_changed && m_host.saveProfiles)
        m_host.saveProfiles();
}

void CGunPage::RenameGun(const QString& typed) {
    // Only the gun that is both selected in the list and loaded in the editor is renamed.
    GunRecord* gun = m_selectedGun >= 0 ? Library()[size_t(m_selectedGun)].get() : nullptr;
    if (!gun || m_editor.current() != m_selectedGun)
        return;
    const QString old = ReadName(gun->gun_name);
    const auto name = AskName(NameMode::kRenameItem, ReadName(gun->folder_name), old, typed);
    // The edit shows the new name, or the old one again after a cancel, so an abandoned rename
    // does not stay typed.
    if (m_nameEdit)
        m_nameEdit->setText(name.value_or(old));
    if (!name)
        return;
    WriteName(gun->gun_name, *name);
    m_lists.setRowText(m_lists.currentRow(), *name);
    // A locked gun's new name is saved as well, and reaches its buttons: only its bullets are
    // kept from the editor.
    SaveLibrary();
    RefreshAssignments(m_selectedGun, false);
}

// --- Import and export: .gbin for one gun, .gbins for a folder, each also locked ---------------

void CGunPage::ImportGun() {
    // Import and export go through the LibraryExchangeFlow built in Init.
    m_exchange->importItem();
}

void CGunPage::ImportFolder() {
    m_exchange->importFolder();
}

// Exports the gun loaded in the editor, and does nothing without one; lock picks the locked form.
void CGunPage::ExportGun(bool lock) {
    if (const GunRecord* gun = RecordAt(Library(), m_editor.current()))
        m_exchange->exportItem(*gun, lock);
}

void CGunPage::ExportFolder(bool lock) {
    m_exchange->exportFolder(lock);
}

} // namespace clicksmith
