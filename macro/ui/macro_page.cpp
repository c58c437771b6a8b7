// The macro page: set-up, notifications, the folder and macro lists, the editor head, folders
// and macros through the name dialog, and the two menus.

#include "macro/ui/macro_page.h"

#include "config/assignments.h"
#include "config/key_tables.h"
#include "config/typed_number.h"
#include "device/button_tables.h"
#include "macro/macro_exchange.h"
#include "macro/macro_library.h"
#include "macro/ui/edit_values.h"
#include "macro/ui/hook_relay.h"
#include "macro/ui/macro_action_row.h"
#include "macro/ui/macro_name_wnd.h"
#include "macro/ui/macro_timeline_view.h"
#include "platform/ui/language.h"
#include "platform/ui/list_row.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/post.h"
#include "platform/ui/skin.h"
#include "platform/ui/skin_window.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace clicksmith {

namespace {

// The number of elements of MacroBlock. It is the fit bar's upper bound and the size the macro is
// measured against.
constexpr int kMacroBlockSize = int(std::tuple_size_v<MacroBlock>);

// Object names of the three delay-mode buttons. The position of each is the RecordDelayMode value
// that notify sets and the button that Init checks.
const char* const kDelayOptions[] = {"macro_delay_option_1", "macro_delay_option_2",
                                     "macro_delay_option_3"};

} // namespace

// m_library is a reference into the host's state, and m_lists and m_exchange are built from it.
// The class declares m_host and m_library first, so both are ready here. The exchange flow saves
// the whole library file and warns through the host's message box.
CMacroPage::CMacroPage(MacroPageHost host)
    : m_host(std::move(host)), m_library(m_host.state->macros),
      m_lists(m_library, QLatin1String(kMacroLockedRowImage)),
      m_exchange(m_lists, m_library,
                 {QStringLiteral("Macro Data"), QStringLiteral("mbin"), QStringLiteral("mbins")},
                 // The flow itself tells why an import cannot be kept.
                 {m_host.window, m_host.exchangeFolder,
                  [this] { return SaveMacroLibrary(m_host.libraryFile, m_library); },
                  [this](const QString& key) {
                      if (m_host.messageBox)
                          m_host.messageBox(QStringLiteral("warning_title_text"), key);
                  }}) {}

// While recording, both removehook and removemousehook are called. While capturing a key, only
// removehook is called. Each is called only when a hook object exists.
CMacroPage::~CMacroPage() {
    if (m_recorder.isRecording() && m_hook) {
        m_hook->removehook();
        m_hook->removemousehook();
    }
    if (m_capturing && m_hook)
        m_hook->removehook();
    // The menu is a QPointer and becomes null once Qt has deleted it. deleteLater lets a menu that
    // is still handling an event finish first.
    if (m_menu)
        m_menu->deleteLater();
}

// Both accessors give null when the widget was never made or has been deleted, since they read
// QPointers.
MacroTimelineView* CMacroPage::timeline() const {
    return m_timeline.data();
}

PopupMenu* CMacroPage::menu() const {
    return m_menu.data();
}

// --- Set-up --------------------------------------------------------------------------------

