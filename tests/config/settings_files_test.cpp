/*
 * Tests how the settings folder is loaded and saved: the selection file Data.bin, the profile list
 * profile.bin, and the macro and gun libraries. The SettingsFolder fixture builds a DataPaths
 * under a temporary root, writes raw files with put and reads them back with bytesOf. It calls
 * LoadSettingsFiles with a fixed language text. The cases cover defaults for empty or damaged
 * files, repair of an out-of-range selection, and damaged files kept aside as .damaged. They also
 * cover unreadable files, which must not be replaced until AllowReplacing is called, and saves
 * that fail part way under a lowered process file-size limit.
 */
#include "config/names.h"
#include "config/profile_defaults.h"
#include "config/record_file.h"
#include "config/settings_files.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstring>

#include <sys/resource.h>

using namespace clicksmith;

namespace {

constexpr qint64 kProfileSize = sizeof(ProfileRecord);

// Only the profile_text key has an answer, and the loader builds default profile names from it
// (Perfil gives Perfil1); every other key gets an empty string.
class FixedTexts : public TextLookup {
public:
    explicit FixedTexts(QString profile) : profile_(std::move(profile)) {}
    QString text(const QString& key) const override {
        return key == QLatin1String("profile_text") ? profile_ : QString();
    }

private:
    QString profile_;
};

// Builds raw Data.bin content from the in-memory bytes of a SelectionRecord, index word first and
// reserved word second, so the expected files follow that struct's layout.
QByteArray SelectionBytes(int32_t index, int32_t reserved) {
    const SelectionRecord r{index, reserved};
    return QByteArray(reinterpret_cast<const char*>(&r), sizeof r);
}

// Each record starts from the sensor-3104 defaults and gets its name. It also stores its own
// position (bytes.size() / kProfileSize, so 0, 1, 2) in dpi_stage_current, which makes every
// record's bytes differ even when names match.
QByteArray ProfileBytes(const QStringList& names) {
    QByteArray bytes;
    for (const QString& name : names) {
        auto r = NewZeroedRecord<ProfileRecord>();
        InitProfileDefaults(*r, 3104);
        WriteName(r->name, name);
        r->dpi_stage_current = int32_t(bytes.size() / kProfileSize);
        bytes.append(reinterpret_cast<const char*>(r.get()), kProfileSize);
    }
    return bytes;
}

QStringList Names(const ConfigurationState& state) {
    QStringList names;
    for (const auto& p : state.profiles)
        names << ReadName(p->name);
    return names;
}

class SettingsFolder : public testing::Test {
protected:
    // Members are built in declaration order, so root_ exists before paths_ takes its folder paths
    // from it.
    SettingsFolder() : paths_(root_.filePath("install"), root_.filePath("Data")) {}

    QString file(const QString& name) const { return QDir(paths_.settingsFolder()).filePath(name); }

