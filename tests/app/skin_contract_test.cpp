// The shell holds the built skin to its side of the contract: every control it binds is in the
// layout it binds it from, every menu item it acts on is in its menu, and every language key it
// asks for, in its code as written, is in the language file.

#include "shell_test_support.h"

#include "app/shell_names.h"
#include "platform/ui/accents.h"
#include "platform/ui/language.h"
#include "platform/ui/skin.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

namespace clicksmith::test {
namespace {

// Needs only the application and the built skin. Unlike ShellTest, it builds no window and touches
// neither the sim nor the scripted modals.
class SkinContract : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        ASSERT_TRUE(QFile::exists(SkinFolder() + "/main.xml")) << "the skin is not built";
        Skin::setFolder(SkinFolder());
    }
};

// Loads the layout into a throwaway parent and returns the names from controls that no descendant
// widget carries. If the layout fails to load, the result is a single entry with the layout name
// and the loader's error, so the test fails with a reason. N is deduced, so the name lists must be
// real arrays.
template <size_t N>
QStringList Missing(const QString& layout, const char* const (&controls)[N]) {
    QWidget parent;
    QString error;
    QWidget* form = Skin::loadLayout(layout, &parent, &error);
    if (!form)
        return {layout + ": " + error};
    QStringList missing;
    for (const char* name : controls)
        if (!form->findChild<QWidget*>(QLatin1String(name)))
            missing << QLatin1String(name);
    return missing;
}

// Collects the name attribute of each Item element at any depth. A file that cannot be opened
// gives an empty set, so every expected item then reports as absent.
QSet<QString> MenuItems(const QString& file) {
    QFile in(Skin::filePath(file));
    QSet<QString> items;
    if (!in.open(QIODevice::ReadOnly))
        return items;
    QXmlStreamReader xml(&in);
    // readNextStartElement returns false at an end element. The atEnd check keeps the walk going
    // into the following and outer elements until the document ends or a parse error ends it.
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (xml.isStartElement() && xml.name() == QLatin1String("Item"))
            items << xml.attributes().value(QLatin1String("name")).toString();
        if (xml.hasError())
            break;
    }
    return items;
}

TEST_F(SkinContract, EveryControlTheShellBindsIsInItsLayout) {
    EXPECT_EQ(Missing("main.xml", names::kMainControls), QStringList{});
    EXPECT_EQ(Missing("main.xml", names::kPageNames), QStringList{});
    EXPECT_EQ(Missing("msg.xml", names::kMsgControls), QStringList{});
    EXPECT_EQ(Missing("dpi.xml", names::kDpiControls), QStringList{});
    EXPECT_EQ(Missing("settings.xml", names::kSettingsControls), QStringList{});
}

TEST_F(SkinContract, EveryMenuItemTheShellActsOnIsInItsMenu) {
    const QSet<QString> tray = MenuItems(names::kTrayMenu);
    for (const char* item : names::kTrayMenuItems)
        EXPECT_TRUE(tray.contains(QLatin1String(item))) << item;
    const QSet<QString> profile = MenuItems(names::kProfileMenu);
    for (const char* item : names::kProfileMenuItems)
        EXPECT_TRUE(profile.contains(QLatin1String(item))) << item;
}

TEST_F(SkinContract, EveryLanguageKeyTheShellAsksForIsInTheLanguageFile) {
    // The keys as the code spells them, so that a key added to the code without the skin shows.
    QSet<QString> keys;
    // Matches double-quoted literals made of lowercase letters, digits and underscores and ending
    // in _text, such as "one_left_click_text". A key built at run time, like the accent keys, is
    // not caught this way; the last test checks those separately.
    static const QRegularExpression literal(QStringLiteral(R"re("([a-z0-9_]+_text)")re"));
    QStringList sources;
    // No Subdirectories flag is passed, so only files directly in app are read.
    QDirIterator app(CLICKSMITH_SOURCE_DIR "/app", {"*.cpp", "*.h"}, QDir::Files);
    while (app.hasNext())
        sources << app.next();
    for (const QString& path : sources) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        for (auto it = literal.globalMatch(text); it.hasNext();)
            keys << it.next().captured(1);
    }
    // First, every listed key must be spelled somewhere in the code. Then every key the code
    // spells must exist in the loaded language.
    for (const char* key : names::kLanguageKeys)
        EXPECT_TRUE(keys.contains(QLatin1String(key))) << key;
    for (const QString& key : keys)
        EXPECT_TRUE(Language::global().contains(key)) << key.toStdString();
}

// Keys in file order, as written in the source tree.
QStringList LanguageKeys(const QString& path) {
    // Walks the whole file with readNext and keeps the key attribute of each Text element in file
    // order. An unreadable file gives an empty list, which the caller asserts against for English.
    QFile in(path);
    QStringList keys;
    if (!in.open(QIODevice::ReadOnly))
        return keys;
    QXmlStreamReader xml(&in);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Text"))
            keys << xml.attributes().value(QLatin1String("key")).toString();
    return keys;
}

TEST_F(SkinContract, EveryLanguageFileHasEveryKeyOfTheEnglishOne) {
    const QDir folder(CLICKSMITH_SOURCE_DIR "/res/Language");
    const QStringList english = LanguageKeys(folder.filePath("lan.xml"));
    ASSERT_FALSE(english.isEmpty());
    const QStringList others = folder.entryList({"*.xml"}, QDir::Files, QDir::Name)
                                   .filter(QRegularExpression("^(?!lan\\.xml$)"));
    ASSERT_FALSE(others.isEmpty()) << "a second language makes the choice real";
    for (const QString& file : others) {
        const QStringList keys = LanguageKeys(folder.filePath(file));
        // Held as a set for lookup, so a key written twice in a file counts once.
        const QSet<QString> have(keys.cbegin(), keys.cend());
        QStringList missing;
        for (const QString& key : english)
            if (!have.contains(key))
                missing << key;
        EXPECT_EQ(missing, QStringList{}) << file.toStdString() << " lacks these keys";
        // Each language must also name itself, and this is checked on its own, apart from the
        // comparison with English.
        EXPECT_TRUE(have.contains("language_name_text")) << file.toStdString();
    }
}

TEST_F(SkinContract, TheStyleSheetIsWrittenInItsFirstAccentSoEveryAccentShows) {
    QFile in(SkinFolder() + "/style.qss");
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QString sheet = QString::fromUtf8(in.readAll());
    const Accents accents(sheet);
    ASSERT_GE(accents.list().size(), 2);
    const QString body = sheet.section("*/", 1);
    for (const QString& colour : accents.list().first().colours)
        EXPECT_TRUE(body.contains(colour, Qt::CaseInsensitive)) << colour.toStdString();
    // Each accent needs a key of the form accent_<name>_text; an accent named blue, for example,
    // needs accent_blue_text.
    for (const Accent& accent : accents.list())
        EXPECT_TRUE(Language::global().contains("accent_" + accent.name + "_text"))
            << accent.name.toStdString();
}

} // namespace
} // namespace clicksmith::test
