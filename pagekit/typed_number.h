#pragma once

// Numbers typed into edits are read the way the C library's string-to-integer conversion reads
// them: leading blanks, an optional sign, then as many digits as follow. Text without digits
// reads as 0. Unlike that conversion, a very long number saturates instead of overflowing.

#include <QStringView>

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

} // namespace clicksmith
