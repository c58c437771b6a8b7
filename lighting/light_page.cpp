/*
 * Binds the lighting controls of the skin window to the active profile's light fields and keeps
 * the preview strip in step. Init looks the controls up by object name and builds the preview
 * once. Refresh pushes the stored values into them. notify routes control events to handlers that
 * write the profile, repaint swatches and redraw the preview. Every handler returns early when
 * there is no active profile, and QPointer makes a destroyed control read as null.
 */
#include "lighting/light_page.h"

#include "lighting/light_preview_strip.h"
#include "pagekit/pick_color.h"
#include "pagekit/quiet_controls.h"
#include "platform/ui/color_palette.h"
#include "platform/ui/skin_window.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSlider>
#include <QVBoxLayout>

namespace clicksmith {

CLightPage::CLightPage(LightPageHost host) : m_host(std::move(host)) {}

CLightPage::~CLightPage() = default;

ProfileRecord* CLightPage::Profile() const {
    // Null when there is no state or no active profile; every handler checks this before writing.
    return m_host.state ? m_host.state->active() : nullptr;
}

LightPreviewStrip* CLightPage::preview() const {
    return m_preview.data();
}

void CLightPage::Init() {
    SkinWindow* w = m_host.window;
    if (!w)
        return;
    // Option names count from 1, so option m+1 stands for mode index m, the value stored in
    // light_mode.
    for (int m = 0; m < kLightModes; ++m)
        m_modeOptions[m] =
            w->find<QAbstractButton>(QStringLiteral("light_mode_option_%1").arg(m + 1));
    m_brightnessGroup = w->find(QStringLiteral("brightness_ver"));
    m_brightness = w->find<QSlider>(QStringLiteral("brightness_slider"));
    m_breathingGroup = w->find(QStringLiteral("breathing_ver"));
    m_frequency = w->find<QSlider>(QStringLiteral("frequency_slider"));
    m_colorGroup = w->find(QStringLiteral("color_ver"));
    for (int m = 0; m < 2; ++m)
        m_colorModeOptions[m] =
            w->find<QAbstractButton>(QStringLiteral("option_color_mode_%1").arg(m + 1));
    m_currentColor = w->find(QStringLiteral("current_color_control"));
    m_palette = w->find<ColorPalette>(QStringLiteral("select_color_Pallet"));
    m_edits[0] = w->find<QLineEdit>(QStringLiteral("r_edit"));
    m_edits[1] = w->find<QLineEdit>(QStringLiteral("g_edit"));
    m_edits[2] = w->find<QLineEdit>(QStringLiteral("b_edit"));
    m_fixedColor = w->find<QAbstractButton>(QStringLiteral("btn_fix_color"));
    for (int c = 0; c < kCycleColors; ++c)
        m_cycleColors[c] =
            w->find<QAbstractButton>(QStringLiteral("btn_cycle_color_%1").arg(c + 1));
    m_lengthGroup = w->find(QStringLiteral("length_ver"));
    m_length = w->find<QSlider>(QStringLiteral("length_slider"));

    // The strip is made only once: a second Init finds m_preview set and adds no second layout or
    // strip. It fills its placeholder with no margins.
    if (auto* place = w->findChild<QWidget*>(QStringLiteral("light_preview_ver"));
        place && !m_preview) {
        auto* layout = new QVBoxLayout(place);
        layout->setContentsMargins(0, 0, 0, 0);
        m_preview = new LightPreviewStrip(place);
        m_preview->setObjectName(QStringLiteral("light_preview_strip"));
        layout->addWidget(m_preview);
    }
}

void CLightPage::Refresh() {
    const ProfileRecord* p = Profile();
    if (!p)
        return;
    // A stored mode out of range selects no option, but it still goes through ShowGroups below.
    if (p->light_mode >= 0 && p->light_mode < kLightModes)
        SelectOption(m_modeOptions[p->light_mode]);
    SetSliderQuietly(m_brightness, p->light_brightness);
    SetSliderQuietly(m_frequency, p->light_frequency);
    SetSliderQuietly(m_length, p->light_length);
    // The stored fixed colour goes to the swatch, the palette and the edits, so all three match
    // it.
    ShowCurrentColor(ColorToArgb(p->light_color), true, true);
    if (p->light_color_mode >= 0 && p->light_color_mode < 2)
        SelectOption(m_colorModeOptions[p->light_color_mode]);
    PaintColorSwatch(m_fixedColor, ColorToArgb(p->light_color));
    for (int c = 0; c < kCycleColors; ++c)
        PaintColorSwatch(m_cycleColors[c], ColorToArgb(p->light_cycle_color[c]));
    // Also when the stored mode's option was already selected and reported nothing.
    ShowGroups(p->light_mode);
    UpdatePreview();
}

void CLightPage::notify(const Notification& n) {
    if (n.is(ntype::kClick))
        OnClick(n);
    else if (n.is(ntype::kSelectChanged))
        OnSelectChanged(n);
    else if (n.is(ntype::kValueChanged))
        OnValueChanged(n);
    else if (n.is(ntype::kColorChanged))
        OnColorChanged(n, false);
    else if (n.is(ntype::kColorChangedButtonUp))
        OnColorChanged(n, true);
    else if (n.is(ntype::kTextChanged))
        OnTextChanged(n);
}

void CLightPage::OnClick(const Notification& n) {
    ProfileRecord* p = Profile();
    if (!p || !n.sender)
        return;
    Color* target = nullptr;
    QAbstractButton* swatch = nullptr;
    // Only the fixed-colour button and the cycle buttons open the picker, and any other click is
    // ignored. `target` points into the profile, so the chosen colour is stored there directly.
    if (n.sender == m_fixedColor) {
        target = &p->light_color;
        swatch = m_fixedColor;
    } else if (const int c = IndexOf(m_cycleColors, n.sender); c >= 0) {
        target = &p->light_cycle_color[c];
        swatch = m_cycleColors[c];
    }
    if (!target)
        return;
    const auto chosen = PickColor(m_host.window, ColorToArgb(*target));
    // A cancelled picker leaves the profile and the swatches unchanged.
    if (!chosen)
        return;
    *target = ColorFromArgb(*chosen);
    PaintColorSwatch(swatch, *chosen);
    // The palette, the swatch and the edits show the fixed colour too: left as they were, they
    // would show a colour the profile no longer holds, and typing would mix the two.
    if (target == &p->light_color)
        ShowCurrentColor(*chosen, true, true);
    UpdatePreview();
}

void CLightPage::OnSelectChanged(const Notification& n) {
    ProfileRecord* p = Profile();
    if (!p)
        return;
    // A mode option stores its index and reshows the groups, and a colour-mode option stores 0 or
    // 1. Any other sender changes nothing but still redraws the preview.
    if (const int m = IndexOf(m_modeOptions, n.sender); m >= 0) {
        p->light_mode = m;
        ShowGroups(m);
    } else if (const int c = IndexOf(m_colorModeOptions, n.sender); c >= 0) {
        p->light_color_mode = c;
    }
    UpdatePreview();
}

void CLightPage::OnValueChanged(const Notification& n) {
    ProfileRecord* p = Profile();
    if (!p || !n.sender)
        return;
    // wParam carries the slider position and is stored as sent. The preview clamps brightness to
    // 0–255 and frequency and length to 0–4.
    const int value = int(n.wParam);
    if (n.sender == m_brightness)
        p->light_brightness = value;
    else if (n.sender == m_frequency)
        p->light_frequency = value;
    else if (n.sender == m_length)
        p->light_length = value;
    else
        return;
    UpdatePreview();
}

void CLightPage::OnColorChanged(const Notification& n, bool released) {
    ProfileRecord* p = Profile();
    if (!p || !n.sender || n.sender != m_palette)
        return;
    // While dragging, only the current-colour swatch and the edits follow. The palette is not set
    // back because it is the sender. The profile and the fixed-colour swatch change only on
    // release, so one drag writes once.
    const QRgb color = m_palette->color();
    ShowCurrentColor(color, false, true);
    if (!released)
        return;
    p->light_color = ColorFromArgb(color);
    PaintColorSwatch(m_fixedColor, color); // the fixed-colour button shows what is stored
    UpdatePreview();
}

void CLightPage::OnTextChanged(const Notification& n) {
    ProfileRecord* p = Profile();
    // The edits are r, g and b in that order, so the index 0 to 2 picks the channel that
    // TypeColorComponent replaces.
    const int component = IndexOf(m_edits, n.sender);
    if (!p || component < 0)
        return;
    QLineEdit* edit = m_edits[component];
    const TypedColor typed = TypeColorComponent(p->light_color, component, edit->text());
    // The text is rewritten only when TypeColorComponent returns a replacement; otherwise it stays
    // as typed.
    if (!typed.replacement.isEmpty())
        edit->setText(typed.replacement);
    p->light_color = typed.color;
    // The edits are not refilled, so setText does not overwrite what the user is typing or move
    // the cursor; only the swatch and the palette follow.
    ShowCurrentColor(ColorToArgb(typed.color), true, false);
    PaintColorSwatch(m_fixedColor, ColorToArgb(typed.color));
    UpdatePreview();
}

void CLightPage::ShowGroups(int mode) {
    // Length is hidden first, so for a mode LightGroupsFor does not know, it stays hidden while
    // the other groups keep their last visibility.
    SetShown(m_lengthGroup, false);
    const auto groups = LightGroupsFor(mode);
    if (!groups)
        return;
    SetShown(m_brightnessGroup, groups->brightness);
    SetShown(m_breathingGroup, groups->breathing);
    SetShown(m_colorGroup, groups->color);
    SetShown(m_lengthGroup, groups->length);
}

void CLightPage::ShowCurrentColor(QRgb color, bool palette, bool edits) {
    PaintColorSwatch(m_currentColor, color);
    if (palette && m_palette)
        m_palette->setColor(color);
    if (!edits)
        return;
    // Each edit shows one channel in decimal, 0–255; 0xFF3080 gives 255, 48 and 128.
    const int components[3] = {qRed(color), qGreen(color), qBlue(color)};
    for (int c = 0; c < 3; ++c)
        if (m_edits[c])
            m_edits[c]->setText(QString::number(components[c]));
}

void CLightPage::UpdatePreview() {
    // The effect is rebuilt from the whole profile each time, including the current DPI stage
    // colour that mode 8 uses.
    if (const ProfileRecord* p = Profile(); p && m_preview)
        m_preview->setEffect(LightEffect::FromProfile(*p));
}

} // namespace clicksmith
