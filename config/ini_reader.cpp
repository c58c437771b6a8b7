/*
 * Reads INI text into a case-insensitive map from section and key to value and line number, and
 * parses numbers out of values. Load gets the bytes through ReadWholeFile and passes them to
 * Parse. Parse decodes them with DecodeText, walks the text line by line, and fills values_ and
 * problems_. The lookups then find entries by the key LookupKey builds. IniFile::integer hands a
 * stored value to FieldScanner, which keeps a cursor into a string view, moves it forward field by
 * field, and puts it back when a field does not match.
 */
#include "ini_reader.h"

#include "log.h"

#include <QStringDecoder>

#include <algorithm>

namespace clicksmith {

namespace {

// Both parts are trimmed and case-folded, so " Mouse " and "mouse" give the same key. Parse splits
// lines at '\n' and '\r', so no parsed name holds the '\n' joining them.
QString LookupKey(QStringView section, QStringView key) {
    return section.trimmed().toString().toCaseFolded() + QLatin1Char('\n') +
           key.trimmed().toString().toCaseFolded();
}

// A BOM chooses its own encoding. Otherwise the text is decoded as strict UTF-8, and a single
// invalid sequence makes the whole text Latin-1, so every non-ASCII byte then reads as one
// character.
QString DecodeText(const QByteArray& bytes) {
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom);
        return decoder(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

// One pair is removed, and only when the same quote opens and closes: "\"abc\"" gives abc, "''"
// gives empty, and "\"abc'" is left as it is.
QStringView Unquoted(QStringView value) {
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// Accepts every hex digit. number() then rejects any digit not below its radix, so a decimal scan
// stops at 'a'.
bool IsHexDigit(QChar c, uint32_t& digit) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        digit = u - u'0';
    else if (u >= u'a' && u <= u'f')
        digit = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        digit = u - u'A' + 10;
    else
        return false;
    return true;
}

// Tab is allowed. '\r' and '\n' never reach here, because Parse splits lines at them.
bool HasControlCharacters(QStringView line) {
    return std::any_of(line.begin(), line.end(),
                       [](QChar c) { return c.unicode() < 0x20 && c != u'\t'; });
}

} // namespace

// A missing file is logged at debug level only; any other failure to read is a warning. Both give
// an empty IniFile.
IniFile IniFile::Load(const QString& path, FileContents* outcome) {
    FileContents read = ReadWholeFile(path, kMaxFileBytes);
    if (read.status == FileContents::Status::Missing)
        qCDebug(lcConfig) << "no file at" << path;
    else if (read.isUnreadable())
        qCWarning(lcConfig).noquote() << path << read.failure.describe();
    IniFile ini = read.isRead() ? Parse(read.bytes) : IniFile();
    if (outcome) {
        // The bytes are dropped before the move, so `outcome` carries only the status and failure.
        read.bytes.clear();
        *outcome = std::move(read);
    }
    return ini;
}

IniFile IniFile::Parse(const QByteArray& bytes) {
    IniFile ini;
    const QString text = DecodeText(bytes);
    QString section;
    bool inSection = false;
    qsizetype start = 0;
    int number = 0;
    // `number` is captured by reference, so each report names the line being parsed at that
    // moment.
    const auto problem = [&](const char* what) {
        ini.problems_ << QStringLiteral("line %1: %2").arg(number).arg(QLatin1String(what));
    };
    // The "<=" also handles a last line without a terminator. Text ending in a newline yields one
    // more empty segment, which is skipped.
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        // "\r\n" ends one line, not two.
        const bool crLf =
            start > 0 && start < text.size() && text[start - 1] == u'\r' && text[start] == u'\n';
        if (!crLf)
            ++number;
        const QStringView line = QStringView(text).mid(start, end - start).trimmed();
        start = end + 1;
        // Blank and comment lines have already been counted, so the stored line numbers match the
        // file.
        if (line.isEmpty() || line.front() == u';' || line.front() == u'#')
            continue;
        // A value may hold any character (a password's key bytes); names and sections may not.
        const qsizetype equals = line.indexOf(u'=');
        if (HasControlCharacters(equals < 0 ? line : line.left(equals))) {
            problem("holds control characters; this is not a text file");
            continue;
        }
        if (line.front() == u'[') {
            const qsizetype close = line.indexOf(u']');
            if (close < 0)
                problem("a section name without its closing ]");
            // Text after ']' is dropped. An unclosed name takes the rest of the line and still
            // opens the section, so the keys that follow are kept.
            section = (close < 0 ? line.mid(1) : line.mid(1, close - 1)).trimmed().toString();
            inSection = true;
            continue;
        }
        // equals == 0 is a line such as "=5".
        if (equals <= 0) {
            problem(equals < 0 ? "neither a [section], a key=value nor a comment"
                               : "a value without a key");
            continue;
        }
        if (!inSection) {
            problem("a key outside any [section]");
            continue;
        }
        const QString lookup = LookupKey(section, line.left(equals));
        // A later duplicate leaves both the value and the line of the first one in place.
        if (!ini.values_.contains(lookup)) // the first occurrence of a key wins
            ini.values_.insert(lookup,
                               {Unquoted(line.mid(equals + 1).trimmed()).toString(), number});
    }
    return ini;
}

bool IniFile::contains(QStringView section, QStringView key) const {
    return values_.contains(LookupKey(section, key));
}

int IniFile::line(QStringView section, QStringView key) const {
    const auto it = values_.constFind(LookupKey(section, key));
    return it == values_.cend() ? 0 : it->line;
}

QString IniFile::string(QStringView section, QStringView key, const QString& fallback) const {
    const auto it = values_.constFind(LookupKey(section, key));
    if (it == values_.cend())
        return fallback;
    const QString& value = it->value;
    // At most 4095 UTF-16 units. If unit 4094 is a high surrogate, the cut falls at 4094 so that a
    // surrogate pair is never split.
    qsizetype units = kStringBufferChars - 1;
    if (value.size() <= units)
        return value;
    if (value.at(units - 1).isHighSurrogate())
        --units;
    return value.left(units);
}

int32_t IniFile::integer(QStringView section, QStringView key, int32_t fallback) const {
    const auto it = values_.constFind(LookupKey(section, key));
    if (it == values_.cend())
        return fallback;
    uint32_t value = 0;
    FieldScanner scanner(it->value);
    // Only a leading number is read, and the rest is ignored. A present value without one gives 0,
    // not `fallback`.
    if (!scanner.decimal(value))
        return 0;
    // "-3" wraps to 4294967293, which converts back to -3.
    return static_cast<int32_t>(value);
}

void FieldScanner::skipSpace() {
    while (pos_ < text_.size() && text_[pos_].isSpace())
        ++pos_;
}

bool FieldScanner::sign() {
    if (pos_ < text_.size() && (text_[pos_] == u'-' || text_[pos_] == u'+'))
        return text_[pos_++] == u'-';
    return false;
}

bool FieldScanner::hex(uint32_t& out, int maxDigits) {
    return number(out, 16, maxDigits);
}

bool FieldScanner::decimal(uint32_t& out) {
    return number(out, 10, 0);
}

bool FieldScanner::number(uint32_t& out, uint32_t radix, int maxDigits) {
    // Kept so that a failed field also gives back the whitespace and sign it consumed.
    const qsizetype begin = pos_;
    skipSpace();
    const bool negative = sign();
    const auto digitAt = [&](qsizetype at, uint32_t& digit) {
        return at < text_.size() && IsHexDigit(text_[at], digit) && digit < radix;
    };
    uint32_t digit = 0;
    // "0x" is a prefix only when a digit follows; otherwise its "0" is the number.
    if (radix == 16 && pos_ + 1 < text_.size() && text_[pos_] == u'0' &&
        (text_[pos_ + 1] == u'x' || text_[pos_ + 1] == u'X') && digitAt(pos_ + 2, digit))
        pos_ += 2;
    uint32_t value = 0;
    int digits = 0;
    // maxDigits counts only the digits after any "0x". Each step wraps modulo 2^32 as unsigned
    // arithmetic does.
    while ((maxDigits == 0 || digits < maxDigits) && digitAt(pos_, digit)) {
        value = value * radix + digit;
        ++digits;
        ++pos_;
    }
    if (digits == 0) {
        // "-" or "  x" gives no digits, so the cursor returns to where the field began.
        pos_ = begin;
        return false;
    }
    // Negation is done in unsigned arithmetic, so "-1" gives 0xFFFFFFFF.
    out = negative ? 0u - value : value;
    return true;
}

bool FieldScanner::atEnd() {
    // Leaves the cursor past the trailing whitespace even when more text follows.
    skipSpace();
    return pos_ == text_.size();
}

bool FieldScanner::separator(QChar c) {
    const qsizetype begin = pos_;
    skipSpace();
    if (pos_ < text_.size() && text_[pos_] == c) {
        ++pos_;
        return true;
    }
    // A missing separator leaves the cursor unchanged, so the caller can try another field at the
    // same place.
    pos_ = begin;
    return false;
}

} // namespace clicksmith
