// The bullet editor's rules: clamps of typed values, step buttons, the coordinate filter, the
// bullet count, locked guns and the aim path.

#include "gun/bullet_rules.h"
#include "gun/gun_library.h"

#include <gtest/gtest.h>

#include <cstring>

namespace clicksmith {
namespace {

struct ClampCase {
    // name becomes the test's suffix; typed is 64-bit so values far past int can be entered.
    const char* name;
    BulletField field;
    int64_t typed;
    int stored;
};

class TypedValue : public testing::TestWithParam<ClampCase> {};

TEST_P(TypedValue, IsClampedToItsRange) {
    EXPECT_EQ(ClampTypedValue(GetParam().field, GetParam().typed), GetParam().stored);
}

// X and Y are held to -127 to 127, so -128 becomes -127; delay is held to 10 to 1270. The 2^40
// case shows large values are clamped, not wrapped.
INSTANTIATE_TEST_SUITE_P(Bullets, TypedValue,
                         testing::Values(ClampCase{"XAbove", BulletField::kX, 200, 127},
                                         ClampCase{"XBelow", BulletField::kX, -128, -127},
                                         ClampCase{"YInside", BulletField::kY, -5, -5},
                                         ClampCase{"YHuge", BulletField::kY, int64_t(1) << 40, 127},
                                         ClampCase{"DelayBelow", BulletField::kDelay, 5, 10},
                                         ClampCase{"DelayAbove", BulletField::kDelay, 2000, 1270},
                                         ClampCase{"DelayZero", BulletField::kDelay, 0, 10}),
                         [](const auto& param) { return std::string(param.param.name); });

struct StepCase {
    const char* name;
    BulletField field;
    int start;
    int direction;
    int stored;
};

class StepButton : public testing::TestWithParam<StepCase> {};

TEST_P(StepButton, MovesByOneWithinItsLimits) {
    const StepCase& c = GetParam();
    // The start moves by direction; delay may step down to 1 but not to 0, and X and Y stop at 127
    // and -127.
    EXPECT_EQ(StepValue(c.field, c.start, c.direction), c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Bullets, StepButton,
    testing::Values(StepCase{"XUpFromZero", BulletField::kX, 0, +1, 1},
                    StepCase{"YDownFromZero", BulletField::kY, 0, -1, -1},
                    // Below the typed minimum, as the step buttons always allowed ...
                    StepCase{"DelayDownFromTen", BulletField::kDelay, 10, -1, 9},
                    StepCase{"DelayDownKeepsOne", BulletField::kDelay, 1, -1, 1},
                    // ... but never past what the mouse's byte can carry.
                    StepCase{"XStopsAt127", BulletField::kX, 127, +1, 127},
                    StepCase{"YStopsAtMinus127", BulletField::kY, -127, -1, -127},
                    StepCase{"DelayStopsAt1270", BulletField::kDelay, 1270, +1, 1270}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(CoordinateFilter, KeepsDigitsAndMinusAndShowsTheLimit) {
    // Non-digits other than a minus are dropped and out-of-range numbers show the nearest limit,
    // even when too long for any integer; a lone minus is kept.
    EXPECT_EQ(FilterBulletMoveText(u"200"), QStringLiteral("127"));
    EXPECT_EQ(FilterBulletMoveText(u"-300"), QStringLiteral("-127"));
    EXPECT_EQ(FilterBulletMoveText(u"1a2"), QStringLiteral("12"));
    EXPECT_EQ(FilterBulletMoveText(u"-"), QStringLiteral("-"));
    EXPECT_EQ(FilterBulletMoveText(u" 4.5"), QStringLiteral("45"));
    EXPECT_EQ(FilterBulletMoveText(u"99999999999999999999999"), QStringLiteral("127"));
}

// Index 0 is the folder and index 1 the gun, whose bullet 2 is moved 7 in X.
GunLibrary LibraryWithGun(bool locked) {
    GunLibrary library;
    library.push_back(NewGunFolderRecord(u"Rifles"));
    auto gun = NewGunRecord(u"Rifles", u"AK");
    gun->bullets[2].move_x = 7;
    gun->locked = locked ? 1 : 0;
    library.push_back(std::move(gun));
    return library;
}

TEST(GunEditor, NewGunLoadsThirtyBulletsOfTenMilliseconds) {
    GunLibrary library = LibraryWithGun(false);
    GunEditor editor;
    editor.Load(library, 1);
    EXPECT_TRUE(editor.editable());
    EXPECT_EQ(editor.bulletCount(), 30);
    for (int row = 0; row < 30; ++row)
        EXPECT_EQ(editor.Value(row, BulletField::kDelay), 10) << row;
    EXPECT_EQ(editor.Value(2, BulletField::kX), 7);
}

TEST(GunEditor, BulletCountKeepsTheBulletsPastIt) {
    GunLibrary library = LibraryWithGun(false);
    GunEditor editor;
    editor.Load(library, 1);
    // Counts 0 and 31 are refused; 1 to 30 are accepted.
    EXPECT_FALSE(editor.SetBulletCount(0));
    EXPECT_FALSE(editor.SetBulletCount(31));
    ASSERT_TRUE(editor.SetBulletCount(2));
    ASSERT_TRUE(editor.WriteBack(*library[1]));
    EXPECT_EQ(library[1]->bullet_count, 2);
    // Only bullet_count changes: bullet 2's data, now past the count, is still there.
    EXPECT_EQ(library[1]->bullets[2].move_x, 7);
}

TEST(GunEditor, LockedGunShowsNothingAndWritesNothing) {
    GunLibrary library = LibraryWithGun(true);
    GunEditor editor;
    editor.Load(library, 1);
    EXPECT_EQ(editor.current(), 1);
    EXPECT_FALSE(editor.editable());
    EXPECT_EQ(editor.bulletCount(), 0);
    EXPECT_EQ(editor.Value(2, BulletField::kX), 0); // not even the working copy holds it
    // Stepping a locked gun changes nothing: WriteBack refuses and the record stays byte for byte
    // the same.
    editor.Step(2, BulletField::kX, +1);
    const GunRecord before = *library[1];
    EXPECT_FALSE(editor.WriteBack(*library[1]));
    EXPECT_EQ(std::memcmp(&before, library[1].get(), sizeof before), 0);
}

TEST(GunEditor, FolderOrStaleIndexLoadsTheEmptyEditor) {
    GunLibrary library = LibraryWithGun(false);
    GunEditor editor;
    // -1 is below the range, 0 is the folder and 2 is past the end; each leaves current at -1 and
    // shows no bullets, while Value still reads the 10 ms default delay.
    for (const int index : {-1, 0, 2}) {
        editor.Load(library, index);
        EXPECT_EQ(editor.current(), -1) << index;
        EXPECT_EQ(editor.bulletCount(), 0) << index;
        EXPECT_EQ(editor.Value(0, BulletField::kDelay), 10) << index;
    }
}

TEST(GunEditor, CountAboveTheSlotsNeverReadsPastThem) {
    GunLibrary library = LibraryWithGun(false);
    // A stored count of 200 is held to the 30 slots, for bulletCount and for the aim path alike.
    library[1]->bullet_count = 200;
    GunEditor editor;
    editor.Load(library, 1);
    EXPECT_EQ(editor.bulletCount(), 30);
    EXPECT_EQ(editor.Path().size(), 30u);
}

TEST(AimPath, SumsMovesAndDelaysBulletByBullet) {
    GunBullet bullets[3] = {};
    bullets[0] = {2, 5, {}, 30};
    bullets[1] = {-1, 4, {}, 40};
    bullets[2] = {0, -3, {}, 10};
    // Each point is a running sum: bullet 1 is at x 2 - 1 = 1, y 5 + 4 = 9, after 30 + 40 = 70 ms;
    // bullet 2 is at y 9 - 3 = 6, after 70 + 10 = 80 ms.
    const auto path = AimPath(bullets, 3);
    ASSERT_EQ(path.size(), 3u);
    EXPECT_EQ(path[1].x, 1);
    EXPECT_EQ(path[1].y, 9);
    EXPECT_EQ(path[1].time_ms, 70);
    EXPECT_EQ(path[2].y, 6);
    EXPECT_EQ(path[2].time_ms, 80);
}

} // namespace
} // namespace clicksmith
