// The language file: it parses, gives each key once, and holds every key the skin names and every
// key the key and function tables and the messages of the program ask for.

#include "skin_support.h"

#include "config/key_tables.h"
#include "platform/ui/language.h"

#include <gtest/gtest.h>

#include <QSet>

namespace clicksmith::test {
namespace {

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseSkin();
        ASSERT_TRUE(lan.load(SkinPath(QString::fromLatin1(Language::kSkinFile))))
            << lan.errorString().toStdString();
    }
    void ExpectText(const QString& key, const QString& usedBy, bool mayBeEmpty = false) {
        EXPECT_TRUE(lan.contains(key)) << key.toStdString() << " (" << usedBy.toStdString() << ")";
        if (lan.contains(key) && !mayBeEmpty) {
            EXPECT_FALSE(lan.text(key).isEmpty()) << key.toStdString();
        }
    }
    Language lan;
};

TEST_F(LanguageTest, GivesEachKeyOnce) {
    const QStringList keys = ReadLanguageKeys();
    EXPECT_EQ(keys.size(), lan.size());
    QSet<QString> seen;
    for (const QString& key : keys) {
        EXPECT_FALSE(key.isEmpty());
        EXPECT_FALSE(seen.contains(key)) << key.toStdString();
        seen.insert(key);
    }
}

TEST_F(LanguageTest, HoldsEveryKeyOfTheLayoutsAndMenus) {
    for (const QString& layout : LayoutFiles()) {
        for (const QString& key : ReadLayoutRefs(layout).keys)
            ExpectText(key, layout);
    }
    for (const QString& menu : MenuFiles()) {
        for (const MenuEntry& e : ReadMenu(menu)) {
            if (!e.textKey.isEmpty())
                ExpectText(e.textKey, menu);
        }
    }
}

TEST_F(LanguageTest, NamesEveryKeyCodeAndLabelsEveryFunction) {
    for (int code = 0; code < 256; ++code) {
        const QString key = UsageTextKey(code);
        if (!key.isEmpty())
            ExpectText(key, QStringLiteral("key code %1").arg(code));
        ExpectText(FunctionLabelKey(code), QStringLiteral("function %1").arg(code));
    }
}

TEST_F(LanguageTest, HoldsTheMessagesAndComposedTexts) {
    const char* keys[] = {
        // message box: title and messages
        "warning_title_text", "no_connect_device_text", "update_fw_text", "reset_profile_text",
        "delete_profile_text", "one_left_click_text", "delete_macro_text", "delete_macro_dir_text",
        "delete_gun_text", "delete_gun_dir_text", "no_name_text", "same_macro_dir_text",
        "same_macro_text",
        // name dialogs
        "add_macro_dir_text", "input_macro_dir_text", "add_macro_text", "input_macro_text",
        "rename_macro_dir_text", "rename_macro_text", "add_gun_dir_text", "input_gun_dir_text",
        "add_gun_text", "input_gun_text", "rename_gun_dir_text", "rename_gun_text",
        // composed labels and rows
        "ctrl_text", "shift_text", "alt_text", "win_text", "set_macro_text", "set_gun_text",
        "click_text", "mouse_move_text", "key_down_action", "key_up_action", "start_recording_text",
        "stop_recording_text",
        // the window
        "mouse_name_text", "profile_text",
        // the shell and the button page
        "virtual_mouse_text", "usb_mouse_text", "import_profile_fail_text",
        "export_profile_fail_text", "macro_too_long_text", "shortcut_no_capture_text"};
    for (const char* key : keys)
        ExpectText(QLatin1String(key), QStringLiteral("program"));
}

// An empty address makes the logo button do nothing; a missing key would be taken for an
// address.
TEST_F(LanguageTest, GivesTheWebPageKeyEvenWhenEmpty) {
    ExpectText(QStringLiteral("website_text"), QStringLiteral("logo_btn"), true);
}

TEST_F(LanguageTest, NewProfilesGetAReadableName) {
    const QString base = lan.text(QStringLiteral("profile_text"));
    EXPECT_FALSE(base.isEmpty());
    EXPECT_LE(base.size() + 3, 49); // room for the number the profile bar appends
}

} // namespace
} // namespace clicksmith::test
