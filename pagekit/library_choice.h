#pragma once

// What the macro and the gun selection dialogs have in common, without their windows: the folder
// list, the rows of the chosen folder, the chosen item and repeat option, and the preselection of
// the caller's item once the dialog is up. Only reads the library.

#include "config/library_ops.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace clicksmith {

template <class Record>
class LibraryChoice {
public:
    struct Row {
        QString name;
        bool locked = false;
    };

    // `selected`: the caller's library index (-1 or anything out of range: none).
    LibraryChoice(const RecordList<Record>& library, int selected, int repeatMode)
        : m_library(library), m_selected(selected), m_repeatMode(repeatMode),
          m_folders(FolderNames(library)) {}

    const QStringList& folders() const { return m_folders; }
    int selected() const { return m_selected; }
    int repeatMode() const { return m_repeatMode; }
    int selectedFolder() const { return m_selectedFolder; }
    bool initialSelectionDone() const { return m_initialDone; }
    const std::vector<int>& rowMap() const { return m_rowMap; }

    void chooseRepeat(int mode) {
        if (mode >= 0 && mode <= 2)
            m_repeatMode = mode;
    }

    // The folder at row `f` of the folder list: its items become the rows. A folder the user
    // picks drops the item chosen before; the preselection keeps it.
    std::vector<Row> chooseFolder(int f) {
        m_selectedFolder = f;
        m_rowMap.clear();
        std::vector<Row> rows;
        if (f >= 0 && f < int(m_folders.size())) {
            for (const int i : ItemsOfFolder(m_library, m_folders[f])) {
                const Record& r = *m_library[size_t(i)];
                m_rowMap.push_back(i);
                rows.push_back({ReadName(ItemName(r)), r.locked != 0});
            }
        }
        if (m_initialDone)
            m_selected = -1;
        return rows;
    }

    void chooseRow(int r) {
        if (r >= 0 && r < int(m_rowMap.size()))
            m_selected = m_rowMap[size_t(r)];
    }

    // The folder row holding the caller's item, or -1 when there is none to show.
    int preselectedFolder() const {
        const Record* r = RecordAt(m_library, m_selected);
        if (!r)
            return -1;
        for (int f = 0; f < int(m_folders.size()); ++f)
            if (NameEquals(r->folder_name, m_folders[f]))
                return f;
        return -1;
    }
    // The row of the chosen item among the rows shown, or -1.
    int rowOfSelected() const {
        for (size_t r = 0; r < m_rowMap.size(); ++r)
            if (m_rowMap[r] == m_selected)
                return int(r);
        return -1;
    }
    void finishPreselection() { m_initialDone = true; }

    // The item to assign on OK, or null: nothing chosen, a stale index, or not an item.
    const Record* chosen() const {
        const Record* r = RecordAt(m_library, m_selected);
        return r && IsItemRecord(*r) ? r : nullptr;
    }

private:
    const RecordList<Record>& m_library;
    int m_selected;
    int m_repeatMode;
    int m_selectedFolder = -1;
    bool m_initialDone = false;
    QStringList m_folders;
    std::vector<int> m_rowMap;
};

} // namespace clicksmith
