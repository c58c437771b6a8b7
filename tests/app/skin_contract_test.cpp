// The shell holds the built skin to its side of the contract: every control it binds is in the
// layout it binds it from, every menu item it acts on is in its menu, and every language key it
// asks for, in its code as written, is in the language file.

#include "shell_test_support.h"

#include "app/shell_names.h"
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

class SkinContract : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        ASSERT_TRUE(QFile::exists(SkinFolder() + "/main.xml")) << "the skin is not built";
        Skin::setFolder(SkinFolder());
    }
};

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

QSet<QString> MenuItems(const QString& file) {
    QFile in(Skin::filePath(file));
    QSet<QString> items;
    if (!in.open(QIODevice::ReadOnly))
        return items;
    QXmlStreamReader xml(&in);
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
    static const QRegularExpression literal(QStringLiteral(R"re("([a-z0-9_]+_text)")re"));
    QStringList sources;
    QDirIterator app(CLICKSMITH_SOURCE_DIR "/app", {"*.cpp", "*.h"}, QDir::Files);
    while (app.hasNext())
        sources << app.next();
    sources << CLICKSMITH_SOURCE_DIR "/performance/dpi_popup.cpp";
    for (const QString& path : sources) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        for (auto it = literal.globalMatch(text); it.hasNext();)
            keys << it.next().captured(1);
    }
    for (const char* key : names::kLanguageKeys)
        EXPECT_TRUE(keys.contains(QLatin1String(key))) << key;
    for (const QString& key : keys)
        EXPECT_TRUE(Language::global().contains(key)) << key.toStdString();
}

} // namespace
} // namespace clicksmith::test
