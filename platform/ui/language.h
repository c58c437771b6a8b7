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
#include <QSet>
#include <QString>

class QWidget;

namespace clicksmith {

class Language {
public:
    static constexpr const char* kSkinFile = "Language/lan.xml";
    // Far above any real language file; a larger one, or one that is no regular file, is refused.
    static constexpr qint64 kMaxFileBytes = qint64(4) << 20;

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
