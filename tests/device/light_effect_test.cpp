/*
 * Checks LightEffectParameters, which turns a profile's light settings into three bytes: the mode
 * first, then two parameters that depend on it. Each case sets the mode, colour mode, frequency
 * and length, with brightness fixed. Modes the function does not handle give the mode byte and two
 * zeros, as in 12 giving 0x0C and -1 giving 0xFF.
 */
#include "device/light_effect.h"

#include <gtest/gtest.h>

#include <cstring>

namespace clicksmith {
namespace {

TEST(LightEffect, ParametersOfEachMode) {
    struct Case {
        int mode;
        int colorMode;
        int frequency;
        int length;
        std::array<uint8_t, 3> bytes;
    };
    // Brightness 200 (0xC8) throughout.
    const Case cases[] = {
        {0, 1, 3, 2, {0x00, 0x00, 0x00}},  {1, 1, 3, 2, {0x01, 0xC8, 0x02}}, // colour mode 1 -> 2
        {1, 0, 3, 2, {0x01, 0xC8, 0x00}},  {1, 3, 3, 2, {0x01, 0xC8, 0x03}},
        {5, 1, 3, 2, {0x05, 0xC8, 0x02}},  {11, 1, 3, 2, {0x0B, 0xC8, 0x02}},
        {2, 1, 3, 2, {0x02, 0x03, 0x02}},  {3, 1, 3, 2, {0x03, 0x03, 0xC8}},
        {4, 1, 3, 2, {0x04, 0x03, 0xC8}},  {6, 1, 3, 2, {0x06, 0x02, 0x02}}, // 4 - length
        {7, 0, 3, 5, {0x07, 0xFF, 0x00}},  {8, 1, 3, 2, {0x08, 0xC8, 0x01}},
        {8, 0, 3, 2, {0x08, 0xC8, 0x00}},  {9, 1, 3, 2, {0x09, 0xC8, 0x12}}, // 2 | (4 - 3) << 4
        {9, 1, 5, 2, {0x09, 0xC8, 0xF2}},  {10, 1, 3, 2, {0x0A, 0xC8, 0x01}},
        {12, 1, 3, 2, {0x0C, 0x00, 0x00}}, {-1, 1, 3, 2, {0xFF, 0x00, 0x00}},
    };
    // Each case starts from a zeroed profile, so every light field the case does not set reads 0.
    for (const Case& c : cases) {
        ProfileRecord p;
        std::memset(&p, 0, sizeof p);
        p.light_mode = c.mode;
        p.light_brightness = 200;
        p.light_color_mode = c.colorMode;
        p.light_frequency = c.frequency;
        p.light_length = c.length;
        // The message names the inputs, because all cases share this one test.
        EXPECT_EQ(LightEffectParameters(p), c.bytes)
            << "mode " << c.mode << " colour mode " << c.colorMode << " frequency " << c.frequency;
    }
}

} // namespace
} // namespace clicksmith
