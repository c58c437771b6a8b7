/*
 * Shows a GunEditor's bullets in a QTableView through a thin model, a painting delegate and a
 * controller object. BulletTableModel reads every count and value from the editor on demand.
 * StepDelegate draws each value cell as a box with − and + zones, sends presses on those zones to
 * BulletTable::BeginHold, and sends typed text to BulletTable::Commit. Both routes call the
 * editor, repaint the row with rowChanged, then call onEdited, so the editor stays the only store
 * of values. A QTimer repeats a held step; the viewport event filter and checks inside the timer
 * end it.
 */
#include "gun/ui/bullet_table.h"

#include "config/typed_number.h"
#include "platform/ui/language.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>

namespace clicksmith {

namespace {

// Used both for the delegate's size hint and the fixed vertical header section size, so the two
// agree.
constexpr int kRowHeight = 30;
// Width of each − and + zone in pixels.
constexpr int kStepWidth = 18;
// Column 0 shows the 1-based bullet number and is never editable.
constexpr int kNumberColumn = 0;
// A held "−" or "+" repeats after a pause, then quickly: 1270 ms of delay are a few seconds away.
constexpr int kRepeatDelayMs = 400;
// Once repeating, a held button steps every 40 ms, which is 25 steps a second.
constexpr int kRepeatIntervalMs = 40;

// Columns 1 to 3 map to fields, and every other column gives nullopt; callers use that to tell a
// value cell from the number cell. ColumnOf is the inverse, and the two must change together.
std::optional<BulletField> FieldOfColumn(int column) {
    switch (column) {
    case 1:
        return BulletField::kX;
    case 2:
        return BulletField::kY;
    case 3:
        return BulletField::kDelay;
    default:
        return std::nullopt;
    }
}

} // namespace

// The cell is inset 2 px left and right and 3 px top and bottom, then split into an 18 px minus
// zone, an 18 px plus zone and the value between. For a cell spanning x 100..199: inner 102..197,
// minus 102..119, plus 180..197, value 120..179 (60 px). Painting, hit testing, editor placement
// and StepRect all use this, so they agree.
StepZones StepZonesOf(const QRect& cell) {
    const QRect inner = cell.adjusted(2, 3, -2, -3);
    StepZones z;
    z.minus = QRect(inner.left(), inner.top(), kStepWidth, inner.height());
    z.plus = QRect(inner.right() - kStepWidth + 1, inner.top(), kStepWidth, inner.height());
    z.value = QRect(z.minus.right() + 1, inner.top(), z.plus.left() - z.minus.right() - 1,
                    inner.height());
    return z;
}

// Holds no data of its own: every row count and value is read from the GunEditor when asked. After
// the editor changes, it must be reset (reload) or told with rowChanged.
class BulletTableModel final : public QAbstractTableModel {
public:
    explicit BulletTableModel(GunEditor& editor, QObject* parent)
        : QAbstractTableModel(parent), m_editor(editor) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        // A flat table: only the invisible root has rows.
        return parent.isValid() ? 0 : m_editor.bulletCount();
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : 4;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        // The number column shows row + 1, so bullets count from 1.
        if (index.column() == kNumberColumn)
            return index.row() + 1;
        // Columns 1 to 3 are the only other columns columnCount reports, so FieldOfColumn has a
        // value here.
        return m_editor.Value(index.row(), *FieldOfColumn(index.column()));
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        // Indexed by section. The null first entry stands for the number column, which gets "#"
        // instead of a translated key.
        static const char* const kHeadKeys[] = {nullptr, "col_x_text", "col_y_text",
                                                "col_bullet_delay_text"};
        if (!kHeadKeys[section])
            return QStringLiteral("#");
        return Language::global().text(QLatin1String(kHeadKeys[section]));
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Value cells are editable only while the editor has a current gun, and the number column
        // never is.
        if (index.column() != kNumberColumn && m_editor.current() >= 0)
            f |= Qt::ItemIsEditable;
        return f;
    }

    // A full reset, because rows come and go with the editor's bullet count; the reset also drops
    // any open cell editor.
    void reload() {
        beginResetModel();
        endResetModel();
    }
    // Only the value columns 1 to 3 of the row are reported changed, since the number cannot
    // change.
    void rowChanged(int row) { emit dataChanged(index(row, 1), index(row, 3)); }

private:
    GunEditor& m_editor;
};