void CMacroPage::Init() {
    // Init needs the window's controls to exist. Each is looked up by object name and stays a null
    // QPointer when absent, and later code checks for that.
    SkinWindow& w = *m_host.window;
    m_folderCombo = w.find<QComboBox>(QStringLiteral("macro_combo"));
    m_macroList = w.find<QListWidget>(QStringLiteral("macro_list"));
    m_actionList = w.find<QListWidget>(QStringLiteral("macro_action_list"));
    m_nameEdit = w.find<QLineEdit>(QStringLiteral("edit_macro_name"));
    m_loopEdit = w.find<QLineEdit>(QStringLiteral("edit_loop_time"));
    m_defaultDelayEdit = w.find<QLineEdit>(QStringLiteral("edit_default_delay"));
    m_actionEdit = w.find<QLineEdit>(QStringLiteral("edit_macro_action"));
    m_delayEdit = w.find<QLineEdit>(QStringLiteral("edit_macro_delay"));
    m_moveXEdit = w.find<QLineEdit>(QStringLiteral("edit_macro_action_x"));
    m_moveYEdit = w.find<QLineEdit>(QStringLiteral("edit_macro_action_y"));
    m_insertXEdit = w.find<QLineEdit>(QStringLiteral("edit_insert_x"));
    m_insertYEdit = w.find<QLineEdit>(QStringLiteral("edit_insert_y"));
    m_mouseActionCombo = w.find<QComboBox>(QStringLiteral("macro_mouse_action_combo"));
    m_keyBox = w.find(QStringLiteral("macro_key_hor"));
    m_delayBox = w.find(QStringLiteral("macro_delay_hor"));
    m_moveBox = w.find(QStringLiteral("macro_mouse_move_hor"));
    m_record = w.find<QAbstractButton>(QStringLiteral("btn_record"));
    for (int i = 0; i < 3; ++i)
        m_delayOptions[i] = w.find<QAbstractButton>(QLatin1String(kDelayOptions[i]));
    // The result of each lookup is discarded. These buttons are reached later only by object name,
    // through notify.
    for (const char* name : {"btn_add_macro_floder", "btn_delete_macro_floder",
                             "btn_menu_macro_floder", "btn_add_macro", "btn_delete_macro",
                             "btn_menu_macro", "btn_macro_move_up", "btn_macro_move_down",
                             "btn_macro_action_delete", "btn_macro_clear_all", "btn_insert_move"})
        w.find<QAbstractButton>(QLatin1String(name));
    // Binds the folder combo and the macro list to the list helper, which fills them in LoadLists.
    m_lists.bind(m_folderCombo, m_macroList);
    if (m_actionEdit)
        m_actionEdit->setReadOnly(true); // it shows the captured key; typing is not how it is set
    // Room for the largest value and a sign; longer input is clamped anyway.
    for (QLineEdit* e : {m_loopEdit.data(), m_defaultDelayEdit.data(), m_delayEdit.data()})
        if (e)
            e->setMaxLength(6);

    // The timeline view is made only when its holder exists. It sits in a layout with no margins
    // so it fills the holder; otherwise timeline() stays null.
    if (QWidget* holder = w.find(QStringLiteral("macro_timeline_hor"))) {
        m_timeline = new MacroTimelineView(holder);
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_timeline);
    }
    m_fitBar = w.find<QProgressBar>(QStringLiteral("macro_fit_bar"));
    m_fitLabel = w.find<QLabel>(QStringLiteral("macro_fit_label"));
    if (m_fitBar)
        m_fitBar->setRange(0, kMacroBlockSize);

    // Delay mode 1 (a fixed pause) until the user picks another.
    if (QAbstractButton* option = m_delayOptions[int(m_recorder.delayMode())]) {
        // Signals are blocked so setting the initial check does not come back as a select
        // notification.
        const QSignalBlocker quiet(option);
        option->setChecked(true);
    }
    // Text already in the default delay edit is kept; only an empty edit is filled from the
    // recorder.
    if (m_defaultDelayEdit && m_defaultDelayEdit->text().isEmpty())
        m_defaultDelayEdit->setText(QString::number(m_recorder.defaultDelay()));

    // A reason given by the host is used as it stands; otherwise the session is asked. An empty
    // reason means recording is available.
    m_recordBlocked = m_host.recordingBlocked ? *m_host.recordingBlocked : DetectRecordingBlocked();
    // A blocked record button stays in place but carries the reason in its tooltip and an
    // `unavailable` property.
    if (!m_recordBlocked.isEmpty() && m_record) {
        m_record->setToolTip(Language::global().text(QStringLiteral("record_unavailable_text")) +
                             QStringLiteral("\n") + m_recordBlocked);
        m_record->setProperty("unavailable", true);
    }
    // The page starts with no macro: no selected action, an empty name, a loop count of 1 and an
    // empty action list.
    ClearEditor();
}

