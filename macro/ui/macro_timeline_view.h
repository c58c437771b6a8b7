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

    void setActions(std::span<const MacroAction> actions, int selected);
    const MacroTimeline& timeline() const { return m_timeline; }
    int selected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MacroTimeline m_timeline;
    int m_selected = -1;
};

} // namespace clicksmith
