/*
 * The macro counterpart of the gun dialog, without a colour. The choice controls are bound to
 * macro_combo and macro_list, and OK or cancel/exit close with 1 or 0. Other notifications go to
 * the controls.
 */
#include "buttons/select_macro_wnd.h"

namespace clicksmith {

CSelectMacroWnd::CSelectMacroWnd(const MacroLibrary& library, int macroIndex, int repeatMode)
    : m_controls(library, macroIndex, repeatMode) {}

void CSelectMacroWnd::initWindow() {
    m_controls.bind(*this, QStringLiteral("macro_combo"), QStringLiteral("macro_list"));
}

void CSelectMacroWnd::startPreselection() {
    // Without the list control no timer is set and nothing is preselected.
    if (m_controls.list())
        setTimer(m_controls.list(), kPreselectTimerId, kPreselectDelayMs);
}

void CSelectMacroWnd::notify(const Notification& n) {
    if (n.is(ntype::kClick)) {
        if (n.from("ok_btn"))
            close(1);
        else if (n.from("cancel_btn") || n.from("exit_btn"))
            close(0);
        return;
    }
    m_controls.handle(*this, n);
}

} // namespace clicksmith
