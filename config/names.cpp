#include "names.h"

#include <algorithm>

namespace clicksmith {

QString ReadName(const NameField& field) {
    const auto end = std::find(std::begin(field), std::end(field), u'\0');
    // Copied unit for unit: a conversion would drop a leading U+FEFF as a byte-order mark and
    // change the stored name on the next save.
    return QStringView(field, end - std::begin(field)).toString();
}

QString FitName(const QString& text, int maxUnits) {
    if (text.size() <= maxUnits)
        return text;
    int units = maxUnits;
    if (units > 0 && text.at(units - 1).isHighSurrogate())
        --units;
    return text.left(units);
}

void WriteName(NameField& field, QStringView text) {
    const QString fitted = FitName(text.toString());
    std::fill(std::begin(field), std::end(field), u'\0');
    std::copy_n(reinterpret_cast<const char16_t*>(fitted.utf16()), fitted.size(), field);
}

bool NamesEqual(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool NameEquals(const NameField& field, QStringView text) {
    return NamesEqual(ReadName(field), text);
}

} // namespace clicksmith
