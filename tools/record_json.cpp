/*
 * Converts the fixed-size binary records of settings and exchange files into JSON objects and
 * back, driven by Layout tables that give each field's name, byte offset and type. DecodeFile cuts
 * the bytes into records, rejects counts that run past their slots, then EncodeRecord walks the
 * layout and emits one JSON value per field. EncodeFile checks the JSON's shape, then for each
 * record zero-fills a buffer, lets Decoder write every field into it, checks the counts again and
 * appends the record. What the encoder leaves out is always all zero, so the zero-filled buffer
 * restores it. Kinds() ties file names and extensions to a record kind and to whether the file
 * must hold exactly one record.
 */
#include "record_json.h"

#include "config/file_io.h"
#include "config/names.h"
#include "config/records.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

namespace clicksmith {

namespace {

// A record layout as data: one table drives both directions.
enum class Type { I32, U16, U8, Name, Color, Reserved, Nested };

// Declared early because a Field points at the Layout of its nested slots.
struct Layout;

// One entry of a layout; an array's elements sit back to back from offset, each ElementSize(field)
// bytes apart.
struct Field {
    const char* name;
    size_t offset;
    Type type;
    int count = 1;    // array length; for Nested the number of slots
    size_t bytes = 0; // Reserved: its width
    // Set only for Nested fields; ElementSize and both directions dereference it for that type.
    const Layout* nested = nullptr;
};

// size is the whole record's sizeof; it sets the file's record stride and the encoder's buffer
// size. Fields are decoded and checked in this order, so the first error reported follows it.
struct Layout {
    size_t size;
    std::vector<Field> fields;
};

// #f turns the member name into the JSON key, so keys always equal the C++ member names.
#define CS_FIELD(R, f, T)                                                                          \
    Field {                                                                                        \
#f, offsetof(R, f), Type::T                                                                \
    }
// n is taken as given and is not compared with the member's declared array length.
#define CS_ARRAY(R, f, T, n)                                                                       \
    Field {                                                                                        \
#f, offsetof(R, f), Type::T, n                                                             \
    }
// The width comes from the member itself, so a reserved block of any size becomes one hex string.
#define CS_RESERVED(R, f)                                                                          \
    Field {                                                                                        \
#f, offsetof(R, f), Type::Reserved, 1, sizeof(R::f)                                        \
    }
// n slots of the given layout; slot i starts at offset plus i times that layout's size.
#define CS_NESTED(R, f, n, layout)                                                                 \
    Field {                                                                                        \
#f, offsetof(R, f), Type::Nested, n, 0, &layout                                            \
    }

// One macro step; shared by macro records and by the actions embedded in each button record.
const Layout kActionLayout{sizeof(MacroAction),
                           {
                               CS_RESERVED(MacroAction, reserved0),
                               CS_FIELD(MacroAction, code, U8),
                               CS_FIELD(MacroAction, kind, U8),
                               CS_RESERVED(MacroAction, reserved3),
                               CS_FIELD(MacroAction, delay_ms, U16),
                               CS_RESERVED(MacroAction, reserved6),
                               CS_FIELD(MacroAction, move_x, I32),
                               CS_FIELD(MacroAction, move_y, I32),
                           }};

// One recoil step; shared by gun records and by the bullets embedded in each button record.
const Layout kBulletLayout{sizeof(GunBullet),
                           {
                               CS_FIELD(GunBullet, move_x, I32),
                               CS_FIELD(GunBullet, move_y, I32),
                               CS_RESERVED(GunBullet, reserved8),
                               CS_FIELD(GunBullet, delay_ms, U16),
                           }};

// A button record embeds a full bullet table and a full action table, both trimmed of trailing
// empty slots in JSON.
const Layout kButtonLayout{
    sizeof(ButtonRecord),
    {
        CS_FIELD(ButtonRecord, folder_name, Name),
        CS_FIELD(ButtonRecord, item_name, Name),
        CS_FIELD(ButtonRecord, button_index, U8),
        CS_FIELD(ButtonRecord, function, U8),
        CS_FIELD(ButtonRecord, reserved_param, U8),
        CS_RESERVED(ButtonRecord, reserved_203),
        CS_FIELD(ButtonRecord, gun_index, I32),
        CS_FIELD(ButtonRecord, macro_index, I32),
        CS_FIELD(ButtonRecord, repeat_mode, I32),
        CS_RESERVED(ButtonRecord, reserved_216),
        CS_FIELD(ButtonRecord, shortcut_modifiers, U8),
        CS_FIELD(ButtonRecord, shortcut_key, U8),
        CS_RESERVED(ButtonRecord, reserved_222),
        CS_FIELD(ButtonRecord, entry_count, U16),
        CS_FIELD(ButtonRecord, loop_count, I32),
        CS_RESERVED(ButtonRecord, reserved_232),
        CS_NESTED(ButtonRecord, gun_data, kMaxGunBullets, kBulletLayout),
        CS_FIELD(ButtonRecord, gun_color, Color),
        CS_NESTED(ButtonRecord, macro_actions, kMaxMacroActions, kActionLayout),
        CS_FIELD(ButtonRecord, fire_count, I32),
        CS_FIELD(ButtonRecord, fire_delay, I32),
        CS_RESERVED(ButtonRecord, reserved_1764),
    }};

// reserved1, reserved2 and reserved3 are listed as typed fields, not Reserved, so they always
// appear in the JSON even when zero.
const Layout kProfileLayout{sizeof(ProfileRecord),
                            {
                                CS_FIELD(ProfileRecord, name, Name),
                                CS_FIELD(ProfileRecord, pointer_speed, I32),
                                CS_FIELD(ProfileRecord, wheel_lines, I32),
                                CS_FIELD(ProfileRecord, double_click_speed, I32),
                                CS_FIELD(ProfileRecord, enhance_pointer, I32),
                                CS_FIELD(ProfileRecord, wheel_page_mode, I32),
                                CS_FIELD(ProfileRecord, reserved1, I32),
                                CS_FIELD(ProfileRecord, reserved2, I32),
                                CS_FIELD(ProfileRecord, report_rate, I32),
                                CS_FIELD(ProfileRecord, dpi_stage_current, I32),
                                CS_ARRAY(ProfileRecord, dpi_stage_value, I32, 8),
                                CS_ARRAY(ProfileRecord, dpi_stage_value_copy, I32, 8),
                                CS_ARRAY(ProfileRecord, dpi_stage_enabled, U8, 8),
                                CS_ARRAY(ProfileRecord, dpi_stage_color, Color, 8),
                                CS_FIELD(ProfileRecord, light_mode, I32),
                                CS_FIELD(ProfileRecord, light_brightness, I32),
                                CS_FIELD(ProfileRecord, light_frequency, I32),
                                CS_FIELD(ProfileRecord, light_color_mode, I32),
                                CS_FIELD(ProfileRecord, light_length, I32),
                                CS_FIELD(ProfileRecord, light_color, Color),
                                CS_ARRAY(ProfileRecord, reserved3, U8, 8),
                                CS_ARRAY(ProfileRecord, light_cycle_color, Color, 8),
                                CS_FIELD(ProfileRecord, lift_off_level, I32),
                                CS_FIELD(ProfileRecord, lift_off_enabled, I32),
                                CS_FIELD(ProfileRecord, key_response_ms, U8),
                                CS_FIELD(ProfileRecord, dpi_stage_count, U8),
                                CS_RESERVED(ProfileRecord, reserved4),
                                CS_RESERVED(ProfileRecord, reserved5),
                                CS_FIELD(ProfileRecord, button_mode, I32),
                                CS_NESTED(ProfileRecord, buttons, kButtonCount, kButtonLayout),
                            }};

// Only the active profile index and one spare integer.
const Layout kSelectionLayout{sizeof(SelectionRecord),
                              {
                                  CS_FIELD(SelectionRecord, active_profile_index, I32),
                                  CS_FIELD(SelectionRecord, reserved, I32),
                              }};

// action_count is checked by CountError against the actions slots.
const Layout kMacroLayout{sizeof(MacroRecord),
                          {
                              CS_FIELD(MacroRecord, folder_name, Name),
                              CS_FIELD(MacroRecord, macro_name, Name),
                              CS_FIELD(MacroRecord, loop_count, U16),
                              CS_RESERVED(MacroRecord, reserved_202),
                              CS_FIELD(MacroRecord, action_count, U16),
                              CS_RESERVED(MacroRecord, reserved_206),
                              CS_FIELD(MacroRecord, locked, I32),
                              CS_FIELD(MacroRecord, is_folder, I32),
                              CS_NESTED(MacroRecord, actions, kMaxMacroActions, kActionLayout),
                          }};

// bullet_count is checked by CountError against the bullets slots.
const Layout kGunLayout{sizeof(GunRecord),
                        {
                            CS_FIELD(GunRecord, folder_name, Name),
                            CS_FIELD(GunRecord, gun_name, Name),
                            CS_FIELD(GunRecord, bullet_count, U8),
                            CS_RESERVED(GunRecord, reserved_201),
                            CS_FIELD(GunRecord, gun_param, U8),
                            CS_RESERVED(GunRecord, reserved_203),
                            CS_FIELD(GunRecord, locked, I32),
                            CS_FIELD(GunRecord, is_folder, I32),
                            CS_RESERVED(GunRecord, reserved_212),
                            CS_NESTED(GunRecord, bullets, kMaxGunBullets, kBulletLayout),
                        }};

#undef CS_FIELD
#undef CS_ARRAY
#undef CS_RESERVED
#undef CS_NESTED

// Maps a record kind to its table; a value outside the enum falls through to the profile layout.
const Layout& LayoutOf(RecordKind kind) {
    switch (kind) {
    case RecordKind::Profile:
        return kProfileLayout;
    case RecordKind::Selection:
        return kSelectionLayout;
    case RecordKind::Macro:
        return kMacroLayout;
    case RecordKind::Gun:
        return kGunLayout;
    }
    return kProfileLayout;
}

// An empty range (n of 0) counts as all zero.
bool AllZero(const uint8_t* p, size_t n) {
    return std::all_of(p, p + n, [](uint8_t b) { return b == 0; });
}

// memcpy reads unaligned bytes inside a record without aliasing problems; the value comes out in
// host byte order.
template <class T>
T Load(const uint8_t* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Mirror of Load: writes the value's bytes in host byte order at any alignment.
template <class T>
void Store(uint8_t* p, T value) {
    std::memcpy(p, &value, sizeof value);
}

// Byte stride of one element, used to step through arrays and nested slots; Color is taken as four
// bytes.
size_t ElementSize(const Field& f) {
    switch (f.type) {
    case Type::I32:
    case Type::Color:
        return 4;
    case Type::U16:
        return 2;
    case Type::U8:
        return 1;
    case Type::Name:
        return sizeof(NameField);
    case Type::Reserved:
        return f.bytes;
    case Type::Nested:
        return f.nested->size;
    }
    return 0;
}

// ---- bytes to JSON ----

QJsonObject EncodeRecord(const uint8_t* base, const Layout& layout);

// Reads the text, writes it back into a zeroed field and compares; only when the bytes match
// exactly is the plain string enough to rebuild them. Otherwise an object with the text and every
// byte as hex is emitted, which Decoder::name accepts through its "hex" key.
QJsonValue EncodeName(const uint8_t* p) {
    NameField field;
    std::memcpy(field, p, sizeof field);
    const QString text = ReadName(field);
    NameField clean{};
    WriteName(clean, text);
    if (std::memcmp(clean, field, sizeof field) == 0)
        return text;
    // Garbage after the terminator, no terminator, or a cut surrogate: keep every byte.
    return QJsonObject{
        {"text", text},
        {"hex",
         QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(p), sizeof field).toHex())}};
}

// Emits the first three bytes as "#rrggbb", adding a fourth pair only when the zero byte is not
// zero; red 255, green 0, blue 16, zero 0 gives "#ff0010". Decoder::color writes the digit pairs
// back in the same order.
QJsonValue EncodeColor(const uint8_t* p) {
    const Color c = Load<Color>(p);
    QString text = QStringLiteral("#%1%2%3")
                       .arg(c.red, 2, 16, QLatin1Char('0'))
                       .arg(c.green, 2, 16, QLatin1Char('0'))
                       .arg(c.blue, 2, 16, QLatin1Char('0'));
    if (c.zero != 0)
        text += QStringLiteral("%1").arg(c.zero, 2, 16, QLatin1Char('0'));
    return text;
}

// Numbers go out as JSON numbers, which hold every 32-bit integer exactly; reserved bytes go out
// as lowercase hex.
QJsonValue EncodeElement(const Field& f, const uint8_t* p) {
    switch (f.type) {
    case Type::I32:
        return Load<int32_t>(p);
    case Type::U16:
        return Load<uint16_t>(p);
    case Type::U8:
        return *p;
    case Type::Name:
        return EncodeName(p);
    case Type::Color:
        return EncodeColor(p);
    case Type::Reserved:
        return QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(p), qsizetype(f.bytes)).toHex());
    case Type::Nested:
        return EncodeRecord(p, *f.nested);
    }
    return {};
}

