// The built clicksmithctl, run as a user runs it, against the virtual mouse.

#include "config/names.h"
#include "config/profile_defaults.h"
#include "config/records.h"
#include "tests/support/record_bytes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace clicksmith {
namespace {

struct CtlRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class ClicksmithCtl : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        dataDir_ = dir_.filePath("Data");
    }

    CtlRun ctl(const QStringList& args, const QStringList& extraEnv = {}) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("CLICKSMITH_SIM_PASSWORD", "Qx7#mP");
        env.remove("CLICKSMITH_SIM_UNPLUGGED");
        for (const QString& pair : extraEnv)
            env.insert(pair.section('=', 0, 0), pair.section('=', 1));
        process.setProcessEnvironment(env);
        process.start(CLICKSMITH_BIN_DIR "/clicksmithctl",
                      QStringList{"--device", "sim", "--data-dir", dataDir_, "--device-ini",
                                  CLICKSMITH_TEST_DATA "/Data.ini"} +
                          args);
        EXPECT_TRUE(process.waitForFinished(30000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    QString path(const QString& name) const { return dir_.filePath(name); }

    void write(const QString& name, const QByteArray& bytes) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static QByteArray read(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Every file of the settings folder with a digest of its bytes.
    QStringList settingsFolder() const {
        QStringList listing;
        QDirIterator it(dataDir_, QDir::Files);
        while (it.hasNext()) {
            const QString file = it.next();
            listing << file + " " +
                           QCryptographicHash::hash(read(file), QCryptographicHash::Sha1).toHex();
        }
        listing.sort();
        return listing;
    }

    void writeTwoProfiles() {
        ProfileRecord office{};
        InitProfileDefaults(office, 3104);
        WriteName(office.name, u"Office");
        ProfileRecord fast = office;
        WriteName(fast.name, u"Fast");
        fast.pointer_speed = 8;
        fast.double_click_speed = 7;
        fast.buttons[3].function = 6; // dpi_cycle
        fast.buttons[5].function = 6; // a fixed button: its own bytes go out
        ASSERT_TRUE(QDir().mkpath(dataDir_));
        QFile file(dataDir_ + "/profile.bin");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(test::RecordBytes(office) + test::RecordBytes(fast));
    }

    QTemporaryDir dir_;
    QString dataDir_;
};

TEST_F(ClicksmithCtl, ApplyTracesEveryDeviceCallAsTheGoldenFileSays) {
    writeTwoProfiles();
    const CtlRun run = ctl({"apply", "--profile", "fast", "--trace"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    if (qEnvironmentVariableIsSet("CLICKSMITH_UPDATE_GOLDEN")) {
        QFile golden(CLICKSMITH_TEST_DATA "/apply_fast.trace");
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
        golden.write(run.out.toUtf8());
    }
    const QStringList expected =
        QString::fromUtf8(read(CLICKSMITH_TEST_DATA "/apply_fast.trace")).split('\n');
    const QStringList actual = run.out.split('\n');
    for (qsizetype i = 0; i < std::max(expected.size(), actual.size()); ++i)
        ASSERT_EQ(actual.value(i).toStdString(), expected.value(i).toStdString())
            << "line " << i + 1;

    // The apply made "Fast" the active profile and saved both files.
    EXPECT_EQ(read(dataDir_ + "/Data.bin"), test::RecordBytes(SelectionRecord{1, 0}));
    EXPECT_EQ(read(dataDir_ + "/profile.bin").size(), 2 * qsizetype(sizeof(ProfileRecord)));
    EXPECT_TRUE(ctl({"profiles"}).out.contains("* 1  Fast"));
}

TEST_F(ClicksmithCtl, ApplyWithoutAMouseStillSavesAndSaysSo) {
    const CtlRun run = ctl({"apply"}, {"CLICKSMITH_SIM_UNPLUGGED=1"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(run.err.contains("not connected")) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("saved; nothing sent")) << run.out.toStdString();
    EXPECT_EQ(read(dataDir_ + "/profile.bin").size(), qsizetype(sizeof(ProfileRecord)));
}

TEST_F(ClicksmithCtl, AMouseWithAnotherKeyFailsTheApplyWithACountAndAReason) {
    writeTwoProfiles();
    const QStringList otherKey{"CLICKSMITH_SIM_PASSWORD=Zz9!kL"};
    const CtlRun run = ctl({"apply", "--profile", "fast"}, otherKey);
    EXPECT_EQ(run.exitCode, 4);
    const QStringList lines = run.err.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 1) << run.err.toStdString();
    EXPECT_TRUE(lines[0].contains(QRegularExpression("^clicksmithctl: \\d+ of \\d+ reports failed: "
                                                     "SetFeature: bad checksum")))
        << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("only in part; settings saved")) << run.out.toStdString();
    // Still saved, as after a full apply.
    EXPECT_EQ(read(dataDir_ + "/Data.bin"), test::RecordBytes(SelectionRecord{1, 0}));

    const CtlRun info = ctl({"info"}, otherKey);
    EXPECT_EQ(info.exitCode, 4);
    EXPECT_TRUE(info.out.contains("firmware:   no answer\nreason:     ")) << info.out.toStdString();
}

TEST_F(ClicksmithCtl, DecodeThenEncodeGivesTheSameBytesForEveryKind) {
    ProfileRecord profile{};
    InitProfileDefaults(profile, 3335);
    WriteName(profile.name, u"Zwölf");
    profile.reserved4[3] = 9;
    MacroRecord folder{};
    WriteName(folder.folder_name, u"Fps");
    folder.is_folder = 1;
    MacroRecord macro{};
    WriteName(macro.folder_name, u"Fps");
    WriteName(macro.macro_name, u"Reload");
    macro.loop_count = 1;
    macro.action_count = 1;
    macro.actions[0] = {0, 21, kPress, 0, 30, 0, 0, 0};
    GunRecord rifles{};
    WriteName(rifles.folder_name, u"Rifles");
    rifles.is_folder = 1;
    GunRecord ak{};
    WriteName(ak.folder_name, u"Rifles");
    WriteName(ak.gun_name, u"AK");
    ak.bullet_count = 2;
    ak.bullets[0] = {1, -3, {0, 0}, 40};
    ak.bullets[1] = {0, -2, {0, 0}, 40};

    const struct {
        const char* file;
        QByteArray bytes;
    } cases[] = {
        {"mine.pbin", test::RecordBytes(profile)},
        {"profile.bin", test::RecordBytes(profile) + test::RecordBytes(profile)},
        {"Default.pbin", test::RecordBytes(profile)},
        {"Data.bin", test::RecordBytes(SelectionRecord{1, 7})},
        {"Reload.mbin", test::RecordBytes(macro)},
        {"Fps.mbins", test::RecordBytes(folder) + test::RecordBytes(macro)},
        {"macro.bin",
         test::RecordBytes(folder) + test::RecordBytes(macro) + test::RecordBytes(macro)},
        {"AK.gbin", test::RecordBytes(ak)},
        {"Rifles.gbins", test::RecordBytes(rifles) + test::RecordBytes(ak)},
        {"gun.bin", test::RecordBytes(rifles) + test::RecordBytes(ak)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        write(c.file, c.bytes);
        const CtlRun decoded = ctl({"decode", path(c.file)});
        ASSERT_EQ(decoded.exitCode, 0) << decoded.err.toStdString();
        write("decoded.json", decoded.out.toUtf8());
        const QString again = path(QStringLiteral("again-") + c.file);
        const CtlRun encoded = ctl({"encode", path("decoded.json"), again});
        ASSERT_EQ(encoded.exitCode, 0) << encoded.err.toStdString();
        EXPECT_EQ(read(again), c.bytes);
    }
}

TEST_F(ClicksmithCtl, MalformedInputExitsTwoAndLeavesTheSettingsAlone) {
    ASSERT_EQ(ctl({"apply"}).exitCode, 0); // a settings folder to keep unchanged
    const QStringList before = settingsFolder();
    write("short.pbin", QByteArray(100, '\1'));
    write("long.mbin", QByteArray(857, '\0'));
    write("bad.json", "{\"kind\": \"Data.bin\", \"records\": [{\"active_profile_index\": \"x\"}]}");
    write("broken.json", "{\"kind\": ");
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"decode", path("short.pbin")}, "short.pbin: size 100 is not the 59088 bytes"},
        {{"decode", path("long.mbin")}, "long.mbin: size 857 is not the 856 bytes"},
        {{"decode", "--kind", "gun.bin", path("long.mbin")}, "not a multiple of the 576-byte"},
        {{"decode", path("missing.pbin")}, "missing.pbin: cannot read"},
        {{"encode", path("bad.json"), dataDir_ + "/Data.bin"},
         "records[0].active_profile_index: expected a whole number"},
        {{"encode", path("broken.json"), dataDir_ + "/profile.bin"}, "not JSON"},
    };
    for (const auto& c : cases) {
        const CtlRun run = ctl(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
    EXPECT_EQ(settingsFolder(), before);
}

TEST_F(ClicksmithCtl, UsageErrorsExitOne) {
    const QStringList cases[] = {
        {},
        {"frobnicate"},
        {"apply", "--bogus"},
        {"apply", "--profile", "Nobody"},
        {"decode"},
        {"decode", "notes.txt"},
        {"make-default", "-o", "x.pbin"},
        {"monitor", "--count", "-2"},
    };
    for (const QStringList& args : cases)
        EXPECT_EQ(ctl(args).exitCode, 1) << args.join(' ').toStdString();
    EXPECT_EQ(ctl({"apply", "--help"}).exitCode, 0);
}

TEST_F(ClicksmithCtl, MakeDefaultWritesTheSensorsDefaults) {
    ASSERT_EQ(ctl({"make-default", "--sensor", "3104", "-o", path("Default.pbin")}).exitCode, 0);
    ProfileRecord expected{};
    InitProfileDefaults(expected, 3104);
    EXPECT_EQ(read(path("Default.pbin")), test::RecordBytes(expected));
}

TEST_F(ClicksmithCtl, InfoAndTheUdevRuleNameTheDescribedMouse) {
    const CtlRun info = ctl({"info"});
    EXPECT_EQ(info.exitCode, 0) << info.err.toStdString();
    EXPECT_TRUE(info.out.contains("04d9:a09f")) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains("scrambling: on"));
    EXPECT_FALSE(info.out.contains("Qx7#mP")); // the key is never shown
    EXPECT_EQ(ctl({"info"}, {"CLICKSMITH_SIM_UNPLUGGED=1"}).exitCode, 3);

    const CtlRun rule = ctl({"udev-rule"});
    EXPECT_TRUE(rule.out.contains(
        R"(KERNEL=="hidraw*", SUBSYSTEM=="hidraw", ATTRS{idVendor}=="04d9", ATTRS{idProduct}=="a09f", TAG+="uaccess")"))
        << rule.out.toStdString();
}

} // namespace
} // namespace clicksmith
