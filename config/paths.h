#pragma once

// Where the program finds its installed files and keeps the user's settings.
//
// Install folder: the executable's folder when it holds `res/` (a build or portable tree), else
// <prefix>/share/clicksmith. Settings folder: $CLICKSMITH_DATA_DIR, else a `Data` folder beside
// the executable when there is one (portable use), else $XDG_DATA_HOME/clicksmith/Data.

#include <QString>

namespace clicksmith {

class DataPaths {
public:
    // Resolved from the running executable and the environment; needs no QCoreApplication.
    static DataPaths FromEnvironment();
    // The same rules for an executable in `exeFolder`.
    static DataPaths ForExecutableFolder(const QString& exeFolder);

    // Explicit folders, for tests and the command-line tool. An empty `deviceIni` means Data.ini
    // in the install folder.
    DataPaths(QString installFolder, QString settingsFolder, QString deviceIni = {});

    const QString& installFolder() const { return install_; }
    const QString& settingsFolder() const { return settings_; }

    QString selectionFile() const; // Data.bin
    QString profileFile() const;   // profile.bin
    QString macroFile() const;     // macro.bin
    QString gunFile() const;       // gun.bin
    QString deviceIniFile() const; // Data.ini

    // The first Default.pbin found in the settings folder, then in the install folder's `Data`,
    // then in the install folder itself; the settings folder's path when there is none.
    QString defaultProfileFile() const;

    // The folder of the running executable, without QCoreApplication where possible.
    static QString ExecutableFolder();
    // Where the plug-ins are: beside the executable in a build or portable tree, else the
    // installed library folder.
    static QString PluginFolder();

private:
    QString install_;
    QString settings_;
    QString deviceIni_;
};

} // namespace clicksmith