namespace {

// Paints every cell itself, and turns left presses on − and + into holds through BulletTable
// instead of letting the view start an edit there.
class StepDelegate final : public QStyledItemDelegate {
public:
    StepDelegate(BulletTable& table, QObject* parent)
        : QStyledItemDelegate(parent), m_table(table) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        p->save();
        const bool selected = option.state & QStyle::State_Selected;
        p->fillRect(option.rect, selected ? QColor(0x2a, 0x1c, 0x13) : QColor(0x11, 0x13, 0x16));
        // The number cell has no step zones; when its row is selected it gets a 3 px accent bar
        // down its left side.
        if (index.column() == kNumberColumn) {
            if (selected)
                p->fillRect(QRect(option.rect.left(), option.rect.top(), 3, option.rect.height()),
                            QColor(0xff, 0x6a, 0x13));
            p->setPen(selected ? QColor(0xff, 0xff, 0xff) : QColor(0x8b, 0x91, 0x9b));
            p->drawText(option.rect, Qt::AlignCenter, index.data().toString());
            p->restore();
            return;
        }
        const StepZones z = StepZonesOf(option.rect);
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QColor(0x2c, 0x30, 0x38));
        p->setBrush(QColor(0x0f, 0x11, 0x14));
        // The frame is pulled in half a pixel so its 1 px antialiased edge lands on whole pixels.
        p->drawRoundedRect(
            QRectF(option.rect.adjusted(2, 3, -2, -3)).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        // State_MouseOver follows the pointer because the constructor turns on mouse tracking for
        // the view.
        const bool hover = option.state & QStyle::State_MouseOver;
        p->setPen(hover ? QColor(0xff, 0x6a, 0x13) : QColor(0x8b, 0x91, 0x9b));
        p->drawText(z.minus, Qt::AlignCenter, QStringLiteral("−"));
        p->drawText(z.plus, Qt::AlignCenter, QStringLiteral("+"));
        p->setPen(QColor(0xe8, 0xea, 0xed));
        p->drawText(z.value, Qt::AlignCenter, index.data().toString());
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {60, kRowHeight};
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        const auto field = FieldOfColumn(index.column());
        // Double clicks are caught too, so two quick presses on a zone give two steps.
        if (field && (event->type() == QEvent::MouseButtonPress ||
                      event->type() == QEvent::MouseButtonDblClick)) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const StepZones z = StepZonesOf(option.rect);
            const QPoint at = mouse->position().toPoint();
            // The direction is −1 on the minus zone, +1 on the plus zone, and 0 on the value part,
            // which falls through to the default handling and the edit triggers.
            const int direction = z.minus.contains(at) ? -1 : z.plus.contains(at) ? +1 : 0;
            if (direction != 0 && mouse->button() == Qt::LeftButton) {
                m_table.BeginHold(index.row(), *field, direction);
                return true; // a quick second click steps again instead of opening the edit
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

    // The editor is a QLineEdit capped at 5 characters. For X and Y, each edit is run through
    // FilterBulletMoveText; when that changes the text, the text is replaced and the cursor put at
    // the end. Delay text is not filtered while typing.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("bullet_edit"));
        edit->setAlignment(Qt::AlignCenter);
        edit->setMaxLength(5);
        if (FieldOfColumn(index.column()) != BulletField::kDelay) {
            QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
                const QString shown = FilterBulletMoveText(text);
                if (shown != text) {
                    edit->setText(shown);
                    edit->setCursorPosition(int(shown.size()));
                }
            });
        }
        return edit;
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex&) const override {
        // The edit covers only the value part, so − and + stay visible beside it.
        editor->setGeometry(StepZonesOf(option.rect).value.adjusted(0, 0, 0, 0));
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* edit = static_cast<QLineEdit*>(editor);
        edit->setText(index.data().toString());
        // The whole value is selected, so the first key typed replaces it.
        edit->selectAll();
    }

    void setModelData(QWidget* editor, QAbstractItemModel*,
                      const QModelIndex& index) const override {
        // The model argument is ignored; the text goes through BulletTable::Commit, which updates
        // the editor, repaints the row and calls onEdited.
        if (const auto field = FieldOfColumn(index.column()))
            m_table.Commit(index.row(), *field, static_cast<QLineEdit*>(editor)->text());
    }

private:
    BulletTable& m_table;
};

} // namespace

