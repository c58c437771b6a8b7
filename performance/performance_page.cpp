/*
 * Binds the performance section's controls by object name, shows the active profile in them and
 * writes user changes back through the performance rules. Until Init runs, every control pointer
 * is null, so handlers match no sender. Refresh sets values with signals blocked, except the
 * option buttons: these are selected as a user would, and their notifications store back the index
 * the profile already holds. notify dispatches by notification type and then by the sender's index
 * in the bound arrays. Each handler fetches the active profile afresh and returns when there is
 * none. UpdateChart rebuilds the ladder after any change to stage count, values, colours or the
 * current stage.
 */
#include "performance/performance_page.h"

#include "config/key_tables.h"
#include "pagekit/pick_color.h"
#include "pagekit/quiet_controls.h"
#include "performance/dpi_ladder_chart.h"
#include "platform/ui/skin_window.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

namespace clicksmith {

namespace {

void SetText(QLabel* label, const QString& text) {
    if (label)
        label->setText(text);
}

} // namespace

CPerformancePage::CPerformancePage(PerformancePageHost host) : m_host(std::move(host)) {}

CPerformancePage::~CPerformancePage() = default;

ProfileRecord* CPerformancePage::Profile() const {
    // Without a state there is no profile, and every handler and Refresh then return early.
    return m_host.state ? m_host.state->active() : nullptr;
}

DpiLadderChart* CPerformancePage::chart() const {
    // The QPointer turns null once the chart is deleted with its place, so callers must check.
    return m_chart.data();
}

void CPerformancePage::Init() {
    SkinWindow* w = m_host.window;
    if (!w)
        return;
    for (int k = 0; k < kReportRateOptions; ++k)
        m_rateOptions[k] = w->find<QAbstractButton>(QStringLiteral("prate_%1_option").arg(k + 1));
    for (int s = 0; s < kDpiStageCount; ++s) {
        const int n = s + 1;
        m_stageButtons[s] = w->find<QAbstractButton>(QStringLiteral("mouse_dpi_btn_%1").arg(n));
        m_stageValues[s] = w->find<QLabel>(QStringLiteral("mouse_dpi_value_%1").arg(n));
        m_stageSliders[s] = w->find<QSlider>(QStringLiteral("mouse_dpi%1_slider").arg(n));
        m_stageRows[s] = w->find(QStringLiteral("dpi_setting_ver_%1").arg(n));
        m_rangeLeft[s] = w->find<QLabel>(QStringLiteral("label_dpi_left_%1").arg(n));
        m_rangeRight[s] = w->find<QLabel>(QStringLiteral("label_dpi_right_%1").arg(n));
        m_stageColors[s] = w->find<QAbstractButton>(QStringLiteral("mouse_dpi_color%1").arg(n));
    }
    m_stageCount = w->find<QComboBox>(QStringLiteral("max_dpi_combo"));
    m_pointerSpeed = w->find<QSlider>(QStringLiteral("mouse_move_speed_slider"));
    m_wheelLines = w->find<QSlider>(QStringLiteral("scroll_speed_slider"));
    m_doubleClick = w->find<QSlider>(QStringLiteral("double_click_speed_slider"));
    m_enhancePointer = w->find<QAbstractButton>(QStringLiteral("enhance_pointer_checkbox"));
    m_onePage = w->find<QAbstractButton>(QStringLiteral("one_page_checkbox"));
    m_liftOffSection = w->find(QStringLiteral("lift_of_distance_ver"));
    m_liftOff = w->find<QSlider>(QStringLiteral("lift_of_distance_slider"));
    m_liftOffEnabled = w->find<QAbstractButton>(QStringLiteral("distance_checkbox"));
    m_liftOffSliderRow = w->find(QStringLiteral("distance_slider_ver"));
    m_keyResponse = w->find<QSlider>(QStringLiteral("key_response_slider"));
    m_keyResponseLabel = w->find<QLabel>(QStringLiteral("label_key_respsonse"));

    // The ladder is drawn by the page into its place in the layout, when the layout has one.
    if (auto* place = w->findChild<QWidget*>(QStringLiteral("dpi_ladder_ver")); place && !m_chart) {
        auto* layout = new QVBoxLayout(place);
        layout->setContentsMargins(0, 0, 0, 0);
        m_chart = new DpiLadderChart(place);
        m_chart->setObjectName(QStringLiteral("dpi_ladder_chart"));
        layout->addWidget(m_chart);
    }

    // For a sensor without a table entry, the layout's own ranges and texts stay.
    if (const auto range = SensorRangeFor(m_host.device.sensor)) {
        for (int s = 0; s < kDpiStageCount; ++s) {
            SetText(m_rangeLeft[s], QLatin1String(range->left));
            SetText(m_rangeRight[s], QLatin1String(range->right));
            // Signals are blocked so that values clamped by the new range are not stored as user
            // changes.
            SetSliderRangeQuietly(m_stageSliders[s], range->min, range->max);
        }
    }
    // Without lift-off support the section goes; the profile keeps its lift-off fields.
    SetShown(m_liftOffSection, m_host.device.distance != 0);
    SetSliderRangeQuietly(m_liftOff, m_host.device.distance_min, m_host.device.distance_max);
}

void CPerformancePage::Refresh() {
    const ProfileRecord* p = Profile();
    if (!p)
        return;
    // Combo item k means k + 1 stages, so a count of 3 selects item 2.
    SetComboQuietly(m_stageCount, int(p->dpi_stage_count) - 1);
    ShowStageRows(p->dpi_stage_count);
    // An out-of-range stored rate leaves the current option selected.
    if (p->report_rate >= 0 && p->report_rate < kReportRateOptions)
        SelectOption(m_rateOptions[p->report_rate]);
    if (p->dpi_stage_current >= 0 && p->dpi_stage_current < kDpiStageCount)
        SelectOption(m_stageButtons[p->dpi_stage_current]);
    // Every stage is written, including hidden ones, so rows shown later already hold their
    // values.
    for (int s = 0; s < kDpiStageCount; ++s) {
        SetSliderQuietly(m_stageSliders[s], p->dpi_stage_value[s]);
        ShowStageValue(s, p->dpi_stage_value[s]);
        PaintColorSwatch(m_stageColors[s], ColorToArgb(p->dpi_stage_color[s]));
    }
    SetSliderQuietly(m_pointerSpeed, p->pointer_speed);
    SetSliderQuietly(m_wheelLines, p->wheel_lines);
    SetSliderQuietly(m_doubleClick, p->double_click_speed);
    SetCheckedQuietly(m_enhancePointer, p->enhance_pointer != 0);
    SetCheckedQuietly(m_onePage, p->wheel_page_mode != 0);
    SetSliderQuietly(m_liftOff, p->lift_off_level);
    SetCheckedQuietly(m_liftOffEnabled, p->lift_off_enabled != 0);
    SetShown(m_liftOffSliderRow, p->lift_off_enabled != 0);
    SetSliderQuietly(m_keyResponse, p->key_response_ms);
    ShowKeyResponse(p->key_response_ms);
    // The chart is rebuilt last, from the fully loaded profile.
    UpdateChart();
}

void CPerformancePage::ShowDpiStage(int stage) {
    if (stage >= 0 && stage < kDpiStageCount)
        SelectOption(m_stageButtons[stage]);
    // The chart is rebuilt here as well, because an already-checked button makes SelectOption do
    // nothing.
    UpdateChart();
}

void CPerformancePage::ShowReportRate(int option) {
    if (option >= 0 && option < kReportRateOptions)
        SelectOption(m_rateOptions[option]);
}

void CPerformancePage::notify(const Notification& n) {
    if (n.is(ntype::kClick))
        OnClick(n);
    else if (n.is(ntype::kSelectChanged))
        OnSelectChanged(n);
    else if (n.is(ntype::kValueChanged))
        OnValueChanged(n, SliderEvent::Released);
    else if (n.is(ntype::kMoveValueChanged))
        OnValueChanged(n, SliderEvent::Moved);
    else if (n.is(ntype::kCheckClick))
        OnCheckClick(n);
    else if (n.is(ntype::kItemSelect))
        OnItemSelect(n);
}

void CPerformancePage::OnClick(const Notification& n) {
    // Only clicks on a stage's colour button open the dialog; other clicks are ignored.
    const int stage = IndexOf(m_stageColors, n.sender);
    ProfileRecord* p = Profile();
    if (stage < 0 || !p)
        return;
    const auto chosen = PickColor(m_host.window, ColorToArgb(p->dpi_stage_color[stage]));
    // Cancelling, or a dialog that fails to open, leaves the profile and the swatch untouched.
    if (!chosen)
        return;
    p->dpi_stage_color[stage] = ColorFromArgb(*chosen);
    PaintColorSwatch(m_stageColors[stage], *chosen);
    UpdateChart();
}

void CPerformancePage::OnSelectChanged(const Notification& n) {
    ProfileRecord* p = Profile();
    if (!p)
        return;
    // The rate options are tested first, and a sender in neither list is ignored.
    if (const int k = IndexOf(m_rateOptions, n.sender); k >= 0) {
        p->report_rate = k;
    } else if (const int s = IndexOf(m_stageButtons, n.sender); s >= 0) {
        p->dpi_stage_current = s;
        UpdateChart();
    }
}

void CPerformancePage::OnValueChanged(const Notification& n, SliderEvent event) {
    ProfileRecord* p = Profile();
    if (!p || !n.sender)
        return;
    // wParam carries the slider's new value.
    const int value = int(n.wParam);
    if (const int s = IndexOf(m_stageSliders, n.sender); s >= 0) {
        // Stage sliders store every drag step, so the value label and the chart follow the drag.
        StoreSliderValue(*p, PerformanceSlider::Stage, value, event, s);
        ShowStageValue(s, value);
        UpdateChart();
        return;
    }
    struct Target {
        QSlider* slider;
        PerformanceSlider field;
    };
    // A null slider is skipped below, so a control missing from the layout never matches.
    const Target targets[] = {{m_pointerSpeed, PerformanceSlider::PointerSpeed},
                              {m_wheelLines, PerformanceSlider::WheelLines},
                              {m_doubleClick, PerformanceSlider::DoubleClick},
                              {m_liftOff, PerformanceSlider::LiftOff},
                              {m_keyResponse, PerformanceSlider::KeyResponse}};
    for (const Target& t : targets) {
        if (!t.slider || n.sender != t.slider)
            continue;
        // The key response stores every step, so its label follows the drag. A Moved event on the
        // other sliders stores nothing and changes no label.
        if (StoreSliderValue(*p, t.field, value, event) &&
            t.field == PerformanceSlider::KeyResponse)
            ShowKeyResponse(p->key_response_ms);
        return;
    }
}

void CPerformancePage::OnCheckClick(const Notification& n) {
    ProfileRecord* p = Profile();
    if (!p || !n.sender)
        return;
    // Any nonzero wParam counts as checked.
    const int32_t on = n.wParam ? 1 : 0;
    if (n.sender == m_enhancePointer) {
        p->enhance_pointer = on;
    } else if (n.sender == m_onePage) {
        p->wheel_page_mode = on;
    } else if (n.sender == m_liftOffEnabled) {
        p->lift_off_enabled = on;
        // The slider row is shown or hidden to follow the checkbox.
        SetShown(m_liftOffSliderRow, on != 0);
    }
}

void CPerformancePage::OnItemSelect(const Notification& n) {
    ProfileRecord* p = Profile();
    if (!p || !n.sender || n.sender != m_stageCount)
        return;
    const int item = int(n.wParam);
    // For example, with current stage 5, item 2 makes the count 3 and returns 2, so the third
    // stage button is selected. An item out of range changes nothing and returns -1.
    const int moved = SetStageCount(*p, item);
    if (moved >= 0)
        SelectOption(m_stageButtons[moved]);
    // The rows and the chart are redrawn even when the count did not change.
    ShowStageRows(p->dpi_stage_count);
    UpdateChart();
}

void CPerformancePage::ShowStageRows(int count) {
    const int shown = VisibleStageRows(count);
    for (int s = 0; s < kDpiStageCount; ++s)
        SetShown(m_stageRows[s], s < shown);
}

void CPerformancePage::ShowStageValue(int stage, int value) {
    // Callers pass a stage from their own 0..kDpiStageCount loop or from IndexOf, which is the
    // only bound on the array index.
    SetText(m_stageValues[stage], DpiValueText(value, m_host.device.sensor));
}

void CPerformancePage::ShowKeyResponse(int ms) {
    SetText(m_keyResponseLabel, KeyResponseText(ms));
}

void CPerformancePage::UpdateChart() {
    const ProfileRecord* p = Profile();
    if (!m_chart || !p)
        return;
    auto bars = DpiLadder(*p, m_host.device.sensor);
    // The top is taken from the same bars, so no bar can be taller than the top it is scaled
    // against.
    const int top = LadderTop(bars, m_host.device.sensor);
    m_chart->setLadder(std::move(bars), top);
}

} // namespace clicksmith
