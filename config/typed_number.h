#pragma once

// Numbers typed into edits are read the way the C library's string-to-integer conversion reads
// them: leading blanks, an optional sign, then as many digits as follow. Text without digits
// reads as 0. Unlike that conversion, a very long number saturates instead of overflowing.

#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace clicksmith {

inline int64_t ReadTypedInteger(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    constexpr int64_t kLimit = std::numeric_limits<int64_t>::max() / 10 - 9;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        if (value < kLimit)
            value = value * 10 + (text[i].unicode() - u'0');
    }
    return negative ? -value : value;
}

// What a signed edit keeps of typed text while the user types: digits and minus signs only, and a
// value beyond -limit..limit shows as the nearest bound. The value is read as the edit will be:
// a leading minus, then the digits up to the next minus ("12a-3" keeps "12-3" and reads 12).
inline QString FilterSignedDigits(QStringView text, int limit) {
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if ((c >= u'0' && c <= u'9') || c == u'-')
            kept.append(c);
    const bool negative = kept.startsWith(u'-');
    int64_t value = 0;
    for (qsizetype i = negative ? 1 : 0; i < kept.size() && kept[i] != u'-'; ++i)
        value = std::min<int64_t>(value * 10 + (kept[i].unicode() - u'0'), int64_t(limit) + 1);
    if (value > limit)
        return QString::number(negative ? -limit : limit);
    return kept;
}

} // namespace clicksmith