// Reserved fields appear only when non-zero and single fields as one value. Plain arrays keep
// every element, while nested slot lists drop trailing all-zero slots: with slots 0 to 2 used out
// of ten, three objects come out. An all-zero slot before a used one stays, since only the tail is
// trimmed.
QJsonObject EncodeRecord(const uint8_t* base, const Layout& layout) {
    QJsonObject object;
    for (const Field& f : layout.fields) {
        const uint8_t* p = base + f.offset;
        const size_t size = ElementSize(f);
        if (f.type == Type::Reserved) {
            if (!AllZero(p, size)) // reserved bytes appear only when something is in them
                object.insert(f.name, EncodeElement(f, p));
            continue;
        }
        if (f.count == 1 && f.type != Type::Nested) {
            object.insert(f.name, EncodeElement(f, p));
            continue;
        }
        // Slots after the last used one are all zero and left out.
        int used = f.count;
        if (f.type == Type::Nested)
            while (used > 0 && AllZero(p + size * size_t(used - 1), size))
                --used;
        QJsonArray array;
        for (int i = 0; i < used; ++i)
            array.append(EncodeElement(f, p + size * size_t(i)));
        object.insert(f.name, array);
    }
    return object;
}

// ---- JSON to bytes ----

struct Decoder {
    // Message of the first failure, prefixed with its path, for example
    // "records[2].buttons[1].item_name: missing".
    QString error;