void CMacroPage::LoadLists() {
    // With no folders there is no macro to show, so the editor is emptied.
    m_lists.fill();
    if (m_lists.folders().isEmpty())
        ClearEditor();
}

// --- Notifications -------------------------------------------------------------------------

void CMacroPage::notify(const Notification& n) {
    // Routes each notification by type and, where needed, by the sender's object name; only one
    // branch runs for each notification.
    if (n.is(ntype::kClick)) {
        OnClick(n);
    } else if (n.is(ntype::kCheckClick) && n.from("btn_record")) {
        ToggleRecording();
    } else if (n.is(ntype::kSelectChanged)) {
        // The option's index in kDelayOptions is the delay mode. For example, macro_delay_option_3
        // sets RecordDelayMode(2).
        for (int i = 0; i < 3; ++i)
            if (n.from(kDelayOptions[i]))
                m_recorder.setDelayMode(RecordDelayMode(i));
    } else if (n.is(ntype::kItemSelect)) {
        OnItemSelect(n);
    } else if (n.is(ntype::kMouseEnter) && n.from("btn_record")) {
        if (m_recorder.isRecording() && m_hook)
            m_hook->enablemousehook(false); // the click that stops is not recorded
    } else if (n.is(ntype::kMouseLeave) && n.from("btn_record")) {
        // Leaving the record button while recording turns mouse input back on.
        if (m_recorder.isRecording() && m_hook)
            m_hook->enablemousehook(true);
    } else if (n.is(ntype::kTimer) && n.sender && n.sender == m_actionList &&
               n.wParam == kActionScrollTimerId) {
        // The scroll timer fires once: it is killed first, then the list scrolls to the row just
        // before the insert position. A position of 0 gives row -1 and scrolls nothing.
        m_host.window->killTimer(m_actionList, kActionScrollTimerId);
        const int row = m_editor.insertPosition() - 1;
        if (row >= 0 && m_actionList && row < m_actionList->count())
            m_actionList->scrollToItem(m_actionList->item(row));
    } else if (n.is(ntype::kSetFocus) && n.from("edit_macro_action")) {
        // Focus on the action edit starts key capture, and losing focus ends it in OnKillFocus.
        StartCapture();
    } else if (n.is(ntype::kKillFocus)) {
        OnKillFocus(n);
    } else if (n.is(ntype::kTextChanged)) {
        // Only the four coordinate edits are filtered; other text changes are ignored here.
        for (QLineEdit* e :
             {m_moveXEdit.data(), m_moveYEdit.data(), m_insertXEdit.data(), m_insertYEdit.data()})
            if (e && n.sender == e)
                FilterCoordinate(e);
    }
}

void CMacroPage::OnClick(const Notification& n) {
    if (n.from("btn_add_macro"))
        AddMacro();
    else if (n.from("btn_delete_macro"))
        DeleteMacro();
    else if (n.from("btn_add_macro_floder"))
        AddFolder();
    else if (n.from("btn_delete_macro_floder"))
        DeleteFolder();
    else if (n.from("btn_macro_move_up"))
        MoveAction(-1);
    else if (n.from("btn_macro_move_down"))
        MoveAction(+1);
    else if (n.from("btn_macro_action_delete"))
        DeleteAction();
    else if (n.from("btn_macro_clear_all"))
        ClearActions();
    else if (n.from("btn_insert_move"))
        InsertMouseMove();
    else if (n.from("btn_menu_macro"))
        OpenMenu(qobject_cast<QAbstractButton*>(n.sender), QStringLiteral("macromenu.xml"));
    else if (n.from("btn_menu_macro_floder"))
        OpenMenu(qobject_cast<QAbstractButton*>(n.sender), QStringLiteral("macrodirmenu.xml"));
}

