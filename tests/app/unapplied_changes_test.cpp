// Which profiles hold edits the mouse has not been given, without a window.

#include "app/unapplied_changes.h"

#include "config/names.h"

#include <gtest/gtest.h>

namespace clicksmith::test {
namespace {

class Unapplied : public ::testing::Test {
protected:
    Unapplied() {
        for (int i = 0; i < 2; ++i)
            list.push_back(std::make_unique<ProfileRecord>(ProfileRecord{}));
        changes.Forget(list);
    }
    ProfileRecord& first() { return *list[0]; }
    ProfileList list;
    UnappliedChanges changes;
};

TEST_F(Unapplied, AnEditCountsUntilItIsSentOrUndoneAndANameNever) {
    EXPECT_FALSE(changes.AnyChanged(list));
    WriteName(first().name, QStringLiteral("Renamed"));
    EXPECT_FALSE(changes.Changed(first())); // the mouse keeps no names

    first().dpi_stage_current = 3;
    EXPECT_TRUE(changes.Changed(first()));
    EXPECT_FALSE(changes.Changed(*list[1]));
    EXPECT_TRUE(changes.AnyChanged(list));
    first().dpi_stage_current = 0;
    EXPECT_FALSE(changes.Changed(first())); // back to what the mouse has

    // What was sent is the baseline, even when the edit went on meanwhile.
    first().dpi_stage_current = 3;
    const ProfileRecord sent = first();
    first().dpi_stage_current = 4;
    changes.NoteSent(&first(), sent);
    EXPECT_TRUE(changes.Changed(first()));
    first().dpi_stage_current = 3;
    EXPECT_FALSE(changes.Changed(first()));
}

TEST_F(Unapplied, ANewProfileStartsCleanAndAGoneOneIsForgotten) {
    list.push_back(std::make_unique<ProfileRecord>(ProfileRecord{}));
    list.back()->dpi_stage_current = 5;
    EXPECT_FALSE(changes.Changed(*list.back())); // added or imported: as it came

    list[1]->dpi_stage_current = 2;
    EXPECT_TRUE(changes.AnyChanged(list));
    list.erase(list.begin() + 1);
    changes.Prune(list);
    EXPECT_FALSE(changes.AnyChanged(list));

    first().dpi_stage_current = 7; // the mouse changed it itself
    changes.Accept(first());
    EXPECT_FALSE(changes.Changed(first()));
}

} // namespace
} // namespace clicksmith::test
