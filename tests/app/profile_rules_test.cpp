// The profile bar's rules on a settings folder of their own, without a window.

#include "app/profile_rules.h"
#include "config/names.h"
#include "config/profile_defaults.h"
#include "config/record_file.h"
#include "tests/support/record_bytes.h"

#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace clicksmith {
namespace {

constexpr int kSensor = 3335;

class ProfileRules : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        InitProfileDefaults(state_.default_profile, kSensor);
        state_.default_profile.dpi_stage_value[0] = 77; // tells a copy of the default apart
    }

    // A list of profiles with these names, the first active and applied, as loaded from disk.
    ProfileBarRules& Start(const QStringList& profileNames, int active = 0) {
        state_.profiles.clear();
        for (const QString& name : profileNames) {
            auto record = NewZeroedRecord<ProfileRecord>();
            InitProfileDefaults(*record, kSensor);
            WriteName(record->name, name);
            state_.profiles.push_back(std::move(record));
        }
        state_.active_profile_index = active;
        EXPECT_TRUE(SaveProfileList(paths_, state_));
        EXPECT_TRUE(SaveSelection(paths_, state_));
        rules_.emplace(state_, paths_);
        return *rules_;
    }

    QStringList Names() const {
        QStringList names;
        for (const auto& p : state_.profiles)
            names << ReadName(p->name);
        return names;
    }

    // What a restart would load from the settings folder.
    ConfigurationState Reload() const {
        ConfigurationState loaded;
        LoadSettingsFiles(paths_, loaded, kSensor, BuiltInTexts(), LoadMode::ReadOnly);
        return loaded;
    }

    static QStringList Names(const ConfigurationState& s) {
        QStringList names;
        for (const auto& p : s.profiles)
            names << ReadName(p->name);
        return names;
    }

    QByteArray PbinNamed(const QString& name) const {
        ProfileRecord record = state_.default_profile;
        WriteName(record.name, name);
        return test::RecordBytes(record);
    }

    QTemporaryDir dir_;
    DataPaths paths_{dir_.path(), dir_.filePath("Data")};
    ConfigurationState state_;
    std::optional<ProfileBarRules> rules_;
};

TEST_F(ProfileRules, AddedProfilesGetTheNextFreeNumberedName) {
    struct Case {
        QStringList existing;
        QString base;
        QString expected;
    };
    const QString longBase(47, QLatin1Char('P'));
    const Case cases[] = {
        {{"Profile1", "Profile2"}, "Profile", "Profile3"},
        // Each try appends to the one before.
        {{"Profile3", "Profile3_1"}, "Profile", "Profile3_1_2"},
        {{"Profile1", "Profile3", "Profile3_1"}, "Profile", "Profile4"},
        {{"Profile1", "PROFILE3"}, "Profile", "Profile3_1"}, // names ignore case
        {{"Profil1"}, "Profil", "Profil2"},
        // The tries would outgrow a name field: the name still fits and is free.
        {{longBase + "1", longBase + "3"}, longBase, longBase + "_1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.existing.join(",").toStdString());
        ProfileBarRules& rules = Start(c.existing);
        const int index = rules.AddProfile(c.base);
        EXPECT_EQ(index, c.existing.size());
        EXPECT_EQ(Names().last(), c.expected);
        EXPECT_LE(c.expected.size(), kNameMaxChars);
        // A copy of the default profile, on disk at once; the active profile has not moved yet.
        EXPECT_EQ(state_.profiles.back()->dpi_stage_value[0], 77);
        EXPECT_EQ(state_.active_profile_index, 0);
        EXPECT_EQ(Names(Reload()), Names());
    }
}

TEST_F(ProfileRules, ImportedProfilesKeepTheirNameMadeUnique) {
    ProfileBarRules& rules = Start({"Work", "Work_1", "Game"});
    const auto work = rules.ImportProfile(PbinNamed("Work"), "file");
    ASSERT_TRUE(work);
    EXPECT_EQ(work->name, "Work_2");
    EXPECT_EQ(work->index, 3);

    const auto fresh = rules.ImportProfile(PbinNamed("Sniper"), "file");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->name, "Sniper");

    // A record without a name takes the file's.
    const auto unnamed = rules.ImportProfile(PbinNamed(""), "game");
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(unnamed->name, "game_1");

    // Saved at once: a restart without an apply keeps them.
    EXPECT_EQ(Names(Reload()),
              (QStringList{"Work", "Work_1", "Game", "Work_2", "Sniper", "game_1"}));
}

TEST_F(ProfileRules, AFileThatIsNotOneProfileAddsNothing) {
    ProfileBarRules& rules = Start({"Work"});
    const QByteArray whole = PbinNamed("Other");
    for (const QByteArray& bytes :
         {QByteArray(), whole.left(whole.size() - 1), whole + '\0', whole + whole}) {
        EXPECT_FALSE(rules.ImportProfile(bytes, "file")) << bytes.size();
    }
    EXPECT_EQ(Names(), QStringList{"Work"});
    EXPECT_EQ(Names(Reload()), QStringList{"Work"});
}

