#pragma once

// The one place where Qt's signals and events become notifications. Controls are bound by class:
//
//   control                                       type                    wParam
//   push or tool button                           "click"                 0
//   option: checkable, auto-exclusive or in an     "selectchanged"         1
//     exclusive group, becoming checked (also
//     when checked from code)
//   check box, or a checkable non-exclusive        "checkclick"            1 checked, 0 not
//     button, clicked by the user
//   combo box, list widget: current row           "itemselect"            the row (never -1)
//     (also when set from code)
//   slider: released, clicked, key, set from code "valuechanged"          the value
//   slider: dragged                               "movevaluechanged"      the value
//   line edit: typed by the user                  "textchanged"           0
//   line edit: focus in / out                     "setfocus", "killfocus" 0
//   buttons, labels, sliders, edits, combos,      "mouseenter",           0
//     lists, palettes: pointer in / out           "mouseleave"
//   ColorPalette: dragging / released             "colorchanged",         the colour 0xFFRRGGBB
//                                                 "colorchangedbuttonup"
//
// ("timer" comes from SkinWindow::setTimer.) Only controls with an object name of their own are
// bound; Qt's internal children ("qt_...") are not. To change a control from code without a
// notification, block its signals (QSignalBlocker).

#include <QObject>

class QWidget;

namespace clicksmith {

class SkinWindow;

class NotificationBridge : public QObject {
    Q_OBJECT
public:
    explicit NotificationBridge(SkinWindow* window);

    // Binds every control in the tree of `root` that is not bound yet.
    void bind(QWidget* root);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bindControl(QWidget* control);
    void send(QWidget* sender, const char* type, intptr_t wParam = 0);

    SkinWindow* m_window;
};

} // namespace clicksmith
