// The desktop back ends on the private X server of run_with_xvfb.sh: the X11 pointer control
// read back, the live keymap, and what is chosen with and without a display.
#include "config/key_tables.h"
#include "platform/system/pointer_settings.h"
#include "platform/system/pointer_settings_x11.h"
#include "platform/system/xkb_keyboard_layout.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

namespace clicksmith {
// Lets gtest print XPointerControl in failure messages; it is found through argument-dependent
// lookup.
void PrintTo(const XPointerControl& c, std::ostream* out) {
    *out << c.numerator << "/" << c.denominator << " beyond " << c.threshold;
}
} // namespace clicksmith

namespace {

using namespace clicksmith;

// Sets an environment variable (or removes it) for one scope.
class ScopedEnv {
public:
    // Remembers any earlier value before changing it; a null `value` removes the variable. `name`
    // is kept as a pointer, so it must outlive the object, as string literals do.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Puts back the earlier value, or removes the variable if there was none. Nested objects
    // unwind in reverse, restoring the original environment.
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Uses its own connection, so the value comes from the server and not from the settings object. A
// failed open is recorded and yields a value-initialised control.
XPointerControl ReadPointerControl() {
    Display* display = XOpenDisplay(nullptr);
    EXPECT_NE(display, nullptr);
    if (display == nullptr)
        return {};
    XPointerControl control;
    XGetPointerControl(display, &control.numerator, &control.denominator, &control.threshold);
    XCloseDisplay(display);
    return control;
}

class SystemX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run this test through run_with_xvfb.sh";
    }
};

TEST_F(SystemX11Test, PointerChangesReadBackFromTheServer) {
    X11PointerSettings x11;
    // Speed 14 with precision: 14/10, doubled to 28/10, is 14/5 beyond 4.
    x11.SetMouseAcceleration(1, 6, 10);
    x11.SetPointerSpeed(14);
    EXPECT_EQ(ReadPointerControl(), (XPointerControl{14, 5, 4}));

    // Turning precision off keeps speed 14: 14/10 is 7/5, with the threshold back to 1.
    x11.SetMouseAcceleration(0, 0, 0);
    EXPECT_EQ(ReadPointerControl(), (XPointerControl{7, 5, 1}));

    // Settings X11 lacks are skipped and touch nothing.
    x11.SetDoubleClickTime(550);
    x11.SetWheelScrollLines(-1);
    EXPECT_EQ(ReadPointerControl(), (XPointerControl{7, 5, 1}));
}

TEST_F(SystemX11Test, AnXSessionWithoutGnomeUsesTheCorePointerControl) {
    // An X11 session on a desktop other than GNOME, with DISPLAY still pointing at the test
    // server, must choose the core X pointer control.
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", "XFCE");
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    ScopedEnv session("XDG_SESSION_TYPE", "x11");
    const PointerEnvironment environment = DetectPointerEnvironment();
    EXPECT_TRUE(environment.displayReachable);
    EXPECT_FALSE(environment.waylandSession);
    auto settings = CreatePointerSettings();
    EXPECT_NE(dynamic_cast<X11PointerSettings*>(settings.get()), nullptr);

    // With DISPLAY gone as well, no back end is left.
    ScopedEnv noDisplay("DISPLAY", nullptr);
    EXPECT_EQ(ChoosePointerBackend(DetectPointerEnvironment()), PointerBackend::Unavailable);
}

TEST_F(SystemX11Test, TheLiveKeymapPlacesKeys) {
    // The test server keeps the US keymap, so 0x41 takes scan code 0x1E, as the us layout does in
    // the compiled-keymap tests.
    auto live = XkbKeyboardLayout::FromX11();
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->ScanCode(0x41), 0x1E);
    EXPECT_EQ(VirtualKeyToUsage(0x41, *live).code, 4);
    EXPECT_EQ(VirtualKeyToUsage(0x74, *live).code, 62);
    auto chosen = CreateKeyboardLayout();
    EXPECT_NE(dynamic_cast<XkbKeyboardLayout*>(chosen.get()), nullptr);
}

TEST_F(SystemX11Test, WithoutADisplayTheSessionsLayoutNamesAreCompiled) {
    ScopedEnv noDisplay("DISPLAY", nullptr);
    // With no display, CreateKeyboardLayout must compile the session's layout names; a French
    // layout shows it, since 0x41 then gives 20 instead of 4.
    ScopedEnv layoutName("XKB_DEFAULT_LAYOUT", "fr");
    EXPECT_EQ(XkbKeyboardLayout::FromX11(), nullptr);
    auto chosen = CreateKeyboardLayout();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(VirtualKeyToUsage(0x41, *chosen).code, 20);

    // A display name that no server answers also gives no live layout.
    ScopedEnv unreachable("DISPLAY", ":4242");
    EXPECT_EQ(XkbKeyboardLayout::FromX11(), nullptr);
}

} // namespace
