// The performance and light pages in a stand-in main window built from the built skin: what the
// user sees and does, control by control.

#include "config/key_tables.h"
#include "config/profile_defaults.h"
#include "config/record_list.h"
#include "lighting/light_page.h"
#include "lighting/light_preview_strip.h"
#include "pagekit/select_color_wnd.h"
#include "performance/dpi_ladder_chart.h"
#include "performance/performance_page.h"
#include "platform/ui/color_palette.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/skin.h"
#include "platform/ui/skin_window.h"
#include "tests/support/gui_test.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>

namespace clicksmith {
namespace {

// The build folder holding the built skin under res; SetUp stops if res/main.xml is not there.
const QString kBin = QStringLiteral(CLICKSMITH_BIN_DIR);

using test::HostWindow;

// The state is one zeroed profile with defaults for sensor 3335; Open builds a window and both
// pages over it and may be called again in one test to rebuild for another device.
class PageFixture : public ::testing::Test, private test::WithApplication {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFile::exists(kBin + "/res/main.xml")) << "the skin is not built";
        Skin::setFolder(kBin + "/res");
        ModalScript::enable();
        auto profile = NewZeroedRecord<ProfileRecord>();
        // The defaults are for sensor 3335, the same sensor Open uses when none is given; index 0
        // makes profile() return this record.
        InitProfileDefaults(*profile, 3335);
        state.profiles.push_back(std::move(profile));
        state.active_profile_index = 0;
    }
    void TearDown() override { test::EndScriptedDialogs(); }

    // The window with both pages, every section built, the pages initialised and refreshed.
    void Open(DeviceDescription device) {
        // Replacing window first destroys the old window while the old pages still exist, the
        // order the member comment asks for; the old pages are then replaced in turn.
        window = std::make_unique<HostWindow>();
        performance = std::make_unique<CPerformancePage>(
            PerformancePageHost{window.get(), &state, std::move(device)});
        light = std::make_unique<CLightPage>(LightPageHost{window.get(), &state});
        // Pages are registered before create() and buildAllSections(), and Init and Refresh run
        // after them, so each page fills controls that already exist.
        window->addVirtualWindow(QLatin1String(kPerformancePageName), performance.get());
        window->addVirtualWindow(QLatin1String(kLightPageName), light.get());
        ASSERT_TRUE(window->create()) << window->errorString().toStdString();
        window->buildAllSections();
        performance->Init();
        light->Init();
        performance->Refresh();
        light->Refresh();
    }
    // The default device: sensor 3335, lift-off distance 1 over a range 0 to 7; tests pass
    // distance 0 for a mouse without lift-off.
    void Open(int sensor = 3335, int distance = 1) {
        DeviceDescription d;
        d.sensor = sensor;
        d.distance = distance;
        d.distance_min = 0;
        d.distance_max = 7;
        Open(std::move(d));
    }

