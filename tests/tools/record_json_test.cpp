/*
 * Tests the conversion between the binary record files and JSON. DecodeFile turns a file's bytes
 * of a given kind into a JSON object, EncodeFile turns such an object back into bytes, and
 * FileKindByName or FileKindOfPath picks the kind. Round trips pass through JSON text, so whatever
 * is decoded must survive serialising. The tests check that bytes come back identical, including
 * reserved and unused areas. They also check that malformed bytes or JSON fields are refused with
 * an error naming the cause.
 */
#include "tools/record_json.h"

#include "config/names.h"
#include "config/profile_defaults.h"
#include "tests/support/record_bytes.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cstring>

namespace clicksmith {
namespace {

// Decodes, writes the object out as JSON text and parses it again, then encodes. kindName must be
// a name FileKindByName knows, because its result is dereferenced without a check. A failed encode
// yields an empty byte array, so the caller's comparison fails instead of the test crashing.
QByteArray RoundTrip(const QByteArray& bytes, const char* kindName) {
    const auto kind = FileKindByName(kindName);
    QString error;
    const auto json = DecodeFile(bytes, *kind, error);
    EXPECT_TRUE(json) << error.toStdString();
    // Through text, as a user's editor would see it.
    const auto reparsed = QJsonDocument::fromJson(QJsonDocument(*json).toJson()).object();
    const auto back = EncodeFile(reparsed, *kind, error);
    EXPECT_TRUE(back) << error.toStdString();
    return back.value_or(QByteArray());
}

// Bytes are set in reserved fields, in an unused action slot and in a name with no terminator, so
// the comparison proves nothing is normalised. The name mixes a non-ASCII letter with a character
// outside the basic plane. Two concatenated copies exercise a profile file that holds more than
// one record.
TEST(RecordJson, ProfilesRoundTripByteForByteIncludingReservedGarbage) {
    ProfileRecord p{};
    InitProfileDefaults(p, 3104);
    WriteName(p.name, u"Ärger 🎮");
    p.buttons[3].macro_actions[17] = 0x5A; // a slot after the last used action
    p.reserved4[5] = 0x77;
    p.buttons[9].reserved_232[100] = 1;
    p.dpi_stage_color[2].zero = 0x10;
    std::memset(p.buttons[1].item_name, 0x41, sizeof p.buttons[1].item_name); // no terminator
    QByteArray two = test::RecordBytes(p) + test::RecordBytes(p);
    EXPECT_EQ(RoundTrip(two, "profile.bin"), two);
}

// Macro, gun and selection files each hold one record. The move action carries -32767 and 32767,
// the extremes of its coordinate fields.
TEST(RecordJson, LibraryRecordsRoundTrip) {
    MacroRecord m{};
    WriteName(m.folder_name, u"Fps");
    WriteName(m.macro_name, u"Reload");
    m.loop_count = 3;
    m.action_count = 2;
    m.actions[0] = {0, 21, kPress, 0, 50, 0, 0, 0};
    m.actions[1] = {0, 246, kMove, 0, 10, 0, -32767, 32767};
    EXPECT_EQ(RoundTrip(test::RecordBytes(m), "mbin"), test::RecordBytes(m));

    GunRecord g{};
    g.bullet_count = 30;
    g.gun_param = 9;
    for (auto& b : g.bullets)
        b.delay_ms = 10;
    g.bullets[4].move_y = -127;
    EXPECT_EQ(RoundTrip(test::RecordBytes(g), "gun.bin"), test::RecordBytes(g));

    SelectionRecord s{2, 7};
    EXPECT_EQ(RoundTrip(test::RecordBytes(s), "Data.bin"), test::RecordBytes(s));
}

// The expected texts name the record sizes, 59088 bytes for profiles and 856 for macros.
// action_count 41 is one past the 40 action slots.
TEST(RecordJson, MalformedFilesAreRefusedWithAReason) {
    QString error;
    MacroRecord m{};
    m.action_count = 41;
    struct Case {
        QByteArray bytes;
        const char* kind;
        const char* expected;
    } cases[] = {
        {QByteArray(1000, '\0'), "profile.bin", "not a multiple of the 59088-byte record"},
        {QByteArray(856 * 2, '\0'), "mbin", "not the 856 bytes of one record"},
        {test::RecordBytes(m), "macro.bin", "action_count 41 is beyond the 40 slots"},
    };
    for (const Case& c : cases) {
        // error is reused across cases, so each check only asks that the expected reason appears
        // in it.
        EXPECT_FALSE(DecodeFile(c.bytes, *FileKindByName(c.kind), error));
        EXPECT_TRUE(error.contains(QLatin1String(c.expected))) << error.toStdString();
    }
}

// Each Data.bin case breaks one rule: a non-integer value, a missing field, an unknown field, an
// empty record list, or a "kind" that does not match the requested kind.
TEST(RecordJson, BadJsonFieldsAreNamed) {
    QString error;
    const auto kind = *FileKindByName("Data.bin");
    struct Case {
        const char* json;
        const char* expected;
    } cases[] = {
        {R"({"records":[{"active_profile_index":1.5,"reserved":0}]})",
         "records[0].active_profile_index: expected a whole number"},
        {R"({"records":[{"active_profile_index":1}]})", "records[0].reserved: missing"},
        {R"({"records":[{"active_profile_index":1,"reserved":0,"extra":1}]})",
         "unknown field \"extra\""},
        {R"({"records":[]})", "exactly one record"},
        {R"({"kind":"gbin","records":[]})", "expected \"Data.bin\""},
    };
    for (const Case& c : cases) {
        const auto json = QJsonDocument::fromJson(c.json).object();
        EXPECT_FALSE(EncodeFile(json, kind, error));
        EXPECT_TRUE(error.contains(QLatin1String(c.expected))) << error.toStdString();
    }
}

// A fixed file name matches in any folder, an extension matches regardless of case (".PBIN" gives
// "pbin"), and the specific name Default.pbin wins over its extension. An unknown name gives an
// empty optional.
TEST(RecordJson, KindFollowsTheFileName) {
    EXPECT_EQ(FileKindOfPath("/x/Data/profile.bin")->name, "profile.bin");
    EXPECT_EQ(FileKindOfPath("/x/My Setup.PBIN")->name, "pbin");
    EXPECT_EQ(FileKindOfPath("/x/Default.pbin")->name, "Default.pbin");
    EXPECT_FALSE(FileKindOfPath("/x/notes.txt"));
}

} // namespace
} // namespace clicksmith
