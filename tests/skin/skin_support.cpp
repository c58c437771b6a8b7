/*
 * Provides what the skin tests share: one QApplication for the whole process, created lazily,
 * paths under the build's res folder, and readers that walk a layout, menu or language file with
 * QXmlStreamReader and collect what it names. UseSkin is what creates the application, so it must
 * run before any widget is built. It points Skin at the built folder and applies or clears the
 * style sheet, changing each only when it differs, so fixtures can call it before every test. The
 * readers open files through SkinPath and return an empty result when a file cannot be opened; of
 * them, only ReadMenu reports this, through its optional error string.
 */
#include "skin_support.h"

#include "platform/ui/language.h"
#include "platform/ui/skin.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QWidget>
#include <QXmlStreamReader>

namespace clicksmith::test {

namespace {

QApplication& App() {
    // argc and argv are static because QApplication keeps referring to them for its whole life,
    // and argv ends in nullptr as C convention asks.
    static int argc = 1;
    static char name[] = "skin_test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing Qt down from the exit handlers crashes inside Qt.
    static auto* application = new QApplication(argc, argv);
    return *application;
}

// As the application does: url() in the style sheet is relative to the skin folder.
QString StyleSheet() {
    QFile file(SkinPath(QStringLiteral("style.qss")));
    // Without a style sheet file the sheet is empty, so a styled UseSkin then acts like an
    // unstyled one.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString sheet = QString::fromUtf8(file.readAll());
    // Static, so the pattern is compiled once. It takes url(...) with an optional quote that \1
    // must match again, and it leaves alone values starting with a scheme such as "http:", a slash
    // or ":". The path becomes group 2.
    static const QRegularExpression relativeUrl(
        QStringLiteral(R"(url\(\s*(["']?)(?![a-zA-Z]+:|/|:)([^"')]+)\1\s*\))"));
    // %1 is filled with the skin folder and \2 with the matched path, so url(img/a.png) becomes
    // url("<SkinDir>/img/a.png").
    sheet.replace(relativeUrl, QStringLiteral("url(\"%1/\\2\")").arg(SkinDir()));
    return sheet;
}

} // namespace

QString SkinDir() {
    // CLICKSMITH_BIN_DIR is a string fixed at build time, and the skin is its "res" subfolder.
    return QDir(QStringLiteral(CLICKSMITH_BIN_DIR)).filePath(QStringLiteral("res"));
}

QString SkinPath(const QString& relative) {
    return QDir(SkinDir()).filePath(relative);
}

void UseSkin(bool styled) {
    QApplication& app = App();
    // setFolder runs only when the current folder differs from the cleaned SkinDir, so repeated
    // calls leave a skin that is already set untouched.
    if (Skin::folder() != QDir::cleanPath(SkinDir()))
        Skin::setFolder(SkinDir());
    // The application is shared by every test, so an unstyled call clears a sheet that an earlier
    // styled test left behind.
    const QString sheet = styled ? StyleSheet() : QString();
    if (app.styleSheet() != sheet)
        app.setStyleSheet(sheet);
}

QStringList LayoutFiles() {
    return {QStringLiteral("main.xml"),        QStringLiteral("msg.xml"),
            QStringLiteral("dpi.xml"),         QStringLiteral("editname.xml"),
            QStringLiteral("fireclick.xml"),   QStringLiteral("shortcut.xml"),
            QStringLiteral("selectmacro.xml"), QStringLiteral("selectgun.xml"),
            QStringLiteral("selectcolor.xml"), QStringLiteral("macrolistitem.xml")};
}

QStringList MenuFiles() {
    return {QStringLiteral("traymenu.xml"),     QStringLiteral("profilemenu.xml"),
            QStringLiteral("buttonmenu.xml"),   QStringLiteral("macromenu.xml"),
            QStringLiteral("macrodirmenu.xml"), QStringLiteral("gunmenu.xml"),
            QStringLiteral("gundirmenu.xml")};
}

std::string FileCaseName(const ::testing::TestParamInfo<QString>& info) {
    // chopped(4) drops the trailing ".xml", so "traymenu.xml" gives "traymenu".
    return info.param.chopped(4).toStdString();
}

