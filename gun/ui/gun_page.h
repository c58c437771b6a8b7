#pragma once

// The recoil-pattern editor page: the gun folders (`gun_combo`), the guns of the chosen folder
// (`gun_list`), and the bullets of the chosen gun in one table (`bullet_table`) beside the path
// the aim takes (`aim_path`). The user adds, renames and deletes folders and guns through the
// name dialog, sets the bullet count (`zidan_combo`) and steps or types each bullet's X, Y and
// delay. Every change is saved to gun.bin at once and copied into the buttons that use the gun;
// the button page is told when the active profile's buttons changed. Locked guns can be renamed,
// exported and deleted, but their bullets are never shown, edited or saved.
//
//   CGunPage page(host);
//   mainWnd.addVirtualWindow("GunPage", &page);
//   page.Init();           // once the page's section of main.xml is built
//   page.LoadLists();      // after the settings were loaded: folders, then the first folder
//   page.MenuCommand(name) // "rename_gun", "import_gun", "export_pw_gun_dir", ...

#include "config/settings_files.h"
#include "gun/bullet_rules.h"
#include "pagekit/library_exchange_flow.h"
#include "pagekit/library_page_lists.h"
#include "pagekit/name_rules.h"
#include "platform/ui/notification.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QListWidget;
class QTableView;

namespace clicksmith {

class AimPathView;
class BulletTable;
class PopupMenu;
class SkinWindow;

inline constexpr char kGunPageName[] = "GunPage";
inline constexpr char kGunMenuFile[] = "gunmenu.xml";
inline constexpr char kGunFolderMenuFile[] = "gundirmenu.xml";
inline constexpr char kGunLockImage[] = "res='skins/lock.png' dest='250,0,280,30'";

// What the main window gives the page. Everything here outlives the page.
struct GunPageHost {
    // Holds the page's controls and the cover "disable_window_ver"; owns dialogs and menus.
    SkinWindow* window = nullptr;
    // The gun library, the profiles whose buttons hold gun copies, the active profile's index.
    ConfigurationState* state = nullptr;
    QString libraryFile; // gun.bin
    QString dataFolder;  // where the file dialogs open
    // The message box: title and text as language keys; returns 1 for OK.
    std::function<int(const QString& titleKey, const QString& textKey)> messageBox{};
    // Message 1127: the active profile's buttons changed.
    std::function<void()> refreshButtons{};
    // A removal renumbered the gun of some button: the profile list has to be saved.
    std::function<void()> saveProfiles{};
};

class CGunPage : public NotifyPump {
public:
    explicit CGunPage(GunPageHost host);
    ~CGunPage() override;

    void Init();
    // The folder list from the library; selects the first folder, if any.
    void LoadLists();
    bool MenuCommand(const QString& name);
    void notify(const Notification& n) override;

    void SelectFolder(int folder);
    // The gun in row `row` of gun_list (-1: none) into the editor.
    void SelectGun(int row);
    void LoadGun(int index);
    void SaveCurrentGun();

    void AddFolder();
    void DeleteFolder();
    void RenameFolder();
    void AddGun();
    void DeleteGun();
    void RenameGun(const QString& typed = {});

    void ImportGun();
    void ExportGun(bool lock);
    void ImportFolder();
    void ExportFolder(bool lock);

    const LibraryPageLists<GunRecord>& lists() const { return m_lists; }
    int selectedGun() const { return m_selectedGun; }
    const GunEditor& editor() const { return m_editor; }
    BulletTable* table() const;
    AimPathView* aimPath() const;
    PopupMenu* menu() const;

private:
    GunLibrary& Library() const { return m_host.state->guns; }
    int Message(const QString& textKey) const;
    bool SaveLibrary();
    void RefreshAssignments(int index, bool clear);
    std::optional<QString> AskName(NameMode mode, const QString& folder, const QString& initial,
                                   const QString& typed = {});
    void Removed(const RemovalResult& removed);
    void ShowEditor();
    void ShowBullets();
    void OpenMenu(QAbstractButton* anchor, const char* file);

    GunPageHost m_host;
    GunEditor m_editor;
    LibraryPageLists<GunRecord> m_lists;
    std::unique_ptr<LibraryExchangeFlow<GunRecord>> m_exchange;
    int m_selectedGun = -1;
    bool m_dialogOpen = false;
    bool m_saveFailed = false;

    QPointer<QLineEdit> m_nameEdit;
    QPointer<QComboBox> m_countCombo;
    QPointer<QTableView> m_tableView;
    QPointer<QAbstractButton> m_gunMenuButton;
    QPointer<QAbstractButton> m_folderMenuButton;
    QPointer<AimPathView> m_path;
    QPointer<BulletTable> m_table;
    QPointer<PopupMenu> m_menu;
};

} // namespace clicksmith
