// The macro library's own file layout, the macro refresh rules and unique names. What the macro and
// the gun library share is tested once, over both, in library_twins_test.cpp.

#include "config/assignments.h"
#include "config/profile_defaults.h"
#include "config/settings_files.h"
#include "macro/macro_library.h"
#include "tests/support/record_bytes.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <cstring>

namespace clicksmith {
namespace {

using test::NameBytes;
using test::ProfileBytes;

// Three records give a 2568-byte file of 856 bytes each, with nothing before or between them: the
// folder first, then its macros in push order.
TEST(MacroLibraryFile, FolderWithTwoMacrosHasTheStoredLayout) {
    MacroLibrary library;
    library.push_back(NewMacroFolderRecord(u"Games"));
    library.push_back(NewMacroRecord(u"Games", u"Reload"));
    library.push_back(NewMacroRecord(u"Games", u"Jump"));

    QTemporaryDir dir;
    const QString path = dir.filePath(kMacroLibraryFileName);
    ASSERT_TRUE(SaveMacroLibrary(path, library));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), 2568);

    // Each record opens with two 100-byte name fields. A folder record fills only the first, and
    // the 640 bytes from offset 216 to the end stay zero in every record here.
    const QByteArray folder = bytes.mid(0, 856);
    EXPECT_EQ(folder.mid(0, 100), NameBytes("Games"));
    EXPECT_EQ(folder.mid(100, 100), QByteArray(100, '\0'));
    EXPECT_EQ(folder.mid(200, 16), QByteArray::fromHex("00000000000000000000000001000000"));
    EXPECT_EQ(folder.mid(216), QByteArray(640, '\0'));

    const char* names[] = {"Reload", "Jump"};
    for (int i = 0; i < 2; ++i) {
        const QByteArray macro = bytes.mid(856 * (i + 1), 856);
        EXPECT_EQ(macro.mid(0, 100), NameBytes("Games"));
        EXPECT_EQ(macro.mid(100, 100), NameBytes(names[i]));
        // loop_count 1, action_count 0, unlocked, not a folder
        EXPECT_EQ(macro.mid(200, 16), QByteArray::fromHex("01000000000000000000000000000000"));
        EXPECT_EQ(macro.mid(216), QByteArray(640, '\0'));
    }

    MacroLibrary loaded;
    ASSERT_TRUE(LoadMacroLibrary(path, loaded));
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(MacroFolderNames(loaded), QStringList{"Games"});
    // MacrosOfFolder returns positions in the whole library, so the folder record at 0 is skipped
    // and the macros come back as 1 and 2, in file order.
    EXPECT_EQ(MacrosOfFolder(loaded, u"Games"), (std::vector<int>{1, 2}));
}

// Three default profiles and a library whose macro 2 is the one the cases refer to.
class MacroRefresh : public ::testing::Test {
protected:
    // Library positions are 0 for the folder, 1 for Reload and 2 for Spray, the macro index every
    // case below works on.
    void SetUp() override {
        profiles = test::DefaultProfiles(3);
        library.push_back(NewMacroFolderRecord(u"Games"));
        library.push_back(NewMacroRecord(u"Games", u"Reload"));
        library.push_back(NewMacroRecord(u"Games", u"Spray"));
    }

    ButtonRecord& Button(int profile, int n) { return profiles[size_t(profile)]->buttons[n]; }

    // Sets both the index and the function. 22 is the value a refreshed button keeps while its
    // macro is still there, as the copy case checks.
    void Assign(int profile, int n, int macroIndex, uint8_t function = 22) {
        Button(profile, n).macro_index = macroIndex;
        Button(profile, n).function = function;
    }

    ProfileList profiles;
    MacroLibrary library;
};

TEST_F(MacroRefresh, RemovedMacroResetsItsButtonsInEveryProfile) {
    Assign(0, 3, 2);
    Assign(2, 19, 2);
    Assign(2, 20, 1);

    // With these arguments the call returns false even though two buttons were reset, both to 4;
    // button 20, holding macro 1, keeps 22. Once macro 2 is assigned again, the same refresh with
    // 0 in place of 1 returns true.
    EXPECT_FALSE(RefreshMacroAssignments(profiles, library, 2, 1, true));
    EXPECT_EQ(Button(0, 3).function, 4);
    EXPECT_EQ(Button(2, 19).function, 4);
    EXPECT_EQ(Button(2, 20).function, 22) << "another macro's button stays";

    Assign(0, 3, 2);
    EXPECT_TRUE(RefreshMacroAssignments(profiles, library, 2, 0, true));
}

TEST_F(MacroRefresh, ButtonGivenAnotherFunctionSinceIsStillReset) {
    Assign(1, 5, 2, 33);
    // The button holds macro 2 with function 33 and is reset all the same, to 7 rather than 4, so
    // the value it gets back depends on the button.
    EXPECT_TRUE(RefreshMacroAssignments(profiles, library, 2, 1, true));
    EXPECT_EQ(Button(1, 5).function, 7);
}

TEST_F(MacroRefresh, MacroMissingFromTheLibraryResetsAsIfRemoved) {
    // Index 5 lies past the three records, and index 0 is asked of an empty library; both reset
    // the button as a removed macro does.
    Assign(0, 3, 5);
    RefreshMacroAssignments(profiles, library, 5, 0, false);
    EXPECT_EQ(Button(0, 3).function, 4);

    Assign(0, 3, 0);
    RefreshMacroAssignments(profiles, MacroLibrary{}, 0, 0, false);
    EXPECT_EQ(Button(0, 3).function, 4);
}

