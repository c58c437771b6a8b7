/*
 * Binds the shared library-choice controls to the gun combo and list, shows the button's colour on
 * a swatch and lets the colour dialog replace it. Clicks on OK, cancel, exit and the colour button
 * are handled here. Every other notification goes to the choice controls.
 */
#include "buttons/select_gun_wnd.h"

#include "pagekit/select_color_wnd.h"

namespace clicksmith {

CSelectGunWnd::CSelectGunWnd(const GunLibrary& library, int gunIndex, int repeatMode,
                             Color gunColor)
    : m_controls(library, gunIndex, repeatMode), m_color(gunColor) {}

void CSelectGunWnd::initWindow() {
    m_controls.bind(*this, QStringLiteral("gun_combo"), QStringLiteral("gun_list"));
    m_colorButton = find<QWidget>(QStringLiteral("btn_gun_color"));
    PaintColorSwatch(m_colorButton, ColorToArgb(m_color));
}

void CSelectGunWnd::startPreselection() {
    // Without the list control no timer is set and nothing is preselected.
    if (m_controls.list())
        setTimer(m_controls.list(), kPreselectTimerId, kPreselectDelayMs);
}

void CSelectGunWnd::notify(const Notification& n) {
    if (n.is(ntype::kClick)) {
        if (n.from("ok_btn"))
            close(1);
        else if (n.from("cancel_btn") || n.from("exit_btn"))
            close(0);
        else if (n.from("btn_gun_color"))
            ChooseColor();
        return;
    }
    m_controls.handle(*this, n);
}

void CSelectGunWnd::ChooseColor() {
    CSelectColorWnd dialog;
    dialog.color = ColorToArgb(m_color);
    if (!dialog.create(this, Qt::Dialog))
        return;
    dialog.centerWindow();
    // Only OK (1) from the colour dialog changes m_color and the swatch; a failed create or a
    // cancel keeps the previous colour.
    if (dialog.showModal() != 1)
        return;
    m_color = ColorFromArgb(dialog.color);
    PaintColorSwatch(m_colorButton, dialog.color);
}

} // namespace clicksmith
