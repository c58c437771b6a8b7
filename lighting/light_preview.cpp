#include "lighting/light_preview.h"

#include "lighting/light_rules.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace clicksmith {

namespace {

constexpr int kFixedPeriodMs = 1600; // modes without a speed setting

QRgb Scaled(QRgb c, double f) {
    f = std::clamp(f, 0.0, 1.0);
    return qRgb(int(std::lround(qRed(c) * f)), int(std::lround(qGreen(c) * f)),
                int(std::lround(qBlue(c) * f)));
}

QRgb Hue(double degrees) {
    const int h = int(std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0));
    return QColor::fromHsv(h, 255, 255).rgb();
}

QRgb Opaque(Color c) {
    return qRgb(c.red, c.green, c.blue);
}

double Phase(int64_t ms, int period) {
    return double(ms % period) / double(period);
}

// A soft peak of height 1 at `at` within one round.
double Peak(double phase, double at, double width) {
    const double d = std::abs(phase - at) / width;
    return d >= 1.0 ? 0.0 : 0.5 * (1.0 + std::cos(std::numbers::pi * d));
}

} // namespace

LightEffect LightEffect::FromProfile(const ProfileRecord& p) {
    LightEffect e;
    e.mode = p.light_mode;
    e.brightness = p.light_brightness;
    e.frequency = p.light_frequency;
    e.length = p.light_length;
    e.colorMode = p.light_color_mode;
    e.color = p.light_color;
    std::copy(std::begin(p.light_cycle_color), std::end(p.light_cycle_color), e.cycle.begin());
    const int stage = std::clamp(int(p.dpi_stage_current), 0, kDpiStageCount - 1);
    e.stageColor = p.dpi_stage_color[stage];
    return e;
}

int PreviewPeriodMs(int frequency) {
    return 3200 - 600 * std::clamp(frequency, 0, 4);
}

LedFrame PreviewFrame(const LightEffect& e, int64_t ms) {
    LedFrame frame{};
    frame.fill(qRgb(0, 0, 0));
    const auto groups = LightGroupsFor(e.mode);
    if (!groups || ms < 0)
        return frame;
    const double level = groups->brightness ? std::clamp(e.brightness, 0, 255) / 255.0 : 1.0;
    const int period = groups->breathing ? PreviewPeriodMs(e.frequency) : kFixedPeriodMs;
    const double phase = Phase(ms, period);
    // In the cycle colour mode each round takes the next of the eight colours.
    const QRgb color =
        e.colorMode == 1 ? Opaque(e.cycle[size_t((ms / period) % kCycleColors)]) : Opaque(e.color);
    const auto all = [&](QRgb c, double f) {
        frame.fill(Scaled(c, f * level));
    };
    const int tail = 1 + std::clamp(e.length, 0, 4);

    switch (e.mode) {
    case 1: // steady
        all(color, 1.0);
        break;
    case 2: { // breathing
        const double s = std::sin(std::numbers::pi * phase);
        all(color, s * s);
        break;
    }
    case 3: // spectrum: the whole mouse steps through the colours of the rainbow
        all(Hue(360.0 / 7.0 * double((ms / period) % 7)), 1.0);
        break;
    case 4: // rainbow wave: the rainbow travels along the lights
        for (int i = 0; i < kPreviewLeds; ++i)
            frame[size_t(i)] = Scaled(Hue(360.0 * (double(i) / kPreviewLeds - phase)), level);
        break;
    case 5: // reactive: lights up at a click and fades
        all(color, std::exp(-5.0 * phase));
        break;
    case 6: { // comet: a head runs along the lights with a tail of the chosen length
        const double head = phase * (kPreviewLeds + tail);
        for (int i = 0; i < kPreviewLeds; ++i) {
            const double behind = head - i;
            if (behind >= 0 && behind < tail + 1)
                frame[size_t(i)] = Scaled(color, (1.0 - behind / (tail + 1)) * level);
        }
        break;
    }
    case 7: { // ripple: rings run out from the middle, as wide as the length
        const double centre = (kPreviewLeds - 1) / 2.0;
        const double width = 0.5 + 0.5 * tail;
        const double radius = phase * (centre + width + 1.0);
        for (int i = 0; i < kPreviewLeds; ++i) {
            const double d = std::abs(std::abs(i - centre) - radius) / width;
            frame[size_t(i)] = Scaled(color, std::max(0.0, 1.0 - d) * level);
        }
        break;
    }
    case 8: // the stage colour: in the cycle colour mode the current DPI stage's colour
        all(e.colorMode == 1 ? Opaque(e.stageColor) : Opaque(e.color), 1.0);
        break;
    case 9: // pulse: a double beat every round
        all(color, std::max(Peak(phase, 0.12, 0.12), 0.6 * Peak(phase, 0.36, 0.12)));
        break;
    case 10: // neon: one slow, smooth sweep through every hue
        all(Hue(360.0 * Phase(ms, 2 * period)), 1.0);
        break;
    case 11: { // flash: short flashes in changing colours
        constexpr int kFlashMs = 500;
        if (ms % kFlashMs < kFlashMs / 5)
            all(Hue(360.0 / 7.0 * double((ms / kFlashMs) % 7)), 1.0);
        break;
    }
    default: // off
        break;
    }
    return frame;
}

} // namespace clicksmith
