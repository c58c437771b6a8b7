#pragma once

// What every fuzz target does once: the readers' warnings about broken input are expected by the
// million, so they are silenced (a crash or an abort is the only finding).

#include <QLoggingCategory>

namespace clicksmith::fuzz {

inline bool Quiet() {
    static const bool done = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("*.warning=false\n*.debug=false"));
        return true;
    }();
    return done;
}

} // namespace clicksmith::fuzz