TEST_F(MacroRefresh, NegativeIndexLeavesUnassignedButtonsAlone) {
    // The raw profile bytes are compared whole, so a refresh for -1 must return false and write
    // nothing, whichever the last argument is.
    const QByteArray before = ProfileBytes(profiles);
    EXPECT_FALSE(RefreshMacroAssignments(profiles, library, -1, 0, true));
    EXPECT_FALSE(RefreshMacroAssignments(profiles, library, -1, 0, false));
    EXPECT_EQ(ProfileBytes(profiles), before);
}

TEST_F(MacroRefresh, ChangedMacroIsCopiedIntoItsButtons) {
    Assign(0, 3, 2);
    WriteName(Button(0, 3).folder_name, u"Old folder");
    MacroRecord& macro = *library[2];
    macro.loop_count = 5;
    macro.action_count = 3;
    // All kMaxMacroActions slots are filled, not only the three counted, and the memcmp over the
    // whole button array shows every slot is copied. The folder name already in the button is left
    // as it was.
    for (int i = 0; i < kMaxMacroActions; ++i)
        macro.actions[i] = {0, uint8_t(4 + i), kPress, 0, uint16_t(10 + i), 0, i, -i};

    EXPECT_TRUE(RefreshMacroAssignments(profiles, library, 2, 0, false));
    const ButtonRecord& b = Button(0, 3);
    EXPECT_EQ(b.function, 22);
    EXPECT_EQ(b.entry_count, 3);
    EXPECT_EQ(b.loop_count, 5);
    EXPECT_EQ(ReadName(b.item_name), "Spray");
    EXPECT_EQ(ReadName(b.folder_name), "Old folder");
    EXPECT_EQ(std::memcmp(b.macro_actions, macro.actions, sizeof b.macro_actions), 0);
}

TEST_F(MacroRefresh, CopyStaysWithinTheSlotsAndTheNameField) {
    Assign(0, 3, 2);
    MacroRecord& macro = *library[2];
    // A count of 0xFFFF is clamped to kMaxMacroActions, and a name with no terminator is read no
    // further than kNameMaxChars characters.
    macro.action_count = 0xFFFF;
    std::fill(std::begin(macro.macro_name), std::end(macro.macro_name), u'x');

    RefreshMacroAssignments(profiles, library, 2, 0, false);
    EXPECT_EQ(Button(0, 3).entry_count, kMaxMacroActions);
    EXPECT_EQ(ReadName(Button(0, 3).item_name), QString(kNameMaxChars, 'x'));
}

TEST(MacroRecords, NewMacroPlaysOnceAndIsEmpty) {
    const auto macro = NewMacroRecord(u"Games", u"Reload");
    MacroRecord expected{};
    WriteName(expected.folder_name, u"Games");
    WriteName(expected.macro_name, u"Reload");
    expected.loop_count = 1;
    // The whole record is compared byte for byte, so every field of a new macro except the two
    // names and the loop count of 1 starts at zero.
    EXPECT_EQ(std::memcmp(macro.get(), &expected, sizeof expected), 0);
}

struct UniqueNameCase {
    const char* label;
    QString base;
    QStringList used;
    QString expected;
};

class UniqueName : public ::testing::TestWithParam<UniqueNameCase> {};

TEST_P(UniqueName, PicksTheFirstFreeCandidateBuiltFromTheBase) {
    const UniqueNameCase& c = GetParam();
    // A name counts as taken when NamesEqual matches any used name, ignoring case: reload and
    // RELOAD_1 block Reload and Reload_1.
    const QString result = MakeUniqueName(c.base, [&](const QString& name) {
        return std::any_of(c.used.begin(), c.used.end(),
                           [&](const QString& u) { return NamesEqual(u, name); });
    });
    EXPECT_EQ(result, c.expected);
    EXPECT_LE(result.size(), kNameMaxChars);
}

// Returns base, then base_1 up to base_upTo, so Numbered(Fps, 9) holds ten names and leaves Fps_10
// as the first free one.
QStringList Numbered(const QString& base, int upTo) {
    QStringList names{base};
    for (int k = 1; k <= upTo; ++k)
        names.append(base + QStringLiteral("_%1").arg(k));
    return names;
}

const QString kLong49 = QString(kNameMaxChars, 'n');
const QString kSmiley = QString::fromUtf16(u"\U0001F600");

// Candidates are always built from the base: with Fps and Fps_1 taken, the answer is Fps_2, not
// Fps_1_1. When the cut base is taken, it is cut to 47 so that _1 fits. In the last case, 46 + 2 +
// 3 = 51 units cut to 49 give a used name; cutting to 47 would split the smiley's surrogate pair,
// so both units go.
INSTANTIATE_TEST_SUITE_P(
    Names, UniqueName,
    ::testing::Values(
        UniqueNameCase{"free", "Reload", {"Other"}, "Reload"},
        UniqueNameCase{"next", "Reload", {"reload", "RELOAD_1"}, "Reload_2"},
        UniqueNameCase{"base_free", "Reload", {"Reload_1"}, "Reload"},
        UniqueNameCase{"not_from_candidate", "Fps", {"Fps", "Fps_1", "Fps_1_1"}, "Fps_2"},
        UniqueNameCase{"two_digits", "Fps", Numbered("Fps", 9), "Fps_10"},
        UniqueNameCase{"long_free", QString(60, 'n'), {}, kLong49},
        UniqueNameCase{"long_used", QString(60, 'n'), {kLong49}, QString(47, 'n') + "_1"},
        UniqueNameCase{"no_half_pair",
                       QString(46, 'a') + kSmiley + "bcd",
                       {QString(46, 'a') + kSmiley + "b"},
                       QString(46, 'a') + "_1"}),
    [](const auto& c) { return test::Identifier(c.param.label); });

} // namespace
} // namespace clicksmith