// wParam carries the chosen row of whichever list or combo sent the notification.
void CMacroPage::OnItemSelect(const Notification& n) {
    if (!n.sender)
        return;
    const int row = int(n.wParam);
    if (n.sender == m_folderCombo) {
        SelectFolder(row);
    } else if (n.sender == m_macroList) {
        // The list helper turns the row into a library index. LoadMacro treats a negative or
        // out-of-range index as no macro.
        LoadMacro(m_lists.itemAt(row));
    } else if (n.sender == m_actionList) {
        // Selecting an action shows its detail editors and redraws the timeline.
        m_editor.select(row);
        ShowActionDetails(m_editor.selected());
        RefreshTimeline();
    } else if (n.sender == m_mouseActionCombo) {
        ChooseMouseButton(row);
    }
}

void CMacroPage::OnKillFocus(const Notification& n) {
    // A name edit that loses focus leads to a rename only when the text differs from the stored
    // name and the macro is not locked. The name dialog then opens pre-filled with the typed text.
    if (n.from("edit_macro_action")) {
        EndCapture();
    } else if (n.from("edit_macro_name")) {
        const QString typed = m_nameEdit ? m_nameEdit->text() : QString();
        if (MacroRecord* m = m_editor.current();
            m && !m_editor.isLocked() && typed != ReadName(m->macro_name))
            RenameMacro(typed);
    } else if (n.from("edit_default_delay")) {
        // The default delay is clamped and written back. SetEditText skips the write when the
        // clamped text is already shown.
        SetEditText(m_defaultDelayEdit,
                    QString::number(ClampDelay(TypedValue(m_defaultDelayEdit))));
    } else if (auto* edit = qobject_cast<QLineEdit*>(n.sender)) {
        // Any other line edit that loses focus goes to CommitTypedValue.
        CommitTypedValue(edit);
    }
}

// --- Lists and the editor ------------------------------------------------------------------

void CMacroPage::SelectFolder(int row) {
    // Recording is stopped before the folder changes and the editor is cleared, so recording never
    // outlives the macro it started on.
    if (m_recorder.isRecording())
        StopRecording();
    m_lists.showFolder(row);
    ClearEditor();
}

void CMacroPage::ClearEditor() {
    // -1 means no selected action.
    m_editor.clear();
    ShowActionDetails(-1);
    if (m_nameEdit)
        m_nameEdit->clear();
    SetEditText(m_loopEdit, QStringLiteral("1"));
    RebuildActionList();
}

void CMacroPage::LoadMacro(int index) {
    if (m_recorder.isRecording())
        StopRecording();
    // The index must be in range and name an item record, not a folder record; anything else
    // empties the editor.
    MacroRecord* record =
        index >= 0 && index < int(m_library.size()) ? m_library[size_t(index)].get() : nullptr;
    if (!record || !IsItemRecord(*record)) {
        ClearEditor();
        return;
    }
    m_editor.load(record, index);
    ShowEditorHead();
    // An empty macro has no action to show, so the details are reset to no selection.
    if (m_editor.count() == 0)
        ShowActionDetails(-1);
    RebuildActionList();
}

void CMacroPage::ShowEditorHead() {
    // The name and loop count are shown only when the editor reports the macro as editable.
    // Otherwise the name is blank and the loop shows 1.
    const bool shown = m_editor.isEditable();
    if (m_nameEdit) {
        if (shown)
            m_nameEdit->setText(ReadName(m_editor.current()->macro_name));
        else
            m_nameEdit->clear();
    }
    SetEditText(m_loopEdit, QString::number(shown ? m_editor.loop() : 1));
}