    // The folder is made first, so a test can put files before any load has created it.
    void put(const QString& name, const QByteArray& bytes) {
        QDir().mkpath(paths_.settingsFolder());
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    QByteArray bytesOf(const QString& name) const {
        // A missing or unreadable file compares as the text <missing>, which no expected content
        // equals.
        return ReadFileBytes(file(name)).value_or(QByteArray("<missing>"));
    }

    void load(int sensor = 3104) { LoadSettingsFiles(paths_, state_, sensor, texts_); }

    QTemporaryDir root_;
    DataPaths paths_;
    FixedTexts texts_{QStringLiteral("Perfil")};
    ConfigurationState state_;
};

TEST_F(SettingsFolder, AnEmptyFolderGetsASelectionAndOneDefaultProfile) {
    // The first pass runs with the folder present and the second with it removed, and both must
    // produce the same new files; the second load reuses state_ left by the first.
    for (const bool folderExists : {true, false}) {
        if (folderExists)
            QDir().mkpath(paths_.settingsFolder());
        else
            QDir(paths_.settingsFolder()).removeRecursively();
        load();
        // A new Data.bin is eight zero bytes: index 0 and reserved word 0.
        EXPECT_EQ(bytesOf("Data.bin"), QByteArray(8, '\0'));
        const QByteArray profile = bytesOf("profile.bin");
        ASSERT_EQ(profile.size(), kProfileSize);

        auto expected = NewZeroedRecord<ProfileRecord>();
        InitProfileDefaults(*expected, 3104);
        WriteName(expected->name, u"Perfil1");
        EXPECT_EQ(std::memcmp(profile.constData(), expected.get(), kProfileSize), 0);
        // Absent library files are not created by a load.
        EXPECT_FALSE(QFileInfo::exists(file("macro.bin")));
        EXPECT_FALSE(QFileInfo::exists(file("gun.bin")));
        EXPECT_EQ(state_.active(), state_.profiles[0].get());
        // The applied snapshot must hold the same bytes as the new default profile.
        EXPECT_EQ(std::memcmp(&state_.applied_snapshot, expected.get(), kProfileSize), 0);
    }
}

TEST_F(SettingsFolder, AnEmptyLanguageTextFallsBackToProfile) {
    FixedTexts none{QString()};
    LoadSettingsFiles(paths_, state_, 3104, none);
    // An empty profile_text gives the name Profile1 instead.
    EXPECT_EQ(Names(state_), QStringList{"Profile1"});
}

TEST_F(SettingsFolder, TheSelectedRecordBecomesActiveAndTheSnapshot) {
    put("profile.bin", ProfileBytes({"P1", "P2", "P3"}));
    put("Data.bin", SelectionBytes(2, 0));
    load();
    EXPECT_EQ(Names(state_), (QStringList{"P1", "P2", "P3"}));
    ASSERT_EQ(state_.active_profile_index, 2);
    EXPECT_EQ(ReadName(state_.active()->name), "P3");
    EXPECT_EQ(std::memcmp(&state_.applied_snapshot, state_.active(), kProfileSize), 0);
    // The snapshot is its own copy, not the active record itself.
    EXPECT_NE(&state_.applied_snapshot, state_.active());
}

TEST_F(SettingsFolder, SavesWriteWholeRecordsAndKeepTheReservedWord) {
    put("profile.bin", ProfileBytes({"P1", "P2"}));
    // Reserved word 7 comes in from Data.bin and must go back out unchanged after the index is
    // changed to 0.
    put("Data.bin", SelectionBytes(1, 7));
    load();
    // After each added zeroed profile the saved file must be exactly one record per profile long,
    // and an empty list must give an empty file.
    for (int added = 0; added < 3; ++added) {
        state_.profiles.push_back(NewZeroedRecord<ProfileRecord>());
        ASSERT_TRUE(SaveProfileList(paths_, state_));
        EXPECT_EQ(QFileInfo(file("profile.bin")).size(),
                  kProfileSize * qint64(state_.profiles.size()));
    }
    state_.profiles.clear();
    ASSERT_TRUE(SaveProfileList(paths_, state_));
    EXPECT_EQ(QFileInfo(file("profile.bin")).size(), 0);

    state_.active_profile_index = 0;
    ASSERT_TRUE(SaveSelection(paths_, state_));
    EXPECT_EQ(bytesOf("Data.bin"), SelectionBytes(0, 7));
}

struct SelectionCase {
    const char* what;
    QByteArray dataBin;
    int32_t index;
    int32_t reserved;
};

class SelectionRepair : public SettingsFolder, public testing::WithParamInterface<SelectionCase> {};

TEST_P(SelectionRepair, TheActiveIndexEndsInsideTheList) {
    put("profile.bin", ProfileBytes({"P1", "P2", "P3"}));
    put("Data.bin", GetParam().dataBin);
    load();
    EXPECT_EQ(state_.active_profile_index, GetParam().index) << GetParam().what;
    EXPECT_EQ(state_.selection_reserved, GetParam().reserved) << GetParam().what;
    EXPECT_NE(state_.active(), nullptr);
}

// A past-the-end, negative or INT32_MAX index is expected to fall back to 0 while the reserved
// word is kept. A file holding only the index word keeps index 1 and reads reserved as 0, and a
// two-byte file still gives index 2. Bytes past the first eight are ignored.
INSTANTIATE_TEST_SUITE_P(
    Files, SelectionRepair,
    testing::Values(SelectionCase{"index past the end", SelectionBytes(3, 5), 0, 5},
                    SelectionCase{"negative index", SelectionBytes(-1, 0), 0, 0},
                    SelectionCase{"huge index", SelectionBytes(INT32_MAX, 0), 0, 0},
                    SelectionCase{"index word only", SelectionBytes(1, 9).left(4), 1, 0},
                    SelectionCase{"two bytes", QByteArray("\x02\x00", 2), 2, 0},
                    SelectionCase{"empty file", QByteArray(), 0, 0},
                    SelectionCase{"longer than 8", SelectionBytes(2, 4) + "junk", 2, 4}),
    [](const testing::TestParamInfo<SelectionCase>& c) { return test::Identifier(c.param.what); });

TEST_F(SettingsFolder, AProfileFileWithoutAWholeRecordGetsOneDefaultProfile) {
    // None of these sizes holds a whole record, so each load must end with one default profile and
    // a rewritten one-record profile.bin.
    for (const qint64 size : {qint64(0), qint64(1000), kProfileSize - 1}) {
        const QByteArray damaged = ProfileBytes({"Lost"}).left(size);
        put("profile.bin", damaged);
        // Removing the previous pass's copy lets each pass check only what its own load set aside.
        QFile::remove(file("profile.bin.damaged"));
        load();
        EXPECT_EQ(Names(state_), QStringList{"Perfil1"}) << size;
        EXPECT_EQ(QFileInfo(file("profile.bin")).size(), kProfileSize);
        // Whatever was there is kept aside, not overwritten.
        if (size > 0)
            EXPECT_EQ(bytesOf("profile.bin.damaged"), damaged);
        else
            EXPECT_FALSE(QFileInfo::exists(file("profile.bin.damaged")));
    }
}

TEST_F(SettingsFolder, APartialTailIsDroppedAndTheFileKeptAside) {
    // Two whole records plus 100 bytes of the third.
    const QByteArray original = ProfileBytes({"P1", "P2", "P3"}).left(2 * kProfileSize + 100);
    put("profile.bin", original);
    put("Data.bin", SelectionBytes(2, 0));
    load();
    EXPECT_EQ(Names(state_), (QStringList{"P1", "P2"}));
    // The stored index 2 points past the two kept records, so it is repaired to 0.
    EXPECT_EQ(state_.active_profile_index, 0);
    EXPECT_EQ(bytesOf("profile.bin.damaged"), original);
    ASSERT_TRUE(SaveProfileList(paths_, state_));
    // The next save writes only the two whole records, dropping the partial tail for good.
    EXPECT_EQ(QFileInfo(file("profile.bin")).size(), 2 * kProfileSize);
}

TEST_F(SettingsFolder, LibrariesLoadWholeRecordsAndAreNotCreated) {
    // macro.bin holds two records plus three stray bytes, so it is kept aside; gun.bin is exactly
    // one record, so it is not.
    put("macro.bin", QByteArray(2 * 856 + 3, '\x01'));
    put("gun.bin", QByteArray(576, '\x02'));
    load();
    EXPECT_EQ(state_.macros.size(), 2u);
    ASSERT_EQ(state_.guns.size(), 1u);
    EXPECT_EQ(state_.guns[0]->bullet_count, 2);
    EXPECT_TRUE(QFileInfo::exists(file("macro.bin.damaged")));
    EXPECT_FALSE(QFileInfo::exists(file("gun.bin.damaged")));

    load(); // a second load replaces the lists instead of adding to them
    EXPECT_EQ(state_.macros.size(), 2u);
    EXPECT_EQ(state_.profiles.size(), 1u);
}

TEST_F(SettingsFolder, AFileInThePlaceOfTheFolderIsLeftAlone) {
    // A plain file takes the folder's path, so nothing can be created beneath it.
    QFile blocker(paths_.settingsFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("user data");
    blocker.close();

    load();
    // The load still gives one default profile in memory.
    EXPECT_EQ(Names(state_), QStringList{"Perfil1"});
    EXPECT_NE(state_.active(), nullptr);
    EXPECT_FALSE(EnsureDataFolder(paths_.settingsFolder()));
    EXPECT_FALSE(SaveSelection(paths_, state_));
    EXPECT_FALSE(SaveProfileList(paths_, state_));
    // Every failed save leaves the blocking file's content as it was.
    EXPECT_EQ(ReadFileBytes(paths_.settingsFolder()), QByteArray("user data"));
}

struct UnreadableCase {
    const char* name;
    const char* file;
    bool folder; // a folder in the file's place; else a file over the size limit
};

class UnreadableSettings : public SettingsFolder,
                           public testing::WithParamInterface<UnreadableCase> {
protected:
    // Tests run as root, who reads every file whatever its mode: a folder in the file's place and
    // a file over the size limit are files that exist and cannot be read all the same.
    void makeUnreadable() {
        // The file put earlier is removed and replaced by either a folder with a child or a file
        // resized one byte past kMaxRecordFileBytes.
        const QString path = file(GetParam().file);
        QFile::remove(path);
        if (GetParam().folder) {
            ASSERT_TRUE(QDir().mkpath(path + "/inside"));
            return;
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(kMaxRecordFileBytes + 1));
    }
    // Clears the replace protection for the case's path after each case.
    void TearDown() override { AllowReplacing(file(GetParam().file)); }
};

TEST_P(UnreadableSettings, TheFileIsReportedAndNeverReplaced) {
    put("profile.bin", ProfileBytes({"P1", "P2", "P3"}));
    put("Data.bin", SelectionBytes(2, 0));
    put("macro.bin", QByteArray(856, '\x01'));
    put("gun.bin", QByteArray(576, '\x02'));
    makeUnreadable();
    const QString path = file(GetParam().file);
    // The size is taken before the load, so the test can show later that no save touched the file.
    const qint64 size = QFileInfo(path).size();

    const auto problems = LoadSettingsFiles(paths_, state_, 3104, texts_);
    // Only the one broken file is reported, with its path and its reason.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].path, path);
    EXPECT_EQ(problems[0].failure.reason,
              GetParam().folder ? ReadFailure::Reason::NotAFile : ReadFailure::Reason::TooLarge);
    EXPECT_NE(state_.active(), nullptr) << "the utility works on with defaults in memory";
    EXPECT_FALSE(QFileInfo::exists(path + ".damaged"));

    // Every save of the session leaves it alone; the readable files are still saved.
    const bool listBlocked =
        QString(GetParam().file) == "profile.bin" || QString(GetParam().file) == "Data.bin";
    EXPECT_EQ(SaveSelectionAndProfileList(paths_, state_), !listBlocked);
    EXPECT_EQ(SaveRecordFile(paths_.macroFile(), state_.macros),
              QString(GetParam().file) != "macro.bin");
    EXPECT_EQ(SaveRecordFile(paths_.gunFile(), state_.guns), QString(GetParam().file) != "gun.bin");
    EXPECT_EQ(QFileInfo(path).isDir(), GetParam().folder);
    EXPECT_EQ(QFileInfo(path).size(), size);
    if (listBlocked) {
        // The partner file in the pair must still hold what put wrote.
        EXPECT_EQ(bytesOf(QString(GetParam().file) == "Data.bin" ? "profile.bin" : "Data.bin"),
                  QString(GetParam().file) == "Data.bin" ? ProfileBytes({"P1", "P2", "P3"})
                                                         : SelectionBytes(2, 0))
            << "nor is the file saved with it";
    }

    if (!GetParam().folder) { // the user decided: the next save replaces it
        AllowReplacing(path);
        EXPECT_TRUE(SaveSelectionAndProfileList(paths_, state_));
        EXPECT_TRUE(SaveRecordFile(paths_.macroFile(), state_.macros));
        EXPECT_TRUE(SaveRecordFile(paths_.gunFile(), state_.guns));
        // Once replacing is allowed, a normal save replaces the oversized file with a smaller one.
        EXPECT_LT(QFileInfo(path).size(), size);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableSettings,
    testing::Values(UnreadableCase{"ProfileListTooLarge", "profile.bin", false},
                    UnreadableCase{"ProfileListIsAFolder", "profile.bin", true},
                    UnreadableCase{"SelectionTooLarge", "Data.bin", false},
                    UnreadableCase{"SelectionIsAFolder", "Data.bin", true},
                    UnreadableCase{"MacrosTooLarge", "macro.bin", false},
                    UnreadableCase{"GunsIsAFolder", "gun.bin", true}),
    test::CaseName{});

TEST_F(SettingsFolder, AnUnreadableFileIsOnlyReportedWhenReadingForAListing) {
    put("profile.bin", ProfileBytes({"P1"}));
    ASSERT_TRUE(QDir().mkpath(file("Data.bin")));
    // In ReadOnly mode the unreadable Data.bin is still reported but is not marked as protected
    // from replacing.
    const auto problems = LoadSettingsFiles(paths_, state_, 3104, texts_, LoadMode::ReadOnly);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_FALSE(IsProtectedFromReplacing(file("Data.bin")));
}

TEST_F(SettingsFolder, TheSelectionIsSavedOnlyWithItsList) {
    put("profile.bin", ProfileBytes({"P1", "P2"}));
    put("Data.bin", SelectionBytes(1, 0));
    load();
    state_.active_profile_index = 0;
    // profile.bin cannot be replaced: the selection must not move on its own.
    QFile::remove(file("profile.bin"));
    ASSERT_TRUE(QDir().mkpath(file("profile.bin")));
    // With profile.bin turned into a folder the pair save fails, and Data.bin keeps index 1 rather
    // than moving to 0 on its own.
    EXPECT_FALSE(SaveSelectionAndProfileList(paths_, state_));
    EXPECT_EQ(bytesOf("Data.bin"), SelectionBytes(1, 0));

    QDir(file("profile.bin")).removeRecursively();
    // With the folder gone both files are written: index 0 and two records.
    EXPECT_TRUE(SaveSelectionAndProfileList(paths_, state_));
    EXPECT_EQ(bytesOf("Data.bin"), SelectionBytes(0, 0));
    EXPECT_EQ(QFileInfo(file("profile.bin")).size(), 2 * kProfileSize);
}

// Lowers the file-size limit for its lifetime, so that writes past it fail as on a full disk.
class FileSizeLimit {
public:
    // Ignoring SIGXFSZ makes a write past the limit return an error instead of ending the process;
    // active_ records whether the lowered limit took effect.
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit lowered = previous_;
        lowered.rlim_cur = bytes;
        active_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    // Puts back the saved limit and the previous SIGXFSZ handler.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    bool active() const { return active_; }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
    bool active_ = false;
};

TEST_F(SettingsFolder, AFailedSaveKeepsThePreviousFile) {
    put("profile.bin", ProfileBytes({"P1"}));
    load();
    const QByteArray before = bytesOf("profile.bin");
    state_.profiles.push_back(NewZeroedRecord<ProfileRecord>());
    {
        // The limit leaves room for one record plus 1000 bytes, which the test expects the
        // two-record save to exceed.
        FileSizeLimit limit(kProfileSize + 1000);
        ASSERT_TRUE(limit.active());
        EXPECT_FALSE(SaveProfileList(paths_, state_));
    }
    EXPECT_EQ(bytesOf("profile.bin"), before);
    // Data.bin is present because the load created it; any other name would be a leftover
    // temporary file.
    EXPECT_EQ(QDir(paths_.settingsFolder()).entryList(QDir::Files),
              (QStringList{"Data.bin", "profile.bin"}))
        << "no temporary file is left behind";
}

class DefaultProfileFile : public SettingsFolder {};

TEST_F(DefaultProfileFile, AWholeRecordIsUsedAsStored) {
    QByteArray stored = ProfileBytes({"Factory"});
    // A last byte that is not a default value shows the record is used as stored rather than
    // rebuilt from defaults.
    stored[kProfileSize - 1] = '\x5A';
    // Bytes after the first record are ignored.
    for (const QByteArray& bytes : {stored, stored + "extra bytes"}) {
        put("Default.pbin", bytes);
        ProfileRecord out;
        EXPECT_TRUE(LoadDefaultProfile(paths_.defaultProfileFile(), out, 3104));
        EXPECT_EQ(std::memcmp(&out, stored.constData(), kProfileSize), 0);
    }
}

TEST_F(DefaultProfileFile, AMissingOrShortFileGivesTheBuiltInDefaults) {
    auto builtIn = NewZeroedRecord<ProfileRecord>();
    InitProfileDefaults(*builtIn, 3212);
    // A size of -1 means no file at all; 0 and one byte short of a record are files too short to
    // hold one.
    for (const qint64 size : {qint64(-1), qint64(0), kProfileSize - 1}) {
        QFile::remove(file("Default.pbin"));
        if (size >= 0)
            put("Default.pbin", QByteArray(size, '\x7F'));
        ProfileRecord out;
        // Filling out with 0xEE first shows that the defaults overwrite every byte.
        std::memset(&out, 0xEE, sizeof out);
        EXPECT_FALSE(LoadDefaultProfile(paths_.defaultProfileFile(), out, 3212)) << size;
        EXPECT_EQ(std::memcmp(&out, builtIn.get(), kProfileSize), 0) << size;
        EXPECT_EQ(out.buttons[0].function, 1) << "an added profile keeps its left click";
    }
}

} // namespace