    // Always returns false so that checks can end with "return fail(...)".
    bool fail(const QString& where, const QString& what) {
        error = where + QStringLiteral(": ") + what;
        return false;
    }

    // The NaN default makes non-numbers fail even though isDouble is also checked. 3.5 fails the
    // floor test, and 70000 fails for a U16 range of 0 to 65535. The cast to int64_t happens only
    // after the range check.
    bool integer(const QJsonValue& v, const QString& where, double min, double max, int64_t& out) {
        const double d = v.toDouble(std::nan(""));
        if (!v.isDouble() || std::isnan(d) || d != std::floor(d) || d < min || d > max)
            return fail(where, QStringLiteral("expected a whole number from %1 to %2")
                                   .arg(int64_t(min))
                                   .arg(int64_t(max)));
        out = int64_t(d);
        return true;
    }

    // The text must be exactly two digits per byte, decode to that many bytes, and re-encode to
    // itself (case aside); any character that is not a hex digit therefore fails. Upper-case
    // digits are accepted.
    bool hex(const QJsonValue& v, const QString& where, size_t bytes, uint8_t* out) {
        const QString text = v.toString();
        const QByteArray raw = QByteArray::fromHex(text.toLatin1());
        const bool wellFormed = v.isString() && text.size() == qsizetype(bytes * 2) &&
                                raw.size() == qsizetype(bytes) &&
                                raw.toHex() == text.toLatin1().toLower();
        if (!wellFormed)
            return fail(where, QStringLiteral("expected %1 hexadecimal digits").arg(bytes * 2));
        std::memcpy(out, raw.constData(), bytes);
        return true;
    }

