#pragma once

// The pattern drawn as the path the aim takes: from the start cross, each bullet a dot where the
// aim stands after its move (X and Y summed, Y down as on the screen), joined in playing order;
// below, a time strip where each bullet's dot stands at its summed delay. The selected bullet is
// highlighted in both; clicking a dot selects its bullet.
//
//   auto* view = new AimPathView(parentFrame);
//   view->setPath(editor.Path());
//   view->setSelected(row);
//   view->onBulletClicked = [&](int row) { table.SelectRow(row); };

#include "gun/bullet_rules.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace clicksmith {

class AimPathView : public QWidget {
    Q_OBJECT
public:
    explicit AimPathView(QWidget* parent = nullptr);

    void setPath(std::vector<AimPoint> path);
    void setSelected(int bullet);
    // Shown in the middle while there is no path: why there is none.
    void setNote(const QString& note);
    const QString& note() const { return m_note; }
    int selected() const { return m_selected; }
    const std::vector<AimPoint>& path() const { return m_path; }

    // Where bullet `i`'s dot is drawn on the path and on the time strip, in widget coordinates.
    QPointF PathDot(int i) const;
    QPointF TimeDot(int i) const;
    // The bullet whose dot lies under `at`, or -1.
    int BulletAt(const QPointF& at) const;

    std::function<void(int bullet)> onBulletClicked;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPointF ToWidget(int x, int y) const;
    // "#10: -5, 46 · 970 ms": the bullet, where the aim stands after it, and when.
    QString BulletText(int i) const;
    QRectF PathArea() const;
    QRectF TimeArea() const;

    std::vector<AimPoint> m_path;
    int m_selected = -1;
    QString m_note;
};

} // namespace clicksmith
