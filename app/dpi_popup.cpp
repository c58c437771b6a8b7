/*
 * Builds the DPI pop-up from its skin and keeps its label in step with the text the main window
 * hands it.
 */
#include "app/dpi_popup.h"

#include "config/key_tables.h"
#include "platform/ui/skin.h"

#include <QLabel>

namespace clicksmith {

QString DpiPopupText(int value, int sensor) {
    return QStringLiteral("DPI :") + DpiValueText(value, sensor);
}

CDPIMsg* CDPIMsg::Create(QWidget* owner, const QString& text) {
    auto* popup = new CDPIMsg(text);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    // Shown over whatever the user is doing, and never taking the keyboard from it.
    popup->setAttribute(Qt::WA_ShowWithoutActivating);
    // A frameless tool tip that stays on top and refuses focus, so it floats over other windows
    // without taking input.
    const Qt::WindowFlags flags = Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                  Qt::WindowDoesNotAcceptFocus;
    // On failure the half-built pop-up is deleted, so the caller gets null and nothing is left
    // behind.
    if (!popup->create(owner, flags)) {
        qCWarning(lcUi).noquote() << "the DPI pop-up cannot be shown:" << popup->errorString();
        delete popup;
        return nullptr;
    }
    popup->show();
    return popup;
}

void CDPIMsg::initWindow() {
    m_label = find<QLabel>(QStringLiteral("dpi_value_label"));
    // A layout without that label still gets the position but keeps its own size, and the text
    // stays only in m_text.
    if (!m_label) {
        move(kPosition);
        return;
    }
    m_label->setText(m_text);
    setGeometry(QRect(kPosition, kSize));
}

void CDPIMsg::SetText(const QString& text) {
    m_text = text;
    // Before initWindow has found the label, the text is only stored; initWindow shows it later.
    if (m_label)
        m_label->setText(text);
}

} // namespace clicksmith
