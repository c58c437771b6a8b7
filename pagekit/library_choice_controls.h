#pragma once

// The controls of a selection dialog over a library (macro or gun): the folder combo, the item
// list, the three repeat options "repeat_%d", and the preselection timer the caller starts on the
// list. The dialog hands its notifications here first.

#include "pagekit/library_choice.h"
#include "platform/ui/list_row.h"
#include "platform/ui/skin_window.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

namespace clicksmith {

inline constexpr int kPreselectTimerId = 1000;
inline constexpr int kPreselectDelayMs = 100;
inline constexpr char kLockedRowImage[] = "res='skins/lock.png' dest='160,0,190,30'";

template <class Record>
class LibraryChoiceControls {
public:
    LibraryChoiceControls(const RecordList<Record>& library, int selected, int repeatMode)
        : m_choice(library, selected, repeatMode) {}

    LibraryChoice<Record>& choice() { return m_choice; }
    const LibraryChoice<Record>& choice() const { return m_choice; }
    QListWidget* list() const { return m_list; }
    QComboBox* combo() const { return m_combo; }

    void bind(SkinWindow& window, const QString& comboName, const QString& listName) {
        m_combo = window.find<QComboBox>(comboName);
        m_list = window.find<QListWidget>(listName);
        for (int i = 0; i < 3; ++i)
            m_repeat[i] = window.find<QAbstractButton>(QStringLiteral("repeat_%1").arg(i + 1));
        const int mode = m_choice.repeatMode();
        if (mode >= 0 && mode < 3 && m_repeat[mode])
            m_repeat[mode]->setChecked(true);
        if (m_combo) {
            // Filling an empty combo would make its first row current: no folder is chosen yet.
            const QSignalBlocker quiet(m_combo);
            m_combo->clear();
            for (const QString& folder : m_choice.folders()) {
                m_combo->addItem(folder);
                m_combo->setItemData(m_combo->count() - 1, QSize(0, 25), Qt::SizeHintRole);
            }
            m_combo->setCurrentIndex(-1);
        }
    }

    // True when the notification was one of these controls'.
    bool handle(SkinWindow& window, const Notification& n) {
        if (n.is(ntype::kSelectChanged)) {
            for (int i = 0; i < 3; ++i) {
                if (n.sender && n.sender == m_repeat[i]) {
                    m_choice.chooseRepeat(i);
                    return true;
                }
            }
        } else if (n.is(ntype::kItemSelect) && n.sender && n.sender == m_list) {
            m_choice.chooseRow(int(n.wParam));
            return true;
        } else if (n.is(ntype::kItemSelect) && n.sender && n.sender == m_combo) {
            showFolder(int(n.wParam));
            return true;
        } else if (n.is(ntype::kTimer) && n.sender && n.sender == m_list &&
                   n.wParam == kPreselectTimerId) {
            window.killTimer(m_list, kPreselectTimerId);
            preselect();
            return true;
        }
        return false;
    }

private:
    void showFolder(int f) {
        const auto rows = m_choice.chooseFolder(f);
        if (!m_list)
            return;
        {
            const QSignalBlocker quiet(m_list);
            m_list->clear();
        }
        for (const auto& row : rows)
            addTextRow(m_list, row.name, 30,
                       row.locked ? QString::fromLatin1(kLockedRowImage) : QString());
    }

    void preselect() {
        if (const int f = m_choice.preselectedFolder(); f >= 0 && m_combo) {
            if (m_combo->currentIndex() == f)
                showFolder(f);
            else
                m_combo->setCurrentIndex(f); // shows the folder through its notification
            if (const int r = m_choice.rowOfSelected(); r >= 0 && m_list)
                m_list->setCurrentRow(r);
        }
        m_choice.finishPreselection();
    }

    LibraryChoice<Record> m_choice;
    QComboBox* m_combo = nullptr;
    QListWidget* m_list = nullptr;
    QAbstractButton* m_repeat[3] = {nullptr, nullptr, nullptr};
};

} // namespace clicksmith
