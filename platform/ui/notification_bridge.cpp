/*
 * Turns the Qt signals and events of named controls into Notifications dispatched to the owning
 * SkinWindow. bind walks a widget tree, and bindControl connects each control once according to
 * its class, marking it with a dynamic property so repeated binds skip it. Every handler funnels
 * into send, which fills in the sender's name and sets lParam to 0. Hover and focus come from an
 * event filter installed on the kinds of control that reportsHover accepts.
 */
#include "notification_bridge.h"

#include "color_palette.h"
#include "skin_window.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace clicksmith {

namespace {

// Dynamic property set on each bound control, so binding the same tree again does not connect it
// twice.
constexpr char kBoundProperty[] = "clicksmithBound";

// Check boxes never count as options, even when they are auto-exclusive or in an exclusive group.
bool isOption(const QAbstractButton* b) {
    if (!b->isCheckable() || qobject_cast<const QCheckBox*>(b))
        return false;
    return b->autoExclusive() || (b->group() && b->group()->exclusive());
}

bool reportsHover(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const ColorPalette*>(w);
}

} // namespace

// The bridge is a child of the window, so it is destroyed with it and m_window stays valid while
// the bridge lives.
NotificationBridge::NotificationBridge(SkinWindow* window) : QObject(window), m_window(window) {}

void NotificationBridge::bind(QWidget* root) {
    bindControl(root);
    for (QWidget* w : root->findChildren<QWidget*>())
        bindControl(w);
}

void NotificationBridge::send(QWidget* sender, const char* type, intptr_t wParam) {
    m_window->dispatch({QString::fromLatin1(type), sender, sender->objectName(), wParam, 0});
}

void NotificationBridge::bindControl(QWidget* w) {
    const QString name = w->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) ||
        w->property(kBoundProperty).toBool())
        return;
    w->setProperty(kBoundProperty, true);

    if (auto* palette = qobject_cast<ColorPalette*>(w)) {
        connect(palette, &ColorPalette::colorChanged, this,
                [this, palette](QRgb c) { send(palette, ntype::kColorChanged, intptr_t(c)); });
        connect(palette, &ColorPalette::colorChangedButtonUp, this, [this, palette](QRgb c) {
            send(palette, ntype::kColorChangedButtonUp, intptr_t(c));
        });
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        // The group or exclusivity may be set after binding, so the role is decided per signal.
        connect(button, &QAbstractButton::toggled, this, [this, button](bool on) {
            // Only the button becoming checked reports; the one unchecked in the same group does
            // not.
            if (on && isOption(button))
                send(button, ntype::kSelectChanged, 1);
        });
        // Options report only through toggled, so their clicks are dropped here; other checkable
        // buttons send their new checked state.
        connect(button, &QAbstractButton::clicked, this, [this, button](bool checked) {
            if (!button->isCheckable())
                send(button, ntype::kClick);
            else if (!isOption(button))
                send(button, ntype::kCheckClick, checked ? 1 : 0);
        });
        // A click ends typing in an edit first, so that its killfocus comes before the click.
        button->setFocusPolicy(Qt::FocusPolicy(button->focusPolicy() | Qt::ClickFocus));
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        connect(combo, &QComboBox::currentIndexChanged, this, [this, combo](int index) {
            // An index of -1, as when the combo is cleared, is not reported.
            if (index >= 0)
                send(combo, ntype::kItemSelect, index);
        });
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        connect(list, &QListWidget::currentRowChanged, this, [this, list](int row) {
            // Row -1, as when the list is cleared, is not reported.
            if (row >= 0)
                send(list, ntype::kItemSelect, row);
        });
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(w)) {
        // While dragging, sliderMoved reports movevaluechanged and valueChanged is held back by
        // isSliderDown; on release a tracking slider reports its final value once.
        connect(slider, &QAbstractSlider::sliderMoved, this,
                [this, slider](int v) { send(slider, ntype::kMoveValueChanged, v); });
        connect(slider, &QAbstractSlider::sliderReleased, this, [this, slider] {
            // Without tracking, the new value follows as valueChanged after the release.
            if (slider->hasTracking())
                send(slider, ntype::kValueChanged, slider->value());
        });
        connect(slider, &QAbstractSlider::valueChanged, this, [this, slider](int v) {
            if (!slider->isSliderDown())
                send(slider, ntype::kValueChanged, v);
        });
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // textEdited fires only for user edits, not for setText.
        connect(edit, &QLineEdit::textEdited, this,
                [this, edit] { send(edit, ntype::kTextChanged); });
    }

    if (reportsHover(w))
        w->installEventFilter(this);
}

bool NotificationBridge::eventFilter(QObject* watched, QEvent* event) {
    auto* w = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::Enter:
        send(w, ntype::kMouseEnter);
        break;
    case QEvent::Leave:
        send(w, ntype::kMouseLeave);
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // A context menu borrows the focus for a moment; typing has not ended.
        const auto* focus = static_cast<QFocusEvent*>(event);
        // Focus is reported for line edits only, although the filter also sits on buttons, labels
        // and other controls for hover.
        if (qobject_cast<QLineEdit*>(w) && focus->reason() != Qt::PopupFocusReason)
            send(w, event->type() == QEvent::FocusIn ? ntype::kSetFocus : ntype::kKillFocus);
        break;
    }
    default:
        break;
    }
    // The event is never consumed, so the control still handles it.
    return false;
}

} // namespace clicksmith