    // An object with "hex" wins and its text is ignored, so names the encoder kept byte for byte
    // come back unchanged. A plain string longer than kNameMaxChars is refused; otherwise it is
    // written into a zeroed field.
    bool name(const QJsonValue& v, const QString& where, uint8_t* out) {
        if (v.isObject() && v.toObject().contains("hex"))
            return hex(v.toObject().value("hex"), where + QStringLiteral(".hex"), sizeof(NameField),
                       out);
        if (!v.isString())
            return fail(where, QStringLiteral("expected a text"));
        const QString text = v.toString();
        if (text.size() > kNameMaxChars)
            return fail(where, QStringLiteral("longer than %1 characters").arg(kNameMaxChars));
        NameField field{};
        WriteName(field, text);
        std::memcpy(out, field, sizeof field);
        return true;
    }

    // "#rrggbb" gives three bytes and the fourth stays zero from the initialiser; "#rrggbbzz"
    // gives all four.
    bool color(const QJsonValue& v, const QString& where, uint8_t* out) {
        const QString text = v.toString();
        if (!v.isString() || !text.startsWith(QLatin1Char('#')) ||
            (text.size() != 7 && text.size() != 9))
            return fail(where, QStringLiteral("expected a colour \"#rrggbb\""));
        uint8_t bytes[4] = {};
        if (!hex(QJsonValue(text.mid(1)), where, size_t(text.size() - 1) / 2, bytes))
            return false;
        std::memcpy(out, bytes, 4);
        return true;
    }

