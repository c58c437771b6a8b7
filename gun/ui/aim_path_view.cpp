/*
 * Draws a bullet pattern as a widget. The upper area shows the aim path from a start cross through
 * each AimPoint, and the lower strip places each bullet along a line by its time_ms. setPath,
 * setSelected and setNote store state and call update(), and paintEvent reads m_path, m_selected
 * and m_note through PathArea, TimeArea, ToWidget, PathDot and TimeDot. BulletAt uses the same
 * mapping, so pointer hits match what was drawn. Hovering over a dot shows a hand cursor and a
 * tooltip, and a left click on a dot selects that bullet and calls onBulletClicked.
 */
#include "gun/ui/aim_path_view.h"

#include "platform/ui/language.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace clicksmith {

namespace {

// Layout sizes in pixels. kMargin frames every area, kTimeStripHeight is reserved at the bottom
// for the time caption and strip, and kHitRadius is how far from a dot's centre the pointer still
// counts as on it.
constexpr qreal kMargin = 14;
constexpr qreal kTimeStripHeight = 44;
constexpr qreal kDotRadius = 3.5;
constexpr qreal kHitRadius = 8;

// kAccent marks the first bullet (darkened) and the selected one, kDot the other path dots, kLine
// the joining line and time dots, and kGrid the start cross and time axis.
const QColor kAccent(0xff, 0x6a, 0x13);
const QColor kDot(0xe8, 0xea, 0xed);
const QColor kLine(0x8b, 0x91, 0x9b);
const QColor kGrid(0x23, 0x26, 0x2c);
const QColor kCaption(0x8b, 0x91, 0x9b);

} // namespace

AimPathView::AimPathView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("aim_path"));
    // paintEvent fills the whole rect before drawing, so Qt is told it need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, mouseMoveEvent would only arrive while a button is held, and the hover
    // cursor and tooltip would not work.
    setMouseTracking(true);
}

void AimPathView::setPath(std::vector<AimPoint> path) {
    m_path = std::move(path);
    // A selection past the new end is dropped. One still in range is kept, even if that index now
    // names a different bullet.
    if (m_selected >= int(m_path.size()))
        m_selected = -1;
    update();
}

void AimPathView::setSelected(int bullet) {
    // Any out-of-range value, including any negative, becomes -1 (nothing selected).
    m_selected = bullet >= 0 && bullet < int(m_path.size()) ? bullet : -1;
    update();
}

void AimPathView::setNote(const QString& note) {
    m_note = note;
    update();
}

// The top 30 px below the margin hold the title and the selected bullet's line. The bottom leaves
// room for the time strip plus an 8 px gap. For a 300 px tall widget, the area starts at y 44 and
// is 300 − 28 − 30 − 44 − 8 = 190 px high.
QRectF AimPathView::PathArea() const {
    return QRectF(kMargin, kMargin + 30, width() - 2 * kMargin,
                  height() - 2 * kMargin - 30 - kTimeStripHeight - 8);
}

// This is the lower part of the strip; its top 18 px are left for the time caption that paintEvent
// draws above. For a 300 px tall widget, the area runs from y 300 − 14 − 44 + 18 = 260 and is 26
// px high.
QRectF AimPathView::TimeArea() const {
    return QRectF(kMargin, height() - kMargin - kTimeStripHeight + 18, width() - 2 * kMargin,
                  kTimeStripHeight - 18);
}

// The bounds start at 0, so the start (0,0) always fits. Each span is at least 1, so a single
// point causes no division by zero. The scale is capped at 24 px per unit so that a tiny pattern
// is not blown up. The box's middle maps to the area's centre. For example, with x in −5..5 and y
// in 0..46 in a 272×190 area, the scale is min(27.2, 4.13, 24) ≈ 4.13, and the point (0, 23) lands
// exactly at the centre.
QPointF AimPathView::ToWidget(int x, int y) const {
    // The start and every bullet fit, at one scale on both axes so that the shape is true.
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (const AimPoint& p : m_path) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const QRectF area = PathArea();
    const qreal spanX = std::max(maxX - minX, 1);
    const qreal spanY = std::max(maxY - minY, 1);
    const qreal scale = std::min({area.width() / spanX, area.height() / spanY, 24.0});
    const QPointF centre = area.center();
    return {centre.x() + (x - (minX + maxX) / 2.0) * scale,
            centre.y() + (y - (minY + maxY) / 2.0) * scale};
}

QPointF AimPathView::PathDot(int i) const {
    if (i < 0 || i >= int(m_path.size()))
        return {};
    return ToWidget(m_path[size_t(i)].x, m_path[size_t(i)].y);
}

QPointF AimPathView::TimeDot(int i) const {
    if (i < 0 || i >= int(m_path.size()))
        return {};
    const QRectF area = TimeArea();
    // The last bullet's time_ms sets the full width, floored at 1 to avoid dividing by zero. For
    // example, with a 272 px wide strip and the last bullet at 970 ms, a bullet at 485 ms sits 136
    // px from the left.
    const qreal total = std::max(m_path.back().time_ms, 1);
    return {area.left() + area.width() * m_path[size_t(i)].time_ms / total, area.center().y()};
}

