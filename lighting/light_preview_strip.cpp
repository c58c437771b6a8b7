#include "lighting/light_preview_strip.h"

#include <QPainter>
#include <QRadialGradient>

namespace clicksmith {

namespace {

constexpr int kFrameMs = 40; // 25 frames a second are smooth enough for a preview
const QColor kBody(0x0a, 0x0b, 0x0d);
const QColor kEdge(0x2c, 0x30, 0x38);
const QColor kUnlit(0x1b, 0x1e, 0x23);

} // namespace

LightPreviewStrip::LightPreviewStrip(QWidget* parent) : QWidget(parent) {
    m_timer.setInterval(kFrameMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // A minimised window gets no hide event; it needs no frames either.
        if (!window()->isMinimized())
            update();
    });
    m_clock.start();
}

void LightPreviewStrip::setEffect(const LightEffect& effect) {
    m_effect = effect;
    updateTimer();
    update();
}

void LightPreviewStrip::freezeAt(int64_t ms) {
    m_frozen = ms;
    updateTimer();
    update();
}

LedFrame LightPreviewStrip::frame() const {
    return PreviewFrame(m_effect, m_frozen.value_or(m_clock.elapsed()));
}

void LightPreviewStrip::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    updateTimer();
}

void LightPreviewStrip::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    updateTimer();
}

void LightPreviewStrip::updateTimer() {
    // Only an effect that moves, on screen, costs frames; "off" and a held picture cost none.
    const bool run = isVisible() && !m_frozen && m_effect.mode > 0 && m_effect.mode < 12;
    if (run && !m_timer.isActive())
        m_timer.start();
    else if (!run)
        m_timer.stop();
}

void LightPreviewStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(QPen(kEdge, 1));
    p.setBrush(kBody);
    p.drawRoundedRect(body, body.height() / 2, body.height() / 2);

    const LedFrame lights = frame();
    const qreal margin = body.height() / 2;
    const qreal step = (body.width() - 2 * margin) / kPreviewLeds;
    const qreal ledHeight = body.height() * 0.36;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < kPreviewLeds; ++i) {
        const QColor c = QColor::fromRgb(lights[size_t(i)]);
        const QPointF centre(body.left() + margin + step * (i + 0.5), body.center().y());
        // The glow first, then the light itself; a dark light shows as an unlit one.
        const qreal glow = std::max(c.redF(), std::max(c.greenF(), c.blueF()));
        if (glow > 0.02) {
            QRadialGradient halo(centre, step * 0.9);
            QColor inner = c;
            inner.setAlphaF(0.55 * glow);
            QColor outer = c;
            outer.setAlphaF(0.0);
            halo.setColorAt(0, inner);
            halo.setColorAt(1, outer);
            p.setBrush(halo);
            p.drawEllipse(centre, step * 0.9, body.height() / 2 - 1);
        }
        const QRectF led(centre.x() - step * 0.36, centre.y() - ledHeight / 2, step * 0.72,
                         ledHeight);
        p.setBrush(glow > 0.02 ? c : kUnlit);
        p.drawRoundedRect(led, ledHeight / 2, ledHeight / 2);
    }
}

} // namespace clicksmith
