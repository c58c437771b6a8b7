#pragma once

// The small always-on-top window in the top-left corner of the screen that shows the DPI after
// the user switched the stage on the mouse itself. It never takes the focus, and it deletes
// itself once closed; the main window decides when it opens, changes and closes.

#include "platform/ui/skin_window.h"

#include <QPointer>

class QLabel;

namespace clicksmith {

class CDPIMsg : public SkinWindow {
    Q_OBJECT
public:
    // A new pop-up owned by `owner`, shown at once with `text`; null (logged) when dpi.xml cannot
    // be built.
    static CDPIMsg* Create(QWidget* owner, const QString& text);

    QString skinFile() const override { return QStringLiteral("dpi.xml"); }
    QString windowClassName() const override { return QStringLiteral("DPIWnd"); }

    void SetText(const QString& text);
    QString text() const { return m_text; }

    // Where and how big the pop-up is once its layout has its label.
    static constexpr QPoint kPosition{20, 20};
    static constexpr QSize kSize{150, 150};

protected:
    void initWindow() override;

private:
    explicit CDPIMsg(QString text) : m_text(std::move(text)) {}

    QString m_text;
    QPointer<QLabel> m_label;
};

// "DPI :" and the DPI the stage's slider value stands for under `sensor` (nothing more for a
// sensor without a DPI rule).
QString DpiPopupText(int value, int sensor);

} // namespace clicksmith
