#pragma once

// The bullets of the gun on the page as one table (`bullet_table` in main.xml): a row per bullet
// in use, the columns number, X, Y and delay. Each value cell has its own "−" and "+" (the step
// buttons) and opens an edit when typed into or double-clicked; X and Y are filtered while
// typing and every value is clamped when the edit closes. One view and one editor at a time
// instead of ten controls per row: the page shows at once.
//
//   BulletTable table(view, editor);
//   table.onEdited = [&](int row) { SaveCurrentGun(); };  // after a step or a committed value
//   table.onCurrentRow = [&](int row) { path->select(row); };
//   table.Reload();                                       // after editor.Load / SetBulletCount

#include "gun/bullet_rules.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>

class QTableView;
class QTimer;

namespace clicksmith {

class BulletTableModel;

// The parts of a value cell: the "−" at its left, the "+" at its right.
struct StepZones {
    QRect minus;
    QRect plus;
    QRect value;
};
StepZones StepZonesOf(const QRect& cell);

class BulletTable : public QObject {
    Q_OBJECT
public:
    BulletTable(QTableView* view, GunEditor& editor);
    ~BulletTable() override;

    // Shows the editor's bullet count and values afresh.
    void Reload();
    // Selects bullet `row` (0-based) and scrolls to it; -1 clears the selection.
    void SelectRow(int row);
    int currentRow() const;

    // The table column of a field: 1 X, 2 Y, 3 delay.
    static int ColumnOf(BulletField field);
    // Where the "−" and "+" of a row's field are on screen, in the view's viewport.
    QRect StepRect(int row, BulletField field, int direction) const;
    // The value shown in a cell, as the user reads it.
    QString Text(int row, BulletField field) const;

    std::function<void(int row)> onEdited;
    std::function<void(int row)> onCurrentRow;

    // Steps and committed values go through here (the delegate calls them).
    void Step(int row, BulletField field, int direction);
    void Commit(int row, BulletField field, const QString& text);
    // A "−" or "+" pressed: one step now, then more while it is held, until the button is let go
    // anywhere, the pointer leaves the table or the rows change.
    void BeginHold(int row, BulletField field, int direction);
    void EndHold();
    bool holding() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QTableView> m_view;
    GunEditor& m_editor;
    BulletTableModel* m_model;
    QTimer* m_repeat;
    struct Hold {
        int row = -1;
        BulletField field = BulletField::kX;
        int direction = 0;
    } m_hold;
};

} // namespace clicksmith