    // Each integer type is range-checked before the narrowing cast, so stored values never wrap.
    bool element(const Field& f, const QJsonValue& v, const QString& where, uint8_t* p) {
        int64_t n = 0;
        switch (f.type) {
        case Type::I32:
            if (!integer(v, where, std::numeric_limits<int32_t>::min(),
                         std::numeric_limits<int32_t>::max(), n))
                return false;
            Store(p, int32_t(n));
            return true;
        case Type::U16:
            if (!integer(v, where, 0, 0xFFFF, n))
                return false;
            Store(p, uint16_t(n));
            return true;
        case Type::U8:
            if (!integer(v, where, 0, 0xFF, n))
                return false;
            *p = uint8_t(n);
            return true;
        case Type::Name:
            return name(v, where, p);
        case Type::Color:
            return color(v, where, p);
        case Type::Reserved:
            return hex(v, where, f.bytes, p);
        case Type::Nested:
            if (!v.isObject())
                return fail(where, QStringLiteral("expected an object"));
            return record(v.toObject(), *f.nested, where, p);
        }
        return false;
    }

    // Unknown keys are refused before anything is written. Fields then fill base in layout order,
    // and base must be zeroed beforehand: absent reserved bytes and nested slots past the list's
    // end are never written. Plain arrays need exactly count entries; nested lists may be shorter,
    // matching the encoder's trimming.
    bool record(const QJsonObject& object, const Layout& layout, const QString& where,
                uint8_t* base) {
        for (auto it = object.begin(); it != object.end(); ++it) {
            const bool known = std::any_of(layout.fields.begin(), layout.fields.end(),
                                           [&](const Field& f) { return it.key() == f.name; });
            if (!known)
                return fail(where, QStringLiteral("unknown field \"%1\"").arg(it.key()));
        }
        for (const Field& f : layout.fields) {
            const QString at = where + QLatin1Char('.') + QLatin1String(f.name);
            uint8_t* p = base + f.offset;
            if (!object.contains(f.name)) {
                if (f.type == Type::Reserved)
                    continue; // absent reserved bytes are zero
                return fail(at, QStringLiteral("missing"));
            }
            const QJsonValue v = object.value(f.name);
            if (f.count == 1 && f.type != Type::Nested) {
                if (!element(f, v, at, p))
                    return false;
                continue;
            }
            const QJsonArray array = v.toArray();
            const bool fixedLength = f.type != Type::Nested;
            if (!v.isArray() || array.size() > f.count || (fixedLength && array.size() != f.count))
                return fail(at, QStringLiteral("expected a list of %1%2 entries")
                                    .arg(fixedLength ? QString() : QStringLiteral("at most "))
                                    .arg(f.count));
            for (qsizetype i = 0; i < array.size(); ++i)
                if (!element(f, array.at(i), at + QStringLiteral("[%1]").arg(i),
                             p + ElementSize(f) * size_t(i)))
                    return false;
        }
        return true;
    }
};

