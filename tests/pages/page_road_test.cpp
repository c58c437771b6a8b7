// The performance and light pages from the user's hands to the virtual mouse: the real main
// window with the built skin and every page of the program, changes made control by control,
// then Apply. The mouse's decoded memory and the saved profile.bin must hold exactly those
// changes.

#include "app/main_wnd.h"
#include "app/shell_names.h"
#include "app/startup.h"
#include "device/device_library.h"
#include "device/dpi_encoding.h"
#include "lighting/light_page_adapter.h"
#include "lighting/light_preview_strip.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/skin.h"

#include "sim_control.h"
#include "tests/support/sim_main_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <mutex>

namespace clicksmith {
namespace {

using test::Picture;
using test::RunUntil;
using test::Sim;

// Folder that holds the built programs and resources. The profile check runs the command-line tool
// from here, and the skin test loads its style sheet from the res subfolder.
const QString kBin = test::kBinFolder;

// The desktop's pointer as the apply sets it, one line per call.
class RecordingPointer final : public PointerSettings {
public:
    // The fixture keeps its own shared pointer to this log and reads it after the apply, so the
    // list outlives the recording object handed to the window.
    explicit RecordingPointer(std::shared_ptr<QStringList> log) : m_log(std::move(log)) {}
    void SetDoubleClickTime(int ms) override { add(QStringLiteral("double-click %1").arg(ms)); }
    void SetMouseAcceleration(int a, int b, int c) override {
        add(QStringLiteral("acceleration %1 %2 %3").arg(a).arg(b).arg(c));
    }
    void SetPointerSpeed(int speed) override { add(QStringLiteral("speed %1").arg(speed)); }
    void SetWheelScrollLines(int lines) override { add(QStringLiteral("wheel %1").arg(lines)); }

private:
    // Every setter funnels through here. The mutex serialises the appends because the calls arrive
    // on the apply worker thread, not the test thread.
    void add(const QString& line) {
        const std::lock_guard lock(m_mutex); // the apply worker calls
        *m_log << line;
    }
    std::mutex m_mutex;
    std::shared_ptr<QStringList> m_log;
};

class PageRoadTest : public test::SimWindowTest {
protected:
    void SetUp() override {
        SimWindowTest::SetUp();
        // After a fatal failure in the base set-up, gtest does not run the test body, so staging
        // the model would serve no purpose.
        if (HasFatalFailure())
            return;
        // The staged model: sensor 3335, lift-off codes 1..8 for levels 0..7 on a 0..7 slider.
        StageInstall();
    }

    // The window with every page, the desktop's pointer recorded into m_pointer.
    CMainWnd& Start() {
        // The recording back end replaces the desktop pointer before the window starts, so every
        // pointer call the apply makes lands in m_pointer.
        ShellSetup setup = test::SimSetup(m_dir.path(), &CreatePages);
        setup.pointer = std::make_unique<RecordingPointer>(m_pointer);
        return SimWindowTest::Start(std::move(setup));
    }

