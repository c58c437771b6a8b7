// The profile's pointer values on each desktop's scale, the choice of back end, and GNOME's
// settings written through GIO's memory back end and read back.
#include "platform/system/pointer_settings.h"
#include "platform/system/pointer_settings_gnome.h"
#include "platform/system/pointer_settings_x11.h"

#include <gtest/gtest.h>

#include <gio/gio.h>

#include <cstdlib>
#include <ostream>
#include <string>

namespace clicksmith {
// gtest finds this printer through argument-dependent lookup, so it must sit in the type's
// namespace; failures then show "n/d beyond t".
void PrintTo(const XPointerControl& c, std::ostream* out) {
    *out << c.numerator << "/" << c.denominator << " beyond " << c.threshold;
}
} // namespace clicksmith

namespace {

using namespace clicksmith;

// The rows agree with speed/10 in lowest terms, doubled with precision, and a threshold of 4 with
// precision, else 1. For example, speed 15 without precision gives 3/2 beyond 1. Speeds are
// clamped to 1..20 first.
TEST(PointerSettingsMapping, X11ControlFromSpeedAndPrecision) {
    struct Case {
        int speed;
        bool precision;
        XPointerControl expected;
    };
    const Case cases[] = {
        {10, true, {2, 1, 4}},  // neutral with precision: X's own default
        {10, false, {1, 1, 1}}, // neutral without: the pointer as the device moves it
        {1, false, {1, 10, 1}}, {1, true, {1, 5, 4}},   {20, true, {4, 1, 4}},
        {15, false, {3, 2, 1}}, {0, false, {1, 10, 1}}, // below the range: slowest
        {25, true, {4, 1, 4}},                          // above the range: fastest
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", precision " << c.precision);
        EXPECT_EQ(XPointerControlFor(c.speed, c.precision), c.expected);
    }
}

// The mapping is linear on each side of 10: below, by (speed-10)/9, so 4 gives -6/9 = -2/3; above,
// by (speed-10)/10, so 15 gives 0.5. Speeds outside 1..20 clamp to the ends.
TEST(PointerSettingsMapping, GnomeSpeedSpansItsWholeRange) {
    const std::pair<int, double> cases[] = {{1, -1.0}, {4, -2.0 / 3}, {10, 0.0}, {15, 0.5},
                                            {20, 1.0}, {0, -1.0},     {21, 1.0}};
    for (const auto& [speed, expected] : cases)
        EXPECT_DOUBLE_EQ(GnomeSpeedFor(speed), expected) << "speed " << speed;
}

// The rows show that GNOME (anywhere in the colon list) or Unity with the schema gives Gnome,
// whatever the display. Otherwise X11 needs a reachable display and no Wayland session, else
// Unavailable.
TEST(PointerSettingsChoice, BackEndFollowsTheSession) {
    struct Case {
        const char* desktop;
        bool schema, wayland, display;
        PointerBackend expected;
    };
    const Case cases[] = {
        {"GNOME", true, false, true, PointerBackend::Gnome},
        {"ubuntu:GNOME", true, true, true, PointerBackend::Gnome},
        {"GNOME-Flashback:GNOME", true, false, true, PointerBackend::Gnome},
        {"Budgie:GNOME", true, true, false, PointerBackend::Gnome},
        {"Unity", true, false, false, PointerBackend::Gnome},
        {"GNOME", false, false, true, PointerBackend::X11},
        {"KDE", true, false, true, PointerBackend::X11},
        {"X-Cinnamon", true, false, true, PointerBackend::X11},
        {"", false, false, true, PointerBackend::X11},
        {"KDE", true, true, true, PointerBackend::Unavailable}, // XWayland's pointer moves nothing
        {"XFCE", false, false, false, PointerBackend::Unavailable},
        {"GNOME", false, true, false, PointerBackend::Unavailable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.desktop << (c.schema ? " schema" : "") << (c.wayland ? " wayland" : "")
                     << (c.display ? " display" : ""));
        EXPECT_EQ(ChoosePointerBackend({c.desktop, c.schema, c.wayland, c.display}), c.expected);
    }
}

class GnomePointerSettingsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Before GIO picks its back end: nothing reaches the user's real settings.
        setenv("GSETTINGS_BACKEND", "memory", 1);
    }
    void SetUp() override {
        if (!GnomePointerSettings::SchemaInstalled())
            GTEST_SKIP() << "the GNOME mouse schema (package gsettings-desktop-schemas) is not "
                            "installed";
        // Opened in the same process on the memory back end, so it reads back exactly what
        // GnomePointerSettings wrote.
        settings = g_settings_new(kGnomeMouseSchema);
    }
    void TearDown() override {
        if (settings != nullptr)
            g_object_unref(settings);
    }
    // g_settings_get_string returns a copy the caller must free; the text is copied into a
    // std::string first.
    std::string Profile() {
        gchar* text = g_settings_get_string(settings, "accel-profile");
        std::string result = text;
        g_free(text);
        return result;
    }

    GSettings* settings = nullptr;
};

TEST_F(GnomePointerSettingsTest, ValuesReadBackOnGnomesScale) {
    GnomePointerSettings gnome;
    // Arguments (1, 6, 10) turn on precision, so the profile reads "adaptive"; speed 15 gives 0.5,
    // as in the mapping test.
    gnome.SetMouseAcceleration(1, 6, 10);
    gnome.SetPointerSpeed(15);
    // The time is passed through unchanged in milliseconds: 900 - 350 = 550.
    gnome.SetDoubleClickTime(900 - 70 * 5);
    EXPECT_EQ(Profile(), "adaptive");
    EXPECT_DOUBLE_EQ(g_settings_get_double(settings, "speed"), 0.5);
    EXPECT_EQ(g_settings_get_int(settings, "double-click"), 550);

    gnome.SetMouseAcceleration(0, 0, 0);
    // The speed written here must survive the next acceleration change, since it is read back only
    // after that change.
    gnome.SetPointerSpeed(1);
    EXPECT_EQ(Profile(), "flat");
    gnome.SetMouseAcceleration(0, 0, 1); // any non-zero value means precision
    EXPECT_EQ(Profile(), "adaptive");
    EXPECT_DOUBLE_EQ(g_settings_get_double(settings, "speed"), -1.0);
}

TEST_F(GnomePointerSettingsTest, WhatGnomeCannotTakeLeavesItsSettingsAlone) {
    GnomePointerSettings gnome;
    // Only this value should stick. The zero and negative times are refused, and GNOME has no key
    // for wheel lines, so 400 must remain.
    gnome.SetDoubleClickTime(400);
    gnome.SetDoubleClickTime(0);   // no time at all: refused
    gnome.SetDoubleClickTime(-50); // a position beyond the range would give this
    gnome.SetWheelScrollLines(3);  // GNOME has no such setting
    gnome.SetWheelScrollLines(-1);
    EXPECT_EQ(g_settings_get_int(settings, "double-click"), 400);
}

} // namespace
