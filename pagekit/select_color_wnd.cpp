/*
 * Converts between record colours and opaque ARGB, paints swatches, clamps typed components and
 * drives the colour dialog's controls. initWindow binds the palette, the swatch and three edits,
 * then pushes `color` into all of them. In notify, OK closes with 1 and cancel or exit close with
 * 0. A palette change rewrites the edits but not the palette, and a typed component updates the
 * palette but not the edits, so the control that changed is not rewritten by its own change.
 * ShowColor makes `color` opaque before showing it.
 */
#include "pagekit/select_color_wnd.h"

#include "config/typed_number.h"
#include "platform/ui/color_palette.h"

#include <QLineEdit>

#include <algorithm>

namespace clicksmith {

QRgb ColorToArgb(Color c) {
    return qRgb(c.red, c.green, c.blue);
}

Color ColorFromArgb(QRgb argb) {
    // The record's fourth field is always 0, and the alpha of `argb` is dropped.
    return {uint8_t(qRed(argb)), uint8_t(qGreen(argb)), uint8_t(qBlue(argb)), 0};
}

void PaintColorSwatch(QWidget* control, QRgb color) {
    if (!control)
        return;
    // A plain widget paints a style-sheet background only when asked to.
    control->setAttribute(Qt::WA_StyledBackground, true);
    // Only the low 24 bits are printed, as six zero-padded hex digits, so qRgb(0, 160, 255) gives
    // "#00a0ff".
    control->setStyleSheet(
        QStringLiteral("background-color: #%1;").arg(color & 0xFFFFFF, 6, 16, QLatin1Char('0')));
}

TypedComponent ReadColorComponent(QStringView typed) {
    // ReadTypedInteger saturates, so even a very long number lands in one of the two clamps below.
    // For example, "300" gives 255 with the text "255", "-5" gives 0 with "0", and "abc" gives 0
    // with no replacement.
    const int64_t v = ReadTypedInteger(typed);
    if (v > 255)
        return {255, QStringLiteral("255")};
    if (v < 0)
        return {0, QStringLiteral("0")};
    return {int(v), {}};
}

QRgb WithColorComponent(QRgb color, int component, int value) {
    int rgb[3] = {qRed(color), qGreen(color), qBlue(color)};
    // An out-of-range component leaves the colour as it was, and qRgb below still makes it opaque.
    if (component >= 0 && component < 3)
        rgb[component] = std::clamp(value, 0, 255);
    return qRgb(rgb[0], rgb[1], rgb[2]);
}

void CSelectColorWnd::initWindow() {
    m_palette = find<ColorPalette>(QStringLiteral("color_Pallet"));
    m_swatch = find<QWidget>(QStringLiteral("current_color_control"));
    m_edits[0] = find<QLineEdit>(QStringLiteral("r_edit"));
    m_edits[1] = find<QLineEdit>(QStringLiteral("g_edit"));
    m_edits[2] = find<QLineEdit>(QStringLiteral("b_edit"));
    ShowColor(true, true);
}

void CSelectColorWnd::notify(const Notification& n) {
    if (n.is(ntype::kClick)) {
        if (n.from("ok_btn"))
            close(1);
        else if (n.from("cancel_btn") || n.from("exit_btn"))
            close(0);
    } else if ((n.is(ntype::kColorChanged) || n.is(ntype::kColorChangedButtonUp)) &&
               n.from("color_Pallet")) {
        // The palette's own colour is preferred, and the notification's wParam is used only when
        // no palette is bound.
        color = m_palette ? m_palette->color() : QRgb(n.wParam) | 0xFF000000;
        ShowColor(false, true);
    } else if (n.is(ntype::kTextChanged)) {
        for (int c = 0; c < 3; ++c) {
            QLineEdit* edit = m_edits[c];
            if (!edit || n.sender != edit)
                continue;
            const TypedComponent typed = ReadColorComponent(edit->text());
            // The clamped text is written back so that the edit never shows a value the colour
            // does not hold.
            if (!typed.replacement.isEmpty())
                edit->setText(typed.replacement);
            color = WithColorComponent(color, c, typed.value);
            // The edits are not rewritten here, so the user's typing (for example leading blanks)
            // stays as typed.
            ShowColor(true, false);
        }
    }
}

void CSelectColorWnd::ShowColor(bool updatePalette, bool updateEdits) {
    // The caller may set `color` with any alpha, and this keeps it opaque.
    color |= 0xFF000000;
    if (updatePalette && m_palette)
        m_palette->setColor(color);
    PaintColorSwatch(m_swatch, color);
    if (updateEdits) {
        const int rgb[3] = {qRed(color), qGreen(color), qBlue(color)};
        for (int c = 0; c < 3; ++c) {
            if (m_edits[c])
                m_edits[c]->setText(QString::number(rgb[c]));
        }
    }
}

} // namespace clicksmith
