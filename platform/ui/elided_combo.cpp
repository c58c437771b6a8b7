/*
 * Replaces a non-editable combo box's painting with the style's own frame and arrow plus a label
 * whose text is cut with "…" to the width of the edit field. ElideComboText installs the painter
 * and shortens the popup rows, and ElidedComboText computes the shortened text. Both build their
 * style option through Options.
 */
#include "elided_combo.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace clicksmith {

namespace {

// Rebuilds the style option the combo would give its style, so that the replacement painting
// matches its normal look.
QStyleOptionComboBox Options(const QComboBox* combo) {
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    opt.frame = combo->hasFrame();
    opt.currentText = combo->currentText();
    opt.currentIcon = combo->itemIcon(combo->currentIndex());
    opt.iconSize = combo->iconSize();
    opt.subControls = QStyle::SC_All;
    // State_On while the popup list is open, so the style draws the open state.
    if (combo->view() && combo->view()->isVisible())
        opt.state |= QStyle::State_On;
    if (combo->underMouse())
        opt.state |= QStyle::State_MouseOver;
    return opt;
}

// Paints the combo as it paints itself, with its text elided to the room the style gives it.
class ElidingPainter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override {
        auto* combo = qobject_cast<QComboBox*>(watched);
        // Returning false lets the combo paint itself. Editable combos keep their own painting
        // because their line edit shows the text.
        if (!combo || e->type() != QEvent::Paint || combo->isEditable())
            return false;
        QStylePainter painter(combo);
        painter.setPen(combo->palette().color(QPalette::Text));
        QStyleOptionComboBox opt = Options(combo);
        painter.drawComplexControl(QStyle::CC_ComboBox, opt);
        // The complex control draws the frame and arrow but no label, which is drawn next with the
        // shortened text.
        opt.currentText = ElidedComboText(combo);
        painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
        return true;
    }
};

} // namespace

QString ElidedComboText(const QComboBox* combo) {
    const QStyleOptionComboBox opt = Options(combo);
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                       QStyle::SC_ComboBoxEditField, combo);
    // A margin of 4 pixels: a field 104 pixels wide gives text at most 100 wide, and qMax keeps a
    // narrow field from asking for a negative width.
    return combo->fontMetrics().elidedText(combo->currentText(), Qt::ElideRight,
                                           qMax(0, field.width() - 4));
}

void ElideComboText(QComboBox* combo) {
    if (!combo)
        return;
    // The filter is a child of the combo and is destroyed with it.
    combo->installEventFilter(new ElidingPainter(combo));
    combo->view()->setTextElideMode(Qt::ElideRight);
    // The list is as wide as the field, so that its rows elide too rather than run off.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
}

} // namespace clicksmith