void CMacroPage::SaveCurrentMacro() {
    // Whether the macro fitted is read before writeBack changes the record. For example, 40 used
    // actions that all fit sets fittedBefore.
    const MacroRecord* before = m_editor.current();
    const bool fittedBefore =
        before && MacroActionsThatFit({before->actions, size_t(UsedActions(*before))}) ==
                      UsedActions(*before);
    // A false writeBack saves nothing, as for a locked macro.
    if (!m_editor.writeBack())
        return;
    SaveLibrary();
    const int active = m_host.state->active_profile_index;
    // Profiles whose buttons use this macro get its new contents. The button page is told to
    // relabel only when that step reports a change.
    if (RefreshMacroAssignments(m_host.state->profiles, m_library, m_editor.currentIndex(), active,
                                false) &&
        m_host.refreshButtons)
        m_host.refreshButtons();
    RefreshFitMeter();
    // Told once, when an edit makes the macro too long to send whole.
    const auto actions = m_editor.actions();
    // The warning comes only on the edit that crosses the limit. For example, 40 of 40 fitting
    // before and 38 of 41 fitting now shows it once; the next edit, starting from a macro that
    // already did not fit, stays silent.
    if (fittedBefore && MacroActionsThatFit(actions) < int(actions.size()))
        Message("macro_too_long_text");
}

bool CMacroPage::SaveLibrary() {
    // A success resets the flag, so a later failure is reported again.
    if (SaveMacroLibrary(m_host.libraryFile, m_library)) {
        m_saveFailureShown = false;
        return true;
    }
    // The edit stays in memory; the user learns that the file did not take it.
    if (!m_saveFailureShown) {
        m_saveFailureShown = true;
        Message(kLibrarySaveFailedText);
    }
    return false;
}

// Returns the box's answer, 1 for OK. With no message box it returns 0, which the delete
// operations treat as not confirmed.
int CMacroPage::Message(const char* textKey) const {
    return m_host.messageBox
               ? m_host.messageBox(QStringLiteral("warning_title_text"), QLatin1String(textKey))
               : 0;
}

// --- Folders and macros --------------------------------------------------------------------

void CMacroPage::AddMacro() {
    // A macro needs a selected folder; with none, nothing happens.
    const auto folder = m_lists.folderName();
    if (!folder)
        return;
    const auto name = RunMacroNameDialog(m_host.window, m_library, NameMode::kAddItem, *folder, {});
    if (!name)
        return;
    // The new record goes at the end of the library with a loop count of 1. It is saved, then gets
    // a row, and that row is selected.
    auto record = NewMacroRecord(*folder, *name);
    record->loop_count = 1;
    m_library.push_back(std::move(record));
    SaveLibrary();
    m_lists.addItemRow(int(m_library.size()) - 1);
    m_lists.selectLastRow();
}

void CMacroPage::DeleteMacro() {
    const int row = m_lists.currentRow();
    const int index = m_lists.itemAt(row);
    // A row with no record index is ignored, and nothing is removed unless the message box answers
    // 1.
    if (index < 0 || Message("delete_macro_text") != 1)
        return;
    if (m_recorder.isRecording())
        StopRecording();
    m_editor.clear(); // its record goes away
    // The removal also covers profiles whose buttons used the macro, and the result tells which
    // follow-ups are needed.
    const RemovalResult removal =
        RemoveMacro(m_library, m_host.state->profiles, index, m_host.state->active_profile_index);
    SaveLibrary();
    m_lists.removeItemRow(row); // the next row is selected and loaded
    RemovedRecords(removal);
    // With no rows left there is nothing to select and load, so the editor is emptied here.
    if (m_lists.rowMap().empty())
        ClearEditor();
}

// profile.bin is rewritten only when a profile changed, and the button page relabels only when the
// watched profile was touched.
void CMacroPage::RemovedRecords(const RemovalResult& removal) {
    if (removal.profiles_changed && m_host.saveProfiles)
        m_host.saveProfiles();
    if (removal.watched_profile_touched && m_host.refreshButtons)
        m_host.refreshButtons();
}

void CMacroPage::AddFolder() {
    const auto name = RunMacroNameDialog(m_host.window, m_library, NameMode::kAddFolder, {}, {});
    if (!name)
        return;
    // Folders are records in the same library, appended at the end.
    m_library.push_back(NewMacroFolderRecord(*name));
    SaveLibrary();
    m_lists.appendFolderRow(*name);
}

