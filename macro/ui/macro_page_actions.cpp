// The macro page's action list and the editors of the selected action: rows, details, moves,
// deletes, typed values, and the timeline and meter that follow every change.

#include "device/button_tables.h"
#include "macro/ui/edit_values.h"
#include "macro/ui/macro_action_row.h"
#include "macro/ui/macro_page.h"
#include "macro/ui/macro_timeline_view.h"
#include "platform/ui/language.h"
#include "platform/ui/list_row.h"
#include "platform/ui/skin_window.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QStyle>

namespace clicksmith {

namespace {

constexpr int kActionScrollDelayMs = 50;
constexpr int kMacroBlockSize = int(std::tuple_size_v<MacroBlock>);

// The style sheet picks the look by the "warning" property, read again only on a new polish.
void SetWarning(QWidget* w, bool warning) {
    w->setProperty("warning", warning);
    w->style()->unpolish(w);
    w->style()->polish(w);
}

void SetVisible(QWidget* w, bool visible) {
    if (w)
        w->setVisible(visible);
}

} // namespace

QWidget* CMacroPage::ActionRow(int row) const {
    return m_actionList ? rowWidget(m_actionList, row) : nullptr;
}

void CMacroPage::RebuildActionList() {
    if (m_actionList) {
        const QSignalBlocker quiet(m_actionList);
        m_actionList->clear();
        for (const MacroAction& a : m_editor.actions())
            AddActionRow(m_actionList, a);
        m_actionList->setCurrentRow(-1);
    }
    if (m_editor.insertSelect()) {
        SelectActionRow(m_editor.insertPosition() - 1);
        if (m_actionList)
            m_host.window->setTimer(m_actionList, kActionScrollTimerId, kActionScrollDelayMs);
    } else {
        SelectActionRow(m_editor.count() - 1);
        if (m_actionList)
            m_actionList->scrollToBottom();
    }
    RefreshTimeline();
    RefreshFitMeter();
}

void CMacroPage::SelectActionRow(int row) {
    if (m_actionList && row >= 0 && row < m_actionList->count()) {
        m_actionList->setCurrentRow(row); // "itemselect" shows the details
        return;
    }
    m_editor.select(-1);
    ShowActionDetails(-1);
}

void CMacroPage::ShowActionDetails(int row) {
    const MacroAction* a = m_editor.action(row);
    if (!a) {
        if (m_actionEdit)
            m_actionEdit->clear();
        if (m_delayEdit)
            m_delayEdit->clear();
        SetVisible(m_keyBox, false);
        SetVisible(m_delayBox, false);
        SetVisible(m_moveBox, false);
        if (m_mouseActionCombo) {
            const QSignalBlocker quiet(m_mouseActionCombo);
            m_mouseActionCombo->setCurrentIndex(0);
        }
        return;
    }
    SetVisible(m_delayBox, true);
    SetEditText(m_delayEdit, QString::number(a->delay_ms));
    if (IsMouseButtonCode(a->code)) {
        SetVisible(m_keyBox, true);
        SetVisible(m_moveBox, false);
        SetVisible(m_actionEdit, false);
        SetVisible(m_mouseActionCombo, true);
        if (m_mouseActionCombo) {
            const QSignalBlocker quiet(m_mouseActionCombo);
            m_mouseActionCombo->setCurrentIndex(a->code - macro_limits::kMouseButtonFirstCode);
        }
    } else if (a->code == macro_limits::kMouseMoveCode) {
        SetVisible(m_keyBox, false);
        SetVisible(m_moveBox, true);
        SetEditText(m_moveXEdit, QString::number(a->move_x));
        SetEditText(m_moveYEdit, QString::number(a->move_y));
    } else {
        SetVisible(m_keyBox, true);
        SetVisible(m_moveBox, false);
        SetVisible(m_actionEdit, true);
        SetVisible(m_mouseActionCombo, false);
        if (m_actionEdit)
            m_actionEdit->setText(Language::global().text(UsageTextKey(a->code)));
    }
}

void CMacroPage::RefreshTimeline() {
    if (!m_timeline)
        return;
    const auto actions = m_editor.actions();
    const int fit = MacroActionsThatFit(actions);
    m_timeline->setActions(actions, m_editor.selected(), fit < int(actions.size()) ? fit : -1);
}

void CMacroPage::RefreshFitMeter() {
    const auto actions = m_editor.actions();
    const int bytes = actions.empty() ? 0 : MacroBlockBytes(actions);
    const int fit = MacroActionsThatFit(actions);
    const bool tooLong = fit < int(actions.size());
    if (m_fitBar) {
        m_fitBar->setValue(std::min(bytes, kMacroBlockSize));
        SetWarning(m_fitBar, tooLong);
    }
    if (m_fitLabel) {
        const Language& lan = Language::global();
        m_fitLabel->setText(
            tooLong ? lan.text(QStringLiteral("macro_cut_text")).arg(fit).arg(actions.size())
                    : lan.text(QStringLiteral("macro_fits_text")).arg(bytes).arg(kMacroBlockSize));
        m_fitLabel->setToolTip(tooLong ? lan.text(QStringLiteral("macro_too_long_text"))
                                       : QString());
        SetWarning(m_fitLabel, tooLong);
    }
}

void CMacroPage::MoveAction(int direction) {
    const int from = m_editor.selected();
    if (!m_editor.moveSelected(direction))
        return;
    const int to = m_editor.selected();
    FillActionRow(ActionRow(from), *m_editor.action(from), ActionRowLook::kMoved);
    FillActionRow(ActionRow(to), *m_editor.action(to), ActionRowLook::kMoved);
    SelectActionRow(to);
    SaveCurrentMacro();
    RefreshTimeline();
}

void CMacroPage::DeleteAction() {
    const int row = m_editor.selected();
    if (!m_editor.deleteSelected())
        return;
    if (m_actionList) {
        const QSignalBlocker quiet(m_actionList);
        delete m_actionList->takeItem(row);
        m_actionList->setCurrentRow(-1);
    }
    SelectActionRow(m_editor.selected());
    SaveCurrentMacro();
    RefreshTimeline();
}

void CMacroPage::ClearActions() {
    if (!m_editor.clearActions())
        return;
    SaveCurrentMacro();
    RebuildActionList();
    ShowActionDetails(-1);
}

void CMacroPage::InsertMouseMove() {
    if (!m_editor.insertMove(TypedValue(m_insertXEdit), TypedValue(m_insertYEdit)))
        return;
    SaveCurrentMacro();
    RebuildActionList();
    m_editor.endInsertSelect();
}

void CMacroPage::ChooseMouseButton(int item) {
    if (!m_editor.chooseMouseButton(item))
        return;
    SetActionRowKey(ActionRow(m_editor.selected()), m_editor.action(m_editor.selected())->code);
    SaveCurrentMacro();
    RefreshTimeline();
}

void CMacroPage::CommitTypedValue(QLineEdit* edit) {
    if (edit == m_delayEdit) {
        if (m_editor.selected() < 0)
            return;
        const int delay = ClampDelay(TypedValue(edit));
        SetEditText(edit, QString::number(delay));
        if (!m_editor.commitDelay(delay))
            return;
        SetActionRowDelay(ActionRow(m_editor.selected()), delay);
    } else if (edit == m_loopEdit) {
        SetEditText(edit, QString::number(m_editor.commitLoop(TypedValue(edit))));
    } else if (edit == m_moveXEdit || edit == m_moveYEdit) {
        if (m_editor.selected() < 0)
            return;
        SetEditText(edit, QString::number(ClampCoordinate(TypedValue(edit))));
        if (!m_editor.commitMove(TypedValue(m_moveXEdit), TypedValue(m_moveYEdit)))
            return;
        const MacroAction* a = m_editor.action(m_editor.selected());
        SetActionRowMove(ActionRow(m_editor.selected()), a->move_x, a->move_y);
    } else {
        return;
    }
    SaveCurrentMacro();
    RefreshTimeline();
}

void CMacroPage::FilterCoordinate(QLineEdit* edit) {
    const QString kept = FilterCoordinateText(edit->text());
    if (kept != edit->text()) {
        edit->setText(kept);
        edit->setCursorPosition(int(kept.size()));
    }
}

} // namespace clicksmith
