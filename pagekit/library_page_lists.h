#pragma once

// The two lists of a library page (macro or gun): the folder combo, and the item list of the
// chosen folder with the library index behind each row. Selecting a combo row or a list row goes
// through the control, whose "itemselect" the page handles; the calls here keep the controls,
// the folder list and the row map in step with the library.
//
//   LibraryPageLists<MacroRecord> lists(state.macros, kLockedImage);
//   lists.bind(combo, list);
//   lists.fill();                               // selects folder 0: the page then calls showFolder
//   ... on "itemselect" of the combo: lists.showFolder(row); clear the editor
//   ... on "itemselect" of the list:  load(lists.itemAt(row))

#include "config/library_ops.h"
#include "platform/ui/list_row.h"

#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QSignalBlocker>
#include <QStringList>

#include <optional>
#include <vector>

namespace clicksmith {

inline constexpr int kFolderRowHeight = 25;
inline constexpr int kItemRowHeight = 30;

template <class Record>
class LibraryPageLists {
public:
    // `lockedImage`: the image string of a locked item's row.
    LibraryPageLists(RecordList<Record>& library, QString lockedImage)
        : m_library(library), m_lockedImage(std::move(lockedImage)) {}

    void bind(QComboBox* combo, QListWidget* list) {
        m_combo = combo;
        m_list = list;
    }
    QComboBox* combo() const { return m_combo; }
    QListWidget* list() const { return m_list; }

    const QStringList& folders() const { return m_folders; }
    int selectedFolder() const { return m_selectedFolder; }
    std::optional<QString> folderName() const {
        if (m_selectedFolder < 0 || m_selectedFolder >= int(m_folders.size()))
            return std::nullopt;
        return m_folders[m_selectedFolder];
    }
    const std::vector<int>& rowMap() const { return m_rowMap; }
    // The library index shown in `row`, or -1.
    int itemAt(int row) const {
        return row >= 0 && row < int(m_rowMap.size()) ? m_rowMap[size_t(row)] : -1;
    }
    int currentRow() const { return m_list ? m_list->currentRow() : -1; }

    // The folder records into the combo; the first folder is selected.
    void fill() {
        m_folders = FolderNames(m_library);
        m_selectedFolder = -1;
        m_rowMap.clear();
        if (m_list) {
            const QSignalBlocker quiet(m_list);
            m_list->clear();
        }
        if (!m_combo)
            return;
        {
            const QSignalBlocker quiet(m_combo);
            m_combo->clear();
            for (const QString& folder : m_folders)
                addComboRow(folder);
            m_combo->setCurrentIndex(-1);
        }
        if (!m_folders.isEmpty())
            m_combo->setCurrentIndex(0);
    }

    // The items of folder row `f` into the list; nothing selected.
    void showFolder(int f) {
        m_selectedFolder = f >= 0 && f < int(m_folders.size()) ? f : -1;
        m_rowMap.clear();
        if (m_list) {
            const QSignalBlocker quiet(m_list);
            m_list->clear();
        }
        if (const auto folder = folderName())
            for (const int i : ItemsOfFolder(m_library, *folder))
                addItemRow(i);
    }

    // A new folder record named `name` at the end of the library, listed and selected.
    void addFolder(const QString& name) {
        m_library.push_back(NewFolderRecord<Record>(name));
        appendFolderRow(name);
    }
    // A folder whose record is already in the library, listed and selected.
    void appendFolderRow(const QString& name) {
        m_folders.append(name);
        if (m_combo) {
            addComboRow(name);
            m_combo->setCurrentIndex(m_combo->count() - 1);
        } else {
            showFolder(int(m_folders.size()) - 1);
        }
    }

    // A row for library record `index` at the end of the list.
    void addItemRow(int index) {
        const Record* r = RecordAt(m_library, index);
        if (!r)
            return;
        m_rowMap.push_back(index);
        if (m_list)
            addTextRow(m_list, ReadName(ItemName(*r)), kItemRowHeight,
                       r->locked != 0 ? m_lockedImage : QString());
    }
    void selectRow(int row) {
        if (m_list && row >= 0 && row < m_list->count())
            m_list->setCurrentRow(row);
    }
    void selectLastRow() { selectRow(int(m_rowMap.size()) - 1); }
    void setRowText(int row, const QString& text) {
        if (m_list && row >= 0 && row < m_list->count())
            m_list->item(row)->setText(text);
    }

    // The record of `row` was removed from the library: later records moved down by one. The
    // row that takes its place, or the new last one, becomes current.
    void removeItemRow(int row) {
        if (row < 0 || row >= int(m_rowMap.size()))
            return;
        const int removed = m_rowMap[size_t(row)];
        m_rowMap.erase(m_rowMap.begin() + row);
        for (int& index : m_rowMap)
            if (index > removed)
                --index;
        if (!m_list)
            return;
        {
            const QSignalBlocker quiet(m_list);
            delete m_list->takeItem(row);
            m_list->setCurrentRow(-1);
        }
        selectRow(std::min(row, m_list->count() - 1));
    }

    // The selected folder was removed from the library; the folder now in its row, or the new
    // last one, becomes current (or none is left).
    void removeSelectedFolder() {
        const int f = m_selectedFolder;
        if (f < 0 || f >= int(m_folders.size()))
            return;
        m_folders.removeAt(f);
        const int next = std::min(f, int(m_folders.size()) - 1);
        if (m_combo) {
            {
                const QSignalBlocker quiet(m_combo);
                m_combo->removeItem(f);
                m_combo->setCurrentIndex(-1);
            }
            if (next >= 0)
                m_combo->setCurrentIndex(next);
            else
                showFolder(-1);
        } else {
            showFolder(next);
        }
    }

    // Every record of the selected folder (any case) takes the new folder name.
    void renameSelectedFolder(const QString& name) {
        const auto old = folderName();
        if (!old)
            return;
        for (auto& r : m_library)
            if (NameEquals(r->folder_name, *old))
                WriteName(r->folder_name, name);
        m_folders[m_selectedFolder] = name;
        if (m_combo)
            m_combo->setItemText(m_selectedFolder, name);
    }

private:
    void addComboRow(const QString& name) {
        m_combo->addItem(name);
        m_combo->setItemData(m_combo->count() - 1, QSize(0, kFolderRowHeight), Qt::SizeHintRole);
    }

    RecordList<Record>& m_library;
    QString m_lockedImage;
    QPointer<QComboBox> m_combo;
    QPointer<QListWidget> m_list;
    QStringList m_folders;
    int m_selectedFolder = -1;
    std::vector<int> m_rowMap;
};

} // namespace clicksmith
