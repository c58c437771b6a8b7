/*
 * Turns Data.ini into a DeviceDescription along two paths over the same IniFile. Values reads each
 * key leniently, field by field, and keeps defaults or earlier fields where parsing stops.
 * Problems rechecks the same keys strictly and writes one line for each present value that is not
 * wholly of its form. Described joins the two results. The public entry points differ only in
 * where the IniFile comes from and how its read status is reported. scramblingKey derives key
 * bytes from the password characters.
 */
#include "device_description.h"

#include "ini_reader.h"
#include "log.h"

#include <algorithm>

namespace clicksmith {

namespace {

constexpr QStringView kDefault = u"Default";
constexpr QStringView kButtonSection = u"BUTTON";

// A hexadecimal value of up to `digits` digits; `value` keeps what it had when none is found.
void ReadHex(const IniFile& ini, QStringView key, int digits, int32_t& value) {
    const QString text = ini.string(kDefault, key);
    uint32_t parsed = 0;
    if (FieldScanner(text).hex(parsed, digits))
        value = static_cast<int32_t>(parsed);
}

// "aa,bb,cc,dd,ee": four code bytes and the assignable flag.
void ReadButton(const IniFile& ini, int button, FixedButton& out) {
    const QString text = ini.string(kButtonSection, QString::number(button + 1));
    FieldScanner scanner(text);
    // Pointers let one loop fill the four code bytes and then the flag. At the first missing comma
    // or bad field it returns, keeping the fields already read. For example, "01,02,zz" sets only
    // code[0] and code[1].
    uint8_t* fields[5] = {&out.code[0], &out.code[1], &out.code[2], &out.code[3], &out.assignable};
    for (int i = 0; i < 5; ++i) {
        uint32_t parsed = 0;
        if ((i > 0 && !scanner.separator(u',')) || !scanner.hex(parsed, 2))
            return;
        *fields[i] = uint8_t(parsed);
    }
}

// Eight decimal numbers separated by commas, each kept as its low eight bits.
void ReadDistanceValues(const IniFile& ini, std::array<uint8_t, 8>& out) {
    const QString text = ini.string(kDefault, u"Distance_Value");
    FieldScanner scanner(text);
    for (size_t i = 0; i < out.size(); ++i) {
        uint32_t parsed = 0;
        if ((i > 0 && !scanner.separator(u',')) || !scanner.decimal(parsed))
            return;
        // Only the low byte is kept, so 300 becomes 300 & 0xFF = 44.
        out[i] = uint8_t(parsed);
    }
}

QString Shown(const QString& value) {
    // Keeps problem lines readable: a value longer than 40 characters is cut to its first 40 plus
    // "...".
    return value.size() <= 40 ? value : value.left(40) + QStringLiteral("...");
}

bool WholeHex(QStringView text, int digits) {
    FieldScanner scanner(text);
    uint32_t parsed = 0;
    const QStringView trimmed = text.trimmed();
    // A leading sign is refused outright, and atEnd refuses trailing text, so only a value made
    // wholly of up to `digits` hex digits passes.
    const bool sign = !trimmed.isEmpty() && (trimmed.front() == u'-' || trimmed.front() == u'+');
    return !sign && scanner.hex(parsed, digits) && scanner.atEnd();
}

bool WholeDecimal(QStringView text) {
    bool ok = false;
    // Only the ok flag matters; surrounding spaces are allowed because the text is trimmed first.
    [[maybe_unused]] const int value = text.trimmed().toInt(&ok);
    return ok;
}

// Checks the values ReadDeviceDescription takes field by field; a present value must be wholly
// a number of its form, so that a typing error does not pass for a default.
class ValueChecker {
public:
    ValueChecker(const IniFile& ini, QStringList& problems) : ini_(ini), problems_(problems) {}

    void hex(QStringView key, int digits) {
        check(
            kDefault, key, [&](QStringView v) { return WholeHex(v, digits); },
            QStringLiteral("a hexadecimal number of up to %1 digits").arg(digits));
    }
    void decimal(QStringView key) {
        check(kDefault, key, WholeDecimal, QStringLiteral("a decimal number"));
    }
    void distanceValues() {
        check(
            kDefault, u"Distance_Value", [](QStringView v) { return List(v, 8, WholeDecimal); },
            QStringLiteral("up to 8 decimal numbers separated by commas"));
    }
    void button(int n) {
        check(
            kButtonSection, QString::number(n + 1),
            [](QStringView v) { return List(v, 5, [](QStringView f) { return WholeHex(f, 2); }); },
            QStringLiteral("up to 5 hexadecimal numbers of up to 2 digits separated by commas"));
    }

private:
    template <class Valid>
    void check(QStringView section, QStringView key, Valid valid, const QString& form) {
        // An absent key is no problem: the lenient reader simply keeps its default.
        if (!ini_.contains(section, key))
            return;
        const QString value = ini_.string(section, key);
        if (!valid(value))
            problems_ << QStringLiteral("line %1: %2=%3 is not %4")
                             .arg(ini_.line(section, key))
                             .arg(key.toString(), Shown(value), form);
    }

