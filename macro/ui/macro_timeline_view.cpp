#include "macro/ui/macro_timeline_view.h"

#include "config/key_tables.h"
#include "platform/ui/language.h"

#include <QPainter>

namespace clicksmith {

namespace {

const QColor kBackground(0x0f, 0x11, 0x14);
const QColor kGrid(0x23, 0x26, 0x2c);
const QColor kBar(0x5a, 0x61, 0x6d);
const QColor kAccent(0xff, 0x6a, 0x13);
const QColor kText(0x8b, 0x91, 0x9b);
const QColor kCut(0xff, 0x3b, 0x3b);

constexpr int kLabelWidth = 56;
constexpr int kMaxLanes = 6;

} // namespace

MacroTimelineView::MacroTimelineView(QWidget* parent) : QWidget(parent) {
    setObjectName(QLatin1String(kObjectName));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MacroTimelineView::setActions(std::span<const MacroAction> actions, int selected, int cutAt) {
    m_timeline = BuildTimeline(actions);
    m_selected = selected;
    m_cutAt = cutAt;
    update();
}

void MacroTimelineView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kBackground);
    p.setPen(kGrid);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const int lanes = std::min(int(m_timeline.laneCodes.size()), kMaxLanes);
    if (lanes == 0 && m_timeline.moves.empty())
        return;

    QFont small = font();
    small.setPixelSize(10);
    p.setFont(small);
    const QRect area = rect().adjusted(kLabelWidth, 4, -6, -14);
    const int laneHeight = std::clamp(area.height() / std::max(lanes, 1), 8, 16);
    const double total = std::max(m_timeline.totalMs, 1);
    const auto x = [&](int ms) {
        return area.left() + int(area.width() * (ms / total));
    };

    // Lane names, and the length of the whole macro under the bars.
    p.setPen(kText);
    for (int lane = 0; lane < lanes; ++lane) {
        const QRect label(4, area.top() + lane * laneHeight, kLabelWidth - 8, laneHeight);
        const QString key = UsageTextKey(m_timeline.laneCodes[size_t(lane)]);
        p.drawText(label, Qt::AlignVCenter | Qt::AlignLeft,
                   p.fontMetrics().elidedText(Language::global().text(key), Qt::ElideRight,
                                              label.width()));
    }
    p.drawText(QRect(area.left(), area.bottom() + 1, area.width(), 13),
               Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1 ms").arg(m_timeline.totalMs));

    p.setPen(Qt::NoPen);
    for (const TimelineBar& bar : m_timeline.bars) {
        if (bar.lane >= kMaxLanes)
            continue;
        const int left = x(bar.startMs);
        const int width = std::max(3, x(bar.endMs) - left);
        const QRect r(left, area.top() + bar.lane * laneHeight + 2, width, laneHeight - 4);
        p.setBrush(bar.Has(m_selected) ? kAccent : kBar);
        p.drawRoundedRect(r, 2, 2);
    }
    // Mouse moves: a small diamond on the time axis.
    for (const TimelineMark& move : m_timeline.moves) {
        p.setBrush(move.action == m_selected ? kAccent : kText);
        const QPoint c(x(move.atMs), area.bottom() + 6);
        p.drawPolygon(
            QPolygon({c + QPoint(0, -4), c + QPoint(4, 0), c + QPoint(0, 4), c + QPoint(-4, 0)}));
    }
    // Where the mouse's macro block ends: what lies right of it is never played.
    if (m_cutAt >= 0 && m_cutAt < int(m_timeline.startMs.size())) {
        const int at = x(m_timeline.startMs[size_t(m_cutAt)]);
        p.fillRect(QRect(at, area.top(), area.right() - at + 1, area.height()),
                   QColor(0xff, 0x3b, 0x3b, 40));
        p.setPen(QPen(kCut, 2));
        p.drawLine(at, area.top(), at, area.bottom());
    }
    // The moment of the selected action, across every lane.
    if (m_selected >= 0 && m_selected < int(m_timeline.startMs.size())) {
        p.setPen(QPen(kAccent, 1, Qt::DotLine));
        const int at = x(m_timeline.startMs[size_t(m_selected)]);
        p.drawLine(at, area.top(), at, area.bottom());
    }
}

} // namespace clicksmith
