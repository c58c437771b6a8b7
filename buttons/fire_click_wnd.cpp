/*
 * Shows the fire-click parameters in two edits and writes them back to fire_count and fire_delay
 * whenever an edit loses focus, and again on OK. The count is clamped to 0..255 and the delay to
 * 1..255. Cancel and exit close with 0.
 */
#include "buttons/fire_click_wnd.h"

#include "buttons/fire_click.h"

#include <QLineEdit>

namespace clicksmith {

void CFireClickWnd::initWindow() {
    m_editTime = find<QLineEdit>(QStringLiteral("edit_time"));
    m_editDelay = find<QLineEdit>(QStringLiteral("edit_delay"));
    // A missing edit leaves its field at the preset value, and the matching Take function then
    // does nothing.
    if (m_editTime)
        m_editTime->setText(QString::number(fire_count));
    if (m_editDelay)
        m_editDelay->setText(QString::number(fire_delay));
}

void CFireClickWnd::notify(const Notification& n) {
    if (n.is(ntype::kClick))
        OnClick(n);
    else if (n.is(ntype::kKillFocus) && n.from("edit_time"))
        TakeCount();
    else if (n.is(ntype::kKillFocus) && n.from("edit_delay"))
        TakeDelay();
}

void CFireClickWnd::OnClick(const Notification& n) {
    if (n.from("ok_btn")) {
        // A value typed and confirmed with the keyboard's focus still in its edit counts too.
        TakeCount();
        TakeDelay();
        close(1);
    } else if (n.from("cancel_btn") || n.from("exit_btn")) {
        close(0);
    }
}

void CFireClickWnd::TakeCount() {
    if (!m_editTime)
        return;
    const TypedValue v = ClampFireCount(m_editTime->text());
    fire_count = v.value;
    // The edit is rewritten only when clamping changed the text; for example, typing "300" stores
    // 255 and the edit then shows "255".
    if (m_editTime->text() != v.text)
        m_editTime->setText(v.text);
}

void CFireClickWnd::TakeDelay() {
    if (!m_editDelay)
        return;
    const TypedValue v = ClampFireDelay(m_editDelay->text());
    fire_delay = v.value;
    if (m_editDelay->text() != v.text)
        m_editDelay->setText(v.text);
}

} // namespace clicksmith