// Counts that would send a reader past the slots make a file malformed.
QString CountError(RecordKind kind, const uint8_t* record) {
    // Only macro action_count and gun bullet_count are checked, against their slot counts; other
    // kinds always get an empty string. It runs on raw records before decoding and on encoded
    // records before they are written.
    if (kind == RecordKind::Macro) {
        const auto count = Load<uint16_t>(record + offsetof(MacroRecord, action_count));
        if (count > kMaxMacroActions)
            return QStringLiteral("action_count %1 is beyond the %2 slots")
                .arg(count)
                .arg(kMaxMacroActions);
    }
    if (kind == RecordKind::Gun) {
        const uint8_t count = record[offsetof(GunRecord, bullet_count)];
        if (count > kMaxGunBullets)
            return QStringLiteral("bullet_count %1 is beyond the %2 slots")
                .arg(count)
                .arg(kMaxGunBullets);
    }
    return {};
}

// Each entry is name, record kind and exactlyOne. Lookups take the first match, and this order is
// also the order FileKindNames lists.
const std::vector<FileKind>& Kinds() {
    static const std::vector<FileKind> kinds = {
        {"pbin", RecordKind::Profile, true},         {"profile.bin", RecordKind::Profile, false},
        {"Default.pbin", RecordKind::Profile, true}, {"Data.bin", RecordKind::Selection, true},
        {"mbin", RecordKind::Macro, true},           {"mbins", RecordKind::Macro, false},
        {"macro.bin", RecordKind::Macro, false},     {"gbin", RecordKind::Gun, true},
        {"gbins", RecordKind::Gun, false},           {"gun.bin", RecordKind::Gun, false},
    };
    return kinds;
}

} // namespace

// Bytes in one record of this kind; DecodeFile splits files by it.
qsizetype RecordSize(RecordKind kind) {
    return qsizetype(LayoutOf(kind).size);
}

// Names in table order, used in the FileKindOfJson error message.
QStringList FileKindNames() {
    QStringList names;
    for (const FileKind& k : Kinds())
        names << k.name;
    return names;
}

// Case-insensitive, so "PBIN" finds "pbin".
std::optional<FileKind> FileKindByName(const QString& name) {
    for (const FileKind& k : Kinds())
        if (k.name.compare(name, Qt::CaseInsensitive) == 0)
            return k;
    return std::nullopt;
}

// Tries the file's whole name first, then its last dot-separated part. "Data.bin" matches as a
// full name, while "x/a.mbins" falls back to "mbins". Only '/' separates folders. A name without a
// dot is looked up twice.
std::optional<FileKind> FileKindOfPath(const QString& path) {
    const QString fileName = path.section(QLatin1Char('/'), -1);
    if (auto byFullName = FileKindByName(fileName))
        return byFullName;
    return FileKindByName(fileName.section(QLatin1Char('.'), -1));
}

namespace {

// A JSON value as the user wrote it, for messages: "bogus" with its quotes, 7, null, an object.
QString Shown(const QJsonValue& value) {
    // A missing key gives "nothing", and objects and lists are named rather than printed. Other
    // values print as compact JSON, so strings keep their quotes. Anything over 60 characters is
    // cut, with "..." added.
    if (value.isUndefined())
        return QStringLiteral("nothing");
    if (value.isObject())
        return QStringLiteral("an object");
    if (value.isArray())
        return QStringLiteral("a list");
    // The value is wrapped in an array because a QJsonDocument can only hold an object or an
    // array; the brackets are then sliced off.
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    const QString inner = QString::fromUtf8(text.mid(1, text.size() - 2));
    return inner.size() <= 60 ? inner : inner.left(60) + QStringLiteral("...");
}

} // namespace

