// The macro laid out over time.

#include "macro/macro_timeline.h"

#include <gtest/gtest.h>

namespace clicksmith {
namespace {

MacroAction A(uint8_t code, MacroActionKind kind, uint16_t delay) {
    MacroAction a{};
    a.code = code;
    a.kind = kind;
    a.delay_ms = delay;
    return a;
}

TEST(MacroTimeline, BarsRunFromPressToReleaseWithThePausesBetween) {
    // A down, 120, B down, 30, A up, 50, move, 10, B up, 10.
    const MacroAction actions[] = {A(4, kPress, 120), A(5, kPress, 30), A(4, kRelease, 50),
                                   A(246, kMove, 10), A(5, kRelease, 10)};
    const MacroTimeline t = BuildTimeline(actions);
    EXPECT_EQ(t.totalMs, 220);
    EXPECT_EQ(t.startMs, (std::vector<int>{0, 120, 150, 200, 210}));
    EXPECT_EQ(t.laneCodes, (std::vector<int>{4, 5}));
    ASSERT_EQ(t.bars.size(), 2u);
    EXPECT_EQ(t.bars[0].startMs, 0);
    EXPECT_EQ(t.bars[0].endMs, 150);
    EXPECT_TRUE(t.bars[0].Has(2));
    EXPECT_EQ(t.bars[1].lane, 1);
    EXPECT_EQ(t.bars[1].startMs, 120);
    EXPECT_EQ(t.bars[1].endMs, 210);
    ASSERT_EQ(t.moves.size(), 1u);
    EXPECT_EQ(t.moves[0].atMs, 200);
}

TEST(MacroTimeline, UnpairedPressesAndReleasesStillShow) {
    // A release with no press, then a press never released.
    const MacroAction actions[] = {A(4, kRelease, 40), A(5, kPress, 60)};
    const MacroTimeline t = BuildTimeline(actions);
    ASSERT_EQ(t.bars.size(), 2u);
    EXPECT_EQ(t.bars[0].startMs, 0);
    EXPECT_EQ(t.bars[0].endMs, 0);
    EXPECT_EQ(t.bars[0].pressAction, -1);
    EXPECT_EQ(t.bars[1].startMs, 40);
    EXPECT_EQ(t.bars[1].endMs, 100); // held to the end
    EXPECT_EQ(t.bars[1].releaseAction, -1);
}

TEST(MacroTimeline, APressAgainWithoutAPauseEndsTheFirstHoldThere) {
    // A down, 0, A down again, 30, A up, 20: the first hold is empty, not held to the end.
    const MacroAction actions[] = {A(4, kPress, 0), A(4, kPress, 30), A(4, kRelease, 20)};
    const MacroTimeline t = BuildTimeline(actions);
    ASSERT_EQ(t.bars.size(), 2u);
    EXPECT_EQ(t.bars[0].startMs, 0);
    EXPECT_EQ(t.bars[0].endMs, 0);
    EXPECT_EQ(t.bars[1].startMs, 0);
    EXPECT_EQ(t.bars[1].endMs, 30);
}

} // namespace
} // namespace clicksmith
