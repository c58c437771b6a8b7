// The rules of the performance and light pages, without a window.

#include "config/key_tables.h"
#include "config/profile_defaults.h"
#include "config/record_list.h"
#include "lighting/light_preview.h"
#include "lighting/light_rules.h"
#include "performance/performance_rules.h"

#include <gtest/gtest.h>

namespace clicksmith {
namespace {

// A zeroed record filled with the defaults for the given sensor. The default 3335 matches the
// model the window test stages.
std::unique_ptr<ProfileRecord> FreshProfile(int sensor = 3335) {
    auto p = NewZeroedRecord<ProfileRecord>();
    InitProfileDefaults(*p, sensor);
    return p;
}

// --- Performance ----------------------------------------------------------------------------

TEST(SensorRange, TheEndLabelsAreTheDpiOfTheSliderEndsForEverySensorWithARule) {
    // Each listed sensor must have a range. The loop checks that the slider's end positions print
    // as the range's own end labels.
    const int sensors[] = {36,   37,   38,   60,   3050, 3104, 3212, 3325,
                           3327, 3330, 3333, 3335, 3370, 5050, 6400};
    for (int sensor : sensors) {
        SCOPED_TRACE(sensor);
        const auto range = SensorRangeFor(sensor);
        ASSERT_TRUE(range.has_value());
        EXPECT_LT(range->min, range->max);
        // Sensor 5050 has a range, but DpiValueText returns an empty string for it, so its end
        // labels are not compared.
        if (sensor == 5050) { // a range, but no DPI rule: its value labels stay empty
            EXPECT_EQ(DpiValueText(range->min, sensor), QString());
            continue;
        }
        EXPECT_EQ(DpiValueText(range->min, sensor), QLatin1String(range->left));
        EXPECT_EQ(DpiValueText(range->max, sensor), QLatin1String(range->right));
    }
    EXPECT_FALSE(SensorRangeFor(-1).has_value()) << "no Sensor in Data.ini";
    // 3336 is next to the listed 3335 but has no range.
    EXPECT_FALSE(SensorRangeFor(3336).has_value());
}

TEST(SensorRange, TheTwoHighRangeSensorsReadAsTheirRulesSay) {
    EXPECT_EQ(SensorRangeFor(3335)->max, 160);
    // On sensor 3335, slider position 160 reads 19000.
    EXPECT_EQ(DpiValueText(160, 3335), "19000");
    EXPECT_EQ(SensorRangeFor(3370)->min, 1);
    EXPECT_EQ(SensorRangeFor(3370)->max, 290);
    // On 3370, position 200 reads 10000 and 201 reads 10100, so that step adds 100 to the label.
    EXPECT_EQ(DpiValueText(201, 3370), "10100");
    EXPECT_EQ(DpiValueText(200, 3370), "10000");
}

TEST(SliderValues, PointerAndLiftOffSlidersWaitForTheReleaseTheOthersFollowTheDrag) {
    struct Case {
        const char* name;
        PerformanceSlider slider;
        int32_t ProfileRecord::*field; // null: checked below
        bool takesMoves;
    };
    const Case cases[] = {
        {"pointer speed", PerformanceSlider::PointerSpeed, &ProfileRecord::pointer_speed, false},
        {"wheel lines", PerformanceSlider::WheelLines, &ProfileRecord::wheel_lines, false},
        {"double click", PerformanceSlider::DoubleClick, &ProfileRecord::double_click_speed, false},
        {"lift-off", PerformanceSlider::LiftOff, &ProfileRecord::lift_off_level, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = FreshProfile();
        const int32_t before = (*p).*c.field;
        // A Moved event returns false and leaves the field unchanged. Only Released stores 9 and
        // returns true.
        EXPECT_FALSE(StoreSliderValue(*p, c.slider, 9, SliderEvent::Moved));
        EXPECT_EQ((*p).*c.field, before);
        EXPECT_TRUE(StoreSliderValue(*p, c.slider, 9, SliderEvent::Released));
        EXPECT_EQ((*p).*c.field, 9);
    }
    auto p = FreshProfile();
    // The stage slider stores while dragging, and the last argument picks the stage. Index 7 is
    // stored, while index 8 is refused and returns false.
    EXPECT_TRUE(StoreSliderValue(*p, PerformanceSlider::Stage, 77, SliderEvent::Moved, 7));
    EXPECT_EQ(p->dpi_stage_value[7], 77);
    EXPECT_FALSE(StoreSliderValue(*p, PerformanceSlider::Stage, 77, SliderEvent::Moved, 8));
    // Key response also follows the drag and keeps only the low byte: 300 - 256 = 44.
    EXPECT_TRUE(StoreSliderValue(*p, PerformanceSlider::KeyResponse, 300, SliderEvent::Moved));
    EXPECT_EQ(p->key_response_ms, 44) << "the low byte of 300";
    EXPECT_EQ(KeyResponseText(p->key_response_ms), "44 ms");
}

TEST(StageCount, ACurrentStageBeyondTheNewCountMovesToTheLastStageInUse) {
    struct Case {
        int current;
        int item;
        int expectCurrent;
        int expectReturned;
    };
    // item is the combo index, and the count becomes item + 1. The return value is the new current
    // stage when the current stage had to move, otherwise -1.
    const Case cases[] = {
        {5, 2, 2, 2},  // 3 stages while stage 6 is current: stage 3
        {1, 2, 1, -1}, // 3 stages while stage 2 is current: stays
        {2, 2, 2, -1}, // the last stage in use stays
        {7, 0, 0, 0},  // one stage
        {0, 7, 0, -1}, // eight stages
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "current " << c.current << " item " << c.item);
        auto p = FreshProfile();
        p->dpi_stage_current = c.current;
        EXPECT_EQ(SetStageCount(*p, c.item), c.expectReturned);
        EXPECT_EQ(p->dpi_stage_current, c.expectCurrent);
        EXPECT_EQ(p->dpi_stage_count, c.item + 1);
    }
    auto p = FreshProfile();
    // Items outside the list return -1 and leave the default count of eight unchanged.
    EXPECT_EQ(SetStageCount(*p, -1), -1);
    EXPECT_EQ(SetStageCount(*p, 8), -1);
    EXPECT_EQ(p->dpi_stage_count, 8) << "an item that is not in the list changes nothing";
    // 0 gives no rows, and 200 gives eight.
    EXPECT_EQ(VisibleStageRows(0), 0);
    EXPECT_EQ(VisibleStageRows(200), 8);
}

TEST(DpiLadder, HoldsTheStagesInUseWithTheirDpiColourAndTheCurrentOne) {
    // Sensor 3370, with three stages in use and the second one current.
    auto p = FreshProfile(3370);
    p->dpi_stage_count = 3;
    p->dpi_stage_current = 1;
    p->dpi_stage_value[0] = 8;
    p->dpi_stage_value[1] = 201;
    p->dpi_stage_value[2] = 290;
    const auto bars = DpiLadder(*p, 3370);
    ASSERT_EQ(bars.size(), 3u);
    // On this sensor, position 8 gives 400 DPI, and 201 reads 10100 as in the range test.
    EXPECT_EQ(bars[0].dpi, 400);
    EXPECT_EQ(bars[1].text, "10100");
    EXPECT_TRUE(bars[1].current);
    EXPECT_FALSE(bars[0].current);
    EXPECT_EQ(ColorValue(bars[2].color), ColorValue(p->dpi_stage_color[2]));
    // LadderTop reads 19000 for 3370, the height the bars are measured against.
    EXPECT_EQ(LadderTop(bars, 3370), 19000);

    // Without a rule the bars have no DPI, and no height to compare.
    const auto unknown = DpiLadder(*p, 1234);
    // Sensor 1234 has no rule, so its bars carry DPI 0 and its top is 0.
    EXPECT_EQ(unknown[0].dpi, 0);
    EXPECT_EQ(LadderTop(unknown, 1234), 0);
}

// --- Light ----------------------------------------------------------------------------------

TEST(LightGroups, EachModeShowsTheGroupsItsParametersUse) {
    // brightness, breathing, colour, length
    const std::array<std::array<bool, 4>, kLightModes> expected = {{
        {0, 0, 0, 0},
        {1, 0, 1, 0},
        {0, 1, 1, 0},
        {1, 1, 0, 0},
        {1, 1, 0, 0},
        {1, 0, 1, 0},
        {0, 0, 1, 1},
        {0, 0, 1, 1},
        {1, 0, 1, 0},
        {1, 1, 1, 0},
        {1, 1, 0, 0},
        {1, 0, 0, 0},
    }};
    // One row per mode from 0 to 11, with the flags in the order of the comment above the table.
    for (int mode = 0; mode < kLightModes; ++mode) {
        SCOPED_TRACE(mode);
        const auto g = LightGroupsFor(mode);
        ASSERT_TRUE(g.has_value());
        EXPECT_EQ((std::array<bool, 4>{g->brightness, g->breathing, g->color, g->length}),
                  expected[size_t(mode)]);
    }
    // -1 and 12 fall outside the twelve modes and have no groups.
    EXPECT_FALSE(LightGroupsFor(-1).has_value());
    EXPECT_FALSE(LightGroupsFor(12).has_value());
}

TEST(TypedComponent, ClampsReplacesTheTextOnlyWhenOutOfRangeAndKeepsTheFourthByteZero) {
    struct Case {
        const char* typed;
        int component;
        Color expected;
        const char* replacement;
    };
    // Every result must come back with this 0x7F fourth byte zeroed.
    const Color stored{10, 20, 30, 0x7F}; // a fourth byte from an old file
    // Out-of-range text is clamped, and the clamped number is returned as the text to write back.
    // "12ab" sets 12, empty text sets 0 and " +7" sets 7, each with no replacement.
    const Case cases[] = {
        {"300", 0, {255, 20, 30, 0}, "255"}, {"-5", 0, {0, 20, 30, 0}, "0"},
        {"12ab", 1, {10, 12, 30, 0}, ""},    {"", 2, {10, 20, 0, 0}, ""},
        {" +7", 2, {10, 20, 7, 0}, ""},      {"255", 1, {10, 255, 30, 0}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const TypedColor t = TypeColorComponent(stored, c.component, QString::fromLatin1(c.typed));
        EXPECT_EQ(ColorValue(t.color), ColorValue(c.expected));
        EXPECT_EQ(t.replacement, QLatin1String(c.replacement));
    }
}

// --- Light preview --------------------------------------------------------------------------

LightEffect Effect(int mode) {
    // One shared starting effect: full brightness, frequency 2, length 2, fixed colour 200,100,50,
    // cycle colours with red 0,10,20 and so on, and a blue stage colour. Each test changes only
    // what it checks.
    LightEffect e;
    e.mode = mode;
    e.brightness = 255;
    e.frequency = 2;
    e.length = 2;
    e.color = {200, 100, 50, 0};
    for (size_t i = 0; i < e.cycle.size(); ++i)
        e.cycle[i] = {uint8_t(10 * i), 0, 0, 0};
    e.stageColor = {0, 0, 255, 0};
    return e;
}

// Only the three colour channels are tested, so alpha is ignored.
bool Dark(const LedFrame& f) {
    for (QRgb c : f)
        if (qRed(c) || qGreen(c) || qBlue(c))
            return false;
    return true;
}

TEST(LightPreview, OffIsDarkAndSteadyIsTheColourAtItsBrightness) {
    for (int64_t t : {0, 400, 5000})
        EXPECT_TRUE(Dark(PreviewFrame(Effect(0), t)));
    LightEffect steady = Effect(1);
    // Steady mode at brightness 255 shows the fixed colour unchanged, checked here on LED 3.
    EXPECT_EQ(PreviewFrame(steady, 123)[3], qRgb(200, 100, 50));
    steady.brightness = 0;
    EXPECT_TRUE(Dark(PreviewFrame(steady, 123)));
    steady.brightness = 128;
    // At brightness 128, 200,100,50 halves to 100,50,25.
    EXPECT_EQ(PreviewFrame(steady, 123)[0], qRgb(100, 50, 25));
    EXPECT_TRUE(Dark(PreviewFrame(Effect(99), 0))) << "a mode the page does not know";
}

TEST(LightPreview, CycleModeTakesTheNextCycleColourEachRound) {
    LightEffect e = Effect(1);
    e.colorMode = 1;
    // Each 1600 ms round moves to the next cycle colour. At 0 it is cycle[0] with red 0, at 1600
    // red 10, and at 3*1600+5 the fourth colour with red 30.
    const int period = 1600; // steady has no speed setting
    EXPECT_EQ(PreviewFrame(e, 0)[0], qRgb(0, 0, 0));
    EXPECT_EQ(PreviewFrame(e, period)[0], qRgb(10, 0, 0));
    EXPECT_EQ(PreviewFrame(e, 3 * period + 5)[0], qRgb(30, 0, 0));
}

TEST(LightPreview, SettingsTheModeDoesNotUseChangeNothing) {
    // The comet has no brightness group: the stored brightness must not darken its preview.
    LightEffect comet = Effect(6);
    comet.brightness = 0;
    // The comet is sampled every 100 ms over 1600 ms. One lit frame shows that brightness 0 was
    // ignored.
    bool lit = false;
    for (int64_t t = 0; t < 1600; t += 100)
        lit = lit || !Dark(PreviewFrame(comet, t));
    EXPECT_TRUE(lit);
    // The stage-colour mode: the fixed colour, or in the cycle mode the current stage's colour.
    LightEffect stage = Effect(8);
    // With colorMode 0, the stage mode shows the fixed colour.
    EXPECT_EQ(PreviewFrame(stage, 0)[0], qRgb(200, 100, 50));
    stage.colorMode = 1;
    // With colorMode 1, it shows the stage colour, pure blue.
    EXPECT_EQ(PreviewFrame(stage, 0)[0], qRgb(0, 0, 255));
}

TEST(LightPreview, TheCometRunsAlongTheStripAndSpeedShortensTheBreath) {
    const LightEffect comet = Effect(6);
    // Returns the index of the LED with the most red; on a tie the lower index is kept.
    const auto brightest = [](const LedFrame& f) {
        int best = 0;
        for (int i = 1; i < kPreviewLeds; ++i)
            if (qRed(f[size_t(i)]) > qRed(f[size_t(best)]))
                best = i;
        return best;
    };
    // The brightest LED sits further along the strip at 700 ms than at 200 ms.
    EXPECT_LT(brightest(PreviewFrame(comet, 200)), brightest(PreviewFrame(comet, 700)));
    // A higher frequency value gives a shorter period, so 4 is shorter than 0.
    EXPECT_LT(PreviewPeriodMs(4), PreviewPeriodMs(0));
    // Breathing is dark at the start of each breath and brightest half-way.
    const LightEffect breath = Effect(2);
    // The breath's period comes from the effect's frequency of 2.
    const int period = PreviewPeriodMs(breath.frequency);
    EXPECT_TRUE(Dark(PreviewFrame(breath, 0)));
    EXPECT_EQ(PreviewFrame(breath, period / 2)[0], qRgb(200, 100, 50));
}

} // namespace
} // namespace clicksmith
