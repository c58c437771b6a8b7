/*
 * Keeps one key-to-text table read from a skin's language XML and puts its texts on widgets that
 * carry key properties. load reads the file through Skin::readFile with a size cap and passes the
 * bytes to loadData. loadData requires a <Language> root and takes each <Text key value>, keeping
 * the first of any repeated key. loadSkinLanguage loads a chosen file into a separate Language and
 * fills its gaps from lan.xml before swapping the table in. showTextKeys, used by setTextKey and
 * applyTextKeys, writes looked-up texts to a widget's text, title or window title, and to its
 * tooltip.
 */
#include "language.h"

#include "skin.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariant>
#include <QWidget>
#include <QXmlStreamReader>

namespace clicksmith {

Language& Language::global() {
    static Language language;
    return language;
}

void Language::clear() {
    m_texts.clear();
    m_source.clear();
    // The file part of kSkinFile, "lan.xml".
    m_fileName = QFileInfo(QLatin1String(kSkinFile)).fileName();
    m_reported.clear();
    m_error.clear();
    m_fileMissing = false;
}

bool Language::load(const QString& path) {
    clear();
    QString why;
    const auto bytes = Skin::readFile(path, kMaxFileBytes, &why);
    if (!bytes) {
        // With the file missing every key would miss, so text() skips its warnings per key.
        m_fileMissing = true;
        m_error = QStringLiteral("language file %1; texts show their keys").arg(why);
        qCWarning(lcUi).noquote() << m_error;
        return false;
    }
    return loadData(*bytes, path);
}

bool Language::loadData(const QByteArray& bytes, const QString& path) {
    // Cleared again because loadData can be called directly.
    clear();
    QXmlStreamReader xml(bytes);
    bool inRoot = false;
    while (!xml.atEnd()) {
        // Only start elements matter; text, comments and end tags are passed over.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The first start element must be the root.
        if (!inRoot) {
            if (xml.name() != QLatin1String("Language")) {
                xml.raiseError(QStringLiteral("the root element must be <Language>"));
                break;
            }
            inRoot = true;
            continue;
        }
        if (xml.name() != QLatin1String("Text")) {
            // Skipping the whole element also skips anything nested in it.
            xml.skipCurrentElement();
            continue;
        }
        const auto attributes = xml.attributes();
        const QString key = attributes.value(QLatin1String("key")).toString();
        if (key.isEmpty()) {
            qCWarning(lcUi, "%s:%lld: <Text> without a key ignored", qPrintable(path),
                      xml.lineNumber());
        } else if (m_texts.contains(key)) {
            qCWarning(lcUi, "%s:%lld: key '%s' given twice; the first one stays", qPrintable(path),
                      xml.lineNumber(), qPrintable(key));
        } else {
            m_texts.insert(key, attributes.value(QLatin1String("value")).toString());
        }
        // Skips whatever is nested inside the <Text>, so the next read is a sibling.
        xml.skipCurrentElement();
    }
    // A document with no elements at all leaves inRoot false. Entries read before an error stay in
    // the table, but m_source is set only on success.
    if (xml.hasError() || !inRoot) {
        m_error = QStringLiteral("%1:%2: %3")
                      .arg(path)
                      .arg(xml.lineNumber())
                      .arg(inRoot ? xml.errorString() : QStringLiteral("no <Language> element"));
        qCWarning(lcUi).noquote() << "language file broken:" << m_error;
        return false;
    }
    m_source = path;
    return true;
}

QList<LanguageFile> Language::available() {
    const QDir folder(Skin::filePath(QLatin1String(kFolder)));
    const QString base = QFileInfo(QLatin1String(kSkinFile)).fileName();
    QStringList files = folder.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    // lan.xml moves to the front; the rest stay in name order.
    if (files.removeAll(base) > 0)
        files.prepend(base);
    QList<LanguageFile> list;
    for (const QString& file : files) {
        // Files that cannot be read or parsed are left out of the list.
        Language probe;
        if (!probe.load(folder.filePath(file)))
            continue;
        const QString key = QStringLiteral("language_name_text");
        // Without a name text the display name is the file's base name: "de.xml" gives "de".
        list.append({file, probe.contains(key) ? probe.text(key) : QFileInfo(file).baseName()});
    }
    return list;
}

bool Language::loadSkinLanguage(const QString& fileName) {
    const QDir folder(Skin::filePath(QLatin1String(kFolder)));
    Language chosen;
    // Only bare names are accepted: "../x.xml" differs from its own file name "x.xml" and is
    // refused.
    if (QFileInfo(fileName).fileName() != fileName || !chosen.load(folder.filePath(fileName))) {
        qCWarning(lcUi).noquote() << "language" << fileName << "not loaded; the texts stay";
        return false;
    }
    // The texts as Skin::setFolder loaded them are lan.xml's already: it is not read again.
    const QString basePath = Skin::filePath(QLatin1String(kSkinFile));
    Language read;
    // When the current table is exactly lan.xml, it is reused rather than read from disk again.
    const Language* base = m_source == basePath ? this : &read;
    // If lan.xml cannot be read, the chosen file's texts are used alone.
    if (base == this || read.load(basePath))
        for (auto it = base->m_texts.cbegin(); it != base->m_texts.cend(); ++it)
            if (!chosen.m_texts.contains(it.key()))
                chosen.m_texts.insert(it.key(), it.value());
    m_texts = std::move(chosen.m_texts);
    m_source.clear(); // a blend of two files
    m_reported.clear();
    m_error.clear();
    m_fileMissing = false;
    m_fileName = fileName;
    return true;
}

QString Language::text(const QString& key) const {
    if (key.isEmpty())
        return {};
    const auto it = m_texts.constFind(key);
    if (it != m_texts.cend())
        return *it;
    // Each missing key is logged once; m_reported is mutable so that the const lookup can record
    // it.
    if (!m_fileMissing && !m_reported.contains(key)) {
        m_reported.insert(key);
        qCWarning(lcUi, "no language text for '%s'", qPrintable(key));
    }
    return key;
}

namespace {

void showTextKeys(QWidget* w) {
    const QVariant textKey = w->property(kTextKeyProperty);
    if (textKey.isValid()) {
        QString text = Language::global().text(textKey.toString());
        if (qobject_cast<QAbstractButton*>(w))
            text.replace(QLatin1Char('&'), QLatin1String("&&")); // shown as written, no shortcut
        // Tried in order: a "text" property (a label or button), then "title" (a group box), then
        // the window title.
        if (w->metaObject()->indexOfProperty("text") >= 0)
            w->setProperty("text", text);
        else if (w->metaObject()->indexOfProperty("title") >= 0)
            w->setProperty("title", text);
        else
            w->setWindowTitle(text); // a form or window: its title
    }
    const QVariant toolTipKey = w->property(kToolTipKeyProperty);
    // The tooltip key is looked up independently of the text key.
    if (toolTipKey.isValid())
        w->setToolTip(Language::global().text(toolTipKey.toString()));
}

} // namespace

void setTextKey(QWidget* control, const QString& key) {
    if (!control)
        return;
    // The property stays, so a later applyTextKeys shows the key's text in the language loaded by
    // then.
    control->setProperty(kTextKeyProperty, key);
    showTextKeys(control);
}

void applyTextKeys(QWidget* root) {
    if (!root)
        return;
    showTextKeys(root);
    // findChildren is recursive, so every widget in the tree is covered, not only direct children.
    for (QWidget* w : root->findChildren<QWidget*>())
        showTextKeys(w);
}

} // namespace clicksmith
