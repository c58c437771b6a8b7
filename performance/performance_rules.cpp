/*
 * Holds the page's window-free rules: a fixed table of sensor slider ranges, and functions that
 * store slider values, apply stage-count changes and build the DPI ladder from a profile.
 * DpiLadder and LadderTop feed the chart. A bar's DPI is parsed from DpiValueText, so text that is
 * not a plain integer gives 0.
 */
#include "performance/performance_rules.h"

#include "config/key_tables.h"

#include <algorithm>
#include <array>

namespace clicksmith {

namespace {

struct SensorEntry {
    int sensor;
    SensorRange range;
};

// The lookup below scans in order, and the first entry with a matching sensor wins.
constexpr std::array<SensorEntry, 15> kSensors = {{
    {36, {1, 80, "100", "8000"}},
    {37, {1, 120, "100", "12000"}},
    {38, {1, 160, "100", "16000"}},
    {60, {1, 240, "100", "24000"}},
    {3050, {1, 12, "250", "4000"}},
    {3104, {16, 212, "640", "8480"}},
    {3212, {1, 189, "40", "7560"}},
    {3325, {2, 100, "200", "10000"}},
    {3327, {2, 120, "200", "12000"}},
    {3330, {1, 144, "50", "7200"}},
    {3333, {2, 80, "200", "8000"}},
    {3335, {1, 160, "100", "19000"}},
    {3370, {1, 290, "50", "19000"}},
    {5050, {1, 17, "125", "2750"}},
    {6400, {4, 248, "200", "12400"}},
}};

} // namespace

std::optional<SensorRange> SensorRangeFor(int sensor) {
    for (const SensorEntry& e : kSensors)
        if (e.sensor == sensor)
            return e.range;
    return std::nullopt;
}

bool StoreSliderValue(ProfileRecord& profile, PerformanceSlider slider, int value,
                      SliderEvent event, int stage) {
    const bool released = event == SliderEvent::Released;
    switch (slider) {
    case PerformanceSlider::Stage:
        // An out-of-range stage stores nothing and reports false.
        if (stage < 0 || stage >= kDpiStageCount)
            return false;
        profile.dpi_stage_value[stage] = value;
        return true;
    case PerformanceSlider::KeyResponse:
        // Only the low byte is kept, so 300 is stored as 44.
        profile.key_response_ms = uint8_t(value & 0xFF);
        return true;
    case PerformanceSlider::PointerSpeed:
        // Drag steps (Moved) are dropped for this slider and the three below, and only released
        // values are stored.
        if (released)
            profile.pointer_speed = value;
        return released;
    case PerformanceSlider::WheelLines:
        if (released)
            profile.wheel_lines = value;
        return released;
    case PerformanceSlider::DoubleClick:
        if (released)
            profile.double_click_speed = value;
        return released;
    case PerformanceSlider::LiftOff:
        if (released)
            profile.lift_off_level = value;
        return released;
    }
    // Reached only for an enumerator value not listed above.
    return false;
}

int SetStageCount(ProfileRecord& profile, int item) {
    if (item < 0 || item >= kDpiStageCount)
        return -1;
    profile.dpi_stage_count = uint8_t(item + 1);
    // For example, current 5 with item 2 moves the current stage to 2 and returns 2. Current 1
    // with item 2 stays put and returns -1.
    if (profile.dpi_stage_current > item) {
        profile.dpi_stage_current = item;
        return item;
    }
    return -1;
}

int VisibleStageRows(int storedCount) {
    // A negative count shows no rows, and a count above kDpiStageCount shows them all.
    return std::clamp(storedCount, 0, kDpiStageCount);
}

QString KeyResponseText(int ms) {
    // The value is masked like the stored byte, so 300 reads "44 ms".
    return QStringLiteral("%1 ms").arg(ms & 0xFF);
}

std::vector<DpiBar> DpiLadder(const ProfileRecord& profile, int sensor) {
    std::vector<DpiBar> bars;
    // The count is clamped, so a bad stored count never indexes past the stage arrays.
    const int count = VisibleStageRows(profile.dpi_stage_count);
    for (int s = 0; s < count; ++s) {
        DpiBar bar;
        bar.stage = s;
        bar.text = DpiValueText(profile.dpi_stage_value[s], sensor);
        bar.dpi = bar.text.toInt();
        bar.color = profile.dpi_stage_color[s];
        bar.current = profile.dpi_stage_current == s;
        bars.push_back(bar);
    }
    return bars;
}

int LadderTop(const std::vector<DpiBar>& bars, int sensor) {
    int top = 0;
    // The sensor's top is its right-end text, so "16000" gives 16000. Any higher bar then raises
    // the top.
    if (const auto range = SensorRangeFor(sensor))
        top = QString::fromLatin1(range->right).toInt();
    for (const DpiBar& b : bars)
        top = std::max(top, b.dpi);
    return top;
}

} // namespace clicksmith
