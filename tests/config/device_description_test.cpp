/*
 * Checks how a device description in INI form is read, at three levels. ReadDeviceDescription and
 * LoadDeviceDescription turn a file into a DeviceDescription that falls back to defaults, and the
 * latter also reports a list of problems. ParseDeviceDescription does the same from bytes in
 * memory. IniFile and FieldScanner are the primitives underneath: INI structure and decimal
 * numbers, and hexadecimal fields. Fixed files come from the test data folder, and IniText writes
 * ad hoc text to a temporary Data.ini so each case feeds the file reader exactly that text.
 */
#include "config/device_description.h"
#include "config/ini_reader.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <random>

using namespace clicksmith;

namespace {

// The folder that holds model.ini and garbage_values.ini; a relative path from it also reaches the
// simulator's Data.ini.
const QString kData = QStringLiteral(CLICKSMITH_TEST_DATA);

using Bytes5 = std::array<uint8_t, 5>;

// Packs a button's four code bytes and its assignable byte so that one comparison checks all five.
// The index is 0-based while INI keys start at 1: the key "5" fills buttons[4].
Bytes5 ButtonBytes(const DeviceDescription& d, int button) {
    const FixedButton& b = d.buttons[size_t(button)];
    return {b.code[0], b.code[1], b.code[2], b.code[3], b.assignable};
}

class IniText : public testing::Test {
protected:
    // Truncating makes each call replace the previous text in the same Data.ini, so one fixture
    // can read many texts in turn.
    DeviceDescription read(const QByteArray& text) {
        const QString path = dir_.filePath("Data.ini");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        return ReadDeviceDescription(path);
    }
    QTemporaryDir dir_;
};

// -1 marks sensor, distance and versions as absent, while the ids have fixed fallbacks. Lift-off
// support and the firmware check default to on, scrambling to off, and every button to zero bytes.
void ExpectAllDefaults(const DeviceDescription& d) {
    EXPECT_EQ(d.vendor_id, 0x04D9);
    EXPECT_EQ(d.product_id, 0xA09F);
    EXPECT_EQ(d.sensor, -1);
    EXPECT_EQ(d.distance, -1);
    EXPECT_TRUE(d.liftOffSupported());
    EXPECT_EQ(d.distance_min, 0);
    EXPECT_EQ(d.distance_max, 0);
    EXPECT_EQ(d.distance_value, (std::array<uint8_t, 8>{}));
    for (int n = 0; n < 32; ++n)
        EXPECT_EQ(ButtonBytes(d, n), Bytes5{}) << n;
    EXPECT_FALSE(d.scramblingEnabled());
    EXPECT_EQ(d.ver_h, -1);
    EXPECT_EQ(d.ver_l, -1);
    EXPECT_TRUE(d.firmwareCheckEnabled());
}

// A folder path falls back the same way as a missing file.
TEST(DeviceDescriptionFile, AMissingFileGivesEveryDefault) {
    ExpectAllDefaults(ReadDeviceDescription(kData + "/no-such-file.ini"));
    ExpectAllDefaults(ReadDeviceDescription(kData)); // a folder is no file either
}

// Distance_Value entries are kept modulo 256, so 300 is stored as 300 & 0xFF. Button 31 has
// assignable byte 0xFF, which is not 1, so it is not assignable. Button 2 has no key and stays
// zero.
TEST(DeviceDescriptionFile, AShippedModelIsReadWhole) {
    const DeviceDescription d = ReadDeviceDescription(kData + "/model.ini");
    EXPECT_EQ(d.vendor_id, 0x1A2B);
    EXPECT_EQ(d.product_id, 0x00F3);
    EXPECT_EQ(d.sensor, 3104);
    EXPECT_EQ(d.distance, 1);
    EXPECT_EQ(d.distance_min, 0x02);
    EXPECT_EQ(d.distance_max, 0x1F);
    EXPECT_EQ(d.distance_value, (std::array<uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 300 & 0xFF}));
    EXPECT_EQ(ButtonBytes(d, 0), (Bytes5{0x01, 0x00, 0xF0, 0x00, 0x00}));
    EXPECT_FALSE(d.buttons[0].isAssignable());
    EXPECT_EQ(ButtonBytes(d, 1), (Bytes5{0x01, 0x00, 0xF1, 0x00, 0x01}));
    EXPECT_TRUE(d.buttons[1].isAssignable());
    EXPECT_EQ(ButtonBytes(d, 16), (Bytes5{0x07, 0x00, 0x03, 0x00, 0x01}));
    EXPECT_EQ(ButtonBytes(d, 31), (Bytes5{0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_FALSE(d.buttons[31].isAssignable()) << "only 1 marks a button assignable";
    EXPECT_EQ(ButtonBytes(d, 2), Bytes5{});
    // ';' and '#' inside a value are part of it.
    EXPECT_EQ(d.password, QStringLiteral("k3y;#!"));
    EXPECT_TRUE(d.scramblingEnabled());
    EXPECT_EQ(d.scramblingKey(), (std::array<uint8_t, 6>{'k', '3', 'y', ';', '#', '!'}));
    EXPECT_EQ(d.ver_h, 1);
    EXPECT_EQ(d.ver_l, 16);
    EXPECT_TRUE(d.firmwareCheckEnabled());
}

// The key "2=100,..." fills buttons[1]. Its first field takes two digits, "10", and the leftover
// "0" is not a comma, so scanning stops with {0x10,0,0,0,0}. The key "3=01;..." stops at the first
// ';' with {1,0,0,0,0}, and the empty "4=" leaves buttons[3] zero.
TEST(DeviceDescriptionFile, GarbageValuesGiveDefinedResults) {
    const DeviceDescription d = ReadDeviceDescription(kData + "/garbage_values.ini");
    EXPECT_EQ(d.vendor_id, 0x04D9) << "unparsable ids keep their defaults";
    EXPECT_EQ(d.product_id, 0xA09F);
    EXPECT_EQ(d.sensor, 0) << "a present integer without digits reads 0";
    EXPECT_EQ(d.distance, 0);
    EXPECT_FALSE(d.liftOffSupported());
    EXPECT_EQ(d.distance_min, 0);
    EXPECT_EQ(d.distance_max, 0);
    EXPECT_EQ(d.distance_value, (std::array<uint8_t, 8>{}));
    EXPECT_FALSE(d.scramblingEnabled());
    EXPECT_EQ(d.ver_h, 1661992959) << "20 nines wrap modulo 2^32";
    EXPECT_EQ(d.ver_l, 0);
    EXPECT_EQ(d.update, 0) << "integers are decimal: 0x1 reads as 0";
    EXPECT_EQ(ButtonBytes(d, 0), (Bytes5{1, 2, 3, 0, 0}));
    EXPECT_EQ(ButtonBytes(d, 1), (Bytes5{0x10, 0, 0, 0, 0})) << "two digits per field at most";
    EXPECT_EQ(ButtonBytes(d, 2), (Bytes5{1, 0, 0, 0, 0}));
    EXPECT_EQ(ButtonBytes(d, 3), Bytes5{});
    EXPECT_EQ(ButtonBytes(d, 4), (Bytes5{1, 0, 0xF0, 0, 1}));
}

// The simulator's Data.ini must parse without problems, like the model. A missing file gives
// status Missing and no problem, while a folder gives Unreadable with one description.
TEST(DeviceDescriptionProblems, TheShippedFormsAreCleanAndAMissingFileIsNoProblem) {
    for (const QString& ini : {kData + "/model.ini", kData + "/../../../app/sim/Data.ini"}) {
        const DeviceDescriptionFile file = LoadDeviceDescription(ini);
        EXPECT_EQ(file.status, FileContents::Status::Read) << ini.toStdString();
        EXPECT_TRUE(file.isClean()) << file.problems.join('\n').toStdString();
    }
    const DeviceDescriptionFile missing = LoadDeviceDescription(kData + "/no-such-file.ini");
    EXPECT_EQ(missing.status, FileContents::Status::Missing);
    EXPECT_TRUE(missing.isClean());
    const DeviceDescriptionFile folder = LoadDeviceDescription(kData);
    EXPECT_EQ(folder.status, FileContents::Status::Unreadable);
    EXPECT_EQ(folder.describe(), QStringList{"cannot be read: not a regular file (a folder)"});
}

// The expected order follows the kind of check, not the line number: four-digit hex ids, then
// decimals, then two-digit hex values, then the decimal list, then button lists. Empty values are
// reported too.
TEST(DeviceDescriptionProblems, EachValueThatIsNoNumberOfItsFormNamesItsLineAndKey) {
    const DeviceDescriptionFile file = LoadDeviceDescription(kData + "/garbage_values.ini");
    const QStringList expected{
        "line 2: VID=zz04d9 is not a hexadecimal number of up to 4 digits",
        "line 3: PID= is not a hexadecimal number of up to 4 digits",
        "line 4: Sensor=abc is not a decimal number",
        "line 5: Distance= is not a decimal number",
        "line 10: Ver_H=99999999999999999999 is not a decimal number",
        "line 11: Ver_L=--5 is not a decimal number",
        "line 12: Update=0x1 is not a decimal number",
        "line 6: Distance_Min=g1 is not a hexadecimal number of up to 2 digits",
        "line 7: Distance_Max=- is not a hexadecimal number of up to 2 digits",
        "line 8: Distance_Value=,1,2 is not up to 8 decimal numbers separated by commas",
        "line 15: 2=100,00,00,00,01 is not up to 5 hexadecimal numbers of up to 2 digits "
        "separated by commas",
        "line 16: 3=01;00;f0;00;01 is not up to 5 hexadecimal numbers of up to 2 digits "
        "separated by commas",
        "line 17: 4= is not up to 5 hexadecimal numbers of up to 2 digits separated by commas",
    };
    EXPECT_EQ(file.problems, expected);
    // The values stay what the tolerant reading gives, so nothing changes for a caller that
    // goes on with them.
    EXPECT_EQ(file.values.vendor_id, 0x04D9);
    EXPECT_EQ(file.values.sensor, 0);
}

TEST(DeviceDescriptionProblems, LinesThatAreNoIniAreNamed) {
    const auto problems = [](const QByteArray& text) {
        return ParseDeviceDescription(text).problems;
    };
    EXPECT_EQ(problems("\x7f\x45\x4c\x46\x02\x01\x01\x00"),
              QStringList{"line 1: holds control characters; this is not a text file"});
    EXPECT_EQ(problems("[Default]\r\n\r\nVID 04d9\r\n[BUTTON\n=1\n"),
              (QStringList{"line 3: neither a [section], a key=value nor a comment",
                           "line 4: a section name without its closing ]",
                           "line 5: a value without a key"}));
    EXPECT_EQ(problems("Sensor=3104\n"), QStringList{"line 1: a key outside any [section]"});
    // A comment, a blank line and a 0x prefix on a hexadecimal id are all accepted.
    EXPECT_TRUE(problems("; only a comment\n\n[Default]\nVID=0x04D9\nPID=A09F\n").isEmpty());
}

// The fixed seed keeps the 200 texts the same on every run. Bytes below 128 map into an alphabet
// of INI signs, digits and key names, so the text often forms sections and keys, and higher bytes
// pass through raw. Odd rounds start inside [Default]. The check is that reading returns and the
// password stays bounded.
TEST_F(IniText, RandomBytesNeverBreakTheReader) {
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> byte(0, 255);
    const QByteArray alphabet = "[]=,;#\r\n 0123456789abcdefxX-+\"'DefaultBUTTONVIDSensor";
    for (int round = 0; round < 200; ++round) {
        QByteArray text;
        for (int i = 0; i < 400; ++i) {
            const int b = byte(random);
            text.append(b < 128 ? alphabet[b % alphabet.size()] : char(b));
        }
        const DeviceDescription d = read(round % 2 ? "[Default]\n" + text : text);
        EXPECT_LE(d.password.size(), 4095);
    }
}

// The third field of a button key sets assignable only when it reads 01. Short VIDs are read as
// numbers, and longer ones keep their first four digits. In "9, -1 ,256,x,4", -1 wraps to 0xFF and
// 256 to 0, and "x" ends the list, so the final 4 is never read.
TEST_F(IniText, EdgeCasesOfTheDeviceValues) {
    auto d = read("[BUTTON]\n5=01,00,f0,00,01\n6=01,00,f0,00,00\n");
    EXPECT_TRUE(d.buttons[4].isAssignable());
    EXPECT_FALSE(d.buttons[5].isAssignable());
    EXPECT_EQ(ButtonBytes(d, 5), (Bytes5{0x01, 0x00, 0xF0, 0x00, 0x00}));

    EXPECT_EQ(read("[Default]\nVID=04d9\n").vendor_id, 0x04D9);
    EXPECT_EQ(read("[Default]\nVID=4D9\n").vendor_id, 0x04D9);
    EXPECT_EQ(read("[Default]\nVID=12345\n").vendor_id, 0x1234) << "four digits at most";

    d = read("[Default]\nDistance_Value=3,5,7\n");
    EXPECT_EQ(d.distance_value, (std::array<uint8_t, 8>{3, 5, 7, 0, 0, 0, 0, 0}));
    d = read("[Default]\nDistance_Value=9, -1 ,256,x,4\n");
    EXPECT_EQ(d.distance_value, (std::array<uint8_t, 8>{9, 0xFF, 0, 0, 0, 0, 0, 0}));

    // Only an explicit Update=0 turns the firmware check off; a file without Update keeps it on.
    EXPECT_FALSE(read("[Default]\nUpdate=0\n").firmwareCheckEnabled());
    EXPECT_TRUE(read("[Default]\nSensor=1\n").firmwareCheckEnabled());
}

// Scrambling needs exactly six characters. Bytes that are not valid UTF-8 are taken one character
// per byte, so \xE9\x01zzzz is six characters. Valid UTF-8 \xC3\xA9 decodes to one character,
// U+00E9, which also gives key byte 0xE9.
TEST_F(IniText, OnlyASixCharacterPasswordScrambles) {
    EXPECT_FALSE(read("[Default]\nPassword=abcde\n").scramblingEnabled());
    EXPECT_FALSE(read("[Default]\nPassword=abcdefg\n").scramblingEnabled());
    EXPECT_FALSE(read("[Default]\nPassword=" + QByteArray(5000, 'p') + "\n").scramblingEnabled());
    // Quotes around a value are not part of it.
    const auto quoted = read("[Default]\nPassword=\" a b \"\n");
    EXPECT_EQ(quoted.password, QStringLiteral(" a b "));
    // Bytes that are not UTF-8 keep their values: 0xE9 is the key byte 0xE9.
    const auto latin1 = read("[Default]\nPassword=\xE9\x01zzzz\n");
    ASSERT_TRUE(latin1.scramblingEnabled());
    EXPECT_EQ(latin1.scramblingKey()[0], 0xE9);
    EXPECT_EQ(latin1.scramblingKey()[1], 0x01);
    const auto utf8 = read("[Default]\nPassword=\xC3\xA9zzzzz\n"); // é in UTF-8
    ASSERT_TRUE(utf8.scramblingEnabled());
    EXPECT_EQ(utf8.scramblingKey()[0], 0xE9);
}

struct IntegerCase {
    QByteArray value; // nullptr: the key is absent
    int32_t expected;
};

class IniIntegers : public testing::TestWithParam<IntegerCase> {};

// The absent case still has a [Default] section, so only the missing key yields -1.
TEST_P(IniIntegers, ReadTheLeadingDecimalNumber) {
    const QByteArray text = GetParam().value.isNull()
                                ? QByteArray("[Default]\nOther=1\n")
                                : "[Default]\nSensor=" + GetParam().value + "\n";
    EXPECT_EQ(IniFile::Parse(text).integer(u"Default", u"Sensor"), GetParam().expected)
        << GetParam().value.constData();
}

// Only leading digits count, after spaces and one sign touching them, so "0x10" reads 0 and "- 3"
// reads 0. Values wrap modulo 2^32: 2147483648 becomes INT32_MIN and 4294967297 (2^32+1) becomes
// 1.
INSTANTIATE_TEST_SUITE_P(
    Values, IniIntegers,
    testing::Values(IntegerCase{QByteArray(), -1}, IntegerCase{"", 0}, IntegerCase{"3104", 3104},
                    IntegerCase{"12abc", 12}, IntegerCase{"  7", 7}, IntegerCase{"-3", -3},
                    IntegerCase{"+5", 5}, IntegerCase{"abc", 0}, IntegerCase{"- 3", 0},
                    IntegerCase{"0x10", 0}, IntegerCase{"2147483647", 2147483647},
                    IntegerCase{"2147483648", INT32_MIN}, IntegerCase{"4294967297", 1},
                    IntegerCase{"-4294967297", -1}, IntegerCase{"007", 7}),
    test::NamedBy([](const IntegerCase& c) {
        return c.value.isNull() ? std::string("Absent")
                                : "Value" + test::Identifier(c.value.toStdString());
    }));

// The byte order mark is dropped, and a key before any section belongs nowhere. Names are trimmed
// and compared ignoring case, including Ä against ä, and the first of two equal keys wins. Lines
// starting with ; or #, without '=' or with an empty key are skipped. A bare \r ends a line, and a
// repeated section adds its keys.
TEST(IniFile, NamesIgnoreCaseAndTheFirstKeyWins) {
    const IniFile ini = IniFile::Parse("\xEF\xBB\xBF"
                                       "top=ignored\n"
                                       "[ Default ]\n"
                                       "  Key One  =  first  \n"
                                       "KEY ONE=second\n"
                                       "; Key Two=comment\n"
                                       "# Key Two=comment\n"
                                       "no equals sign\n"
                                       "=no key\n"
                                       "[ÄRGER]\n"
                                       "Wert=1\r"
                                       "[default]\n"
                                       "late=3\n");
    EXPECT_EQ(ini.string(u"DEFAULT", u"key one"), QStringLiteral("first"));
    EXPECT_FALSE(ini.contains(u"Default", u"Key Two"));
    EXPECT_FALSE(ini.contains(u"Default", u"top"));
    EXPECT_EQ(ini.string(u"Default", u"missing", QStringLiteral("fallback")),
              QStringLiteral("fallback"));
    EXPECT_EQ(ini.integer(u"ärger", u"WERT"), 1);
    EXPECT_EQ(ini.integer(u"Default", u"late"), 3) << "a repeated section adds its keys";
}

// FF FE marks UTF-16 little-endian text, which is read to the same string as UTF-8 would give.
TEST(IniFile, UnicodeWithAByteOrderMark) {
    const QString text = QStringLiteral("[Default]\r\nPassword=\u00E9t\u00E9!!\r\n");
    QByteArray utf16 = "\xFF\xFE";
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    EXPECT_EQ(IniFile::Parse(utf16).string(u"Default", u"Password"),
              QStringLiteral("\u00E9t\u00E9!!"));
}

// 4094 'a's plus a surrogate pair do not fit, and the pair is dropped whole rather than split. A
// long plain value keeps kStringBufferChars - 1 characters.
TEST(IniFile, StringsAreCutToTheBuffer) {
    const QString longValue = QString(4094, u'a') + QString::fromUtf16(u"\U0001F600") + "b";
    const IniFile ini = IniFile::Parse("[S]\nK=" + longValue.toUtf8() + "\n");
    EXPECT_EQ(ini.string(u"S", u"K"), QString(4094, u'a')) << "never half a surrogate pair";
    const IniFile exact = IniFile::Parse("[S]\nK=" + QByteArray(5000, 'x') + "\n");
    EXPECT_EQ(exact.string(u"S", u"K").size(), IniFile::kStringBufferChars - 1);
}

struct HexCase {
    QString text;
    int maxDigits;
    bool ok;
    uint32_t value;
};

class HexFields : public testing::TestWithParam<HexCase> {};

// On failure the value must stay 0xDEAD, so a failed scan writes nothing. Leading spaces are
// skipped and a 0x prefix does not count against maxDigits. "0xg" still reads the 0, and "-1"
// negates to 0xFFFFFFFF. A maxDigits of 0 is no limit of zero digits: ten f's are read and end as
// 0xFFFFFFFF.
TEST_P(HexFields, ParseLikeAFormattedScan) {
    FieldScanner scanner(GetParam().text);
    uint32_t value = 0xDEAD;
    EXPECT_EQ(scanner.hex(value, GetParam().maxDigits), GetParam().ok)
        << GetParam().text.toStdString();
    EXPECT_EQ(value, GetParam().ok ? GetParam().value : 0xDEAD) << GetParam().text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Fields, HexFields,
    testing::Values(HexCase{"f0", 2, true, 0xF0}, HexCase{" F", 2, true, 0xF},
                    HexCase{"1ff", 2, true, 0x1F}, HexCase{"0x1f", 2, true, 0x1F},
                    HexCase{"0xg", 2, true, 0}, HexCase{"-1", 2, true, 0xFFFFFFFF},
                    HexCase{"g", 2, false, 0}, HexCase{"", 4, false, 0}, HexCase{"+", 4, false, 0},
                    HexCase{"ffffffffff", 0, true, 0xFFFFFFFF}),
    test::NamedBy([](const HexCase& c) {
        return "Text" + test::Identifier(c.text) + "Digits" + std::to_string(c.maxDigits);
    }));

} // namespace
