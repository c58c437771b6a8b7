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
    for (const char c : {'\\', '"', '`', '$'})
        quoted.replace(QLatin1Char(c), QStringLiteral("\\") + QLatin1Char(c));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

Autostart::Autostart(QString executable) : m_executable(std::move(executable)) {
    if (m_executable.isEmpty())
        m_executable = QCoreApplication::applicationFilePath();
}

QString Autostart::entryPath() const {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/clicksmith.desktop");
}

bool Autostart::isEnabled() const {
    return QFileInfo(entryPath()).isFile();
}

bool Autostart::setEnabled(bool enabled) {
    const QString path = entryPath();
    if (!enabled) {
        if (!QFileInfo::exists(path) || QFile::remove(path))
            return true;
        qCWarning(lcShell) << "the autostart entry" << path << "cannot be removed";
        return false;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        qCWarning(lcShell) << "no autostart folder for" << path;
        return false;
    }
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly)) {
        const QString entry = QStringLiteral("[Desktop Entry]\n"
                                             "Type=Application\n"
                                             "Name=Clicksmith\n"
                                             "Comment=Mouse configuration\n"
                                             "Exec=%1 --autostart\n"
                                             "Icon=clicksmith\n"
                                             "Terminal=false\n"
                                             "X-GNOME-Autostart-enabled=true\n")
                                  .arg(QuotedExec(m_executable));
        out.write(entry.toUtf8());
        if (out.commit())
            return true;
    }
    qCWarning(lcShell) << "the autostart entry" << path
                       << "cannot be written:" << out.errorString();
    return false;
}

} // namespace clicksmith
