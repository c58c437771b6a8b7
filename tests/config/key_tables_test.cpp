/*
 * Checks the key and function tables. UsageTextKey names usage codes. VirtualKeyToUsage turns
 * virtual keys into usage codes, optionally through a KeyboardLayout that supplies scan codes.
 * FunctionCodeFromName, FunctionLabelKey and FunctionCommandName convert between function names,
 * codes and label keys. DpiValueText formats a stored DPI value for a sensor. TableLayout is a
 * layout built from a map that counts how often it is asked, so tests can prove when the layout is
 * skipped.
 */
#include "config/key_tables.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <QSet>

#include <climits>
#include <map>

using namespace clicksmith;

namespace {

struct UsageCase {
    int code;
    QString key;
};

class UsageTextKeys : public testing::TestWithParam<UsageCase> {};

TEST_P(UsageTextKeys, NameTheKeyCodes) {
    EXPECT_EQ(UsageTextKey(GetParam().code), GetParam().key) << GetParam().code;
}

// Codes 49 and 100 share one key. Codes with no name give an empty string, as do the negative code
// and 260, so codes above 255 do not wrap onto the low ones.
INSTANTIATE_TEST_SUITE_P(
    Codes, UsageTextKeys,
    testing::Values(UsageCase{4, "key_A"}, UsageCase{29, "key_Z"}, UsageCase{30, "key_1"},
                    UsageCase{38, "key_9"}, UsageCase{39, "key_0"}, UsageCase{49, "key_Xiexian"},
                    UsageCase{100, "key_Xiexian"}, UsageCase{50, QString::fromUtf16(u"\uFFE5")},
                    UsageCase{57, "key_Caplk"}, UsageCase{58, "key_F1"}, UsageCase{69, "key_F12"},
                    UsageCase{70, "key_Print Scr"}, UsageCase{88, "key_Num_Enter"},
                    UsageCase{97, "key_Num_9"}, UsageCase{99, "key_Num_."},
                    UsageCase{136, "Kana/Roma"}, UsageCase{221, "`"}, UsageCase{224, "key_LCtrl"},
                    UsageCase{231, "key_RWin"}, UsageCase{240, "L_Button"},
                    UsageCase{249, "Scroll_Down"}, UsageCase{0, ""}, UsageCase{3, ""},
                    UsageCase{102, ""}, UsageCase{246, ""}, UsageCase{247, ""}, UsageCase{250, ""},
                    UsageCase{-1, ""}, UsageCase{256 + 4, ""}),
    test::NamedBy([](const UsageCase& c) { return "Usage" + std::to_string(c.code); }));

// size() counts UTF-16 units, so the key for 50 must be a single unit.
TEST(UsageTextKeys, TheYenSignIsOneCharacter) {
    EXPECT_EQ(UsageTextKey(50).size(), 1);
}

// A layout given as a table of virtual key -> scan code; it records whether it was asked.
class TableLayout : public KeyboardLayout {
public:
    explicit TableLayout(std::map<int, int> scanCodes) : scanCodes_(std::move(scanCodes)) {}
    // A key missing from the map gives 0, which VirtualKeyToUsage has to treat as no answer.
    int ScanCode(int virtualKey) const override {
        ++asked;
        const auto it = scanCodes_.find(virtualKey);
        return it == scanCodes_.end() ? 0 : it->second;
    }
    // Mutable so that the const ScanCode can count its calls.
    mutable int asked = 0;

private:
    std::map<int, int> scanCodes_;
};

TEST(VirtualKeys, LettersFollowThePhysicalKey) {
    EXPECT_EQ(VirtualKeyToUsage(0x41).code, 4);
    // A layout whose A sits where a US keyboard has Q.
    const TableLayout azerty({{0x41, 0x10}, {0x51, 0x1E}});
    // Through the layout, 0x41 takes the usage of the key at scan code 0x10, here 20, and 0x51
    // takes that of scan code 0x1E, here 4.
    const UsageLookup a = VirtualKeyToUsage(0x41, azerty);
    EXPECT_TRUE(a.found);
    EXPECT_EQ(a.code, 20);
    EXPECT_EQ(VirtualKeyToUsage(0x51, azerty).code, 4);
}

TEST(VirtualKeys, KeysOutsideTheMainBlockIgnoreTheLayout) {
    const TableLayout layout({{0x6C, 0x1E}, {0xA2, 0x1E}});
    // Both keys are in the layout, yet the results come from the fixed table and asked stays 0, so
    // the layout is not consulted at all.
    EXPECT_EQ(VirtualKeyToUsage(0x6C, layout).code, 88);
    EXPECT_EQ(VirtualKeyToUsage(0xA2, layout).code, 224);
    EXPECT_EQ(VirtualKeyToUsage(0xF8, layout).code, 248);
    EXPECT_EQ(layout.asked, 0);
}

TEST(VirtualKeys, AKeyTheLayoutCannotPlaceKeepsItsOwnCode) {
    // Scan code 0 is no answer: it must not pick up a row whose scan column is 0 (Print Scr).
    const TableLayout empty(std::map<int, int>{});
    EXPECT_EQ(VirtualKeyToUsage(0x41, empty).code, 4);
    // 0x7F is an answer the lookup cannot place, so the key keeps its own code here too.
    const TableLayout unknown(std::map<int, int>{{0x41, 0x7F}});
    EXPECT_EQ(VirtualKeyToUsage(0x41, unknown).code, 4);
}

TEST(VirtualKeys, UnlistedKeysAreNotFound) {
    // The list includes a value below 0 and one above 255, and each must give found false and code
    // 0.
    for (const int vk : {0x15, 0x00, 0xF5, 0xF6, 0xF9, -1, 0x1000}) {
        const UsageLookup r = VirtualKeyToUsage(vk);
        EXPECT_FALSE(r.found) << vk;
        EXPECT_EQ(r.code, 0) << vk;
    }
}

TEST(VirtualKeys, EveryUsKeyOfTheMainBlockTranslatesToItself) {
    // Catches a scan code typed twice or at the wrong row: the US layout must be the identity.
    int translated = 0;
    // Only keys that the US layout places (a nonzero scan code) count. Each must be found and fall
    // in 4..69, and it must map to the same code when its scan code comes from a one-entry table
    // instead.
    for (int vk = 0; vk < 256; ++vk) {
        const int scan = UsKeyboardLayout::Instance().ScanCode(vk);
        if (scan == 0)
            continue;
        ++translated;
        const UsageLookup r = VirtualKeyToUsage(vk);
        EXPECT_TRUE(r.found);
        EXPECT_GE(r.code, 4);
        EXPECT_LE(r.code, 69);
        EXPECT_EQ(VirtualKeyToUsage(vk, TableLayout(std::map<int, int>{{vk, scan}})).code, r.code)
            << vk;
    }
    EXPECT_EQ(translated, 65); // the codes 4..69 without 50, the key a US keyboard lacks
}

TEST(Functions, NamesMapToCodesIgnoringCase) {
    // Lookup ignores case and nothing else. A trailing space, an empty name or an unknown name
    // gives 1, while button_off is a real name for 0.
    const std::pair<QString, int> cases[] = {
        {"select_macro", 22}, {"SELECT_MACRO", 22}, {"Select_Macro", 22},
        {"dpi_cycle", 6},     {"juji", 113},        {"select_gun", 121},
        {"button_off", 0},    {"no_such_item", 1},  {"", 1},
        {"select_macro ", 1},
    };
    for (const auto& [name, code] : cases)
        EXPECT_EQ(FunctionCodeFromName(name), code) << name.toStdString();
}

// Names are compared lowercased, so two names differing only in case would count once and break
// the 57. Every name must also map back to its own code.
TEST(Functions, TheTableHas57DistinctNamedCodes) {
    QSet<int> codes;
    QSet<QString> names;
    for (const FunctionName& f : FunctionNames()) {
        codes.insert(f.code);
        names.insert(f.name.toString().toLower());
        EXPECT_EQ(FunctionCodeFromName(f.name), f.code);
    }
    EXPECT_EQ(FunctionNames().size(), 57u);
    EXPECT_EQ(codes.size(), 57);
    EXPECT_EQ(names.size(), 57);
    for (const int unnamed : {13, 14, 24, 39, 116})
        EXPECT_FALSE(codes.contains(unnamed));
}

TEST(Functions, LabelKeys) {
    // Codes without a name of their own, 200 among them, fall back to click_text, the same label
    // as code 1.
    const std::pair<int, QString> cases[] = {
        {6, "dpi_cycle_text"}, {1, "click_text"},         {0, "button_off_text"},
        {13, "click_text"},    {14, "click_text"},        {24, "click_text"},
        {39, "click_text"},    {116, "click_text"},       {200, "click_text"},
        {21, "shortcut_text"}, {22, "select_macro_text"}, {121, "select_gun_text"},
        {113, "juji_text"},
    };
    for (const auto& [code, key] : cases)
        EXPECT_EQ(FunctionLabelKey(code), key) << code;
    EXPECT_EQ(FunctionCommandName(26), "mode_switch");
    // A code without a name gets an empty command name.
    EXPECT_EQ(FunctionCommandName(13), "");
}

struct DpiCase {
    int value;
    int sensor;
    QString text;
};

class DpiTexts : public testing::TestWithParam<DpiCase> {};

TEST_P(DpiTexts, FollowTheSensorRule) {
    EXPECT_EQ(DpiValueText(GetParam().value, GetParam().sensor), GetParam().text)
        << GetParam().value << " @ " << GetParam().sensor;
}

// The factor depends on the sensor: ×100 on 3333 (160 → 16000), ×40 on 3104 (25 → 1000, and -5 →
// -200 keeps the sign), ×50 on 6400 (248 → 12400). On 3335, 159 gives 15900 but 160 gives 19000.
// On 3050 the values come from a table (1 → 250, 9 → 2500), and 0, -1 and 13 give 1000. Unknown
// sensors 5050 and -1 give an empty text. INT_MAX on 3325 gives INT_MAX × 100, so the product is
// not kept in a 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Values, DpiTexts,
    testing::Values(DpiCase{160, 3335, "19000"}, DpiCase{159, 3335, "15900"},
                    DpiCase{160, 3333, "16000"}, DpiCase{8, 36, "800"}, DpiCase{10, 60, "1000"},
                    DpiCase{25, 3104, "1000"}, DpiCase{189, 3212, "7560"}, DpiCase{10, 3330, "500"},
                    DpiCase{248, 6400, "12400"}, DpiCase{200, 3370, "10000"},
                    DpiCase{201, 3370, "10100"}, DpiCase{1, 3050, "250"}, DpiCase{9, 3050, "2500"},
                    DpiCase{12, 3050, "4000"}, DpiCase{4, 3050, "1000"}, DpiCase{13, 3050, "1000"},
                    DpiCase{0, 3050, "1000"}, DpiCase{-1, 3050, "1000"}, DpiCase{17, 5050, ""},
                    DpiCase{10, -1, ""}, DpiCase{INT_MAX, 3325, "214748364700"},
                    DpiCase{-5, 3104, "-200"}),
    test::NamedBy([](const DpiCase& c) {
        return "Value" + std::to_string(c.value) + "Sensor" + std::to_string(c.sensor);
    }));

} // namespace
