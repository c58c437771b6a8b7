/*
 * Checks how DataPaths places its files: fixed file names in the settings and install folders, a
 * search order for the default profile, and folders chosen from environment variables or from the
 * executable's folder. ScopedEnv lets a test change a variable without leaking the change into
 * later tests.
 */
#include "config/paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

using namespace clicksmith;

namespace {

// Sets an environment variable for its lifetime and puts the previous value back.
class ScopedEnv {
public:
    // A null value unsets the variable. The old value is kept only if the variable was set, so the
    // destructor knows whether to restore it or unset it.
    ScopedEnv(const char* name, const QString& value) : name_(name) {
        if (qEnvironmentVariableIsSet(name))
            previous_ = qEnvironmentVariable(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toLocal8Bit());
    }
    ~ScopedEnv() {
        if (previous_)
            qputenv(name_, previous_->toLocal8Bit());
        else
            qunsetenv(name_);
    }

private:
    // Stored as a pointer, so the name must outlive the object; the tests pass string literals.
    const char* name_;
    std::optional<QString> previous_;
};

// Creates the parent folders, then an empty file, or truncates one that already exists.
void Touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(DataPaths, SettingsFilesLiveInTheSettingsFolder) {
    // With no third argument the ini file lies in the install folder; a third argument replaces
    // that path.
    const DataPaths paths("/opt/cs", "/home/u/Data");
    EXPECT_EQ(paths.selectionFile(), "/home/u/Data/Data.bin");
    EXPECT_EQ(paths.profileFile(), "/home/u/Data/profile.bin");
    EXPECT_EQ(paths.macroFile(), "/home/u/Data/macro.bin");
    EXPECT_EQ(paths.gunFile(), "/home/u/Data/gun.bin");
    EXPECT_EQ(paths.deviceIniFile(), "/opt/cs/Data.ini");
    EXPECT_EQ(DataPaths("/opt/cs", "/d", "/etc/mouse.ini").deviceIniFile(), "/etc/mouse.ini");
}

TEST(DataPaths, DefaultProfileIsSearchedUserFirst) {
    QTemporaryDir root;
    const DataPaths paths(root.filePath("install"), root.filePath("settings"));
    EXPECT_EQ(paths.defaultProfileFile(), root.filePath("settings/Default.pbin"))
        << "nothing found: the settings folder's path";
    const QString candidates[] = {root.filePath("install/Default.pbin"),
                                  root.filePath("install/Data/Default.pbin"),
                                  root.filePath("settings/Default.pbin")};
    // Each new candidate is created while the earlier ones remain, and it must win at once. The
    // list therefore runs from lowest to highest priority: the settings folder beats install/Data,
    // which beats the install folder.
    for (const QString& path : candidates) {
        Touch(path);
        EXPECT_EQ(paths.defaultProfileFile(), path);
    }
}

TEST(DataPaths, TheEnvironmentChoosesTheSettingsFolder) {
    QTemporaryDir root;
    {
        // When CLICKSMITH_DATA_DIR is set, it is the settings folder itself.
        ScopedEnv data("CLICKSMITH_DATA_DIR", root.filePath("mine"));
        EXPECT_EQ(DataPaths::FromEnvironment().settingsFolder(), root.filePath("mine"));
    }
    {
        // With CLICKSMITH_DATA_DIR unset, the folder is built under XDG_DATA_HOME.
        ScopedEnv data("CLICKSMITH_DATA_DIR", QString());
        ScopedEnv xdg("XDG_DATA_HOME", root.filePath("share"));
        EXPECT_EQ(DataPaths::FromEnvironment().settingsFolder(),
                  root.filePath("share/clicksmith/Data"));
    }
}

TEST(DataPaths, TheExecutablesFolderDecidesWhereTheSkinAndTheSettingsAre) {
    // Canonical paths are compared, so links and relative parts do not matter.
    EXPECT_EQ(QFileInfo(DataPaths::ExecutableFolder()).canonicalFilePath(),
              QFileInfo(CLICKSMITH_BIN_DIR).canonicalFilePath());
    // The variable is unset so it cannot override the folders derived below.
    const ScopedEnv noDataDir("CLICKSMITH_DATA_DIR", QString());
    QTemporaryDir bare;
    QTemporaryDir portable;
    QDir(portable.path()).mkpath("res");
    QDir(portable.path()).mkpath("Data");

    const DataPaths installed = DataPaths::ForExecutableFolder(bare.path());
    EXPECT_TRUE(installed.installFolder().endsWith("/share/clicksmith"));
    EXPECT_TRUE(installed.settingsFolder().endsWith("/clicksmith/Data"));
    EXPECT_FALSE(installed.settingsFolder().startsWith(bare.path()));

    // A folder holding res and Data is used in place, as the install folder, with its Data as the
    // settings folder. For `bare`, which has neither, the settings folder lies outside the
    // executable's folder.
    const DataPaths beside = DataPaths::ForExecutableFolder(portable.path());
    EXPECT_EQ(beside.installFolder(), portable.path());
    EXPECT_EQ(beside.settingsFolder(), portable.path() + "/Data");
}

} // namespace
