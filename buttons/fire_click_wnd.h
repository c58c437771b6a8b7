#pragma once

// The dialog that sets the two parameters of the fire-click function: the number of clicks and
// the delay between them. The caller sets both, runs it modally and on 1 reads them back.

#include "platform/ui/skin_window.h"

class QLineEdit;

namespace clicksmith {

class CFireClickWnd : public SkinWindow {
    Q_OBJECT
public:
    QString skinFile() const override { return QStringLiteral("fireclick.xml"); }
    QString windowClassName() const override { return QStringLiteral("FireClickWnd"); }
    void notify(const Notification& n) override;

    int fire_count = 0;
    int fire_delay = 2;

protected:
    void initWindow() override;

private:
    void OnClick(const Notification& n);
    void TakeCount();
    void TakeDelay();

    QLineEdit* m_editTime = nullptr;
    QLineEdit* m_editDelay = nullptr;
};

} // namespace clicksmith