    template <class Valid>
    static bool List(QStringView text, int most, Valid field) {
        // A list passes with at most `most` fields, each of them valid. For Distance_Value,
        // "1,2,3" passes and nine numbers fail; "1,,2" fails because an empty field is no decimal
        // number.
        const auto fields = text.split(u',');
        return fields.size() <= most && std::all_of(fields.begin(), fields.end(), field);
    }

    const IniFile& ini_;
    QStringList& problems_;
};

DeviceDescription Values(const IniFile& ini) {
    DeviceDescription d;
    ReadHex(ini, u"VID", 4, d.vendor_id);
    ReadHex(ini, u"PID", 4, d.product_id);
    d.sensor = ini.integer(kDefault, u"Sensor");
    d.distance = ini.integer(kDefault, u"Distance");
    ReadHex(ini, u"Distance_Min", 2, d.distance_min);
    ReadHex(ini, u"Distance_Max", 2, d.distance_max);
    // Each of the 32 entries reads its own BUTTON key, "1" to "32".
    for (int n = 0; n < int(d.buttons.size()); ++n)
        ReadButton(ini, n, d.buttons[size_t(n)]);
    d.password = ini.string(kDefault, u"Password");
    d.ver_h = ini.integer(kDefault, u"Ver_H");
    d.ver_l = ini.integer(kDefault, u"Ver_L");
    // Logged only for debugging; the values are kept as read.
    qCDebug(lcConfig, "m_iVer_H_: %02x, m_iVer_L_: %02x", unsigned(d.ver_h), unsigned(d.ver_l));
    d.update = ini.integer(kDefault, u"Update");
    ReadDistanceValues(ini, d.distance_value);
    return d;
}

QStringList Problems(const IniFile& ini) {
    // Syntax problems of the INI come first, then value problems in the order the keys are checked
    // below.
    QStringList problems = ini.syntaxProblems();
    ValueChecker check(ini, problems);
    check.hex(u"VID", 4);
    check.hex(u"PID", 4);
    for (QStringView key : {u"Sensor", u"Distance", u"Ver_H", u"Ver_L", u"Update"})
        check.decimal(key);
    check.hex(u"Distance_Min", 2);
    check.hex(u"Distance_Max", 2);
    check.distanceValues();
    // The same 32 BUTTON keys that Values reads into DeviceDescription::buttons.
    for (int n = 0; n < 32; ++n)
        check.button(n);
    return problems;
}

// The values and the problems of a file that was read.
DeviceDescriptionFile Described(const IniFile& ini) {
    DeviceDescriptionFile file;
    file.values = Values(ini);
    // Read holds for ParseDeviceDescription, whose bytes are always parsed; LoadDeviceDescription
    // overwrites it with the outcome of the load.
    file.status = FileContents::Status::Read;
    file.problems = Problems(ini);
    return file;
}

} // namespace

std::array<uint8_t, 6> DeviceDescription::scramblingKey() const {
    std::array<uint8_t, 6> key{};
    // Stops at six bytes or at the end of the password, whichever comes first; later key bytes
    // keep their initial value.
    for (size_t i = 0; i < key.size() && qsizetype(i) < password.size(); ++i)
        key[i] = uint8_t(password.at(qsizetype(i)).unicode() & 0xFF);
    return key;
}

DeviceDescription ReadDeviceDescription(const QString& path) {
    return Values(IniFile::Load(path));
}

DeviceDescriptionFile LoadDeviceDescription(const QString& path) {
    FileContents outcome;
    const IniFile ini = IniFile::Load(path, &outcome);
    DeviceDescriptionFile file = Described(ini);
    file.status = outcome.status;
    file.failure = outcome.failure; // a file not read gives an empty IniFile: no problems
    return file;
}

DeviceDescriptionFile ParseDeviceDescription(const QByteArray& bytes) {
    return Described(IniFile::Parse(bytes));
}

QStringList DeviceDescriptionFile::describe() const {
    // An unreadable file is described by its failure alone.
    if (status == FileContents::Status::Unreadable)
        return {failure.describe()};
    return problems;
}

} // namespace clicksmith