    template <class T = QWidget>
    T* Control(const QString& name) const {
        // Searches the whole window tree by object name. A missing name records a non-fatal
        // failure that names the control, so the log shows which name the skin lacks.
        T* c = m_window->findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    void Click(const QString& name) { Control<QAbstractButton>(name)->click(); }
    void Slide(const QString& name, int value) {
        QSlider* s = Control<QSlider>(name);
        // Pressing, positioning and releasing the slider acts like a drag. Sliders that store
        // their value only on release, such as pointer speed and lift-off in the rules test, take
        // the value this way too.
        s->setSliderDown(true);
        s->setSliderPosition(value);
        s->setSliderDown(false);
    }
    void Type(const QString& name, const QString& text) {
        QLineEdit* edit = Control<QLineEdit>(name);
        // Focus and select-all before typing make the keystrokes replace the field's current text
        // instead of appending to it.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    void PickColor(const QString& swatch, const char* r, const char* g, const char* b) {
        // The answers are queued before the click that opens the colour dialog. The three
        // component fields are typed and OK is pressed, so the modal dialog closes on its own
        // inside the click.
        ModalScript::answerNext(
            {.typed = {{"r_edit", r}, {"g_edit", g}, {"b_edit", b}}, .click = "ok_btn"});
        Click(swatch);
    }

    // Created with the fixture, so the log exists before Start hands a copy of the shared pointer
    // to the recording back end.
    std::shared_ptr<QStringList> m_pointer = std::make_shared<QStringList>();
};

TEST_F(PageRoadTest, ChangesOnBothPagesReachTheMouseAndTheSavedProfile) {
    CMainWnd& main = Start();
    // Every step below needs a device link that reports the simulated mouse ready.
    ASSERT_TRUE(RunUntil([&] { return main.deviceLink() && main.deviceLink()->deviceReady(); }));
    main.show();

    // The sections are built when the user first opens them.
    EXPECT_EQ(main.page(kPerformancePage), nullptr);
    // Opening the section builds its page, which the check just before shows was still absent.
    Click(QLatin1String(names::kPerformanceBtn));
    ASSERT_NE(main.page(kPerformancePage), nullptr);
    // Combo index 4 means five stages, because the count is index + 1; the memory and profile
    // checks below expect 5.
    Control<QComboBox>("max_dpi_combo")->setCurrentIndex(4);
    Slide("mouse_dpi1_slider", 20);
    Slide("mouse_dpi2_slider", 45);
    Slide("mouse_dpi3_slider", 155);
    PickColor("mouse_dpi_color2", "16", "32", "48");
    // The fourth rate option is saved as report_rate 3 in the profile and reaches the mouse as
    // rate code 1.
    Click("prate_4_option");
    Click("distance_checkbox");
    // Level 5 is saved as 5 in the profile. It reaches the mouse as code 6, following the staged
    // table of codes 1..8 for levels 0..7.
    Slide("lift_of_distance_slider", 5);
    Slide("key_response_slider", 12);
    Slide("mouse_move_speed_slider", 8);
    Click("enhance_pointer_checkbox");
    Slide("scroll_speed_slider", 7);
    Slide("double_click_speed_slider", 9);

    EXPECT_EQ(main.page(kLightPage), nullptr);
    Click(QLatin1String(names::kLightBtn));
    ASSERT_NE(main.page(kLightPage), nullptr);
    // Option 10 is mode 9: options are numbered from 1 and modes from 0, as light_mode 9 below
    // shows.
    Click("light_mode_option_10");
    // The three component fields set the fixed colour 200,100,50, which the profile saves as
    // "#c86432".
    Type("r_edit", "200");
    Type("g_edit", "100");
    Type("b_edit", "50");
    PickColor("btn_cycle_color_3", "7", "8", "9");
    // The second colour-mode option is saved as light_color_mode 1.
    Click("option_color_mode_2");
    Control<QSlider>("brightness_slider")->setValue(128);
    Control<QSlider>("frequency_slider")->setValue(1);

    Click(QLatin1String(names::kApplyBtn));
    // The apply runs on a worker thread. Waiting for it to finish keeps the log and memory checks
    // from racing its writes.
    ASSERT_TRUE(RunUntil([&] { return !main.applyRunning(); }));

    // The comparison covers the order of the four calls as well as their values.
    EXPECT_EQ(*m_pointer,
              QStringList({"double-click 270", "acceleration 1 6 10", "speed 14", "wheel 7"}))
        << "the desktop's pointer, through its back end";

    SimMemory m{};
    // The exported simulator call fills m with the mouse's decoded memory. A zero return means the
    // read failed, and the memory checks are not run.
    ASSERT_NE(Sim<int (*)(SimMemory*)>("Sim_ReadMemory")(&m), 0);
    // All error counters at zero show that every command the apply sent was well-formed and known
    // to the mouse.
    EXPECT_EQ(m.counters.bad_checksums + m.counters.bad_parameters + m.counters.unknown_commands,
              0u);
    EXPECT_EQ(m.dpi_stage_count, 5);
    // The mouse gets the stage values encoded for the staged sensor 3335. The profile keeps the
    // raw slider positions 20, 45 and 155.
    EXPECT_EQ(m.dpi[0], EncodeDpiValue(3335, 20));
    EXPECT_EQ(m.dpi[1], EncodeDpiValue(3335, 45));
    EXPECT_EQ(m.dpi[2], EncodeDpiValue(3335, 155));
    // Only the second stage's swatch was picked, so index 1 carries 16,32,48.
    EXPECT_EQ((std::array{m.dpi_colors[1][0], m.dpi_colors[1][1], m.dpi_colors[1][2]}),
              (std::array<uint8_t, 3>{16, 32, 48}));
    EXPECT_EQ(m.rate_code, 1) << "1000 Hz";
    EXPECT_EQ(m.lift_off_code, 6) << "Distance_Value entry 5";
    EXPECT_NE(m.option[2] & 0x08, 0) << "lift-off adjustment on";
    EXPECT_EQ(m.key_response, 12);
    EXPECT_EQ(m.light_mode, 9);
    EXPECT_EQ(m.light_p2, 128) << "brightness";
    EXPECT_EQ(m.light_p3, 0x32) << "cycle colour mode 2, speed sent as 4 - 1 in the high half";
    EXPECT_EQ((std::array{m.light_color[0], m.light_color[1], m.light_color[2]}),
              (std::array<uint8_t, 3>{200, 100, 50}));
    // The third cycle swatch lands at index 2.
    EXPECT_EQ((std::array{m.cycle_colors[2][0], m.cycle_colors[2][1], m.cycle_colors[2][2]}),
              (std::array<uint8_t, 3>{7, 8, 9}));

    // The saved profile, read back by the command-line tool.
    QProcess decode;
    // The file on disk is read through the separate decode tool, so the check covers the saved
    // format rather than in-memory state.
    decode.start(kBin + "/clicksmithctl", {"decode", m_dir.filePath("Data/profile.bin")});
    // A ten-second limit makes a hung tool fail the test instead of blocking it.
    ASSERT_TRUE(decode.waitForFinished(10000));
    ASSERT_EQ(decode.exitCode(), 0) << decode.readAllStandardError().toStdString();
    // The first entry of the decoded records array is checked as the record that holds the
    // changes.
    const QJsonObject saved = QJsonDocument::fromJson(decode.readAllStandardOutput())
                                  .object()["records"]
                                  .toArray()
                                  .at(0)
                                  .toObject();
    const auto dpi = saved["dpi_stage_value"].toArray();
    EXPECT_EQ(saved["dpi_stage_count"].toInt(), 5);
    EXPECT_EQ((std::array{dpi[0].toInt(), dpi[1].toInt(), dpi[2].toInt()}),
              (std::array{20, 45, 155}));
    // Stage colour 16,32,48 written in hex is #102030.
    EXPECT_EQ(saved["dpi_stage_color"].toArray()[1].toString(), "#102030");
    EXPECT_EQ(saved["report_rate"].toInt(), 3);
    EXPECT_EQ(saved["lift_off_enabled"].toInt(), 1);
    EXPECT_EQ(saved["lift_off_level"].toInt(), 5);
    EXPECT_EQ(saved["key_response_ms"].toInt(), 12);
    EXPECT_EQ(saved["light_mode"].toInt(), 9);
    EXPECT_EQ(saved["light_color"].toString(), "#c86432");
    EXPECT_EQ(saved["light_cycle_color"].toArray()[2].toString(), "#070809");
    EXPECT_EQ(saved["light_color_mode"].toInt(), 1);
    EXPECT_EQ(saved["light_brightness"].toInt(), 128);
    EXPECT_EQ(saved["light_frequency"].toInt(), 1);
    // The profile keeps the raw slider values, such as pointer speed 8, not the values passed to
    // the desktop.
    EXPECT_EQ(saved["pointer_speed"].toInt(), 8);
    EXPECT_EQ(saved["enhance_pointer"].toInt(), 1);
    EXPECT_EQ(saved["wheel_lines"].toInt(), 7);
    EXPECT_EQ(saved["double_click_speed"].toInt(), 9);
}

TEST_F(PageRoadTest, TheMousesOwnStageAndRateChangesShowOnTheOpenPage) {
    CMainWnd& main = Start();
    ASSERT_TRUE(RunUntil([&] { return main.deviceLink() && main.deviceLink()->deviceReady(); }));
    main.show();
    // Before the page was ever shown: the profile takes the change, the page shows it when built.
    ASSERT_NE(Sim<int (*)(int)>("Sim_PressDpiButton")(6), 0);
    ASSERT_TRUE(RunUntil([&] { return main.state().active()->dpi_stage_current == 5; }));
    Click(QLatin1String(names::kPerformanceBtn));
    // The page built afterwards must show the stage it finds in the profile.
    EXPECT_TRUE(Control<QAbstractButton>("mouse_dpi_btn_6")->isChecked());

    ASSERT_NE(Sim<int (*)(int)>("Sim_PressDpiButton")(2), 0);
    // With the page open, the mouse's change must check the matching button without any click.
    EXPECT_TRUE(RunUntil([&] { return Control<QAbstractButton>("mouse_dpi_btn_2")->isChecked(); }));
    EXPECT_EQ(main.state().active()->dpi_stage_current, 1);
    // The mouse's own rate change leaves report_rate 0 and checks the first rate option.
    ASSERT_NE(Sim<int (*)(int)>("Sim_ChangeRate")(8), 0);
    EXPECT_TRUE(RunUntil([&] { return Control<QAbstractButton>("prate_1_option")->isChecked(); }));
    EXPECT_EQ(main.state().active()->report_rate, 0);
    main.CloseDpiPopup();
}

// Every control both pages bind is in the built skin, in every mode shown here: set
// CLICKSMITH_SCREENSHOT_DIR to keep pictures of them.

TEST_F(PageRoadTest, TheBuiltSkinHoldsBothPagesInEveryMode) {
    // The style sheet is installed on the whole application so that the pictures and the
    // missing-control check see the real skin. It is cleared at the end so later tests run
    // unstyled.
    qApp->setStyleSheet(LoadStyleSheet(kBin + "/res")); // as the utility starts
    // Starts recording names the pages look up but the skin lacks; stop() below returns them.
    test::MissingControls missing;
    CMainWnd& main = Start();
    ASSERT_TRUE(RunUntil([&] { return main.deviceLink() && main.deviceLink()->deviceReady(); }));
    main.show();

    Click(QLatin1String(names::kPerformanceBtn));
    Picture(&main, "performance_defaults");
    Control<QComboBox>("max_dpi_combo")->setCurrentIndex(4);
    // Five positions spread from 4 to 160 fill the five stages set by index 4.
    Slide("mouse_dpi1_slider", 4);
    Slide("mouse_dpi2_slider", 40);
    Slide("mouse_dpi3_slider", 90);
    Slide("mouse_dpi4_slider", 125);
    Slide("mouse_dpi5_slider", 160);
    Click("mouse_dpi_btn_3");
    Click("distance_checkbox");
    Picture(&main, "performance_five_stages");
    // Index 0 leaves a single stage, to show the shrunk list.
    Control<QComboBox>("max_dpi_combo")->setCurrentIndex(0);
    Picture(&main, "performance_one_stage");

    Click(QLatin1String(names::kLightBtn));
    // The cast reaches the light page's preview strip. A page of another type gives null and stops
    // the test.
    auto* light = dynamic_cast<LightPageAdapter*>(main.page(kLightPage));
    ASSERT_NE(light, nullptr);
    LightPreviewStrip* preview = light->page().preview();
    ASSERT_NE(preview, nullptr) << "the layout has a place for the preview";
    // Each effect held at a moment that shows what it does.
    const int moments[12] = {0, 600, 700, 600, 600, 150, 800, 500, 600, 170, 600, 50};
    for (int option = 1; option <= 12; ++option) {
        Click(QStringLiteral("light_mode_option_%1").arg(option));
        // Freezing the animation at a fixed moment makes the frame and the picture independent of
        // timing.
        preview->freezeAt(moments[option - 1]);
        const LedFrame lights = preview->frame();
        const bool dark =
            std::all_of(lights.begin(), lights.end(), [](QRgb c) { return (c & 0xFFFFFF) == 0; });
        // Only option 1, which is mode 0, may be all dark. Every other mode must light at least
        // one LED at its chosen moment.
        EXPECT_EQ(dark, option == 1) << "mode " << option - 1;
        Picture(&main, QStringLiteral("light_mode_%1").arg(option));
    }
    // Collection stops before the style sheet is cleared.
    const QStringList& missed = missing.stop();
    qApp->setStyleSheet({});
    EXPECT_TRUE(missed.isEmpty()) << missed.join('\n').toStdString();
}

} // namespace
} // namespace clicksmith
