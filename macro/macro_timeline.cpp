#include "macro/macro_timeline.h"

#include <algorithm>

namespace clicksmith {

MacroTimeline BuildTimeline(std::span<const MacroAction> actions) {
    MacroTimeline t;
    const auto laneOf = [&t](int code) {
        const auto it = std::find(t.laneCodes.begin(), t.laneCodes.end(), code);
        if (it != t.laneCodes.end())
            return int(it - t.laneCodes.begin());
        t.laneCodes.push_back(code);
        return int(t.laneCodes.size()) - 1;
    };
    // The open bar of each lane, as an index into t.bars.
    std::vector<int> open;
    int now = 0;
    for (size_t i = 0; i < actions.size(); ++i) {
        const MacroAction& a = actions[i];
        t.startMs.push_back(now);
        if (a.kind == kMove) {
            t.moves.push_back({int(i), now});
        } else if (a.kind == kPress || a.kind == kRelease) {
            const int lane = laneOf(a.code);
            if (open.size() < t.laneCodes.size())
                open.resize(t.laneCodes.size(), -1);
            int& bar = open[size_t(lane)];
            if (a.kind == kPress) {
                if (bar >= 0) // pressed again while held: the first hold ends here
                    t.bars[size_t(bar)].endMs = now;
                t.bars.push_back({a.code, lane, now, now, int(i), -1});
                bar = int(t.bars.size()) - 1;
            } else if (bar >= 0) {
                t.bars[size_t(bar)].endMs = now;
                t.bars[size_t(bar)].releaseAction = int(i);
                bar = -1;
            } else {
                t.bars.push_back({a.code, lane, 0, now, -1, int(i)});
            }
        }
        now += a.delay_ms;
    }
    t.totalMs = now;
    // Held to the end: only the bars still open. A hold ended by a second press with no pause
    // has no length either, but it did end.
    for (const int bar : open)
        if (bar >= 0)
            t.bars[size_t(bar)].endMs = now;
    return t;
}

} // namespace clicksmith
