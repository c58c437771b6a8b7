#pragma once

// The selected macro drawn over time: one lane per key or mouse button, a bar from each press to
// its release, mouse moves as ticks, the selected action's bar in the accent colour. Set the
// actions again after every edit; the view only draws.
//
//   auto* view = new MacroTimelineView(container);
//   view->setActions(editor.actions(), editor.selected());

#include "macro/macro_timeline.h"

#include <QWidget>

namespace clicksmith {

class MacroTimelineView : public QWidget {
    Q_OBJECT
public:
    static constexpr char kObjectName[] = "macro_timeline";

    explicit MacroTimelineView(QWidget* parent = nullptr);

    // `cutAt`: the first action the mouse has no room for, or -1 when all fit.
    void setActions(std::span<const MacroAction> actions, int selected, int cutAt = -1);
    const MacroTimeline& timeline() const { return m_timeline; }
    int selected() const { return m_selected; }
    int cutAt() const { return m_cutAt; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MacroTimeline m_timeline;
    int m_selected = -1;
    int m_cutAt = -1;
};

} // namespace clicksmith
