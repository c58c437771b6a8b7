/*
 * Turns a sensor id and the profile's stage slider values into the bytes the mouse takes for its
 * DPI stages. A table pairs each sensor id with an encoder function and is searched linearly;
 * every public function starts from that lookup, and an unknown sensor gives zeros or false. Each
 * value is bounded before it is encoded, and EncodeDpiStages adds the disabled-stage rule on top
 * of the per-value encoder. The high-range mask is computed apart from the encoders and marks the
 * stages above a per-sensor threshold.
 */
#include "device/dpi_encoding.h"

#include <algorithm>
#include <optional>

namespace clicksmith {

const std::array<uint8_t, 161> kSensor3335DpiTable{
    0x50, 0x00, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x10,
    0x11, 0x12, 0x13, 0x14, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1D, 0x1E, 0x1F, 0x20, 0x21,
    0x23, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x32, 0x33, 0x34,
    0x35, 0x36, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x44, 0x45, 0x46,
    0x47, 0x48, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x50, 0x51, 0x52, 0x53, 0x54, 0x56, 0x57, 0x58,
    0x59, 0x5A, 0x5C, 0x5D, 0x5E, 0x5F, 0x60, 0x62, 0x63, 0x64, 0x65, 0x66, 0x68, 0x69, 0x6A,
    0x6B, 0x6C, 0x6E, 0x6F, 0x70, 0x71, 0x72, 0x74, 0x75, 0x76, 0x77, 0x78, 0x7A, 0x7B, 0x7C,
    0x7D, 0x7E, 0x80, 0x81, 0x82, 0x83, 0x84, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8C, 0x8D, 0x8E,
    0x8F, 0x90, 0x92, 0x93, 0x94, 0x95, 0x96, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9E, 0x9F, 0xA0,
    0xA1, 0xA2, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xB0, 0xB1, 0xB2,
    0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD,
};

namespace {

// Results are ints; the mouse gets their low 8 bits.
using Encoder = int (*)(int v);

// Values up to 160 index the table directly and larger ones are halved, so 200 reads entry 100 and
// 321 clamps to entry 160; negative input clamps to entry 0.
int Sensor3335(int v) {
    // A value from a file may lie outside the slider's range; never read past the table.
    const int index = std::clamp(v > 160 ? v / 2 : v, 0, int(kSensor3335DpiTable.size()) - 1);
    return kSensor3335DpiTable[size_t(index)];
}

// One row of the encoder table: the sensor id it matches, whether disabled stages get the repeat
// rule in EncodeDpiStages, and the function from a bounded slider value to a byte.
struct SensorEncoding {
    int sensor;
    bool usesEnabled;
    Encoder encode;
};

// FindEncoding returns the first row whose id matches. Many encoders subtract one or not, and
// above a threshold halve the value and set a flag bit; for sensor 36, 50 gives d = 49, which is
// above 40, so 24 | 0x40 = 0x58.
constexpr SensorEncoding kEncodings[] = {
    {36, true,
     [](int v) {
         const int d = v - 1;
         return d > 40 ? (d / 2) | 0x40 : d;
     }},
    {37, false,
     [](int v) {
         return v > 60 ? (v / 2 - 1) | 0x40 : v - 1;
     }},
    {38, false,
     [](int v) {
         return v > 80 ? (v / 2 - 1) | 0x80 : v - 1;
     }},
    {60, false,
     [](int v) {
         return v > 120 ? (v / 2 - 1) | 0x80 : v - 1;
     }},
    {3050, true,
     [](int v) {
         // Values outside 1..12 fall back to 6; 10 becomes (10 - 4) | 0x40 = 0x46.
         if (v >= 1 && v <= 8)
             return v;
         if (v >= 9 && v <= 12)
             return (v - 4) | 0x40;
         return 6;
     }},
    {3104, false,
     [](int v) {
         return v > 106 ? (v / 2) | 0x80 : v;
     }},
    {3212, false,
     [](int v) {
         // Two ranges with different divisors and flag bits: 130 gives 43 | 0xC0 = 0xEB, and 100
         // gives 50 | 0x40 = 0x72.
         if (v >= 127)
             return (v / 3) | 0xC0;
         if (v >= 64)
             return (v / 2) | 0x40;
         return v;
     }},
    {3325, true,
     [](int v) {
         return v > 50 ? (v / 2 - 1) | 0x40 : v - 1;
     }},
    {3327, true,
     [](int v) {
         return v > 62 ? (v / 2) | 0x40 : v;
     }},
    {3330, false,
     [](int v) {
         return v - 1;
     }},
    {3333, false,
     [](int v) {
         return v > 80 ? (v / 2) | 0x80 : v;
     }},
    {3335, false, Sensor3335},
    {3370, false,
     [](int v) {
         // Above 200 the value is shifted down by 101 with no flag bit, and HighDpiMask reports
         // those stages separately; 0 and negative values give 0.
         if (v > 200)
             return v - 101;
         return v >= 1 ? v - 1 : 0;
     }},
    {5050, true,
     [](int v) {
         // 11 wraps back to 1, and values outside 1..17 give 6.
         if (v >= 1 && v <= 10)
             return v;
         if (v == 11)
             return 1;
         if (v >= 12 && v <= 17)
             return (v - 6) | 0x40;
         return 6;
     }},
    {6400, false,
     [](int v) {
         // Small values go negative here (1 gives -1), and only the low 8 bits reach the mouse, so
         // that becomes 0xFF.
         return v > 124 ? (v / 2 - 2) | 0x80 : v - 2;
     }},
};

// A value from a file can be anything; bound it so that the arithmetic cannot overflow. No
// slider comes anywhere near these limits.
int Bounded(int32_t v) {
    return std::clamp(v, -0x100000, 0x100000);
}

const SensorEncoding* FindEncoding(int sensor) {
    const auto it = std::find_if(std::begin(kEncodings), std::end(kEncodings),
                                 [sensor](const SensorEncoding& e) { return e.sensor == sensor; });
    return it == std::end(kEncodings) ? nullptr : it;
}

} // namespace

bool IsKnownDpiSensor(int sensor) {
    return FindEncoding(sensor) != nullptr;
}

uint8_t EncodeDpiValue(int sensor, int32_t value) {
    const SensorEncoding* e = FindEncoding(sensor);
    // An unknown sensor gives 0; the encoder's int result is narrowed to its low 8 bits here.
    return e ? uint8_t(e->encode(Bounded(value))) : 0;
}

DpiBytes EncodeDpiStages(const ProfileRecord& profile, int sensor) {
    DpiBytes bytes{};
    const SensorEncoding* e = FindEncoding(sensor);
    if (!e)
        return bytes;
    // Holds the byte of the most recent encoded stage, so each disabled stage copies the nearest
    // encoded stage before it.
    std::optional<uint8_t> lastEnabled;
    for (int i = 0; i < kDpiStageCount; ++i) {
        // For a sensor whose usesEnabled is false, every stage is encoded and the else branch is
        // never taken.
        if (!e->usesEnabled || profile.dpi_stage_enabled[i] != 0) {
            bytes[size_t(i)] = uint8_t(e->encode(Bounded(profile.dpi_stage_value[i])));
            lastEnabled = bytes[size_t(i)];
        } else {
            // With stages 0 and 1 encoded as 0x10 and 0x20 and stage 2 disabled, stage 2 becomes
            // 0xA0; a disabled stage 0 becomes 0x80.
            bytes[size_t(i)] = uint8_t(lastEnabled.value_or(0) | 0x80);
        }
    }
    return bytes;
}

bool HasHighDpiMask(int sensor) {
    return sensor == 3335 || sensor == 3370;
}

uint8_t HighDpiMask(const ProfileRecord& profile, int sensor) {
    if (!HasHighDpiMask(sensor))
        return 0;
    // These are the points where Sensor3335 starts halving (above 160) and the 3370 encoder starts
    // subtracting 101 (above 200). The raw stage values are compared, not the bounded ones.
    const int threshold = sensor == 3335 ? 160 : 200;
    uint8_t mask = 0;
    for (int i = 0; i < kDpiStageCount; ++i)
        if (profile.dpi_stage_value[i] > threshold)
            mask = uint8_t(mask | 1u << i);
    return mask;
}

} // namespace clicksmith
