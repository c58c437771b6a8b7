#pragma once

// The values of the fire-click dialog as typed: how many clicks (0..255) and the delay between
// them (1..255). Plain functions, so the clamping is tested without a window.

#include <QString>
#include <QStringView>

namespace clicksmith {

struct TypedValue {
    int value = 0;
    QString text; // what the edit shows afterwards: the value that was taken
};

TypedValue ClampFireCount(QStringView typed);
TypedValue ClampFireDelay(QStringView typed);

} // namespace clicksmith
