#pragma once

// Texts by key from the skin's language file, Language/lan.xml:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <Language>
//     <Text key="warning_title_text" value="Warning"/>
//     <Text key="delete_macro_text" value="Delete this macro?"/>
//   </Language>
//
// Keys are case-sensitive; the first entry of a key wins. A key that is missing, or every key when
// the file is missing, shows as the key itself, so a gap in a translation is visible but harmless.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class QWidget;

namespace clicksmith {

// A language file of the skin and the name it gives itself (its "language_name_text").
struct LanguageFile {
    QString fileName; // "lan.xml", inside the Language folder
    QString name;     // "English"
};

class Language {
public:
    static constexpr const char* kSkinFile = "Language/lan.xml";
    // Far above any real language file; a larger one, or one that is no regular file, is refused.
    static constexpr qint64 kMaxFileBytes = qint64(4) << 20;

    static constexpr const char* kFolder = "Language";

    // Every *.xml of the skin's Language folder that reads as a language file, lan.xml first and
    // the others by name.
    static QList<LanguageFile> available();
    // The texts of `fileName` in the Language folder; lan.xml fills the keys it lacks, so a
    // short translation shows English rather than keys. False (logged) when it cannot be read:
    // the texts stay as they were.
    bool loadSkinLanguage(const QString& fileName);
    // The file of the Language folder the texts come from.
    QString fileName() const { return m_fileName; }

    // The texts every window shows; Skin::setFolder loads them.
    static Language& global();

    // Replaces the texts with those of `path`. False when the file is missing or broken; the
    // entries read before a syntax error are kept. Either failure is logged once.
    bool load(const QString& path);
    // The same for the file's bytes; `source` names it in the messages.
    bool loadData(const QByteArray& xml, const QString& source);
    void clear();

    // The text of `key`; the key itself when there is none (logged once per key). "" for "".
    QString text(const QString& key) const;
    bool contains(const QString& key) const { return m_texts.contains(key); }
    int size() const { return int(m_texts.size()); }
    QString errorString() const { return m_error; }

private:
    QHash<QString, QString> m_texts;
    QString m_error;
    bool m_fileMissing = false;
    QString m_fileName = QStringLiteral("lan.xml");
    QString m_source; // the file the texts are, whole and unbroken; "" for none or a blend
    mutable QSet<QString> m_reported;
};

// Resource-text mode: a control whose dynamic property "textKey" holds a language key shows the
// key's text (its "text" property, a group box's title, a window's title); "toolTipKey" does the
// same for the tooltip. Windows apply it when their layout loads.
inline constexpr char kTextKeyProperty[] = "textKey";
inline constexpr char kToolTipKeyProperty[] = "toolTipKey";

// Puts `control` in resource-text mode with `key` and shows the key's text now.
void setTextKey(QWidget* control, const QString& key);
// Shows the texts of every control in resource-text mode in the tree of `root`.
void applyTextKeys(QWidget* root);

} // namespace clicksmith