// The table is a QObject child of the view, and it keeps the view in a QPointer, so every use
// after the view is gone finds null.
BulletTable::BulletTable(QTableView* view, GunEditor& editor)
    : QObject(view), m_view(view), m_editor(editor), m_model(new BulletTableModel(editor, this)),
      m_repeat(new QTimer(this)) {
    // Each timeout first checks that the left button is still down and that no modal widget is up,
    // then steps the held cell.
    connect(m_repeat, &QTimer::timeout, this, [this] {
        // The release went elsewhere (a box opened over the page): the hold is over.
        if (!(QGuiApplication::mouseButtons() & Qt::LeftButton) ||
            QApplication::activeModalWidget()) {
            EndHold();
            return;
        }
        // The first timeout comes after kRepeatDelayMs; this switches every later one to
        // kRepeatIntervalMs.
        m_repeat->setInterval(kRepeatIntervalMs);
        Step(m_hold.row, m_hold.field, m_hold.direction);
    });
    // Mouse events for the cells arrive at the viewport, so filtering it lets releases and leaves
    // end a hold.
    view->viewport()->installEventFilter(this);
    view->setModel(m_model);
    view->setItemDelegate(new StepDelegate(*this, this));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // A single click is left out of the triggers, so a click on − or + steps instead of opening an
    // edit.
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    view->setShowGrid(false);
    view->setMouseTracking(true);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(kRowHeight);
    view->horizontalHeader()->setFixedHeight(24);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The value columns share the width equally, while the number column is fixed at 26 px.
    view->horizontalHeader()->setSectionResizeMode(kNumberColumn, QHeaderView::Fixed);
    view->horizontalHeader()->resizeSection(kNumberColumn, 26);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The new current row goes to onCurrentRow, or -1 when there is no current index.
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (onCurrentRow)
                    onCurrentRow(current.isValid() ? current.row() : -1);
            });
}

BulletTable::~BulletTable() = default;

// The fall-back 1 is reached only for a value outside the three enum cases.
int BulletTable::ColumnOf(BulletField field) {
    switch (field) {
    case BulletField::kX:
        return 1;
    case BulletField::kY:
        return 2;
    case BulletField::kDelay:
        return 3;
    }
    return 1;
}

// One step happens at once, then the timer waits the longer kRepeatDelayMs before the first
// repeat.
void BulletTable::BeginHold(int row, BulletField field, int direction) {
    m_hold = {row, field, direction};
    Step(row, field, direction);
    m_repeat->start(kRepeatDelayMs);
}

void BulletTable::EndHold() {
    m_repeat->stop();
    // The hold is reset to row -1 and direction 0.
    m_hold = {};
}

// A hold is in progress exactly while the repeat timer runs.
bool BulletTable::holding() const {
    return m_repeat->isActive();
}

// A release, the pointer leaving, or the viewport hiding ends any hold. The event is never
// consumed, so the view still handles it.
bool BulletTable::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::Leave:
    case QEvent::Hide:
        EndHold();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void BulletTable::Reload() {
    // The hold is ended first, because the held row may not exist after the reset.
    EndHold();
    // An edit still open belongs to the gun shown before: the reset closes it unsaved, but it
    // saved already when it lost the focus to whatever caused the reload.
    m_model->reload();
}

void BulletTable::SelectRow(int row) {
    if (!m_view)
        return;
    // Any out-of-range row, including -1, clears the selection.
    if (row < 0 || row >= m_model->rowCount()) {
        m_view->clearSelection();
        return;
    }
    // The current index is set together with a whole-row selection, and currentRowChanged fires
    // when the row differs.
    const QModelIndex index = m_model->index(row, kNumberColumn);
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
    m_view->scrollTo(index);
}

int BulletTable::currentRow() const {
    return m_view ? m_view->currentIndex().row() : -1;
}

// StepZonesOf is applied to the view's visual rect of the cell, the same split the delegate paints
// and hit-tests. It returns an empty rect without a view, and the plus zone for any direction that
// is not negative.
QRect BulletTable::StepRect(int row, BulletField field, int direction) const {
    if (!m_view)
        return {};
    const StepZones z = StepZonesOf(m_view->visualRect(m_model->index(row, ColumnOf(field))));
    return direction < 0 ? z.minus : z.plus;
}

// Goes through the model's display data, the same text the delegate draws in the value part.
QString BulletTable::Text(int row, BulletField field) const {
    return m_model->index(row, ColumnOf(field)).data().toString();
}

// The order is: change the editor, repaint the row, select it, then report to onEdited.
void BulletTable::Step(int row, BulletField field, int direction) {
    m_editor.Step(row, field, direction);
    m_model->rowChanged(row);
    SelectRow(row);
    if (onEdited)
        onEdited(row);
}

void BulletTable::Commit(int row, BulletField field, const QString& text) {
    // The text is turned into a number by ReadTypedInteger before it reaches the editor. Unlike
    // Step, this leaves the selection as it is.
    m_editor.Commit(row, field, ReadTypedInteger(text));
    m_model->rowChanged(row);
    if (onEdited)
        onEdited(row);
}

} // namespace clicksmith
