#pragma once

// Log categories. Warnings (a failed write, a dropped record) always show; debug traces show only
// when CLICKSMITH_DEBUG is set (see EnableDebugLogFromEnvironment).

#include <QLoggingCategory>

namespace clicksmith {

Q_DECLARE_LOGGING_CATEGORY(lcConfig)
Q_DECLARE_LOGGING_CATEGORY(lcDevice)

void EnableDebugLogFromEnvironment();

} // namespace clicksmith
