#include "device_description.h"

#include "ini_reader.h"
#include "log.h"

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
        out[i] = uint8_t(parsed);
    }
}

} // namespace

std::array<uint8_t, 6> DeviceDescription::scramblingKey() const {
    std::array<uint8_t, 6> key{};
    for (size_t i = 0; i < key.size() && qsizetype(i) < password.size(); ++i)
        key[i] = uint8_t(password.at(qsizetype(i)).unicode() & 0xFF);
    return key;
}

DeviceDescription ReadDeviceDescription(const QString& path) {
    const IniFile ini = IniFile::Load(path);
    DeviceDescription d;
    ReadHex(ini, u"VID", 4, d.vendor_id);
    ReadHex(ini, u"PID", 4, d.product_id);
    d.sensor = ini.integer(kDefault, u"Sensor");
    d.distance = ini.integer(kDefault, u"Distance");
    ReadHex(ini, u"Distance_Min", 2, d.distance_min);
    ReadHex(ini, u"Distance_Max", 2, d.distance_max);
    for (int n = 0; n < int(d.buttons.size()); ++n)
        ReadButton(ini, n, d.buttons[size_t(n)]);
    d.password = ini.string(kDefault, u"Password");
    d.ver_h = ini.integer(kDefault, u"Ver_H");
    d.ver_l = ini.integer(kDefault, u"Ver_L");
    qCDebug(lcConfig, "m_iVer_H_: %02x, m_iVer_L_: %02x", unsigned(d.ver_h), unsigned(d.ver_l));
    d.update = ini.integer(kDefault, u"Update");
    ReadDistanceValues(ini, d.distance_value);
    return d;
}

} // namespace clicksmith