TEST_F(ProfileRules, RenameIgnoresCaseAndRefusesTakenOrEmptyNames) {
    using R = ProfileBarRules::Rename;
    struct Case {
        QString typed;
        R result;
        QString activeName; // afterwards
    };
    const QString tooLong(60, QLatin1Char('x'));
    const Case cases[] = {
        {"GAME", R::Unchanged, "Game"},   {"work", R::Refused, "Game"},
        {"", R::Refused, "Game"},         {"   ", R::Refused, "Game"},
        {"Sniper", R::Renamed, "Sniper"}, {tooLong, R::Renamed, tooLong.left(kNameMaxChars)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ProfileBarRules& rules = Start({"Work", "Game"}, 1);
        EXPECT_EQ(rules.RenameProfile(c.typed), c.result);
        EXPECT_EQ(rules.activeName(), c.activeName);
        EXPECT_EQ(Names(Reload()).at(1), c.activeName);
    }
}

TEST_F(ProfileRules, DeletingSelectsTheNeighbourAndSwitchesToIt) {
    struct Case {
        int deleted;
        int selected;
        QString nowActive;
        QStringList left;
    };
    const Case cases[] = {
        {2, 1, "B", {"A", "B"}}, {0, 0, "B", {"B", "C"}}, {1, 1, "C", {"A", "C"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deleted);
        ProfileBarRules& rules = Start({"A", "B", "C"}, c.deleted);
        const auto select = rules.DeleteProfile(c.deleted);
        ASSERT_TRUE(select);
        EXPECT_EQ(*select, c.selected);
        // The same index switches too: the record there is another one now.
        EXPECT_TRUE(rules.SwitchProfile(*select));
        EXPECT_FALSE(rules.reselectPending());
        EXPECT_EQ(rules.activeName(), c.nowActive);
        EXPECT_EQ(Names(Reload()), c.left);
    }
}

TEST_F(ProfileRules, ADeletionThatCannotBeSavedLeavesTheSelectionOnDisk) {
    ProfileBarRules& rules = Start({"A", "B", "C"}, 2);
    // profile.bin cannot be replaced (as when it could not be read at start).
    ProtectFromReplacing(paths_.profileFile());
    ASSERT_TRUE(rules.DeleteProfile(0));
    AllowReplacing(paths_.profileFile());
    EXPECT_TRUE(rules.lastSaveFailed());
    const ConfigurationState loaded = Reload();
    EXPECT_EQ(Names(loaded), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(loaded.active_profile_index, 2) << "the selection still names C";
}

TEST_F(ProfileRules, TheLastProfileIsNeverDeleted) {
    ProfileBarRules& rules = Start({"Only"});
    EXPECT_FALSE(rules.DeleteProfile(0));
    EXPECT_FALSE(Start({"A", "B"}).DeleteProfile(2));
    EXPECT_EQ(Names(), (QStringList{"A", "B"}));
}

TEST_F(ProfileRules, ARestartOpensTheProfileLastApplied) {
    // Switching alone saves nothing.
    ProfileBarRules& rules = Start({"A", "B", "C"}, 2);
    EXPECT_TRUE(rules.SwitchProfile(0));
    EXPECT_FALSE(rules.SwitchProfile(0));
    EXPECT_EQ(Reload().active_profile_index, 2);

    // Deleting a profile before the applied one moves it up; Data.bin follows it.
    ASSERT_TRUE(rules.DeleteProfile(0));
    const ConfigurationState afterDelete = Reload();
    EXPECT_EQ(ReadName(afterDelete.active()->name), "C");

    // Deleting the applied one leaves Data.bin on a profile that exists.
    Start({"A", "B", "C"}, 2);
    ASSERT_TRUE(rules_->DeleteProfile(2));
    EXPECT_EQ(Reload().active_profile_index, 1);
}

TEST_F(ProfileRules, ResetKeepsTheNameAndTakesEverythingElseFromTheDefault) {
    ProfileBarRules& rules = Start({"Mine"});
    rules.active().dpi_stage_value[0] = 5;
    rules.active().button_mode = 1;
    rules.ResetProfile();
    EXPECT_EQ(rules.activeName(), "Mine");
    ProfileRecord expected = state_.default_profile;
    WriteName(expected.name, QStringLiteral("Mine"));
    EXPECT_EQ(test::RecordBytes(rules.active()), test::RecordBytes(expected));
}

TEST_F(ProfileRules, ExportGivesTheActiveProfileAsItsBytes) {
    ProfileBarRules& rules = Start({"A", "B"}, 1);
    EXPECT_EQ(rules.ExportProfile(), test::RecordBytes(*state_.profiles[1]));
    EXPECT_EQ(rules.ExportProfile().size(), 59088);
}

} // namespace
} // namespace clicksmith
