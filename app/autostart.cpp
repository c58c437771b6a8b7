/*
 * Turns starting with the desktop session on and off by writing, hiding or removing an XDG
 * autostart entry in the user's config folder. entryPath names the user's file, and hasSystemEntry
 * looks for the same name in the other config folders on the search path. isEnabled lets the
 * user's file decide when it exists and falls back to the installed entries only when it does not.
 * setEnabled either writes a full entry, writes a hidden one that masks an installed entry, or
 * deletes the user's file.
 */
#include "app/autostart.h"

#include "app/shell_common.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace clicksmith {

namespace {

// The Exec key's quoting: the path in double quotes, with ", `, $ and \ escaped.
QString QuotedExec(const QString& path) {
    QString quoted = path;
    // Backslash is escaped first. If it came later, the backslash added before a quote would be
    // doubled, so a"b would become a\\"b instead of a\"b.
    for (const char c : {'\\', '"', '`', '$'})
        quoted.replace(QLatin1Char(c), QStringLiteral("\\") + QLatin1Char(c));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Relative to a config folder, so one name serves both the user's folder (entryPath) and the
// search across the system's folders (hasSystemEntry).
constexpr char kEntryName[] = "autostart/clicksmith.desktop";

// An entry that switches the start off: the desktop skips a hidden entry and every entry of the
// same name in the system's folders.
bool SwitchedOff(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.readAll();
    // A plain text search in which the leading newline makes a key match only at the start of a
    // line; an unreadable file counts as not switched off.
    return text.contains("\nHidden=true") || text.contains("\nX-GNOME-Autostart-enabled=false");
}

bool WriteEntry(const QString& path, const QString& entry) {
    // mkpath also succeeds when the folder already exists, so only a folder that cannot be made
    // stops the write.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        qCWarning(lcShell) << "no autostart folder for" << path;
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the entry only at commit, so a failed
    // write leaves any earlier entry as it was.
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(entry.toUtf8());
        if (out.commit())
            return true;
    }
    // Reached both when open fails and when commit fails; errorString tells which.
    qCWarning(lcShell) << "the autostart entry" << path
                       << "cannot be written:" << out.errorString();
    return false;
}

} // namespace

Autostart::Autostart(QString executable) : m_executable(std::move(executable)) {
    // An empty argument means the executable now running.
    if (m_executable.isEmpty())
        m_executable = QCoreApplication::applicationFilePath();
}

QString Autostart::entryPath() const {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + QLatin1String(kEntryName);
}

bool Autostart::hasSystemEntry() const {
    // locateAll returns matches from the user's folder as well as the system's, so the user's own
    // path is removed to leave only the installed entries.
    QStringList found =
        QStandardPaths::locateAll(QStandardPaths::GenericConfigLocation, QLatin1String(kEntryName));
    found.removeAll(entryPath());
    return !found.isEmpty();
}

bool Autostart::isEnabled() const {
    const QString path = entryPath();
    // When the user's file exists it decides alone: hidden or disabled means off, and it masks any
    // installed entry; anything else means on.
    if (QFileInfo(path).isFile())
        return !SwitchedOff(path);
    // With no user file, an installed entry still starts the program.
    return hasSystemEntry();
}

bool Autostart::setEnabled(bool enabled) {
    const QString path = entryPath();
    if (!enabled) {
        // An installed entry starts the utility for every user: the user's own entry hides it.
        if (hasSystemEntry())
            return WriteEntry(path, QStringLiteral("[Desktop Entry]\n"
                                                   "Type=Application\n"
                                                   "Name=Clicksmith\n"
                                                   "Hidden=true\n"));
        // No file at all is already off. A file that exists but cannot be removed is the only
        // failure.
        if (!QFileInfo::exists(path) || QFile::remove(path))
            return true;
        qCWarning(lcShell) << "the autostart entry" << path << "cannot be removed";
        return false;
    }
    // %1 is the quoted executable, so a path with spaces or quotes stays one argument. Writing
    // this over a hidden user entry also unmasks any installed one.
    return WriteEntry(path, QStringLiteral("[Desktop Entry]\n"
                                           "Type=Application\n"
                                           "Name=Clicksmith\n"
                                           "Comment=Mouse configuration\n"
                                           "Exec=%1 --autostart\n"
                                           "Icon=clicksmith\n"
                                           "Terminal=false\n"
                                           "X-GNOME-Autostart-enabled=true\n")
                                .arg(QuotedExec(m_executable)));
}

} // namespace clicksmith
