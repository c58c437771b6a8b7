#pragma once

// The page of the lighting effect: one of twelve modes, its brightness, speed and length, the
// colour mode, the fixed colour and the eight cycle colours. It lives in the main window's layout
// as the virtual window "LightPage", shows only the setting groups the chosen mode uses, edits
// only the active profile and sends nothing. A live preview ("light_preview_ver") shows what the
// effect does before it is applied.
//
//   CLightPage page({&mainWnd, &state});
//   mainWnd.addVirtualWindow("LightPage", &page);
//   page.Init();      // once the section is built
//   page.Refresh();   // after loading, after every change of the active profile

#include "config/settings_files.h"
#include "lighting/light_rules.h"
#include "platform/ui/notification.h"

#include <QPointer>
#include <QtGui/qrgb.h>

class QAbstractButton;
class QLineEdit;
class QSlider;
class QWidget;

namespace clicksmith {

class ColorPalette;
class LightPreviewStrip;
class SkinWindow;

inline constexpr char kLightPageName[] = "LightPage";

struct LightPageHost {
    SkinWindow* window = nullptr; // holds the controls and the cover; owns the colour dialog
    ConfigurationState* state = nullptr;
};

class CLightPage : public NotifyPump {
public:
    explicit CLightPage(LightPageHost host);
    ~CLightPage() override;

    void Init();
    void Refresh();

    void notify(const Notification& n) override;

    LightPreviewStrip* preview() const;

private:
    void OnClick(const Notification& n);
    void OnSelectChanged(const Notification& n);
    void OnValueChanged(const Notification& n);
    void OnColorChanged(const Notification& n, bool released);
    void OnTextChanged(const Notification& n);
    void ShowGroups(int mode);
    // The swatch, the palette (when `palette`) and the edits show `color`.
    void ShowCurrentColor(QRgb color, bool palette, bool edits);
    void UpdatePreview();
    ProfileRecord* Profile() const;

    LightPageHost m_host;
    QPointer<QAbstractButton> m_modeOptions[kLightModes];
    QPointer<QWidget> m_brightnessGroup, m_breathingGroup, m_colorGroup, m_lengthGroup;
    QPointer<QSlider> m_brightness, m_frequency, m_length;
    QPointer<QAbstractButton> m_colorModeOptions[2];
    QPointer<QWidget> m_currentColor;
    QPointer<ColorPalette> m_palette;
    QPointer<QLineEdit> m_edits[3];
    QPointer<QAbstractButton> m_fixedColor;
    QPointer<QAbstractButton> m_cycleColors[kCycleColors];
    QPointer<LightPreviewStrip> m_preview;
};

} // namespace clicksmith
