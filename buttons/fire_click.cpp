#include "buttons/fire_click.h"

#include "config/typed_number.h"

#include <algorithm>

namespace clicksmith {

namespace {

TypedValue Clamp(QStringView typed, int low, int high) {
    const int value = int(std::clamp<int64_t>(ReadTypedInteger(typed), low, high));
    // The edit shows the number that was stored, not trailing text the number reading skipped.
    return {value, QString::number(value)};
}

} // namespace

TypedValue ClampFireCount(QStringView typed) {
    return Clamp(typed, 0, 255);
}

TypedValue ClampFireDelay(QStringView typed) {
    return Clamp(typed, 1, 255);
}

} // namespace clicksmith
