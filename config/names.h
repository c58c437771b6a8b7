#pragma once

// Names live in fixed UTF-16 fields of 50 units: at most 49 characters and a terminating zero.

#include "records.h"

#include <QString>
#include <QStringView>

namespace clicksmith {

// The text of a name field: up to its first zero, or all 50 units when a file left none.
QString ReadName(const NameField& field);

// Stores at most 49 UTF-16 units (never half a surrogate pair) and zero-fills the rest.
void WriteName(NameField& field, QStringView text);

// Names compare ignoring case, by Unicode case folding rather than ASCII alone.
bool NamesEqual(QStringView a, QStringView b);
bool NameEquals(const NameField& field, QStringView text);

// `base` itself when `inUse(base)` is false, else the first of "base_1", "base_2", ... that is
// free. Every candidate is cut so that it still fits a name field with its suffix.
template <class InUse>
QString MakeUniqueName(const QString& base, InUse&& inUse);

QString FitName(const QString& text, int maxUnits = kNameMaxChars);

template <class InUse>
QString MakeUniqueName(const QString& base, InUse&& inUse) {
    const QString fitted = FitName(base);
    if (!inUse(fitted))
        return fitted;
    for (int k = 1;; ++k) {
        const QString suffix = QStringLiteral("_%1").arg(k);
        const QString candidate = FitName(base, kNameMaxChars - int(suffix.size())) + suffix;
        if (!inUse(candidate))
            return candidate;
    }
}

} // namespace clicksmith
