#pragma once

// One row of the action list, built from macrolistitem.xml: the labels `key`, `action` and
// `delay` with their pictures, filled from a MacroAction.
//
//   if (QWidget* row = AddActionRow(list, action)) ...
//   FillActionRow(rowWidget(list, i), action, ActionRowLook::kMoved);

#include "config/records.h"

#include <QString>

class QListWidget;
class QWidget;

namespace clicksmith {

inline constexpr char kActionRowLayout[] = "macrolistitem.xml";
inline constexpr int kActionRowHeight = 30;

// Rows drawn again after a move place the mouse picture a little differently.
enum class ActionRowLook { kBuilt, kMoved };

QWidget* AddActionRow(QListWidget* list, const MacroAction& action);
void FillActionRow(QWidget* row, const MacroAction& action,
                   ActionRowLook look = ActionRowLook::kBuilt);
// Single labels, for edits that change one part of the selected row.
void SetActionRowKey(QWidget* row, int code);
void SetActionRowDelay(QWidget* row, int delay);
void SetActionRowMove(QWidget* row, int x, int y);
QString MoveText(int x, int y);

} // namespace clicksmith
