#pragma once

// The user's choices about the program itself (language, accent colour, the last folder of a file
// dialog), kept apart from the mouse's settings in an INI file of the settings folder:
//
//   Preferences::global().setFile(paths.settingsFolder() + "/preferences.ini");
//   const QString folder = Preferences::global().value("files/last_folder").toString();
//   Preferences::global().setValue("files/last_folder", chosen);
//
// Until a file is set (in tests), the values live in memory only. Every change is written at once.

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

namespace clicksmith {

class Preferences {
public:
    static Preferences& global();

    // Reads and writes `path` from now on; "" keeps the values in memory only.
    void setFile(const QString& path);
    QString file() const;

    QVariant value(const QString& key, const QVariant& fallback = {}) const;
    void setValue(const QString& key, const QVariant& value);

private:
    Preferences();
    ~Preferences();
    std::unique_ptr<QSettings> m_settings;
    QHash<QString, QVariant> m_memory;
};

inline constexpr char kPrefLastFolder[] = "files/last_folder";
inline constexpr char kPrefLanguage[] = "look/language";
inline constexpr char kPrefAccent[] = "look/accent";

} // namespace clicksmith
