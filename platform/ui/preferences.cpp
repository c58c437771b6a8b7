/*
 * Holds the application's preferences in one global object, backed by an INI file once setFile
 * names one and by an in-memory map until then. value and setValue check the backing on each call,
 * and setFile clears the map, so values kept only in memory are lost when a file is set.
 */
#include "preferences.h"

#include "skin.h"

#include <QSettings>

namespace clicksmith {

Preferences::Preferences() = default;
Preferences::~Preferences() = default;

Preferences& Preferences::global() {
    static Preferences preferences;
    return preferences;
}

void Preferences::setFile(const QString& path) {
    m_memory.clear();
    m_settings.reset();
    if (!path.isEmpty())
        m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

QString Preferences::file() const {
    return m_settings ? m_settings->fileName() : QString();
}

QVariant Preferences::value(const QString& key, const QVariant& fallback) const {
    if (m_settings)
        return m_settings->value(key, fallback);
    return m_memory.value(key, fallback);
}

void Preferences::setValue(const QString& key, const QVariant& value) {
    if (!m_settings) {
        m_memory.insert(key, value);
        return;
    }
    m_settings->setValue(key, value);
    // sync writes at once so that a failed write shows in status and can be logged.
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        qCWarning(lcUi).noquote() << "preferences not written to" << m_settings->fileName();
}

} // namespace clicksmith
