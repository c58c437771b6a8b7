#include "device/light_effect.h"

namespace clicksmith {

std::array<uint8_t, 3> LightEffectParameters(const ProfileRecord& profile) {
    // Unsigned, so that values from a file wrap instead of overflowing; only the low 8 bits go
    // out.
    const uint32_t br = uint32_t(profile.light_brightness);
    const uint32_t fq = uint32_t(profile.light_frequency);
    const uint32_t ln = uint32_t(profile.light_length);
    // The page's second colour option is 1; the mouse knows it as 2.
    const uint32_t cm = profile.light_color_mode == 1 ? 2u : uint32_t(profile.light_color_mode);

    uint32_t p2 = 0;
    uint32_t p3 = 0;
    switch (profile.light_mode) {
    case 1:
    case 5:
    case 11:
        p2 = br;
        p3 = cm;
        break;
    case 2:
        p2 = fq;
        p3 = cm;
        break;
    case 3:
    case 4:
        p2 = fq;
        p3 = br;
        break;
    case 6:
    case 7:
        p2 = 4u - ln;
        p3 = cm;
        break;
    case 8:
        p2 = br;
        p3 = profile.light_color_mode != 0 ? 1u : 0u;
        break;
    case 9:
        p2 = br;
        p3 = cm | (4u - fq) << 4; // the frequency in the high nibble
        break;
    case 10:
        p2 = br;
        p3 = 4u - fq;
        break;
    default:
        break;
    }
    return {uint8_t(uint32_t(profile.light_mode) & 0xFF), uint8_t(p2 & 0xFF), uint8_t(p3 & 0xFF)};
}

} // namespace clicksmith
