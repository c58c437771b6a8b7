/*
 * Builds every file path from two folders that are fixed at construction, and each file accessor
 * joins a fixed file name onto one of them. ForExecutableFolder chooses those folders.
 * FromEnvironment passes it the running executable's folder, and PluginFolder also starts from
 * ExecutableFolder.
 */
#include "paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef CLICKSMITH_INSTALL_PREFIX
// String-literal concatenation below happens at compile time, so with this default the install
// folder becomes "/usr/local/share/clicksmith".
#define CLICKSMITH_INSTALL_PREFIX "/usr/local"
#endif

namespace clicksmith {

namespace {

QString InFolder(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name);
}

bool IsFolder(const QString& path) {
    return QFileInfo(path).isDir();
}

} // namespace

QString DataPaths::ExecutableFolder() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before a QCoreApplication exists, the /proc/self/exe link is resolved instead. When it
    // cannot be resolved, canonicalFilePath is empty and the current directory is used in its
    // place.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    const QString target = self.canonicalFilePath();
    return target.isEmpty() ? QDir::currentPath() : QFileInfo(target).absolutePath();
}

QString DataPaths::PluginFolder() {
    const QString exeFolder = ExecutableFolder();
    // Only whether a file matching the pattern exists decides the result; no plug-in is opened or
    // checked here.
    const QStringList plugins =
        QDir(exeFolder).entryList({QStringLiteral("libclicksmith-*.so")}, QDir::Files);
    if (!plugins.isEmpty())
        return exeFolder;
    return QStringLiteral(CLICKSMITH_INSTALL_PREFIX "/lib/clicksmith");
}

DataPaths DataPaths::FromEnvironment() {
    return ForExecutableFolder(ExecutableFolder());
}

DataPaths DataPaths::ForExecutableFolder(const QString& exeFolder) {
    QString install = exeFolder;
    // Only whether `res` exists as a directory is tested; its contents are never looked at.
    if (!IsFolder(InFolder(exeFolder, QStringLiteral("res"))))
        install = QStringLiteral(CLICKSMITH_INSTALL_PREFIX "/share/clicksmith");

    QString settings = qEnvironmentVariable("CLICKSMITH_DATA_DIR");
    if (!settings.isEmpty()) {
        // A relative value is made absolute against the current directory at the moment of this
        // call.
        settings = QFileInfo(settings).absoluteFilePath();
    } else {
        const QString portable = InFolder(exeFolder, QStringLiteral("Data"));
        if (IsFolder(portable)) {
            settings = portable;
        } else {
            // Honours $XDG_DATA_HOME and falls back to ~/.local/share.
            const QString dataHome =
                QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
            // For example, a dataHome of ~/.local/share gives ~/.local/share/clicksmith/Data.
            settings = InFolder(dataHome, QStringLiteral("clicksmith/Data"));
        }
    }
    return DataPaths(install, settings);
}

DataPaths::DataPaths(QString installFolder, QString settingsFolder, QString deviceIni)
    : install_(std::move(installFolder)), settings_(std::move(settingsFolder)),
      deviceIni_(std::move(deviceIni)) {}

QString DataPaths::selectionFile() const {
    return InFolder(settings_, QStringLiteral("Data.bin"));
}

QString DataPaths::profileFile() const {
    return InFolder(settings_, QStringLiteral("profile.bin"));
}

QString DataPaths::macroFile() const {
    return InFolder(settings_, QStringLiteral("macro.bin"));
}

QString DataPaths::gunFile() const {
    return InFolder(settings_, QStringLiteral("gun.bin"));
}

QString DataPaths::deviceIniFile() const {
    // A non-empty deviceIni given to the constructor is returned exactly as given, with no joining
    // onto a folder.
    return deviceIni_.isEmpty() ? InFolder(install_, QStringLiteral("Data.ini")) : deviceIni_;
}

QString DataPaths::defaultProfileFile() const {
    const QString name = QStringLiteral("Default.pbin");
    const QString candidates[] = {InFolder(settings_, name),
                                  InFolder(install_, QStringLiteral("Data/") + name),
                                  InFolder(install_, name)};
    for (const QString& path : candidates)
        if (QFileInfo(path).isFile())
            return path;
    // When no candidate is a file, the settings-folder path is returned even though nothing exists
    // there yet.
    return candidates[0];
}

} // namespace clicksmith
