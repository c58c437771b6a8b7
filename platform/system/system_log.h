#pragma once

// The log category of the desktop back ends: which back end was chosen, what the desktop lacks.

#include <QLoggingCategory>

namespace clicksmith {

Q_DECLARE_LOGGING_CATEGORY(lcSystem)

} // namespace clicksmith
