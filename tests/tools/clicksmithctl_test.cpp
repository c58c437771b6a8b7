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

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace clicksmith {
namespace {

// The uid and gid a root-run child switches to when a test asks to run as a user.
constexpr uid_t kNobody = 65534;

// A failed chmod fails the test, naming the path.
void Chmod(const QString& path, mode_t mode) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

struct CtlRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class ClicksmithCtl : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Only a path: the folder is made by writeTwoProfiles, by mkpath, or by the tool itself
        // during an apply.
        dataDir_ = dir_.filePath("Data");
    }

    // Runs the tool with the global options before `args`. Every run sees a plugged-in virtual
    // mouse with the matching key unless `extraEnv` says otherwise. The test data's Data.ini is
    // used unless the arguments name their own. A run is given 30 seconds.
    CtlRun ctl(const QStringList& args, const QStringList& extraEnv = {}, bool asUser = false) {
        QProcess process;
        // Root reads and writes every file whatever its mode; a user's own view of the files
        // needs a user. Unprivileged runs are that user already.
        if (asUser && ::geteuid() == 0)
            process.setChildProcessModifier([] {
                // Groups and gid must be dropped before the uid, since after setuid the child can
                // no longer change them. Exit code 99 marks a failed drop, which no expectation
                // accepts.
                if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 ||
                    ::setuid(kNobody) != 0)
                    ::_exit(99);
            });
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("CLICKSMITH_SIM_PASSWORD", "Qx7#mP");
        env.remove("CLICKSMITH_SIM_UNPLUGGED");
        for (const QString& pair : extraEnv)
            env.insert(pair.section('=', 0, 0), pair.section('=', 1));
        process.setProcessEnvironment(env);
        QStringList global{"--device", "sim", "--data-dir", dataDir_};
        // Matches whole arguments, so only an explicit --device-ini option suppresses the default.
        if (!args.contains("--device-ini"))
            global << "--device-ini" << CLICKSMITH_TEST_DATA "/Data.ini";
        process.start(CLICKSMITH_BIN_DIR "/clicksmithctl", global + args);
        EXPECT_TRUE(process.waitForFinished(30000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    QString path(const QString& name) const { return dir_.filePath(name); }

    // Relative to the scratch folder, so "Data/Data.bin" lands in the settings folder.
    void write(const QString& name, const QByteArray& bytes) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A missing or unreadable file reads as empty, so comparisons fail rather than the test
    // stopping.
    static QByteArray read(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Every file of the settings folder with a digest of its bytes.
    QStringList settingsFolder() const {
        // Each file's SHA-1 is listed beside its path, and the list is sorted, so any change to
        // content or to the set of files alters the listing, whatever order the directory gives.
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

    // Office is record 0 and Fast record 1. Fast differs in pointer speed, double-click speed and
    // two buttons, so an apply of Fast has settings of its own to send.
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
    // Rewrites the golden file from this run first, so with that variable set the comparison below
    // always passes.
    if (qEnvironmentVariableIsSet("CLICKSMITH_UPDATE_GOLDEN")) {
        QFile golden(CLICKSMITH_TEST_DATA "/apply_fast.trace");
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
        golden.write(run.out.toUtf8());
    }
    const QStringList expected =
        QString::fromUtf8(read(CLICKSMITH_TEST_DATA "/apply_fast.trace")).split('\n');
    const QStringList actual = run.out.split('\n');
    // Runs to the longer list; value() gives an empty string past the end, so a missing or extra
    // line fails at its own line number.
    for (qsizetype i = 0; i < std::max(expected.size(), actual.size()); ++i)
        ASSERT_EQ(actual.value(i).toStdString(), expected.value(i).toStdString())
            << "line " << i + 1;

    // The apply made "Fast" the active profile and saved both files.
    EXPECT_EQ(read(dataDir_ + "/Data.bin"), test::RecordBytes(SelectionRecord{1, 0}));
    // Both profiles are saved back, still two records.
    EXPECT_EQ(read(dataDir_ + "/profile.bin").size(), 2 * qsizetype(sizeof(ProfileRecord)));
    // The listing marks the active profile with "*", and Fast is index 1.
    EXPECT_TRUE(ctl({"profiles"}).out.contains("* 1  Fast"));
}

TEST_F(ClicksmithCtl, ApplyWithoutAMouseStillSavesAndSaysSo) {
    // With no profile.bin present, the apply creates a single-profile one and saves it even with
    // no mouse, exiting 3.
    const CtlRun run = ctl({"apply"}, {"CLICKSMITH_SIM_UNPLUGGED=1"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(run.err.contains("not connected")) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("saved; nothing sent")) << run.out.toStdString();
    EXPECT_EQ(read(dataDir_ + "/profile.bin").size(), qsizetype(sizeof(ProfileRecord)));
}

TEST_F(ClicksmithCtl, AMouseWithAnotherKeyFailsTheApplyWithACountAndAReason) {
    writeTwoProfiles();
    // A different key on the virtual mouse makes its reports fail their checksum. The apply exits
    // 4 with one summary line on stderr, yet still saves.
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

    // Info with the wrong key also exits 4 and prints a reason in place of a firmware version.
    const CtlRun info = ctl({"info"}, otherKey);
    EXPECT_EQ(info.exitCode, 4);
    EXPECT_TRUE(info.out.contains("firmware:   no answer\nreason:     ")) << info.out.toStdString();
}

TEST_F(ClicksmithCtl, DecodeThenEncodeGivesTheSameBytesForEveryKind) {
    // A non-ASCII name and a non-zero reserved byte check that UTF-16 text and unnamed bytes
    // survive the JSON round trip.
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

    // Each file name or extension selects a kind: a single record, a folder file (folder then
    // members) or a whole list file, for profiles, macros, guns and the selection.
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
        // Decode writes JSON to stdout, which is saved and encoded to a new "again-" file; the
        // bytes must match the input exactly.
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
    // A first apply gives a settings folder whose listing every failing run below must leave
    // unchanged.
    ASSERT_EQ(ctl({"apply"}).exitCode, 0); // a settings folder to keep unchanged
    const QStringList before = settingsFolder();
    // Too short for one profile record, which the error gives as 59088 bytes.
    write("short.pbin", QByteArray(100, '\1'));
    // One byte over the 856-byte macro record, and, with --kind gun.bin, not a multiple of the
    // 576-byte gun record.
    write("long.mbin", QByteArray(857, '\0'));
    write("bad.json", "{\"kind\": \"Data.bin\", \"records\": [{\"active_profile_index\": \"x\"}]}");
    write("broken.json", "{\"kind\": ");
    write("bogus.json", "{\"kind\": \"bogus\", \"records\": []}");
    write("seven.json", "{\"kind\": 7, \"records\": []}");
    write("nokind.json", "{\"records\": []}");
    // 100,000 empty records: each is checked before the output grows by one.
    QByteArray empties = "{\"kind\": \"profile.bin\", \"records\": [{}";
    for (int i = 1; i < 100000; ++i)
        empties += ",{}";
    write("empties.json", empties + "]}");
    // The FIFO, /dev/zero and a folder must all be refused as not regular files, before any read.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    {
        QFile huge(path("huge.pbin"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        // One byte past 64 MiB; sparse, so it takes no disk space.
        ASSERT_TRUE(huge.resize((qint64(64) << 20) + 1)); // sparse
    }
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"decode", path("short.pbin")}, "short.pbin: size 100 is not the 59088 bytes"},
        {{"decode", path("long.mbin")}, "long.mbin: size 857 is not the 856 bytes"},
        {{"decode", "--kind", "gun.bin", path("long.mbin")}, "not a multiple of the 576-byte"},
        {{"decode", path("missing.pbin")}, "missing.pbin: no such file"},
        {{"encode", path("bogus.json"), path("out.pbin")},
         "bogus.json: kind: \"bogus\" is not a kind (one of: pbin,"},
        {{"encode", path("seven.json"), path("out.pbin")}, "seven.json: kind: 7 is not a kind"},
        {{"encode", path("nokind.json"), path("out.dat")}, "nokind.json: kind: missing"},
        {{"decode", "--kind", "pbin", "/dev/zero"}, "/dev/zero: cannot be read: not a regular"},
        {{"decode", "--kind", "pbin", path("fifo")}, "fifo: cannot be read: not a regular file"},
        {{"decode", "--kind", "pbin", dataDir_}, "cannot be read: not a regular file (a folder)"},
        {{"decode", path("huge.pbin")}, "huge.pbin: cannot be read: too large"},
        {{"encode", path("empties.json"), path("out.pbin")}, "records[0].name: missing"},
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

// Read permission is taken from profile.bin while the folder stays open to all. Running as a user
// makes this hold under root too.
TEST_F(ClicksmithCtl, AnUnreadableSettingsFileStopsTheCommandAndIsKept) {
    writeTwoProfiles();
    write("Data/Data.bin", test::RecordBytes(SelectionRecord{1, 0}));
    const QByteArray profiles = read(dataDir_ + "/profile.bin");
    // The user's own profile.bin that they cannot read, in a folder they may write.
    Chmod(dir_.path(), 0755);
    Chmod(dataDir_, 0777);
    Chmod(dataDir_ + "/Data.bin", 0666);
    Chmod(dataDir_ + "/profile.bin", 0200);

    // Both commands must stop with exit 2 and the file's path, and nothing must reach the mouse.
    for (const char* command : {"apply", "profiles"}) {
        const CtlRun run = ctl({command}, {}, true);
        EXPECT_EQ(run.exitCode, 2) << command << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(dataDir_ + "/profile.bin: cannot be read: no permission"))
            << run.err.toStdString();
        EXPECT_FALSE(run.out.contains("applied")) << "nothing reaches the mouse";
    }
    // Read permission is restored so the test can compare the bytes with what was written.
    Chmod(dataDir_ + "/profile.bin", 0644);
    EXPECT_EQ(read(dataDir_ + "/profile.bin"), profiles) << "never replaced by a default";
    EXPECT_FALSE(QFile::exists(dataDir_ + "/profile.bin.damaged"));
}

TEST_F(ClicksmithCtl, AFailedApplyLeavesTheSelectionWhereItWas) {
    writeTwoProfiles();
    write("Data/Data.bin", test::RecordBytes(SelectionRecord{1, 0}));
    Chmod(dir_.path(), 0755);
    Chmod(dataDir_, 0777);
    Chmod(dataDir_ + "/Data.bin", 0666);
    // profile.bin can be read but not written, so the save fails.
    Chmod(dataDir_ + "/profile.bin", 0444); // readable, not writable

    const CtlRun run = ctl({"apply", "--profile", "0"}, {}, true);
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("settings NOT saved")) << run.out.toStdString();
    // Selection stays at 1 although --profile 0 asked for record 0, since the save failed.
    EXPECT_EQ(read(dataDir_ + "/Data.bin"), test::RecordBytes(SelectionRecord{1, 0}));
}

TEST_F(ClicksmithCtl, ADeviceDescriptionThatCannotBeUsedExitsTwoWithItsLine) {
    // 131 is odd, so each block of 256 consecutive positions holds every byte value once.
    QByteArray noise(2000, '\0');
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 131 + 7) % 256);
    write("noise.ini", noise);
    write("vid.ini", "[Default]\nVID=zzzz\nPID=a09f\n");
    write("pid.ini", "; a comment\n[Default]\nVID=04d9\n\nPID=-1\n");
    // CRLF line ends and two bad lines. Both must be reported, so the parser goes on after the
    // first error.
    write("sensor.ini", "[Default]\r\nSensor=31O4\r\n[BUTTON]\r\n3=01,00,fg,00,01\r\n");
    const struct {
        QString ini;
        QStringList messages;
    } cases[] = {
        {path("nowhere/Data.ini"), {"nowhere/Data.ini: no such file"}},
        {path("noise.ini"), {"noise.ini: line 1: "}},
        {path("vid.ini"), {"vid.ini: line 2: VID=zzzz is not a hexadecimal number"}},
        {path("pid.ini"), {"pid.ini: line 5: PID=-1 is not a hexadecimal number"}},
        {path("sensor.ini"),
         {"sensor.ini: line 2: Sensor=31O4 is not a decimal number",
          "sensor.ini: line 4: 3=01,00,fg,00,01 is not"}},
        {dataDir_, {"cannot be read: not a regular file"}},
    };
    ASSERT_TRUE(QDir().mkpath(dataDir_));
    for (const auto& c : cases) {
        // A bad description must stop the three commands alike, before any profile is loaded.
        for (const char* command : {"udev-rule", "apply", "profiles"}) {
            const CtlRun run = ctl({"--device-ini", c.ini, command});
            EXPECT_EQ(run.exitCode, 2) << command << " " << c.ini.toStdString();
            for (const QString& message : c.messages)
                EXPECT_TRUE(run.err.contains(message)) << run.err.toStdString();
            EXPECT_FALSE(run.out.contains("applied"));
        }
    }
    EXPECT_FALSE(QFile::exists(dataDir_ + "/profile.bin")) << "nothing was loaded or created";
}

TEST_F(ClicksmithCtl, UsageErrorsExitOne) {
    // Missing or unknown commands and options, an unknown profile name, and a bad count all exit
    // 1; help alone exits 0.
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
    // The output must equal InitProfileDefaults applied to a zeroed record for the same sensor.
    ASSERT_EQ(ctl({"make-default", "--sensor", "3104", "-o", path("Default.pbin")}).exitCode, 0);
    ProfileRecord expected{};
    InitProfileDefaults(expected, 3104);
    EXPECT_EQ(read(path("Default.pbin")), test::RecordBytes(expected));
}

// Info names the vendor and product from Data.ini and must never print the key, and it exits 3
// with no mouse. The udev rule must give hidraw access to the same ids.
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
