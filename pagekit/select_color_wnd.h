#pragma once

// The dialog that picks one colour, from the palette or as typed red, green and blue components.
// The caller sets `color` (opaque 0xFFRRGGBB), runs it modally and on 1 reads `color` back; the
// dialog stores nothing.

#include "config/records.h"
#include "platform/ui/skin_window.h"

#include <QStringView>
#include <QtGui/qrgb.h>

class QLineEdit;

namespace clicksmith {

class ColorPalette;

// A record's colour (red, green, blue, 0) as the opaque colour the user interface shows, and back.
QRgb ColorToArgb(Color c);
Color ColorFromArgb(QRgb argb);

// Paints a swatch control (a label, a button, a plain widget) with `color`.
void PaintColorSwatch(QWidget* control, QRgb color);

// A component typed into one of the edits: its value 0..255, and the text the edit must show
// instead when the typed number was out of range (empty: leave the text as typed).
struct TypedComponent {
    int value = 0;
    QString replacement;
};
TypedComponent ReadColorComponent(QStringView typed);

// `color` with component 0 (red), 1 (green) or 2 (blue) replaced; always opaque.
QRgb WithColorComponent(QRgb color, int component, int value);

class CSelectColorWnd : public SkinWindow {
    Q_OBJECT
public:
    QString skinFile() const override { return QStringLiteral("selectcolor.xml"); }
    QString windowClassName() const override { return QStringLiteral("SelectColorWnd"); }
    void notify(const Notification& n) override;

    QRgb color = 0xFFFF0000;

protected:
    void initWindow() override;

private:
    void ShowColor(bool updatePalette, bool updateEdits);

    ColorPalette* m_palette = nullptr;
    QWidget* m_swatch = nullptr;
    QLineEdit* m_edits[3] = {nullptr, nullptr, nullptr};
};

} // namespace clicksmith
