/*
 * Draws and edits an HSV colour in two areas: a hue-by-saturation field at full value and a value
 * strip. The widget keeps hue, saturation and value as its state. A mouse press picks which area a
 * drag edits, pick turns each position into those values, and color() rebuilds the RGB from them.
 * The field image is cached and rebuilt only on resize, while the strip and the markers are drawn
 * from the state at each paint.
 */
#include "color_palette.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace clicksmith {

namespace {

constexpr int kStripWidth = 16;
constexpr int kGap = 6;

// Maps an offset in 0..span-1 linearly onto 0..max and clamps offsets outside the area: with span
// 100 and max 359, offset 50 gives 50*359/99 = 181 and offset 120 gives 359. A span of 0 or 1
// gives 0.
int scaled(int offset, int span, int max) {
    return span <= 1 ? 0 : std::clamp(offset, 0, span - 1) * max / (span - 1);
}

} // namespace

ColorPalette::ColorPalette(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::CrossCursor);
}

QRgb ColorPalette::color() const {
    return QColor::fromHsv(m_hue, m_saturation, m_value).rgb();
}

void ColorPalette::setColor(QRgb rgb) {
    const QColor c = QColor::fromRgb(qRed(rgb), qGreen(rgb), qBlue(rgb));
    // Keeping the shown hue for greys means that raising saturation again brings back the earlier
    // hue instead of jumping to hue 0.
    if (c.hsvHue() >= 0) // greys have no hue: keep the one shown
        m_hue = c.hsvHue();
    m_saturation = c.hsvSaturation();
    m_value = c.value();
    update();
}

QRect ColorPalette::fieldRect() const {
    // The field takes the width the strip and the gap leave, and stays at least one pixel wide in
    // a very narrow widget.
    return QRect(0, 0, std::max(1, width() - kStripWidth - kGap), height());
}

QRect ColorPalette::valueRect() const {
    return QRect(width() - kStripWidth, 0, kStripWidth, height());
}

void ColorPalette::pick(QPoint pos) {
    if (m_drag == Drag::Field) {
        const QRect f = fieldRect();
        m_hue = scaled(pos.x() - f.left(), f.width(), 359);
        // The top row is full saturation and the bottom row none, so the y scale is inverted.
        m_saturation = 255 - scaled(pos.y() - f.top(), f.height(), 255);
    } else if (m_drag == Drag::Value) {
        const QRect v = valueRect();
        m_value = 255 - scaled(pos.y() - v.top(), v.height(), 255);
    }
    update();
}

void ColorPalette::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(e);
    const QPoint pos = e->position().toPoint();
    // A press in the gap between field and strip, or outside both, starts no drag and is passed on
    // to QWidget.
    if (fieldRect().contains(pos))
        m_drag = Drag::Field;
    else if (valueRect().contains(pos))
        m_drag = Drag::Value;
    else
        return QWidget::mousePressEvent(e);
    pick(pos);
    emit colorChanged(color());
}

void ColorPalette::mouseMoveEvent(QMouseEvent* e) {
    if (m_drag == Drag::None)
        return QWidget::mouseMoveEvent(e);
    // colorChanged fires only when the RGB value changes, so moves that map to the same colour
    // stay silent.
    const QRgb before = color();
    pick(e->position().toPoint());
    if (color() != before)
        emit colorChanged(color());
}

void ColorPalette::mouseReleaseEvent(QMouseEvent* e) {
    if (m_drag == Drag::None || e->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(e);
    // The release position is applied before the button-up signal, so the signal reports where the
    // drag ended.
    pick(e->position().toPoint());
    m_drag = Drag::None;
    emit colorChangedButtonUp(color());
}

void ColorPalette::paintEvent(QPaintEvent*) {
    const QRect f = fieldRect();
    // A rebuild costs one HSV conversion per pixel. It happens only on a size change because the
    // field does not depend on the current colour.
    if (m_field.size() != f.size()) {
        m_field = QImage(f.size(), QImage::Format_RGB32);
        for (int y = 0; y < f.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(m_field.scanLine(y));
            const int s = 255 - scaled(y, f.height(), 255);
            for (int x = 0; x < f.width(); ++x)
                line[x] = QColor::fromHsv(scaled(x, f.width(), 359), s, 255).rgb();
        }
    }
    QPainter p(this);
    p.drawImage(f.topLeft(), m_field);

    const QRect v = valueRect();
    QLinearGradient strip(v.topLeft(), v.bottomLeft());
    // The strip runs from the current hue and saturation at full value down to black.
    strip.setColorAt(0, QColor::fromHsv(m_hue, m_saturation, 255));
    strip.setColorAt(1, Qt::black);
    p.fillRect(v, strip);

    p.setRenderHint(QPainter::Antialiasing);
    // Markers use the inverse of scaled: hue 359 puts the ring on the field's last column, and
    // saturation 255 puts it on the top row.
    const int fx = f.left() + (f.width() - 1) * m_hue / 359;
    const int fy = f.top() + (f.height() - 1) * (255 - m_saturation) / 255;
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPoint(fx, fy), 5, 5);
    const int vy = v.top() + (v.height() - 1) * (255 - m_value) / 255;
    p.drawRect(v.left() - 1, vy - 2, v.width() + 1, 4);
}

} // namespace clicksmith
