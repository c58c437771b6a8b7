/*
 * Defines the config and device categories at info level and up, and turns on all their debug
 * output when the environment variable is set.
 */
#include "log.h"

namespace clicksmith {

Q_LOGGING_CATEGORY(lcConfig, "clicksmith.config", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDevice, "clicksmith.device", QtInfoMsg)

void EnableDebugLogFromEnvironment() {
    if (qEnvironmentVariableIsSet("CLICKSMITH_DEBUG"))
        QLoggingCategory::setFilterRules(QStringLiteral("clicksmith.*.debug=true"));
}

} // namespace clicksmith