std::unique_ptr<QWidget> LoadForm(const QString& layout) {
    QString error;
    // The layout is built with no parent and the unique_ptr owns it. On failure the error text is
    // dropped and a null pointer is returned, and texts are applied only to a form that was built.
    std::unique_ptr<QWidget> form(Skin::loadLayout(layout, nullptr, &error));
    if (form)
        applyTextKeys(form.get());
    return form;
}

LayoutRefs ReadLayoutRefs(const QString& layout) {
    LayoutRefs refs;
    QFile in(SkinPath(layout));
    if (!in.open(QIODevice::ReadOnly))
        return refs;
    QXmlStreamReader xml(&in);
    QString property; // the dynamic property being read
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        // Leaving a <property> forgets its name, so a later <string> outside any property is not
        // counted as a key or picture.
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("property"))
            property.clear();
        if (token != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("property")) {
            // Remembers the enclosing property's name, so the <string> read inside it is filed as
            // a key or a picture according to that name.
            property = xml.attributes().value(QLatin1String("name")).toString();
        } else if (name == QLatin1String("string") &&
                   (property == QLatin1String(kTextKeyProperty) ||
                    property == QLatin1String(kToolTipKeyProperty))) {
            const QString key = xml.readElementText();
            // Empty keys are skipped and the set drops repeated keys.
            if (!key.isEmpty())
                refs.keys.insert(key);
        } else if (name == QLatin1String("string") && property == QLatin1String("picture")) {
            refs.images.insert(xml.readElementText().trimmed()); // read at the label's first show
        } else if (name == QLatin1String("pixmap") || name == QLatin1String("normaloff") ||
                   name == QLatin1String("normalon") || name == QLatin1String("activeoff") ||
                   name == QLatin1String("activeon") || name == QLatin1String("disabledoff") ||
                   name == QLatin1String("disabledon") || name == QLatin1String("selectedoff") ||
                   name == QLatin1String("selectedon")) {
            // The pixmap element and the eight icon states (normal, active, disabled and selected,
            // each off and on) hold an image path as text. readElementText consumes up to the end
            // tag, so each path is read once.
            refs.images.insert(xml.readElementText().trimmed());
        }
    }
    return refs;
}

QList<MenuEntry> ReadMenu(const QString& file, QString* error) {
    QList<MenuEntry> entries;
    QFile in(SkinPath(file));
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot open %1").arg(file);
        return entries;
    }
    QXmlStreamReader xml(&in);
    int depth = -1; // the root <Menu> is depth 0 for its items
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        // Every </Menu> closes a level, and the root's closing tag brings depth back to -1.
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("Menu")) {
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        // Attributes are read before the element kind is known; elements other than Menu, Item and
        // Separator are read and then dropped.
        const auto a = xml.attributes();
        MenuEntry e;
        e.depth = depth;
        e.name = a.value(QLatin1String("name")).toString();
        e.textKey = a.value(QLatin1String("textKey")).toString();
        e.icon = a.value(QLatin1String("icon")).toString();
        if (xml.name() == QLatin1String("Menu")) {
            // The root Menu arrives at depth -1 and is not an entry. A nested Menu is recorded at
            // its parent's depth, then depth rises, so its children sit one deeper: root, Item
            // (0), Menu (0), its Item (1).
            if (depth >= 0) {
                e.kind = MenuEntry::SubMenu;
                entries.append(e);
            }
            ++depth;
        } else if (xml.name() == QLatin1String("Item")) {
            e.kind = MenuEntry::Item;
            entries.append(e);
        } else if (xml.name() == QLatin1String("Separator")) {
            e.kind = MenuEntry::Separator;
            entries.append(e);
        }
    }
    // A parse error ends the loop through atEnd; the entries read before it are still returned
    // along with the message.
    if (xml.hasError() && error)
        *error = xml.errorString();
    return entries;
}

QStringList ReadLanguageKeys() {
    QStringList keys;
    QFile in(SkinPath(QString::fromLatin1(Language::kSkinFile)));
    if (!in.open(QIODevice::ReadOnly))
        return keys;
    QXmlStreamReader xml(&in);
    while (!xml.atEnd()) {
        // Keys are listed in document order with repeats kept, and a <Text> without a key
        // attribute adds an empty string.
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Text"))
            keys.append(xml.attributes().value(QLatin1String("key")).toString());
    }
    return keys;
}

} // namespace clicksmith::test
