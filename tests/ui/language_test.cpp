/*
 * Tests Language. text(key) returns the loaded string, or the key itself when no entry exists.
 * load(path) reads a <Language> file of <Text key value> entries: it keeps what was read before a
 * parse error, reports file and line in errorString, and skips keyless or unknown entries.
 * available lists the skin's Language folder. loadSkinLanguage loads one of those files, and its
 * missing keys fall back to the base lan.xml.
 */
#include "ui_test_support.h"

#include "platform/ui/language.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace clicksmith::test {
namespace {

using LanguageTest = UiTest;

// Writes content to a file in dir and returns its path. The file is closed when f leaves scope,
// before the caller loads it.
QString write(const QTemporaryDir& dir, const char* name, const QByteArray& content) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return path;
}

// The fixture's skin supplies "Configuration" for configuration_text. An empty key gives an empty
// text.
TEST_F(LanguageTest, TextsComeFromTheSkinAndAMissingKeyShowsTheKey) {
    const Language& lan = Language::global();
    EXPECT_EQ(lan.text("configuration_text"), "Configuration");
    EXPECT_EQ(lan.text("no_such_text"), "no_such_text");
    EXPECT_EQ(lan.text("no_such_text"), "no_such_text"); // asked again: same, logged once
    EXPECT_EQ(lan.text(""), "");
}

TEST_F(LanguageTest, AMissingOrBrokenFileFallsBackToKeysWithoutLosingWhatWasRead) {
    QTemporaryDir dir;
    Language lan;
    // A missing file loads nothing, so every lookup returns its key, and the error names the file.
    EXPECT_FALSE(lan.load(dir.filePath("absent.xml")));
    EXPECT_EQ(lan.text("exit_text"), "exit_text");
    EXPECT_TRUE(lan.errorString().contains("absent.xml"));

    const QString truncated = write(dir, "truncated.xml",
                                    "<Language>\n"
                                    "  <Text key=\"a_text\" value=\"A\"/>\n"
                                    "  <Text key=\"b_text\" value=\"B\"/>\n"
                                    "  <Text key=\"c_text\" val");
    // The file breaks off inside the fourth line. The two complete entries before it stay loaded,
    // the third falls back to its key, and the error points at truncated.xml:4.
    EXPECT_FALSE(lan.load(truncated));
    EXPECT_EQ(lan.text("a_text"), "A");
    EXPECT_EQ(lan.text("b_text"), "B");
    EXPECT_EQ(lan.text("c_text"), "c_text");
    EXPECT_TRUE(lan.errorString().contains("truncated.xml:4"));

    const QString wrongRoot =
        write(dir, "wrong.xml", "<Strings><Text key=\"a\" value=\"b\"/></Strings>");
    // A wrong root element fails the load and leaves no entries, including the two kept from the
    // truncated file.
    EXPECT_FALSE(lan.load(wrongRoot));
    EXPECT_EQ(lan.size(), 0);

    // Entries without a key and unknown elements are skipped, a second entry of a key does not
    // replace the first; the rest loads.
    const QString odd = write(dir, "odd.xml",
                              "<Language><Text value=\"x\"/><Note/><Text key=\"k\" value=\"v\"/>"
                              "<Text key=\"amp\" value=\"a &amp; b&#10;c\"/>"
                              "<Text key=\"k\" value=\"again\"/></Language>");
    // Of the five elements, only "k" (first value) and "amp" count, giving two. Character
    // references such as &amp; and &#10; are decoded.
    EXPECT_TRUE(lan.load(odd));
    EXPECT_EQ(lan.size(), 2);
    EXPECT_EQ(lan.text("k"), "v");
    EXPECT_EQ(lan.text("amp"), "a & b\nc");
}

// The base lan.xml is listed first and the other XML files follow in name order. broken.xml and
// notes.txt are left out. aa.xml has no language_name_text, so it is named after its file without
// the extension.
TEST_F(LanguageTest, TheSkinOffersEveryLanguageFileAndAShortOneFallsBackToTheBase) {
    QTemporaryDir skin;
    QDir(skin.path()).mkpath("Language");
    const auto put = [&](const char* name, const QByteArray& content) {
        QFile f(skin.filePath(QStringLiteral("Language/") + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    };
    put("lan.xml", "<Language><Text key=\"language_name_text\" value=\"English\"/>"
                   "<Text key=\"ok_text\" value=\"OK\"/><Text key=\"cancel_text\" "
                   "value=\"Cancel\"/></Language>");
    put("de.xml", "<Language><Text key=\"language_name_text\" value=\"Deutsch\"/>"
                  "<Text key=\"cancel_text\" value=\"Abbrechen\"/></Language>");
    put("aa.xml", "<Language><Text key=\"ok_text\" value=\"Ok\"/></Language>");
    put("broken.xml", "<Language><Text key=");
    put("notes.txt", "not a language");
    // Points the skin at the temporary folder, where available and loadSkinLanguage look in its
    // Language subfolder.
    Skin::setFolder(skin.path());

    QStringList files, names;
    for (const LanguageFile& f : Language::available()) {
        files << f.fileName;
        names << f.name;
    }
    EXPECT_EQ(files, (QStringList{"lan.xml", "aa.xml", "de.xml"}));
    EXPECT_EQ(names, (QStringList{"English", "aa", "Deutsch"})); // unnamed: its file's name

    Language& lan = Language::global();
    // de.xml lacks ok_text, so that lookup falls back to the base file's "OK".
    ASSERT_TRUE(lan.loadSkinLanguage("de.xml"));
    EXPECT_EQ(lan.fileName(), "de.xml");
    EXPECT_EQ(lan.text("cancel_text"), "Abbrechen");
    EXPECT_EQ(lan.text("ok_text"), "OK"); // not translated: the base text, not the key
    // A broken file, a missing file and a path leading out of the Language folder are all refused,
    // and the previously loaded language stays.
    for (const char* refused : {"broken.xml", "missing.xml", "../lan.xml"})
        EXPECT_FALSE(lan.loadSkinLanguage(refused)) << refused;
    EXPECT_EQ(lan.text("cancel_text"), "Abbrechen"); // a refused file changes nothing
}

} // namespace
} // namespace clicksmith::test