    template <class T = QWidget>
    T* Control(const QString& name) const {
        // A missing control also fails the test here, naming it, so later checks need no null
        // tests of their own.
        T* c = window->findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    QString Text(const QString& label) const { return Control<QLabel>(label)->text(); }
    ProfileRecord& profile() { return *state.active(); }

    // A drag to `value` as the user's mouse makes it, released or not.
    static void Drag(QSlider* slider, int value) {
        // Holding the slider down first makes the position change a drag in progress, as with a
        // held mouse button; Release lifts it, which is when release-only sliders store.
        slider->setSliderDown(true);
        slider->setSliderPosition(value);
    }
    static void Release(QSlider* slider) { slider->setSliderDown(false); }
    static void Type(QLineEdit* edit, const QString& text) {
        // Selecting everything first makes the typing replace the whole text, one key at a time,
        // so each keystroke is validated as a user's would be.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    ConfigurationState state;
    // The pages outlive their registration with the window, which goes first.
    std::unique_ptr<CPerformancePage> performance;
    std::unique_ptr<CLightPage> light;
    // Declared last, so at teardown the window is destroyed before both pages.
    std::unique_ptr<HostWindow> window;
};

// --- Performance page -----------------------------------------------------------------------

TEST_F(PageFixture, ShowsTheProfileNotTheLayoutsDefaults) {
    // Every value differs from the defaults, so each control shows the profile only if the page
    // reads it.
    ProfileRecord& p = profile();
    p.dpi_stage_count = 4;
    p.dpi_stage_current = 2;
    p.dpi_stage_value[0] = 12;
    p.report_rate = 3;
    p.key_response_ms = 9;
    p.pointer_speed = 3;
    p.enhance_pointer = 1;
    p.lift_off_enabled = 0;
    Open();
    // Profile counts and indices are zero-based, control names one-based: 4 stages is combo index
    // 3, current stage 2 is mouse_dpi_btn_3, rate 3 is prate_4_option.
    EXPECT_EQ(Control<QComboBox>("max_dpi_combo")->currentIndex(), 3);
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(Control(QStringLiteral("dpi_setting_ver_%1").arg(n))->isHidden(), n > 4) << n;
    EXPECT_TRUE(Control<QAbstractButton>("mouse_dpi_btn_3")->isChecked());
    EXPECT_TRUE(Control<QAbstractButton>("prate_4_option")->isChecked());
    EXPECT_EQ(Control<QSlider>("mouse_dpi1_slider")->value(), 12);
    EXPECT_EQ(Text("mouse_dpi_value_1"), "1200");
    // Stage 8 was not set, so its text comes from the 3335 defaults; the right-hand label is 19000
    // under this sensor, not the layout's 16000.
    EXPECT_EQ(Text("mouse_dpi_value_8"), "8000");
    EXPECT_EQ(Text("label_dpi_right_1"), "19000");
    EXPECT_EQ(Text("label_key_respsonse"), "9 ms");
    EXPECT_EQ(Control<QSlider>("mouse_move_speed_slider")->value(), 3);
    EXPECT_TRUE(Control<QAbstractButton>("enhance_pointer_checkbox")->isChecked());
    // lift_off_enabled is 0, so the distance slider is hidden.
    EXPECT_TRUE(Control("distance_slider_ver")->isHidden());
    EXPECT_TRUE(Control<QWidget>("mouse_dpi_color1")->styleSheet().contains("#ff0000"))
        << "the stage colour swatch is painted with the profile's red";
    EXPECT_EQ(performance->chart()->bars().size(), 4u);
    EXPECT_EQ(p.dpi_stage_current, 2) << "showing the profile changes nothing in it";
}

// The stage slider stores while still dragged, unlike the pointer sliders: under 3335 position 160
// reads 19000 in the label, the profile and the chart.
TEST_F(PageFixture, AStageSliderShowsItsDpiWhileDraggedUnderEachSensor) {
    Open(3335);
    QSlider* slider = Control<QSlider>("mouse_dpi1_slider");
    Drag(slider, 160);
    EXPECT_EQ(Text("mouse_dpi_value_1"), "19000");
    EXPECT_EQ(profile().dpi_stage_value[0], 160);
    EXPECT_EQ(performance->chart()->bars()[0].dpi, 19000);
    Release(slider);

    // Open again rebuilds window and pages for sensor 3370 over the same profile: range 1 to 290,
    // left label 50, and position 201 reads 10100.
    Open(3370);
    slider = Control<QSlider>("mouse_dpi2_slider");
    EXPECT_EQ(slider->minimum(), 1);
    EXPECT_EQ(slider->maximum(), 290);
    EXPECT_EQ(Text("label_dpi_left_2"), "50");
    Drag(slider, 201);
    Release(slider);
    EXPECT_EQ(Text("mouse_dpi_value_2"), "10100");
    EXPECT_EQ(profile().dpi_stage_value[1], 201);
}

TEST_F(PageFixture, AnUnknownSensorKeepsTheLayoutsRangesAndStoredValuesAreNotClamped) {
    // Stage 1 holds 300; after Open for an unknown sensor it still holds 300, so nothing clamps it
    // to a slider.
    profile().dpi_stage_value[0] = 300; // beyond every slider's range
    Open(4242);
    EXPECT_EQ(Text("label_dpi_right_1"), "16000") << "the layout's own text";
    EXPECT_EQ(Text("mouse_dpi_value_1"), "") << "no DPI rule, no DPI text";
    EXPECT_EQ(profile().dpi_stage_value[0], 300);
}

// Cutting 8 stages to 3 (combo index 2) moves current stage 5 to 2, the last one left, and leaves
// stage 1 where it is.
TEST_F(PageFixture, FewerStagesMoveTheCurrentStageOnlyWhenItFallsOutside) {
    struct Case {
        int current;
        int expected;
    };
    // Each round sets the profile again and reopens, so the second case does not start from the
    // first's result.
    for (const Case c : {Case{5, 2}, Case{1, 1}}) {
        SCOPED_TRACE(c.current);
        profile().dpi_stage_count = 8;
        profile().dpi_stage_current = c.current;
        Open();
        Control<QComboBox>("max_dpi_combo")->setCurrentIndex(2);
        EXPECT_EQ(profile().dpi_stage_count, 3);
        EXPECT_EQ(profile().dpi_stage_current, c.expected);
        EXPECT_TRUE(Control<QAbstractButton>(QStringLiteral("mouse_dpi_btn_%1").arg(c.expected + 1))
                        ->isChecked());
        EXPECT_FALSE(Control("dpi_setting_ver_3")->isHidden());
        EXPECT_TRUE(Control("dpi_setting_ver_4")->isHidden());
        EXPECT_EQ(performance->chart()->bars().size(), 3u);
    }
}

// Each pointer slider is dragged to one below its maximum; lift-off's maximum is distance_max 7,
// so 6 is stored on release.
TEST_F(PageFixture, PointerSlidersChangeNothingUntilReleasedKeyResponseFollowsTheDrag) {
    Open();
    for (const char* name : {"mouse_move_speed_slider", "scroll_speed_slider",
                             "double_click_speed_slider", "lift_of_distance_slider"}) {
        SCOPED_TRACE(name);
        const ProfileRecord before = profile();
        QSlider* s = Control<QSlider>(name);
        Drag(s, s->maximum() - 1);
        // Comparing the whole record catches a write to any field during the drag, not only the
        // slider's own.
        EXPECT_EQ(std::memcmp(&before, &profile(), sizeof before), 0) << "stored while dragged";
        Release(s);
    }
    EXPECT_EQ(profile().pointer_speed, 10);
    EXPECT_EQ(profile().wheel_lines, 19);
    EXPECT_EQ(profile().double_click_speed, 10);
    EXPECT_EQ(profile().lift_off_level, 6);

    // Key response is the exception: it stores and relabels during the drag itself.
    QSlider* response = Control<QSlider>("key_response_slider");
    Drag(response, 17);
    EXPECT_EQ(profile().key_response_ms, 17);
    EXPECT_EQ(Text("label_key_respsonse"), "17 ms");
    Release(response);
}

TEST_F(PageFixture, CheckBoxesAndOptionsStoreTheirChoice) {
    // Options store zero-based values: prate_1_option gives rate 0 and mouse_dpi_btn_5 gives
    // current stage 4.
    Open();
    Control<QAbstractButton>("one_page_checkbox")->click();
    EXPECT_EQ(profile().wheel_page_mode, 1);
    Control<QAbstractButton>("distance_checkbox")->click();
    EXPECT_EQ(profile().lift_off_enabled, 1);
    EXPECT_FALSE(Control("distance_slider_ver")->isHidden());
    Control<QAbstractButton>("prate_1_option")->click();
    EXPECT_EQ(profile().report_rate, 0);
    const auto dpiBefore = std::to_array(profile().dpi_stage_value);
    Control<QAbstractButton>("mouse_dpi_btn_5")->click();
    EXPECT_EQ(profile().dpi_stage_current, 4);
    // Picking a stage changes only the current stage, never the stage DPI values.
    EXPECT_EQ(std::to_array(profile().dpi_stage_value), dpiBefore);
    EXPECT_TRUE(performance->chart()->bars()[4].current);
}

TEST_F(PageFixture, NoLiftOffSupportHidesTheSectionAndKeepsItsFields) {
    profile().lift_off_level = 5;
    profile().lift_off_enabled = 1;
    // Distance 0 hides the lift-off section, yet the stored level and flag stay as they were;
    // reopening with distance 1 shows it again.
    Open(3335, 0);
    EXPECT_TRUE(Control("lift_of_distance_ver")->isHidden());
    EXPECT_EQ(profile().lift_off_level, 5);
    EXPECT_EQ(profile().lift_off_enabled, 1);
    Open(3335, 1);
    EXPECT_FALSE(Control("lift_of_distance_ver")->isHidden());
    EXPECT_EQ(Control<QSlider>("lift_of_distance_slider")->maximum(), 7);
}

TEST_F(PageFixture, AStageColourChangesOnlyWhenTheDialogEndsWithOk) {
    Open();
    // The cover is read from inside the colour dialog, so covered is true only if the cover was up
    // while the dialog ran.
    QWidget* cover = Control("disable_window_ver");
    bool covered = false;
    ModalScript::answerNext({.typed = {{"r_edit", "16"}, {"g_edit", "32"}, {"b_edit", "48"}},
                             .run = [&](SkinWindow&) { covered = !cover->isHidden(); },
                             .click = "ok_btn"});
    Control<QAbstractButton>("mouse_dpi_color3")->click();
    EXPECT_TRUE(covered);
    EXPECT_TRUE(cover->isHidden());
    // ColorValue puts red in the low byte, so 16, 32, 48 gives 0x302010, while the swatch's
    // stylesheet shows #102030 with red first.
    EXPECT_EQ(ColorValue(profile().dpi_stage_color[2]), 0x302010u) << "16, 32, 48 and a zero";
    EXPECT_TRUE(Control<QWidget>("mouse_dpi_color3")->styleSheet().contains("#102030"));

    // Ending with cancel_btn keeps the earlier colour even though 99 was typed, and the cover goes
    // down again.
    ModalScript::answerNext({.typed = {{"r_edit", "99"}}, .click = "cancel_btn"});
    Control<QAbstractButton>("mouse_dpi_color3")->click();
    EXPECT_EQ(ColorValue(profile().dpi_stage_color[2]), 0x302010u);
    EXPECT_TRUE(cover->isHidden());
}

TEST_F(PageFixture, TheMousesOwnStageAndRateChangesShowOnThePage) {
    Open();
    // The test writes dpi_stage_current itself before ShowDpiStage, while ShowReportRate is seen
    // to store the rate in the profile as well.
    profile().dpi_stage_current = 6;
    performance->ShowDpiStage(6);
    EXPECT_TRUE(Control<QAbstractButton>("mouse_dpi_btn_7")->isChecked());
    EXPECT_TRUE(performance->chart()->bars()[6].current);
    performance->ShowReportRate(1);
    EXPECT_TRUE(Control<QAbstractButton>("prate_2_option")->isChecked());
    EXPECT_EQ(profile().report_rate, 1);
}

// --- Light page -----------------------------------------------------------------------------

TEST_F(PageFixture, EachModeShowsOnlyItsGroupsAndRefreshAppliesThemForTheStoredMode) {
    Open();
    const auto shown = [&] {
        return std::array<bool, 4>{
            !Control("brightness_ver")->isHidden(), !Control("breathing_ver")->isHidden(),
            !Control("color_ver")->isHidden(), !Control("length_ver")->isHidden()};
    };
    // Light option n is mode n minus one: option 1 is mode 0, which shows none of the four groups;
    // options 7 and 8 show colour and length.
    Control<QAbstractButton>("light_mode_option_1")->click();
    EXPECT_EQ(profile().light_mode, 0);
    EXPECT_EQ(shown(), (std::array<bool, 4>{false, false, false, false}));
    for (int option : {7, 8}) {
        Control<QAbstractButton>(QStringLiteral("light_mode_option_%1").arg(option))->click();
        EXPECT_EQ(profile().light_mode, option - 1);
        EXPECT_EQ(shown(), (std::array<bool, 4>{false, false, true, true})) << option;
    }
    // The stored mode's option is already selected: Refresh still shows its groups.
    profile().light_mode = 7;
    // The stored mode's option is already checked and length_ver was hidden by hand, so only
    // Refresh, not a click, can show the group again.
    Control("length_ver")->hide();
    light->Refresh();
    EXPECT_EQ(shown(), (std::array<bool, 4>{false, false, true, true}));
}

TEST_F(PageFixture, ShowsTheLightSettingsOfTheProfile) {
    profile().light_mode = 9;
    profile().light_color = {12, 34, 56, 0};
    Open();
    EXPECT_TRUE(Control<QAbstractButton>("light_mode_option_10")->isChecked());
    // Brightness was never set in this test, so 255 comes from the defaults; mode 9 checks option
    // 10.
    EXPECT_EQ(Control<QSlider>("brightness_slider")->value(), 255);
    EXPECT_EQ(Control<QLineEdit>("r_edit")->text(), "12");
    EXPECT_EQ(Control<QLineEdit>("g_edit")->text(), "34");
    EXPECT_EQ(Control<QLineEdit>("b_edit")->text(), "56");
    // The palette's QRgb has red high: 12, 34, 56 reads 0x0C2238.
    EXPECT_EQ(Control<ColorPalette>("select_color_Pallet")->color() & 0xFFFFFF, 0x0C2238u);
    EXPECT_TRUE(Control<QWidget>("btn_cycle_color_2")->styleSheet().contains("#00ff00"));
    EXPECT_EQ(light->preview()->effect().mode, 9);
}

TEST_F(PageFixture, TypedComponentsAreClampedAndStored) {
    profile().light_mode = 1;
    profile().light_color = {1, 2, 3, 0};
    Open();
    QLineEdit* r = Control<QLineEdit>("r_edit");
    // Typed values are clamped to 0 to 255 and the edit is rewritten: 300 becomes 255, -5 becomes
    // 0.
    Type(r, "300");
    EXPECT_EQ(r->text(), "255");
    EXPECT_EQ(profile().light_color.red, 255);
    Type(r, "-5");
    EXPECT_EQ(r->text(), "0");
    EXPECT_EQ(profile().light_color.red, 0);
    QLineEdit* g = Control<QLineEdit>("g_edit");
    // "12ab" is left in the edit as typed while 12 is stored, so the palette reads red 0, green
    // 12, blue 3, which is 0x000C03.
    Type(g, "12ab");
    EXPECT_EQ(g->text().left(2), "12") << "left as typed";
    EXPECT_EQ(profile().light_color.green, 12);
    EXPECT_EQ(profile().light_color.zero, 0);
    EXPECT_EQ(Control<ColorPalette>("select_color_Pallet")->color() & 0xFFFFFF, 0x000C03u);
    EXPECT_TRUE(Control<QWidget>("btn_fix_color")->styleSheet().contains("#000c03"))
        << "the fixed-colour button shows the stored colour";
}

TEST_F(PageFixture, AFixedColourFromTheDialogShowsInTheEditsAndThePalette) {
    profile().light_mode = 1;
    Open();
    // The dialog's colour goes to the profile, the edits and the palette alike.
    ModalScript::answerNext(
        {.typed = {{"r_edit", "16"}, {"g_edit", "32"}, {"b_edit", "48"}}, .click = "ok_btn"});
    Control<QAbstractButton>("btn_fix_color")->click();
    EXPECT_EQ(ColorValue(profile().light_color), 0x302010u);
    EXPECT_EQ(Control<QLineEdit>("r_edit")->text(), "16");
    EXPECT_EQ(Control<ColorPalette>("select_color_Pallet")->color() & 0xFFFFFF, 0x102030u);
    // Typing a component now changes the dialog's colour, not the one shown before it.
    Type(Control<QLineEdit>("b_edit"), "0");
    EXPECT_EQ(ColorValue(profile().light_color), 0x002010u);
}

TEST_F(PageFixture, MovingInThePaletteChangesTheSwatchOnlyReleasingStoresTheColour) {
    profile().light_mode = 1;
    profile().light_color = {1, 2, 3, 0};
    Open();
    auto* palette = Control<ColorPalette>("select_color_Pallet");
    // The window is sized and shown so the palette has real geometry; the press is at the field's
    // centre and the move to a point a quarter across, 2 px below the top.
    window->resize(1000, 700);
    window->show();
    const QRect field = palette->fieldRect();
    const QPoint a = field.center();
    const QPoint b = field.topLeft() + QPoint(field.width() / 4, 2);
    QTest::mousePress(palette, Qt::LeftButton, {}, a);
    // A move event carrying the held left button is sent directly, so the palette sees a drag
    // rather than a plain hover.
    QMouseEvent move(QEvent::MouseMove, QPointF(b), palette->mapToGlobal(QPointF(b)), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(palette, &move);
    const QRgb shown = palette->color();
    // While the button is held the palette and the red edit follow the drag, but the profile and
    // the fixed-colour button keep 1, 2, 3.
    EXPECT_EQ(ColorValue(profile().light_color), ColorValue(Color{1, 2, 3, 0}));
    EXPECT_EQ(Control<QLineEdit>("r_edit")->text(), QString::number(qRed(shown)));
    EXPECT_TRUE(Control<QWidget>("btn_fix_color")->styleSheet().contains("#010203"));
    // Releasing stores the palette's colour and the fixed-colour button no longer shows #010203.
    QTest::mouseRelease(palette, Qt::LeftButton, {}, b);
    EXPECT_EQ(ColorValue(profile().light_color), ColorValue(ColorFromArgb(palette->color())));
    EXPECT_FALSE(Control<QWidget>("btn_fix_color")->styleSheet().contains("#010203"));
}

TEST_F(PageFixture, SlidersColourModeAndCycleColoursReachTheProfileAndThePreview) {
    profile().light_mode = 9;
    Open();
    QSlider* brightness = Control<QSlider>("brightness_slider");
    // Brightness and frequency store on setValue, with no drag or release needed, and reach the
    // preview's effect.
    brightness->setValue(100);
    EXPECT_EQ(profile().light_brightness, 100);
    Control<QSlider>("frequency_slider")->setValue(4);
    EXPECT_EQ(profile().light_frequency, 4);
    Control<QAbstractButton>("option_color_mode_1")->click();
    EXPECT_EQ(profile().light_color_mode, 0);
    EXPECT_EQ(light->preview()->effect().brightness, 100);
    EXPECT_EQ(light->preview()->effect().colorMode, 0);

    ModalScript::answerNext(
        {.typed = {{"r_edit", "7"}, {"g_edit", "8"}, {"b_edit", "9"}}, .click = "ok_btn"});
    // Cycle colour button 4 is index 3; 7, 8, 9 packs to 0x090807.
    Control<QAbstractButton>("btn_cycle_color_4")->click();
    EXPECT_EQ(ColorValue(profile().light_cycle_color[3]), 0x090807u);
    // exit_btn ends the dialog without a colour, so light_color keeps its default, red 255 in the
    // low byte.
    ModalScript::answerNext({.click = "exit_btn"});
    Control<QAbstractButton>("btn_fix_color")->click();
    EXPECT_EQ(ColorValue(profile().light_color), 0x0000FFu) << "cancelled: the default red stays";
}

TEST_F(PageFixture, ThePreviewAnimatesOnlyWhileShownAndAMovingEffect) {
    profile().light_mode = 4;
    Open();
    LightPreviewStrip* strip = light->preview();
    ASSERT_NE(strip, nullptr);
    // Mode 4 moves, but nothing animates before the window is shown.
    EXPECT_FALSE(strip->animating()) << "the window is not shown";
    // The light page is made the current tab so the strip is really visible once the window shows.
    Control<QStackedWidget>("main_tab")->setCurrentWidget(Control("LightPage"));
    window->show();
    ASSERT_TRUE(strip->isVisible());
    EXPECT_TRUE(strip->animating());
    // Switching to mode 0 stops the animation while still shown, and hiding the window stops it
    // too.
    Control<QAbstractButton>("light_mode_option_1")->click();
    EXPECT_FALSE(strip->animating()) << "off does not move";
    window->hide();
    EXPECT_FALSE(strip->animating());
}

} // namespace
} // namespace clicksmith
