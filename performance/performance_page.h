#pragma once

// The page of DPI stages, report rate, the desktop's pointer settings, lift-off distance and key
// response. It lives in the main window's layout as the virtual window "PerformancePage", edits
// only the active profile and sends nothing: the apply sends it to the mouse and sets the
// desktop's pointer. Beside each stage's slider it shows the stage's DPI, and under the stages a
// small bar chart of the whole ladder ("dpi_ladder_ver").
//
//   CPerformancePage page({&mainWnd, &state, deviceDescription});
//   mainWnd.addVirtualWindow("PerformancePage", &page);
//   page.Init();      // once the section is built: controls, sensor ranges, lift-off section
//   page.Refresh();   // after loading, after every change of the active profile

#include "config/device_description.h"
#include "config/settings_files.h"
#include "performance/performance_rules.h"
#include "platform/ui/notification.h"

#include <QPointer>

class QAbstractButton;
class QComboBox;
class QLabel;
class QSlider;
class QWidget;

namespace clicksmith {

class DpiLadderChart;
class SkinWindow;

inline constexpr char kPerformancePageName[] = "PerformancePage";

// What the main window gives the page; the window and the state outlive it.
struct PerformancePageHost {
    SkinWindow* window = nullptr; // holds the controls and the cover; owns the colour dialog
    ConfigurationState* state = nullptr;
    DeviceDescription device; // the sensor and the lift-off support of Data.ini
};

class CPerformancePage : public NotifyPump {
public:
    explicit CPerformancePage(PerformancePageHost host);
    ~CPerformancePage() override;

    void Init();
    void Refresh();
    // The mouse switched to stage `stage` (0-based) or report-rate option `option` (0..3); the
    // profile already holds it.
    void ShowDpiStage(int stage);
    void ShowReportRate(int option);

    void notify(const Notification& n) override;

    DpiLadderChart* chart() const;

private:
    void OnClick(const Notification& n);
    void OnSelectChanged(const Notification& n);
    void OnValueChanged(const Notification& n, SliderEvent event);
    void OnCheckClick(const Notification& n);
    void OnItemSelect(const Notification& n);
    void ShowStageRows(int count);
    void ShowStageValue(int stage, int value);
    void ShowKeyResponse(int ms);
    void UpdateChart();
    ProfileRecord* Profile() const;

    PerformancePageHost m_host;
    QPointer<QAbstractButton> m_rateOptions[kReportRateOptions];
    QPointer<QAbstractButton> m_stageButtons[kDpiStageCount];
    QPointer<QLabel> m_stageValues[kDpiStageCount];
    QPointer<QSlider> m_stageSliders[kDpiStageCount];
    QPointer<QWidget> m_stageRows[kDpiStageCount];
    QPointer<QLabel> m_rangeLeft[kDpiStageCount];
    QPointer<QLabel> m_rangeRight[kDpiStageCount];
    QPointer<QAbstractButton> m_stageColors[kDpiStageCount];
    QPointer<QComboBox> m_stageCount;
    QPointer<QSlider> m_pointerSpeed, m_wheelLines, m_doubleClick;
    QPointer<QAbstractButton> m_enhancePointer, m_onePage;
    QPointer<QWidget> m_liftOffSection, m_liftOffSliderRow;
    QPointer<QSlider> m_liftOff;
    QPointer<QAbstractButton> m_liftOffEnabled;
    QPointer<QSlider> m_keyResponse;
    QPointer<QLabel> m_keyResponseLabel;
    QPointer<DpiLadderChart> m_chart;
};

} // namespace clicksmith