void CMacroPage::DeleteFolder() {
    const auto folder = m_lists.folderName();
    if (!folder || Message("delete_macro_dir_text") != 1)
        return;
    if (m_recorder.isRecording())
        StopRecording();
    // The editor drops its record before the removal, since the macro may belong to this folder.
    m_editor.clear();
    const RemovalResult removal = RemoveMacroFolder(m_library, m_host.state->profiles, *folder,
                                                    m_host.state->active_profile_index);
    SaveLibrary();
    RemovedRecords(removal);
    m_lists.removeSelectedFolder();
    // With the last folder gone there is no list to show, so the editor is emptied.
    if (m_lists.folders().isEmpty())
        ClearEditor();
}

void CMacroPage::RenameFolder() {
    const auto folder = m_lists.folderName();
    if (!folder)
        return;
    const auto name =
        RunMacroNameDialog(m_host.window, m_library, NameMode::kRenameFolder, {}, *folder);
    if (!name)
        return;
    m_lists.renameSelectedFolder(*name);
    SaveLibrary();
}

void CMacroPage::RenameMacro(const QString& proposed) {
    // With no macro loaded there is nothing to rename, and redrawing the head drops whatever was
    // typed.
    MacroRecord* macro = m_editor.current();
    if (!macro) {
        ShowEditorHead();
        return;
    }
    const QString current = ReadName(macro->macro_name);
    // The dialog is pre-filled with the typed text and checks the name within the macro's folder.
    const auto name = RunMacroNameDialog(m_host.window, m_library, NameMode::kRenameItem,
                                         ReadName(macro->folder_name), current, proposed);
    if (name) {
        WriteName(macro->macro_name, *name);
        m_lists.setRowText(m_lists.currentRow(), *name);
        if (m_editor.isLocked()) {
            // Not through SaveCurrentMacro, which leaves a locked macro alone: its name is the
            // one thing the user may change, and it must not wait for another save.
            SaveLibrary();
            RefreshMacroAssignments(m_host.state->profiles, m_library, m_editor.currentIndex(),
                                    m_host.state->active_profile_index, false);
            if (m_host.refreshButtons)
                m_host.refreshButtons();
        } else {
            SaveCurrentMacro();
        }
    }
    // The head is redrawn in every case, so a cancelled dialog puts the stored name back in the
    // edit.
    ShowEditorHead();
}

void CMacroPage::OpenMenu(QAbstractButton* anchor, const QString& file) {
    // Only one menu is open at a time: an open one is closed and deleted, even when no anchor
    // follows to open another.
    if (m_menu) {
        m_menu->close();
        m_menu->deleteLater();
        m_menu = nullptr;
    }
    if (!anchor)
        return;
    // The menu opens under the anchor button's lower-left corner, in global coordinates.
    m_menu = PopupMenu::open(m_host.window, file, anchor->mapToGlobal(QPoint(0, anchor->height())),
                             PopupMenu::AlignLeft | PopupMenu::AlignTop);
}

bool CMacroPage::MenuCommand(const QString& name) {
    // Export commands with no loaded macro still count as handled but do nothing.
    MacroRecord* macro = m_editor.current();
    if (name == QLatin1String("rename_macro")) {
        RenameMacro();
    } else if (name == QLatin1String("rename_macro_dir")) {
        RenameFolder();
    } else if (name == QLatin1String("import_macro")) {
        m_exchange.importItem();
    } else if (name == QLatin1String("import_macro_dir")) {
        m_exchange.importFolder();
    } else if (name == QLatin1String("export_macro") || name == QLatin1String("export_pw_macro")) {
        // The pw variant passes true to the same export call; the folder export below works the
        // same way.
        if (macro)
            m_exchange.exportItem(*macro, name == QLatin1String("export_pw_macro"));
    } else if (name == QLatin1String("export_macro_dir") ||
               name == QLatin1String("export_pw_macro_dir")) {
        m_exchange.exportFolder(name == QLatin1String("export_pw_macro_dir"));
    } else {
        return false;
    }
    return true;
}

} // namespace clicksmith
