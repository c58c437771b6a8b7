// The gun library's own file layout and the gun refresh rules. What the gun and the macro library
// share is tested once, over both, in tests/macro/library_twins_test.cpp.

#include "config/assignments.h"
#include "config/profile_defaults.h"
#include "config/settings_files.h"
#include "gun/gun_library.h"
#include "tests/support/record_bytes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace clicksmith {
namespace {

using test::NameBytes;
using test::ProfileBytes;

// Three records of 576 bytes each make 1728 bytes: the folder, then AK and M4. Each record holds
// the folder name at 0 and the gun name at 100, 100 bytes each. A 16-byte header follows at 200,
// then 360 bytes from 216. In the folder record only byte 208 of the header is set, and everything
// after it is zero.
TEST(GunLibraryFile, FolderWithTwoFreshGunsHasTheStoredLayout) {
    GunLibrary library;
    library.push_back(NewGunFolderRecord(u"Rifles"));
    library.push_back(NewGunRecord(u"Rifles", u"AK"));
    library.push_back(NewGunRecord(u"Rifles", u"M4"));

    QTemporaryDir dir;
    const QString path = dir.filePath(kGunLibraryFileName);
    ASSERT_TRUE(SaveGunLibrary(path, library));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // 1728 = 3 × 576, so each record is exactly 576 bytes with nothing between them.
    ASSERT_EQ(bytes.size(), 1728);

    const QByteArray folder = bytes.mid(0, 576);
    EXPECT_EQ(folder.mid(0, 100), NameBytes("Rifles"));
    EXPECT_EQ(folder.mid(100, 100), QByteArray(100, '\0'));
    EXPECT_EQ(folder.mid(200, 16), QByteArray::fromHex("00000000000000000100000000000000"));
    EXPECT_EQ(folder.mid(216), QByteArray(360, '\0'));

    // A fresh bullet is 12 zero bytes except the last two, 0a00, which are 10 in little-endian
    // order: the 10 ms delay the gun page shows for new bullets.
    const QByteArray freshBullet = QByteArray::fromHex("000000000000000000000a00");
    const char* names[] = {"AK", "M4"};
    for (int i = 0; i < 2; ++i) {
        // Record i + 1 starts at 576 × (i + 1), so AK is read at 576 and M4 at 1152.
        const QByteArray gun = bytes.mid(576 * (i + 1), 576);
        EXPECT_EQ(gun.mid(0, 100), NameBytes("Rifles"));
        EXPECT_EQ(gun.mid(100, 100), NameBytes(names[i]));
        // 30 bullets, gun_param 0, unlocked, not a folder
        EXPECT_EQ(gun.mid(200, 16), QByteArray::fromHex("1e000000000000000000000000000000"));
        // Bullets sit 12 bytes apart from offset 216, so all kMaxGunBullets of them must fit
        // inside the 360 bytes after the header.
        for (int b = 0; b < kMaxGunBullets; ++b)
            EXPECT_EQ(gun.mid(216 + 12 * b, 12), freshBullet) << "bullet " << b;
    }

    GunLibrary loaded;
    ASSERT_TRUE(LoadGunLibrary(path, loaded));
    EXPECT_EQ(GunFolderNames(loaded), QStringList{"Rifles"});
    // The lookup asks for "RIFLES" but finds the folder stored as "Rifles", so the match ignores
    // case. It returns library positions, not positions within the folder.
    EXPECT_EQ(GunsOfFolder(loaded, u"RIFLES"), (std::vector<int>{1, 2}));
}

// Each test starts from two default profiles and a library whose index 0 is the Rifles folder and
// index 1 is AK.
class GunRefresh : public ::testing::Test {
protected:
    void SetUp() override {
        profiles = test::DefaultProfiles(2);
        library.push_back(NewGunFolderRecord(u"Rifles"));
        library.push_back(NewGunRecord(u"Rifles", u"AK"));
    }

    ButtonRecord& Button(int profile, int n) { return profiles[size_t(profile)]->buttons[n]; }

    // Makes button n of the given profile play the gun at gunIndex by setting the index together
    // with function 121.
    void Assign(int profile, int n, int gunIndex) {
        Button(profile, n).gun_index = gunIndex;
        Button(profile, n).function = 121;
    }

    ProfileList profiles;
    GunLibrary library;
};

// With the last argument true, gun 1 counts as removed. The button it drove falls back to function
// 5, and the call returns false.
TEST_F(GunRefresh, RemovedGunResetsItsButtons) {
    Assign(1, 20, 1);
    EXPECT_FALSE(RefreshGunAssignments(profiles, library, 1, 0, true));
    EXPECT_EQ(Button(1, 20).function, 5);
}

// Index 4 lies past both the two-record library and an empty one. In both cases the call returns
// true and every profile byte stays as it was, even though a button points at 4.
TEST_F(GunRefresh, GunMissingFromTheLibraryLeavesItsButtonsAlone) {
    Assign(0, 16, 4);
    const QByteArray before = ProfileBytes(profiles);
    EXPECT_TRUE(RefreshGunAssignments(profiles, library, 4, 0, false));
    EXPECT_TRUE(RefreshGunAssignments(profiles, GunLibrary{}, 4, 0, false));
    EXPECT_EQ(ProfileBytes(profiles), before);
}

// No button refers to gun 1, and a negative index is turned away even when the removal flag is
// set. Both calls return false and write nothing.
TEST_F(GunRefresh, GunWithoutButtonsOrNegativeIndexChangesNothing) {
    const QByteArray before = ProfileBytes(profiles);
    EXPECT_FALSE(RefreshGunAssignments(profiles, library, 1, 0, false));
    EXPECT_FALSE(RefreshGunAssignments(profiles, library, -1, 0, true));
    EXPECT_EQ(ProfileBytes(profiles), before);
}

TEST_F(GunRefresh, ChangedGunIsCopiedWithinTheSlots) {
    Assign(0, 3, 1);
    WriteName(Button(0, 3).folder_name, u"Old folder");
    // The gun claims 200 bullets, more than kMaxGunBullets, so the copy into the button shows
    // where the count is capped.
    GunRecord& gun = *library[1];
    gun.bullet_count = 200;
    gun.gun_param = 7;
    WriteName(gun.gun_name, u"AK-74");
    // Bullet b becomes x = b, y = −b, delay 10 × (b + 1): every bullet differs, so a shifted or
    // partial copy would fail the memcmp below.
    for (int b = 0; b < kMaxGunBullets; ++b)
        gun.bullets[b] = {b, -b, {0, 0}, uint16_t(10 * (b + 1))};

    EXPECT_TRUE(RefreshGunAssignments(profiles, library, 1, 0, false));
    const ButtonRecord& button = Button(0, 3);
    EXPECT_EQ(button.function, 121);
    // The button's entry count is capped at kMaxGunBullets rather than taking the gun's 200.
    EXPECT_EQ(button.entry_count, kMaxGunBullets);
    // The gun's gun_param, 7, lands in the button's loop_count.
    EXPECT_EQ(button.loop_count, 7);
    EXPECT_EQ(ReadName(button.item_name), "AK-74");
    // The refresh renames the item but leaves the folder name the button already held.
    EXPECT_EQ(ReadName(button.folder_name), "Old folder");
    EXPECT_EQ(std::memcmp(button.gun_data, gun.bullets, sizeof button.gun_data), 0);
}

} // namespace
} // namespace clicksmith
