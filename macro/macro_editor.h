#pragma once

// The macro page's working copy of one macro, without a window: the 40 action slots, the count,
// the loop value, the selected action and where the next action goes. Every edit the page offers
// is one call here; writeBack() puts the copy into the library record, which the page then saves.
//
//   MacroEditor editor;
//   editor.load(library[i].get(), i);     // a locked macro loads as an empty, read-only view
//   editor.select(2);
//   editor.commitDelay(ReadTypedInteger(text));   // clamped to 10..65535, the value to show back
//   if (editor.writeBack()) SaveMacroLibrary(...);

#include "config/records.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace clicksmith {

namespace macro_limits {
inline constexpr int kMinDelay = 10;
inline constexpr int kMaxDelay = 65535;
inline constexpr int kMinLoop = 1;
inline constexpr int kMaxLoop = 255;
inline constexpr int kMaxCoordinate = 32767;
// An inserted mouse move leaves room for four more recorded actions.
inline constexpr int kMaxActionsBeforeMove = 36;
inline constexpr int kMouseButtonFirstCode = 240; // left; 241 right ... 244 forward
inline constexpr int kMouseButtonCount = 5;
inline constexpr int kMouseMoveCode = 246;
inline constexpr int kRecordedActionDelay = 10; // the newest action's delay until the next event
} // namespace macro_limits

int ClampDelay(int64_t value);
int ClampLoop(int64_t value);
int ClampCoordinate(int64_t value);
// What a coordinate edit keeps of typed text: digits and minus signs, and beyond the range the
// nearest bound ("12a-3" -> "12-3", "99999" -> "32767").
QString FilterCoordinateText(QStringView text);

bool IsMouseButtonCode(int code);

class MacroEditor {
public:
    // The empty editor: no macro, no actions, loop 1.
    void clear();
    // `record` (library index `index`) into the editor. A locked one stays current, so that it
    // can be renamed, exported and deleted, but shows nothing and takes no edit.
    void load(MacroRecord* record, int index);

    MacroRecord* current() const { return m_current; }
    int currentIndex() const { return m_currentIndex; }
    bool isLocked() const { return m_current && m_current->locked != 0; }
    // A current macro that takes edits.
    bool isEditable() const { return m_current && !isLocked(); }

    std::span<const MacroAction> actions() const { return {m_actions.data(), size_t(m_count)}; }
    const MacroAction* action(int row) const;
    int count() const { return m_count; }
    int loop() const { return m_loop; }
    bool isFull() const { return m_count >= kMaxMacroActions; }

    int selected() const { return m_selected; }
    // -1, or a row outside the list: nothing selected.
    void select(int row);

    // Where InsertAction puts the next action: -1 at the end.
    int insertPosition() const { return m_insertPosition; }
    bool insertSelect() const { return m_insertSelect; }
    void setInsertPosition(int position, bool selectInserted);
    void endInsertSelect() { m_insertSelect = false; }
    // Drops every action (the start of a recording into an unselected macro, Clear actions).
    void dropActions();

    // The action into the insert position (or at the end), moving the following ones down;
    // false when all 40 slots are used.
    bool insertAction(const MacroAction& action);
    void setDelayOf(int slot, int delay);

    // A mouse move of (x, y) after the selected action, or at the end; false for a macro that
    // takes no edit or already has 36 actions.
    bool insertMove(int64_t x, int64_t y);
    bool canInsertMove() const {
        return isEditable() && m_count < macro_limits::kMaxActionsBeforeMove;
    }

    // The selected action one row up (-1) or down (+1); false at either end.
    bool moveSelected(int direction);
    bool deleteSelected();
    // false when there is no current macro.
    bool clearActions();

    // Typed values of the selected action and the loop count, clamped; each returns the value
    // stored (to show back), or nothing to store when there is no such action.
    std::optional<int> commitDelay(int64_t value);
    int commitLoop(int64_t value);
    std::optional<int> commitMove(int64_t x, int64_t y);
    // Item i of the mouse-button combo: code 240 + i for the selected action.
    bool chooseMouseButton(int item);
    // A captured key for the selected action; its kind stays.
    bool setSelectedCode(uint8_t code);

    // The working copy into the current record; false (nothing written) without a current macro
    // or for a locked one.
    bool writeBack() const;

private:
    std::array<MacroAction, kMaxMacroActions> m_actions{};
    int m_count = 0;
    int m_loop = 1;
    int m_selected = -1;
    int m_insertPosition = -1;
    bool m_insertSelect = false;
    MacroRecord* m_current = nullptr;
    int m_currentIndex = -1;
};

} // namespace clicksmith
