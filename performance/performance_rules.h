#pragma once

// The rules of the performance page, without a window: the DPI slider range each sensor offers,
// which slider notifications reach the profile, the stage-count rule and the DPI ladder the page
// draws. The page (performance_page.h) turns controls into these calls and back.
//
//   if (auto range = SensorRangeFor(sensor)) slider->setRange(range->min, range->max);
//   StoreSliderValue(profile, PerformanceSlider::PointerSpeed, v, SliderEvent::Moved); // false
//   const int moved = SetStageCount(profile, item); // the new current stage, or -1

#include "config/records.h"

#include <QString>

#include <optional>
#include <vector>

namespace clicksmith {

inline constexpr int kReportRateOptions = 4;

// The range of every stage slider and the texts at its two ends for one sensor.
struct SensorRange {
    int min;
    int max;
    const char* left;
    const char* right;
};
// Nothing for a sensor without a table entry: the layout's ranges and texts stay.
std::optional<SensorRange> SensorRangeFor(int sensor);

// Which field a slider of the page edits.
enum class PerformanceSlider { Stage, PointerSpeed, WheelLines, DoubleClick, LiftOff, KeyResponse };
// A slider being dragged reports Moved; a release, click or key reports Released.
enum class SliderEvent { Moved, Released };

// Stores `value` of `slider` (for Stage, of stage `stage` 0..7) in `profile` when `event` is one
// that slider takes. The stage sliders and the key response take every step of a drag; the three
// pointer sliders and the lift-off slider only the released value, as the desktop's own
// settings would otherwise follow every pixel at the next apply. True when stored.
bool StoreSliderValue(ProfileRecord& profile, PerformanceSlider slider, int value,
                      SliderEvent event, int stage = 0);

// "max_dpi_combo" chose item `item` (item k means k + 1 stages): the stage count becomes k + 1,
// and a current stage beyond it moves to the last stage in use. Returns that new current stage,
// or -1 when the current stage stayed.
int SetStageCount(ProfileRecord& profile, int item);
// How many stage rows to show for a stored count; a count outside 1..8 from an old file shows
// what it can.
int VisibleStageRows(int storedCount);

// "%d ms" of the stored byte.
QString KeyResponseText(int ms);

// One stage in use as the ladder shows it: its DPI (0 when the sensor has no rule) and colour.
struct DpiBar {
    int stage = 0; // 0-based
    int dpi = 0;
    QString text; // the DPI as the value label shows it; empty without a rule
    Color color{};
    bool current = false;
};
// The stages in use, in order.
std::vector<DpiBar> DpiLadder(const ProfileRecord& profile, int sensor);
// The DPI a full-height bar stands for: the sensor's top DPI, else the ladder's highest.
int LadderTop(const std::vector<DpiBar>& bars, int sensor);

} // namespace clicksmith
