#pragma once

// The macro editor page, the virtual window "MacroPage" of the main window: the folders in
// `macro_combo`, the macros of the folder in `macro_list`, the actions of the selected macro in
// `macro_action_list` with their detail editors, recording through the input hook, import and
// export through the page's two menus, a timeline of the macro and how much of the mouse's macro
// block it fills. Every change is saved at once and copied into the buttons that use the macro.
//
//   CMacroPage page(host);
//   mainWnd.addVirtualWindow("MacroPage", &page);
//   page.Init();          // once the page's controls exist
//   page.LoadLists();     // after macro.bin was read
//   ... page.MenuCommand(name); page.OnHookMessage(msg, wParam, lParam);

#include "config/keyboard_layout.h"
#include "config/settings_files.h"
#include "macro/macro_editor.h"
#include "macro/macro_recorder.h"
#include "pagekit/input_hook.h"
#include "pagekit/library_exchange_flow.h"
#include "pagekit/library_page_lists.h"
#include "platform/ui/notification.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;

namespace clicksmith {

class HookRelay;
class MacroTimelineView;
class PopupMenu;
class SkinWindow;

inline constexpr char kMacroPageName[] = "MacroPage";
inline constexpr int kActionScrollTimerId = 3;
inline constexpr char kMacroLockedRowImage[] = "res='skins/lock.png' dest='250,0,280,30'";

// What the main window gives the page; everything outlives it.
struct MacroPageHost {
    SkinWindow* window = nullptr; // holds the controls and the cover; owns menus and dialogs
    ConfigurationState* state = nullptr;
    QString libraryFile;    // macro.bin
    QString exchangeFolder; // where the import and export dialogs open
    // The message box: title and text as language keys; 1 for OK.
    std::function<int(const QString& titleKey, const QString& textKey)> messageBox{};
    // Message 1127: the button page relabels its buttons.
    std::function<void()> refreshButtons{};
    // A removal renumbered or reset buttons of some profile: profile.bin must follow.
    std::function<void()> saveProfiles{};
    std::function<std::unique_ptr<InputHook>()> hookLoader{};
    // Where the hook's messages go (the main window), through clicksmith_ui_post.
    void* hookTarget = nullptr;
    // The layout keys are read with, made when the hook is first needed; empty: the US layout.
    std::function<std::unique_ptr<KeyboardLayout>()> keyboardLayout{};
    // Why recording cannot work on this desktop, when it cannot; default: asked of the session.
    std::optional<QString> recordingBlocked{};
};

class CMacroPage : public NotifyPump {
public:
    explicit CMacroPage(MacroPageHost host);
    ~CMacroPage() override;

    void Init();
    void LoadLists();
    // Menu commands of macromenu.xml and macrodirmenu.xml; false for any other name.
    bool MenuCommand(const QString& name);
    // Messages 1280 and 1281 of the input hook.
    void OnHookMessage(int msg, intptr_t wParam, intptr_t lParam);
    void notify(const Notification& n) override;

    // The page's operations, as the controls and menus reach them.
    void SelectFolder(int row);
    void LoadMacro(int index);
    void SaveCurrentMacro();
    void RebuildActionList();
    void ShowActionDetails(int row);
    void AddMacro();
    void DeleteMacro();
    void AddFolder();
    void DeleteFolder();
    void RenameFolder();
    void RenameMacro(const QString& proposed = {});
    void ToggleRecording();
    void StartRecording();
    void StopRecording();

    const MacroEditor& editor() const { return m_editor; }
    const MacroRecorder& recorder() const { return m_recorder; }
    const LibraryPageLists<MacroRecord>& lists() const { return m_lists; }
    bool recordingAvailable() const { return m_recordBlocked.isEmpty(); }
    QString recordingBlockedReason() const { return m_recordBlocked; }
    PopupMenu* menu() const;
    MacroTimelineView* timeline() const;

private:
    void OnClick(const Notification& n);
    void OnItemSelect(const Notification& n);
    void OnKillFocus(const Notification& n);
    void ClearEditor();
    void ShowEditorHead();
    void RefreshTimeline();
    void RefreshFitMeter();
    void SelectActionRow(int row);
    void MoveAction(int direction);
    void DeleteAction();
    void ClearActions();
    void InsertMouseMove();
    void ChooseMouseButton(int item);
    void CommitTypedValue(QLineEdit* edit);
    void FilterCoordinate(QLineEdit* edit);
    void OpenMenu(QAbstractButton* anchor, const QString& file);
    void RemovedRecords(const RemovalResult& removal);
    bool SaveLibrary();
    int Message(const char* textKey) const;
    QWidget* ActionRow(int row) const;
    bool EnsureHook();
    void FinishRecording();
    void StartCapture();
    void EndCapture();
    QString DetectRecordingBlocked() const;

    MacroPageHost m_host;
    MacroLibrary& m_library;
    LibraryPageLists<MacroRecord> m_lists;
    LibraryExchangeFlow<MacroRecord> m_exchange;
    MacroEditor m_editor;
    MacroRecorder m_recorder;
    std::unique_ptr<InputHook> m_hook;
    std::unique_ptr<KeyboardLayout> m_layout;
    std::unique_ptr<HookRelay> m_relay;
    bool m_hookTried = false;
    bool m_capturing = false;
    bool m_saveFailureShown = false;
    QString m_recordBlocked;
    QPointer<PopupMenu> m_menu;

    QPointer<QComboBox> m_folderCombo;
    QPointer<QListWidget> m_macroList;
    QPointer<QListWidget> m_actionList;
    QPointer<QLineEdit> m_nameEdit, m_loopEdit, m_defaultDelayEdit, m_actionEdit, m_delayEdit;
    QPointer<QLineEdit> m_moveXEdit, m_moveYEdit, m_insertXEdit, m_insertYEdit;
    QPointer<QComboBox> m_mouseActionCombo;
    QPointer<QWidget> m_keyBox, m_delayBox, m_moveBox;
    QPointer<QAbstractButton> m_record;
    QPointer<QAbstractButton> m_delayOptions[3];
    QPointer<MacroTimelineView> m_timeline;
    QPointer<QProgressBar> m_fitBar;
    QPointer<QLabel> m_fitLabel;
};

} // namespace clicksmith
