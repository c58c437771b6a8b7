#pragma once

// A macro laid out over time, for drawing: each key or mouse button held from its press to its
// release as one bar in the lane of that key, mouse moves as marks, the pauses as the gaps
// between. An action's delay is the pause after it, so action i happens at the sum of the delays
// before it.
//
//   const MacroTimeline t = BuildTimeline(editor.actions());
//   for (const TimelineBar& b : t.bars) draw(b.lane, b.startMs, b.endMs, b.Has(selected));

#include "config/records.h"

#include <span>
#include <vector>

namespace clicksmith {

struct TimelineBar {
    int code = 0;
    int lane = 0;
    int startMs = 0;
    int endMs = 0;
    int pressAction = -1;   // -1: released without a press in the macro
    int releaseAction = -1; // -1: still held when the macro ends
    bool Has(int action) const {
        return action >= 0 && (action == pressAction || action == releaseAction);
    }
};

struct TimelineMark {
    int action = 0;
    int atMs = 0;
};

struct MacroTimeline {
    std::vector<TimelineBar> bars;
    std::vector<TimelineMark> moves;
    std::vector<int> laneCodes; // the code of each lane, in order of first appearance
    std::vector<int> startMs;   // when each action happens
    int totalMs = 0;
};

MacroTimeline BuildTimeline(std::span<const MacroAction> actions);

} // namespace clicksmith
