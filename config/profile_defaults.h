#pragma once

// The defaults of a profile and the few whole-profile queries.

#include "record_list.h"
#include "records.h"

#include <QStringView>

#include <array>
#include <optional>

namespace clicksmith {

// The function a button gets by default; it also comes back when its macro or gun goes away.
uint8_t DefaultFunction(int button);

// The eight default DPI stage values of a sensor; none for a sensor without a table.
std::optional<std::array<int32_t, kDpiStageCount>> DefaultDpiValues(int sensor);

// Fills every field but `name` of an already zeroed record with the defaults.
void InitProfileDefaults(ProfileRecord& record, int sensor);

bool ProfileNameExists(const ProfileList& profiles, QStringView name);

// Over all 32 buttons of both modes, whatever the active mode.
int CountButtonsWithFunction(const ProfileRecord& record, uint8_t function);

} // namespace clicksmith
