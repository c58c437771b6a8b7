#pragma once

// How each sensor wants its eight DPI stage values: one byte per stage, from the stage slider
// values of the profile. Pure: profile in, bytes out.

#include "config/records.h"

#include <array>
#include <cstdint>

namespace clicksmith {

using DpiBytes = std::array<uint8_t, kDpiStageCount>;

// The lookup table of sensor 3335, indexed by the (halved above 160) stage value.
extern const std::array<uint8_t, 161> kSensor3335DpiTable;

bool IsKnownDpiSensor(int sensor);

// The byte of one stage value, without the enabled-stage rule; 0 for an unknown sensor.
uint8_t EncodeDpiValue(int sensor, int32_t value);

// All eight stages. For the sensors that honour `dpi_stage_enabled`, a disabled stage repeats the
// byte of the nearest enabled stage before it with bit 7 set (0x80 when there is none).
DpiBytes EncodeDpiStages(const ProfileRecord& profile, int sensor);

// Sensors 3335 and 3370 need to be told which stages run in the high range.
bool HasHighDpiMask(int sensor);
uint8_t HighDpiMask(const ProfileRecord& profile, int sensor);

} // namespace clicksmith
