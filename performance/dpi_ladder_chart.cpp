/*
 * Paints the DPI ladder from the two members setLadder stores. Each of the kDpiStageCount columns
 * gets a background track, each DpiBar gets a bar over its column scaled against m_top, and the
 * stage numbers go below. Numbers of current stages are bold in the accent colour. setLadder
 * schedules a repaint, and paintEvent reads nothing else.
 */
#include "performance/dpi_ladder_chart.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace clicksmith {

namespace {

const QColor kAccent(0xff, 0x6a, 0x13);
const QColor kMuted(0x8b, 0x91, 0x9b);
const QColor kTrack(0x1f, 0x22, 0x27);
const QColor kEdge(0x3a, 0x3f, 0x48);

} // namespace

DpiLadderChart::DpiLadderChart(QWidget* parent) : QWidget(parent) {
    // The widget is not opaque, so the parent's background shows between the tracks.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void DpiLadderChart::setLadder(std::vector<DpiBar> bars, int top) {
    m_bars = std::move(bars);
    m_top = top;
    update();
}

void DpiLadderChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal column = qreal(width()) / kDpiStageCount;
    // Bars take half a column but never more than 28 px.
    const qreal barWidth = std::min<qreal>(column * 0.5, 28.0);
    QFont small = font();
    small.setPixelSize(10);
    p.setFont(small);
    const int textHeight = 12;
    // The text band of textHeight plus 2 px sits under floor, and span is never under 4 px, so a
    // tiny widget still draws.
    const qreal floor = height() - textHeight - 2; // the stage numbers go below the bars
    const qreal span = std::max<qreal>(floor - 2, 4.0);

    // A track per stage, so that the stages not in use are seen as free places.
    for (int s = 0; s < kDpiStageCount; ++s) {
        const qreal cx = column * (s + 0.5);
        p.setPen(Qt::NoPen);
        p.setBrush(kTrack);
        p.drawRoundedRect(QRectF(cx - barWidth / 2, floor - span, barWidth, span), 3, 3);
    }
    for (const DpiBar& bar : m_bars) {
        const qreal cx = column * (bar.stage + 0.5);
        // For example, with 4000 DPI, a top of 16000 and a span of 100, the bar is 25 px high. A
        // top of 0 draws every bar full height, and the 4 px minimum keeps a 0 DPI stage visible.
        const qreal share = m_top > 0 ? std::clamp(qreal(bar.dpi) / m_top, 0.0, 1.0) : 1.0;
        const qreal h = std::max<qreal>(span * share, 4.0);
        const QRectF rect(cx - barWidth / 2, floor - h, barWidth, h);
        p.setBrush(QColor(bar.color.red, bar.color.green, bar.color.blue));
        // A dark colour still shows its bar against the panel.
        p.setPen(QPen(kEdge, 1));
        // The half-pixel inset keeps the 1 px edge inside the bar's rectangle.
        p.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
    for (int s = 0; s < kDpiStageCount; ++s) {
        // A stage number is bold when any bar at that stage is marked current.
        const bool current = std::any_of(m_bars.begin(), m_bars.end(), [s](const DpiBar& b) {
            return b.stage == s && b.current;
        });
        p.setPen(current ? kAccent : kMuted);
        QFont f = small;
        f.setBold(current);
        p.setFont(f);
        p.drawText(QRectF(column * s, floor + 2, column, textHeight), Qt::AlignCenter,
                   QString::number(s + 1));
    }
}

} // namespace clicksmith