// A non-string and an unknown name get the same message, which lists every valid kind.
std::optional<FileKind> FileKindOfJson(const QJsonValue& kind, QString& error) {
    if (kind.isString())
        if (auto found = FileKindByName(kind.toString()))
            return found;
    error = QStringLiteral("kind: %1 is not a kind (one of: %2)")
                .arg(Shown(kind), FileKindNames().join(QStringLiteral(", ")));
    return std::nullopt;
}

// The size must be a whole number of records, and exactly one record where exactlyOne is set.
// Empty input therefore decodes to an empty list, except for exactlyOne kinds, where it fails.
std::optional<QJsonObject> DecodeFile(const QByteArray& bytes, const FileKind& kind,
                                      QString& error) {
    const qsizetype size = RecordSize(kind.record);
    if (bytes.size() % size != 0 || (kind.exactlyOne && bytes.size() != size)) {
        error = kind.exactlyOne ? QStringLiteral("size %1 is not the %2 bytes of one record")
                                      .arg(bytes.size())
                                      .arg(size)
                                : QStringLiteral("size %1 is not a multiple of the %2-byte record")
                                      .arg(bytes.size())
                                      .arg(size);
        return std::nullopt;
    }
    QJsonArray records;
    for (qsizetype at = 0; at < bytes.size(); at += size) {
        const auto* record = reinterpret_cast<const uint8_t*>(bytes.constData() + at);
        // Record numbers in errors count from zero, at divided by size.
        if (const QString count = CountError(kind.record, record); !count.isEmpty()) {
            error = QStringLiteral("record %1: %2").arg(at / size).arg(count);
            return std::nullopt;
        }
        records.append(EncodeRecord(record, LayoutOf(kind.record)));
    }
    // "kind" is written out so that EncodeFile can check it on the way back.
    return QJsonObject{{"kind", kind.name}, {"records", records}};
}

// "kind" may be absent. When present it must equal the name exactly, with case mattering, unlike
// FileKindByName. An empty list is accepted unless exactlyOne is set, and gives empty bytes.
std::optional<QByteArray> EncodeFile(const QJsonObject& json, const FileKind& kind,
                                     QString& error) {
    if (json.contains("kind") && json.value("kind") != QJsonValue(kind.name)) {
        error = QStringLiteral("kind: the file says %1, expected \"%2\"")
                    .arg(Shown(json.value("kind")), kind.name);
        return std::nullopt;
    }
    const QJsonValue value = json.value("records");
    const QJsonArray records = value.toArray();
    if (!value.isArray() || (kind.exactlyOne && records.size() != 1)) {
        error = kind.exactlyOne ? QStringLiteral("records: expected a list of exactly one record")
                                : QStringLiteral("records: expected a list of records");
        return std::nullopt;
    }
    const Layout& layout = LayoutOf(kind.record);
    // One record at a time: the output grows only by records that were checked.
    QByteArray bytes;
    // One buffer reused for every record.
    std::vector<uint8_t> record(layout.size);
    Decoder decoder;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QString where = QStringLiteral("records[%1]").arg(i);
        // Checked before each record is decoded, using 64-bit arithmetic, so the limit is never
        // passed even by one record.
        if (bytes.size() + qint64(layout.size) > kMaxRecordFileBytes) {
            error =
                where +
                QStringLiteral(": the file would be larger than %1 bytes").arg(kMaxRecordFileBytes);
            return std::nullopt;
        }
        if (!records.at(i).isObject()) {
            error = where + QStringLiteral(": expected an object");
            return std::nullopt;
        }
        // Without this zero-fill, reserved bytes and trimmed slots would keep the previous
        // record's bytes.
        std::fill(record.begin(), record.end(), uint8_t(0));
        if (!decoder.record(records.at(i).toObject(), layout, where, record.data())) {
            error = decoder.error;
            return std::nullopt;
        }
        // The JSON may state a count beyond the slots even though every field is in range.
        if (const QString count = CountError(kind.record, record.data()); !count.isEmpty()) {
            error = where + QStringLiteral(": ") + count;
            return std::nullopt;
        }
        bytes.append(reinterpret_cast<const char*>(record.data()), qsizetype(record.size()));
    }
    return bytes;
}

} // namespace clicksmith
