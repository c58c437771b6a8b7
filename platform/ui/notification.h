#pragma once

// What a control reports to its window or page: a type string, the control and its name, and two
// integers whose meaning depends on the type (see the table in notification_bridge.h).

#include <QString>

#include <cstdint>

class QWidget;

namespace clicksmith {

namespace ntype {
inline constexpr char kClick[] = "click";
inline constexpr char kSelectChanged[] = "selectchanged";
inline constexpr char kCheckClick[] = "checkclick";
inline constexpr char kItemSelect[] = "itemselect";
inline constexpr char kValueChanged[] = "valuechanged";
inline constexpr char kMoveValueChanged[] = "movevaluechanged";
inline constexpr char kTextChanged[] = "textchanged";
inline constexpr char kSetFocus[] = "setfocus";
inline constexpr char kKillFocus[] = "killfocus";
inline constexpr char kMouseEnter[] = "mouseenter";
inline constexpr char kMouseLeave[] = "mouseleave";
inline constexpr char kTimer[] = "timer";
inline constexpr char kColorChanged[] = "colorchanged";
inline constexpr char kColorChangedButtonUp[] = "colorchangedbuttonup";
} // namespace ntype

struct Notification {
    QString type;
    QWidget* sender = nullptr; // valid while the handler runs; compare, do not keep
    QString senderName;
    intptr_t wParam = 0;
    intptr_t lParam = 0;

    bool is(const char* notificationType) const { return type == QLatin1String(notificationType); }
    bool from(const char* name) const { return senderName == QLatin1String(name); }
};

// A page: receives the notifications of the controls inside the layout container registered for
// it with SkinWindow::addVirtualWindow. It must outlive that registration.
class NotifyPump {
public:
    virtual ~NotifyPump() = default;
    virtual void notify(const Notification& n) = 0;
};

} // namespace clicksmith
