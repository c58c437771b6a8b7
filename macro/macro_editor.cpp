/*
 * Keeps the working copy of one macro in a fixed array of action slots, with a used count, loop
 * count, selection and insert position, and edits it in place; the library record is read only by
 * load() and written only by writeBack(). load() comes first: without a current record, every edit
 * that checks isEditable() is refused. select() and setInsertPosition() keep those values at -1 or
 * a valid row, and insertAction() and deleteSelected() shift the slots behind them so the used
 * actions stay packed at the front.
 */
#include "macro/macro_editor.h"

#include "config/typed_number.h"

#include <algorithm>

namespace clicksmith {

using namespace macro_limits;

// Taking int64_t lets a typed number beyond int range still clamp instead of wrapping; for
// example, 5 gives 10 and 70000 gives 65535.
int ClampDelay(int64_t value) {
    return int(std::clamp<int64_t>(value, kMinDelay, kMaxDelay));
}

int ClampLoop(int64_t value) {
    return int(std::clamp<int64_t>(value, kMinLoop, kMaxLoop));
}

int ClampCoordinate(int64_t value) {
    return int(std::clamp<int64_t>(value, -kMaxCoordinate, kMaxCoordinate));
}

QString FilterCoordinateText(QStringView text) {
    return FilterSignedDigits(text, kMaxCoordinate);
}

// The codes 240 to 244 inclusive, since the upper bound 240 + 5 is exclusive.
bool IsMouseButtonCode(int code) {
    return code >= kMouseButtonFirstCode && code < kMouseButtonFirstCode + kMouseButtonCount;
}

void MacroEditor::clear() {
    m_actions = {};
    m_count = 0;
    m_loop = 1;
    m_selected = -1;
    m_insertPosition = -1;
    m_insertSelect = false;
    m_current = nullptr;
    m_currentIndex = -1;
}

// A null record leaves the cleared editor, and a locked one becomes current while its actions,
// count and loop stay at the cleared values.
void MacroEditor::load(MacroRecord* record, int index) {
    clear();
    if (!record)
        return;
    m_current = record;
    m_currentIndex = index;
    if (isLocked())
        return;
    // Every slot is copied, used or not, while the count comes from UsedActions.
    std::copy(std::begin(record->actions), std::end(record->actions), m_actions.begin());
    m_count = UsedActions(*record);
    m_loop = record->loop_count;
}

const MacroAction* MacroEditor::action(int row) const {
    return row >= 0 && row < m_count ? &m_actions[size_t(row)] : nullptr;
}

void MacroEditor::select(int row) {
    m_selected = row >= 0 && row < m_count ? row : -1;
}

void MacroEditor::setInsertPosition(int position, bool selectInserted) {
    m_insertPosition = position >= 0 && position <= m_count ? position : -1;
    m_insertSelect = selectInserted && m_insertPosition >= 0;
}

void MacroEditor::dropActions() {
    m_actions = {};
    m_count = 0;
    m_selected = -1;
    m_insertPosition = -1;
    m_insertSelect = false;
}

bool MacroEditor::insertAction(const MacroAction& action) {
    if (m_count >= kMaxMacroActions)
        return false;
    // An insert position past the end falls back to the end; for example, with 3 actions and
    // position 2, slot 2 takes the action, the old slot 2 moves to 3, and the next insert goes to
    // 3.
    const int slot = m_insertPosition >= 0 ? std::min(m_insertPosition, m_count) : m_count;
    // Moving backward from the end keeps each action from being overwritten before it moves, and
    // the full check above guarantees slot m_count exists.
    std::move_backward(m_actions.begin() + slot, m_actions.begin() + m_count,
                       m_actions.begin() + m_count + 1);
    m_actions[size_t(slot)] = action;
    ++m_count;
    ++m_selected;
    if (m_insertPosition >= 0)
        m_insertPosition = slot + 1;
    return true;
}

void MacroEditor::setDelayOf(int slot, int delay) {
    if (slot >= 0 && slot < kMaxMacroActions)
        m_actions[size_t(slot)].delay_ms = uint16_t(std::clamp(delay, 0, kMaxDelay));
}

bool MacroEditor::insertMove(int64_t x, int64_t y) {
    if (!canInsertMove())
        return false;
    MacroAction move{};
    move.code = kMouseMoveCode;
    move.kind = kMove;
    move.delay_ms = kMinDelay;
    move.move_x = ClampCoordinate(x);
    move.move_y = ClampCoordinate(y);
    // With a selection, the move goes right after it and is marked for selection; without one, -1
    // makes it append.
    setInsertPosition(m_selected >= 0 ? m_selected + 1 : -1, m_selected >= 0);
    return insertAction(move);
}

bool MacroEditor::moveSelected(int direction) {
    if (!isEditable() || m_selected < 0)
        return false;
    const int other = m_selected + (direction < 0 ? -1 : 1);
    if (other < 0 || other >= m_count)
        return false;
    std::swap(m_actions[size_t(m_selected)], m_actions[size_t(other)]);
    m_selected = other;
    return true;
}

bool MacroEditor::deleteSelected() {
    if (!isEditable() || m_selected < 0 || m_selected >= m_count)
        return false;
    // The gap is closed and then the freed last slot is zeroed, so unused slots stay empty;
    // deleting the last row moves the selection to the new last row, or to -1 when the list
    // becomes empty.
    std::move(m_actions.begin() + m_selected + 1, m_actions.begin() + m_count,
              m_actions.begin() + m_selected);
    --m_count;
    m_actions[size_t(m_count)] = {};
    if (m_selected >= m_count)
        m_selected = m_count - 1;
    return true;
}

bool MacroEditor::clearActions() {
    if (!m_current)
        return false;
    dropActions();
    return true;
}

std::optional<int> MacroEditor::commitDelay(int64_t value) {
    const int delay = ClampDelay(value);
    if (!isEditable() || m_selected < 0)
        return std::nullopt;
    m_actions[size_t(m_selected)].delay_ms = uint16_t(delay);
    return delay;
}

int MacroEditor::commitLoop(int64_t value) {
    m_loop = ClampLoop(value);
    return m_loop;
}

std::optional<int> MacroEditor::commitMove(int64_t x, int64_t y) {
    if (!isEditable() || m_selected < 0)
        return std::nullopt;
    MacroAction& a = m_actions[size_t(m_selected)];
    a.move_x = ClampCoordinate(x);
    a.move_y = ClampCoordinate(y);
    return m_selected;
}

bool MacroEditor::chooseMouseButton(int item) {
    if (!isEditable() || m_selected < 0 || item < 0 || item >= kMouseButtonCount)
        return false;
    m_actions[size_t(m_selected)].code = uint8_t(kMouseButtonFirstCode + item);
    return true;
}

bool MacroEditor::setSelectedCode(uint8_t code) {
    if (!isEditable() || m_selected < 0)
        return false;
    m_actions[size_t(m_selected)].code = code;
    return true;
}

// All slots are copied, so the record's unused slots get the editor's empty ones; the casts fit
// because the count never exceeds kMaxMacroActions and commitLoop keeps the loop at 255 or below.
bool MacroEditor::writeBack() const {
    if (!isEditable())
        return false;
    std::copy(m_actions.begin(), m_actions.end(), std::begin(m_current->actions));
    m_current->action_count = uint16_t(m_count);
    m_current->loop_count = uint16_t(m_loop);
    return true;
}

} // namespace clicksmith
