#pragma once

// What the mouse's lights do in a light mode, worked out for a moment in time so that the light
// page can animate it before anything is applied. The mouse is modelled as a strip of eight
// lights; each mode is an animation over the chosen colours, brightness, speed and length. The
// preview only draws: nothing of it reaches the mouse.
//
//   const LightEffect effect = LightEffect::FromProfile(profile);
//   const LedFrame frame = PreviewFrame(effect, elapsedMs);   // eight opaque 0xFFRRGGBB colours

#include "config/records.h"

#include <QtGui/qrgb.h>

#include <array>
#include <cstdint>

namespace clicksmith {

inline constexpr int kPreviewLeds = 8;
using LedFrame = std::array<QRgb, kPreviewLeds>;

struct LightEffect {
    int mode = 0;
    int brightness = 255;
    int frequency = 0; // the speed slider, 0..4: higher is faster
    int length = 0;    // the length slider, 0..4
    int colorMode = 0; // 0 the fixed colour, 1 the eight cycle colours in turn
    Color color{};
    std::array<Color, 8> cycle{};
    Color stageColor{}; // the current DPI stage's colour, for the stage-colour mode in cycle

    static LightEffect FromProfile(const ProfileRecord& profile);
};

// How long one round of the animation takes at a speed slider position.
int PreviewPeriodMs(int frequency);

// The eight lights at `ms` milliseconds into the animation.
LedFrame PreviewFrame(const LightEffect& effect, int64_t ms);

} // namespace clicksmith
