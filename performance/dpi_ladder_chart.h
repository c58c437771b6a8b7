#pragma once

// The small bar chart of the performance page: one bar per DPI stage in use, as tall as its DPI
// and filled with its indicator colour, the current stage marked, so that the whole ladder is
// seen at a glance. It only draws what the page gives it.
//
//   auto* chart = new DpiLadderChart(placeholder);
//   chart->setLadder(DpiLadder(profile, sensor), LadderTop(bars, sensor));

#include "performance/performance_rules.h"

#include <QWidget>

#include <vector>

namespace clicksmith {

class DpiLadderChart : public QWidget {
    Q_OBJECT
public:
    explicit DpiLadderChart(QWidget* parent = nullptr);

    // `top`: the DPI of a full-height bar; 0 draws every bar at the same height.
    void setLadder(std::vector<DpiBar> bars, int top);
    const std::vector<DpiBar>& bars() const { return m_bars; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::vector<DpiBar> m_bars;
    int m_top = 0;
};

} // namespace clicksmith
