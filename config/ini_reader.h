#pragma once

// A reader for INI files with the private-profile rules the device description was written for.
//
// - Section and key names match without regard to case (Unicode case folding); whitespace around
//   names and values is dropped, and one pair of matching quotes around a value is removed.
// - Only whole lines starting with ';' or '#' are comments: a value may hold either character
//   (a six-character password, say), so nothing is cut from the end of a value.
// - Lines outside any section and lines without '=' are ignored. When a key appears twice in a
//   section, the first one counts.
// - The file is UTF-8 (a BOM is skipped); a file that is not valid UTF-8 is read as Latin-1, so
//   every byte becomes the character of the same number. UTF-16 with a BOM is read too.
// - A file larger than kMaxFileBytes, or that is no regular file, is refused before reading.
// - A line that is neither blank, a comment, a [section] nor a key=value inside a section, or
//   that holds control characters outside a value, is a syntax problem, reported with its line.

#include "file_io.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>

namespace clicksmith {

class IniFile {
public:
    static constexpr qint64 kMaxFileBytes = kMaxTextFileBytes;
    // A string value is read into a buffer of this many characters, the terminating zero included.
    static constexpr int kStringBufferChars = 4096;

    IniFile() = default;

    // An absent or unreadable file gives an empty IniFile: every lookup then gives its default.
    // `outcome`, when given, says which (its bytes are left empty).
    static IniFile Load(const QString& path, FileContents* outcome = nullptr);
    static IniFile Parse(const QByteArray& bytes);

    bool contains(QStringView section, QStringView key) const;
    // The 1-based line of the key; 0 when absent.
    int line(QStringView section, QStringView key) const;
    // "line 3: ..." for each line that is not blank, a comment, a section or a key=value.
    const QStringList& syntaxProblems() const { return problems_; }

    // The value, cut to kStringBufferChars - 1 characters; `fallback` when the key is absent.
    QString string(QStringView section, QStringView key, const QString& fallback = {}) const;

    // The decimal integer at the start of the value: optional sign, then digits up to the first
    // non-digit ("12abc" is 12, " 7" is 7, "-3" is -3). A present value that does not start with
    // a number, the empty value included, gives 0; only an absent key gives `fallback`. Digits
    // beyond the 32-bit range wrap modulo 2^32, as the classic 32-bit conversion does.
    int32_t integer(QStringView section, QStringView key, int32_t fallback = -1) const;

private:
    struct Entry {
        QString value;
        int line = 0;
    };
    // Case-folded section name + '\n' + case-folded key name.
    QHash<QString, Entry> values_;
    QStringList problems_;
};

// Field-by-field parsing of a value, in the manner of sscanf: each field skips leading
// whitespace; a field that does not match stops the parse and leaves it and the later fields
// unset. Separators may have whitespace on either side.
class FieldScanner {
public:
    explicit FieldScanner(QStringView text) : text_(text) {}

    // Optional sign, optional "0x" prefix, then 1..maxDigits hexadecimal digits (maxDigits 0: no
    // limit). The value wraps modulo 2^32 as an unsigned conversion does.
    bool hex(uint32_t& out, int maxDigits = 0);

    // Optional sign, then decimal digits; wraps modulo 2^32, so the low bits stay exact.
    bool decimal(uint32_t& out);

    // The separator character, with optional whitespace before and after.
    bool separator(QChar c);

    // True when nothing but whitespace is left.
    bool atEnd();

private:
    void skipSpace();
    bool sign(); // true for a minus sign
    bool number(uint32_t& out, uint32_t radix, int maxDigits);

    QStringView text_;
    qsizetype pos_ = 0;
};

} // namespace clicksmith
