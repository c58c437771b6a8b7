/*
 * Defines the back ends' log category; debug messages are off by default.
 */
#include "system_log.h"

namespace clicksmith {

Q_LOGGING_CATEGORY(lcSystem, "clicksmith.system", QtInfoMsg)

} // namespace clicksmith
