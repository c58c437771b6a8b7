#pragma once

// A colour picker: a hue (left to right) by saturation (top to bottom) field and a value strip
// on its right. Dragging in either reports colorChanged at every step, releasing the button
// colorChangedButtonUp. Colours are opaque 0xFFRRGGBB. Layouts use it by promoting a QWidget to
// the class "ColorPalette".

#include <QImage>
#include <QWidget>
#include <QtGui/qrgb.h>

namespace clicksmith {

class ColorPalette : public QWidget {
    Q_OBJECT
public:
    explicit ColorPalette(QWidget* parent = nullptr);

    QRgb color() const;
    // Shows `color` (its alpha is ignored) without notifying.
    void setColor(QRgb color);

    QSize sizeHint() const override { return {220, 160}; }
    QSize minimumSizeHint() const override { return {60, 40}; }

    // Where the field and the strip lie, for drawing and for tests that drag in them.
    QRect fieldRect() const;
    QRect valueRect() const;

signals:
    void colorChanged(QRgb color);
    void colorChangedButtonUp(QRgb color);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    enum class Drag { None, Field, Value };
    void pick(QPoint pos);

    int m_hue = 0;
    int m_saturation = 0;
    int m_value = 255;
    Drag m_drag = Drag::None;
    QImage m_field; // the hue-saturation field at full value, rebuilt when its size changes
};

} // namespace clicksmith
