/*
 * Fills the rows of the macro action list. AddActionRow makes a row from the macrolistitem.xml
 * layout, and FillActionRow sets its `key`, `action` and `delay` labels from one MacroAction,
 * choosing text keys and background pictures by the action's kind. The Set… functions rewrite one
 * label of an existing row, so an edit of the selected action does not have to refill it. Labels
 * are looked up by object name on each call, and the filling functions do nothing when the row or
 * the label is missing.
 */
#include "macro/ui/macro_action_row.h"

#include "config/key_tables.h"
#include "macro/macro_editor.h"
#include "platform/ui/image_string.h"
#include "platform/ui/language.h"
#include "platform/ui/list_row.h"

#include <QLabel>

namespace clicksmith {

namespace {

// A null row gives a null label, so callers need only one check.
QLabel* Label(QWidget* row, const char* name) {
    return row ? row->findChild<QLabel*>(QLatin1String(name)) : nullptr;
}

// Keyboard codes always get the key picture. Only mouse button codes depend on the look, and
// kMoved places the picture over a larger area than kBuilt.
QString KeyImage(int code, ActionRowLook look) {
    if (!IsMouseButtonCode(code))
        return QStringLiteral("res='skins/keyboard_key_action.png' dest='5,6,35,24'");
    return look == ActionRowLook::kMoved ? QStringLiteral("res='skins/mouse.png' dest='10,4,32,36'")
                                         : QStringLiteral("res='skins/mouse.png' dest='2,2,28,28'");
}

} // namespace

QString MoveText(int x, int y) {
    return QStringLiteral("X: %1 Y: %2").arg(x).arg(y);
}

QWidget* AddActionRow(QListWidget* list, const MacroAction& action) {
    QWidget* row = addLayoutRow(list, QLatin1String(kActionRowLayout), kActionRowHeight);
    FillActionRow(row, action);
    return row;
}

void FillActionRow(QWidget* row, const MacroAction& a, ActionRowLook look) {
    QLabel* key = Label(row, "key");
    QLabel* action = Label(row, "action");
    // Both labels must exist before either is touched, so a row without them is left as it was.
    if (!key || !action)
        return;
    switch (a.kind) {
    case kPress:
    case kRelease:
        setTextKey(key, UsageTextKey(a.code));
        setBackgroundImage(key, KeyImage(a.code, look));
        setTextKey(action, a.kind == kPress ? QStringLiteral("key_down_action")
                                            : QStringLiteral("key_up_action"));
        setBackgroundImage(action,
                           a.kind == kPress
                               ? QStringLiteral("res='skins/macro_key_down.png' dest='5,6,21,24'")
                               : QStringLiteral("res='skins/macro_key_up.png' dest='5,6,21,24'"));
        break;
    case kMove:
        setTextKey(key, QStringLiteral("mouse_move_text"));
        setBackgroundImage(key, QStringLiteral("res='skins/move.png' dest='2,2,28,28'"));
        // The same row can be refilled with another kind, so the text key and picture left by a
        // press or release are cleared before the coordinates go in as plain text.
        action->setProperty(kTextKeyProperty, QVariant());
        setBackgroundImage(action, QString());
        action->setText(MoveText(a.move_x, a.move_y));
        break;
    default:
        return; // a kind the editor does not know: the row stays blank
    }
    SetActionRowDelay(row, a.delay_ms);
}

void SetActionRowKey(QWidget* row, int code) {
    if (QLabel* key = Label(row, "key")) {
        setTextKey(key, UsageTextKey(code));
        setBackgroundImage(key, KeyImage(code, ActionRowLook::kBuilt));
    }
}

void SetActionRowDelay(QWidget* row, int delay) {
    if (QLabel* label = Label(row, "delay"))
        label->setText(QString::number(delay));
}

void SetActionRowMove(QWidget* row, int x, int y) {
    if (QLabel* action = Label(row, "action"))
        action->setText(MoveText(x, y));
}

} // namespace clicksmith