// Both dots of every bullet are tested. bestDistance starts at kHitRadius, so nothing farther than
// 8 px counts, and each hit narrows it, so the nearest dot wins.
int AimPathView::BulletAt(const QPointF& at) const {
    int best = -1;
    qreal bestDistance = kHitRadius;
    // The later bullet wins where dots lie on one another, as it is drawn on top.
    for (int i = 0; i < int(m_path.size()); ++i) {
        for (const QPointF dot : {PathDot(i), TimeDot(i)}) {
            const qreal d = std::hypot(dot.x() - at.x(), dot.y() - at.y());
            if (d <= bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
    }
    return best;
}

void AimPathView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x11, 0x13, 0x16));
    p.setRenderHint(QPainter::Antialiasing);

    p.setPen(kCaption);
    p.drawText(QRectF(kMargin, 4, width() - 2 * kMargin, 18), Qt::AlignLeft | Qt::AlignVCenter,
               Language::global().text(QStringLiteral("aim_path_text")));
    const QRectF timeArea = TimeArea();
    p.drawText(QRectF(kMargin, timeArea.top() - 20, width() - 2 * kMargin, 16),
               Qt::AlignLeft | Qt::AlignVCenter,
               Language::global().text(QStringLiteral("aim_time_text")));
    // The right end of the caption shows the last bullet's time, the same value TimeDot uses as
    // the full strip width.
    if (!m_path.empty())
        p.drawText(QRectF(kMargin, timeArea.top() - 20, width() - 2 * kMargin, 16),
                   Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("%1 ms").arg(m_path.back().time_ms));

    p.setPen(QPen(kGrid, 1));
    p.drawLine(QPointF(timeArea.left(), timeArea.center().y()),
               QPointF(timeArea.right(), timeArea.center().y()));
    // With no bullets, only the note is drawn, wrapped and centred in the path area, above the
    // empty time axis.
    if (m_path.empty()) {
        p.setPen(kCaption);
        p.drawText(PathArea().adjusted(8, 0, -8, 0), Qt::AlignCenter | Qt::TextWordWrap, m_note);
        return;
    }

    // The start: where the aim was before the first bullet.
    const QPointF start = ToWidget(0, 0);
    p.setPen(QPen(kGrid, 1));
    p.drawLine(start - QPointF(8, 0), start + QPointF(8, 0));
    p.drawLine(start - QPointF(0, 8), start + QPointF(0, 8));

    // The line begins at the start cross, so its first segment shows the first bullet's own move.
    QPainterPath line(start);
    for (int i = 0; i < int(m_path.size()); ++i)
        line.lineTo(PathDot(i));
    p.setPen(QPen(kLine, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(line);

    p.setPen(Qt::NoPen);
    for (int i = 0; i < int(m_path.size()); ++i) {
        // The first bullet gets a darkened accent so the beginning of the pattern is visible at a
        // glance.
        p.setBrush(i == 0 ? kAccent.darker(130) : kDot);
        p.drawEllipse(PathDot(i), kDotRadius, kDotRadius);
        p.setBrush(kLine);
        p.drawEllipse(TimeDot(i), 2.5, 2.5);
    }
    // The highlight is drawn after all dots so it lies on top of its neighbours. Its text goes on
    // the row between the title and the path area.
    if (m_selected >= 0) {
        p.setBrush(kAccent);
        p.setPen(QPen(kAccent.lighter(130), 2));
        p.drawEllipse(PathDot(m_selected), kDotRadius + 2.5, kDotRadius + 2.5);
        p.drawEllipse(TimeDot(m_selected), kDotRadius + 1.5, kDotRadius + 1.5);
        p.setPen(kAccent);
        p.drawText(QRectF(kMargin, 20, width() - 2 * kMargin, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   BulletText(m_selected));
    }
}

// The language string's placeholders are filled in order: 1-based number, x, y, time_ms. i must be
// a valid index, as there is no bounds check here; callers pass m_selected or a BulletAt hit.
QString AimPathView::BulletText(int i) const {
    const AimPoint& at = m_path[size_t(i)];
    return Language::global()
        .text(QStringLiteral("aim_bullet_text"))
        .arg(i + 1)
        .arg(at.x)
        .arg(at.y)
        .arg(at.time_ms);
}

void AimPathView::mouseMoveEvent(QMouseEvent* event) {
    // A dot under the pointer can be clicked, and says which bullet it is.
    const int bullet = BulletAt(event->position());
    // The tooltip is cleared off a dot, so text for a bullet left behind does not linger.
    setCursor(bullet >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setToolTip(bullet >= 0 ? BulletText(bullet) : QString());
    QWidget::mouseMoveEvent(event);
}

void AimPathView::mousePressEvent(QMouseEvent* event) {
    const int bullet = BulletAt(event->position());
    // Non-left clicks and clicks that hit no dot go to QWidget for its default handling.
    if (bullet < 0 || event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // The view selects the bullet itself first, then reports it, so the highlight is drawn even
    // without a listener.
    setSelected(bullet);
    if (onBulletClicked)
        onBulletClicked(bullet);
}

} // namespace clicksmith
