// The input-hook plug-in as the pages load it, on the private X server of run_with_xvfb.sh:
// keys and buttons sent with xdotool must arrive as the right messages, in order, only while the
// hooks are installed and enabled.
#include "plugins/inputhook-x11/inputhook_abi.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <dirent.h>
#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <initializer_list>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct Message {
    int msg;
    intptr_t wParam;
    intptr_t lParam;
    bool operator==(const Message&) const = default;
};

void PrintTo(const Message& m, std::ostream* out) {
    *out << std::hex << "{0x" << m.msg << ", 0x" << m.wParam << ", " << std::dec << m.lParam << "}";
}

// Collects what the hook posts; every wait has a deadline.
class Inbox {
public:
    static void Post(void* target, int msg, intptr_t wParam, intptr_t lParam) {
        auto* inbox = static_cast<Inbox*>(target);
        {
            std::lock_guard lock(inbox->mutex_);
            inbox->messages_.push_back({msg, wParam, lParam});
        }
        inbox->arrived_.notify_all();
    }

    // The first `count` messages, or fewer when they do not come within `timeout`.
    std::vector<Message> Take(std::size_t count, std::chrono::milliseconds timeout = 5s) {
        std::unique_lock lock(mutex_);
        arrived_.wait_for(lock, timeout, [&] { return messages_.size() >= count; });
        std::vector<Message> taken = std::move(messages_);
        messages_.clear();
        return taken;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Message> messages_;
};

struct HookLibrary {
    void* handle = nullptr;
    int (*abiVersion)() = nullptr;
    const char* (*lastError)() = nullptr;
    int (*installhook)(ClicksmithPostFn, void*) = nullptr;
    int (*removehook)() = nullptr;
    int (*enablehook)(int) = nullptr;
    int (*installmousehook)(ClicksmithPostFn, void*) = nullptr;
    int (*removemousehook)() = nullptr;
    int (*enablemousehook)(int) = nullptr;
    void (*mouseMoveHook)() = nullptr;
    int (*eventTime)(uint32_t*) = nullptr;
};

template <typename Fn>
void Resolve(void* handle, const char* name, Fn& fn) {
    fn = reinterpret_cast<Fn>(dlsym(handle, name));
}

HookLibrary& Library() {
    static HookLibrary lib = [] {
        HookLibrary l;
        l.handle = dlopen(CLICKSMITH_BIN_DIR "/libclicksmith-inputhook-x11.so", RTLD_NOW);
        if (l.handle == nullptr)
            return l;
        Resolve(l.handle, "Clicksmith_InputHookAbiVersion", l.abiVersion);
        Resolve(l.handle, "Clicksmith_InputHookLastError", l.lastError);
        Resolve(l.handle, "installhook", l.installhook);
        Resolve(l.handle, "removehook", l.removehook);
        Resolve(l.handle, "enablehook", l.enablehook);
        Resolve(l.handle, "installmousehook", l.installmousehook);
        Resolve(l.handle, "removemousehook", l.removemousehook);
        Resolve(l.handle, "enablemousehook", l.enablemousehook);
        Resolve(l.handle, "MouseMoveHook", l.mouseMoveHook);
        Resolve(l.handle, "Clicksmith_InputHookEventTime", l.eventTime);
        return l;
    }();
    return lib;
}

int ThreadCount() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(dir))
            count += entry->d_name[0] != '.';
        closedir(dir);
    }
    return count;
}

void Send(const std::string& xdotoolArguments) {
    const std::string command = "xdotool " + xdotoolArguments;
    ASSERT_EQ(std::system(command.c_str()), 0) << command << " failed (is xdotool installed?)";
}

void PressAndRelease(std::initializer_list<const char*> keysyms) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    for (const char* name : keysyms) {
        const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(name));
        ASSERT_NE(code, 0) << name;
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
    }
    XSync(display, False);
    XCloseDisplay(display);
}

constexpr Message KeyDown(int vk) {
    return {CLICKSMITH_HOOK_KEY_MSG, vk, 0};
}
constexpr Message KeyUp(int vk) {
    return {CLICKSMITH_HOOK_KEY_MSG, vk, 1};
}
constexpr Message Mouse(int event, intptr_t detail = 0) {
    return {CLICKSMITH_HOOK_MOUSE_MSG, event, detail};
}

class InputHookTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run this test through run_with_xvfb.sh";
        ASSERT_NE(lib.handle, nullptr) << dlerror();
        ASSERT_TRUE(lib.abiVersion && lib.lastError && lib.installhook && lib.removehook &&
                    lib.enablehook && lib.installmousehook && lib.removemousehook &&
                    lib.enablemousehook && lib.mouseMoveHook)
            << "an export is missing";
        ASSERT_EQ(lib.abiVersion(), CLICKSMITH_INPUTHOOK_ABI_VERSION);
        threadsBefore = ThreadCount();
    }
    void TearDown() override {
        if (lib.handle != nullptr) {
            lib.removehook();
            lib.removemousehook();
        }
    }

    void InstallBoth(Inbox& target) {
        ASSERT_EQ(lib.installhook(&Inbox::Post, &target), 1) << lib.lastError();
        ASSERT_EQ(lib.installmousehook(&Inbox::Post, &target), 1) << lib.lastError();
    }

    HookLibrary& lib = Library();
    Inbox inbox;
    int threadsBefore = 0;
};

TEST_F(InputHookTest, KeysAndButtonsArriveAsMessagesInOrder) {
    InstallBoth(inbox);
    Send("key a key F5 click 1 click 3 click 2 click 4 click 5 click 8 click 9");
    const std::vector<Message> expected = {
        KeyDown(0x41),
        KeyUp(0x41),
        KeyDown(0x74),
        KeyUp(0x74),
        Mouse(CLICKSMITH_HOOK_LBUTTONDOWN),
        Mouse(CLICKSMITH_HOOK_LBUTTONUP),
        Mouse(CLICKSMITH_HOOK_RBUTTONDOWN),
        Mouse(CLICKSMITH_HOOK_RBUTTONUP),
        Mouse(CLICKSMITH_HOOK_MBUTTONDOWN),
        Mouse(CLICKSMITH_HOOK_MBUTTONUP),
        Mouse(CLICKSMITH_HOOK_MOUSEWHEEL, CLICKSMITH_HOOK_WHEEL_UP),
        Mouse(CLICKSMITH_HOOK_MOUSEWHEEL, CLICKSMITH_HOOK_WHEEL_DOWN),
        Mouse(CLICKSMITH_HOOK_XBUTTONDOWN, CLICKSMITH_HOOK_XBUTTON_BACK),
        Mouse(CLICKSMITH_HOOK_XBUTTONUP, CLICKSMITH_HOOK_XBUTTON_BACK),
        Mouse(CLICKSMITH_HOOK_XBUTTONDOWN, CLICKSMITH_HOOK_XBUTTON_FORWARD),
        Mouse(CLICKSMITH_HOOK_XBUTTONUP, CLICKSMITH_HOOK_XBUTTON_FORWARD),
    };
    EXPECT_EQ(inbox.Take(expected.size()), expected);
}

// The server's time of each event, asked inside the callback: pauses measured from it are the
// ones the user made.
struct StampInbox {
    static void Post(void* target, int, intptr_t, intptr_t) {
        auto* self = static_cast<StampInbox*>(target);
        uint32_t ms = 0;
        const int known = self->eventTime(&ms);
        std::lock_guard lock(self->mutex);
        self->stamps.push_back(known ? int64_t(ms) : -1);
    }
    int (*eventTime)(uint32_t*) = nullptr;
    std::mutex mutex;
    std::vector<int64_t> stamps;
};

TEST_F(InputHookTest, EachEventCarriesTheServersTimeInsideTheCallback) {
    ASSERT_NE(lib.eventTime, nullptr);
    uint32_t ms = 0;
    EXPECT_EQ(lib.eventTime(&ms), 0) << "outside a callback there is no event";
    StampInbox stamps;
    stamps.eventTime = lib.eventTime;
    ASSERT_EQ(lib.installhook(&StampInbox::Post, &stamps), 1) << lib.lastError();
    Send("keydown --delay 0 a sleep 0.2 keyup --delay 0 a");
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
        std::lock_guard lock(stamps.mutex);
        if (stamps.stamps.size() >= 2)
            break;
        std::this_thread::sleep_for(1ms);
    }
    lib.removehook();
    ASSERT_EQ(stamps.stamps.size(), 2u);
    ASSERT_GE(stamps.stamps[0], 0);
    ASSERT_GE(stamps.stamps[1], 0);
    // The pause is there; how closely it is kept is the macro benchmark's to measure, not a test's.
    const int64_t pause = stamps.stamps[1] - stamps.stamps[0];
    EXPECT_GT(pause, 100);
    EXPECT_LT(pause, 2000);
}

TEST_F(InputHookTest, ModifiersAndKeypadKeysHaveTheirOwnCodes) {
    InstallBoth(inbox);
    // Straight through XTest: xdotool would add the modifiers it thinks a keysym needs.
    PressAndRelease({"Control_L", "Shift_R", "Alt_L", "KP_Enter", "KP_Home", "Return"});
    const std::vector<Message> expected = {
        KeyDown(0xA2), KeyUp(0xA2), KeyDown(0xA1), KeyUp(0xA1), KeyDown(0xA4), KeyUp(0xA4),
        KeyDown(0x6C), KeyUp(0x6C), KeyDown(0x67), KeyUp(0x67), KeyDown(0x0D), KeyUp(0x0D),
    };
    EXPECT_EQ(inbox.Take(expected.size()), expected);
}

// Events are read in one stream, so a marker sent last proves nothing came before it.
TEST_F(InputHookTest, DisabledHooksPostNothingUntilEnabledAgain) {
    InstallBoth(inbox);
    lib.enablehook(0);
    lib.enablemousehook(0);
    Send("key a click 1");
    lib.enablehook(1);
    lib.enablemousehook(1);
    Send("key b click 3");
    EXPECT_EQ(inbox.Take(4),
              (std::vector<Message>{KeyDown(0x42), KeyUp(0x42), Mouse(CLICKSMITH_HOOK_RBUTTONDOWN),
                                    Mouse(CLICKSMITH_HOOK_RBUTTONUP)}));
}

TEST_F(InputHookTest, EachHookReportsOnlyItsOwnKind) {
    ASSERT_EQ(lib.installmousehook(&Inbox::Post, &inbox), 1) << lib.lastError();
    Send("key a click 1");
    EXPECT_EQ(inbox.Take(2), (std::vector<Message>{Mouse(CLICKSMITH_HOOK_LBUTTONDOWN),
                                                   Mouse(CLICKSMITH_HOOK_LBUTTONUP)}));
    lib.removemousehook();

    ASSERT_EQ(lib.installhook(&Inbox::Post, &inbox), 1) << lib.lastError();
    Send("click 1 key a");
    EXPECT_EQ(inbox.Take(2), (std::vector<Message>{KeyDown(0x41), KeyUp(0x41)}));
}

TEST_F(InputHookTest, RemovingOneHookKeepsTheOther) {
    InstallBoth(inbox);
    ASSERT_EQ(lib.removehook(), 1);
    Send("key a click 1");
    EXPECT_EQ(inbox.Take(2), (std::vector<Message>{Mouse(CLICKSMITH_HOOK_LBUTTONDOWN),
                                                   Mouse(CLICKSMITH_HOOK_LBUTTONUP)}));
}

TEST_F(InputHookTest, RemovingBothEndsTheReaderAndDeliveryStops) {
    InstallBoth(inbox);
    EXPECT_EQ(ThreadCount(), threadsBefore + 1);
    ASSERT_EQ(lib.removehook(), 1);
    ASSERT_EQ(lib.removemousehook(), 1);
    EXPECT_EQ(ThreadCount(), threadsBefore) << "the reader thread was not joined";
    Send("key a click 1");
    EXPECT_TRUE(inbox.Take(1, 300ms).empty());
    // Removing what is not installed, as a closing dialog does, is harmless.
    EXPECT_EQ(lib.removehook(), 1);
    lib.enablehook(0);
}

TEST_F(InputHookTest, InstallingAgainMovesDeliveryToTheNewTarget) {
    Inbox second;
    ASSERT_EQ(lib.installhook(&Inbox::Post, &inbox), 1) << lib.lastError();
    ASSERT_EQ(lib.installhook(&Inbox::Post, &second), 1);
    EXPECT_EQ(ThreadCount(), threadsBefore + 1);
    Send("key a");
    EXPECT_EQ(second.Take(2), (std::vector<Message>{KeyDown(0x41), KeyUp(0x41)}));
    EXPECT_TRUE(inbox.Take(0).empty());
}

// A callback that removes the hook would have the reader wait for itself.
int removeResult = -1;
void PostAndRemove(void* target, int msg, intptr_t wParam, intptr_t lParam) {
    if (removeResult == -1)
        removeResult = Library().removehook();
    Inbox::Post(target, msg, wParam, lParam);
}

TEST_F(InputHookTest, RemovingFromInsideTheCallbackIsRefused) {
    ASSERT_EQ(lib.installhook(&PostAndRemove, &inbox), 1) << lib.lastError();
    Send("key a");
    EXPECT_EQ(inbox.Take(2).size(), 2u);
    EXPECT_EQ(removeResult, 0);
    EXPECT_NE(std::string(lib.lastError()).find("callback"), std::string::npos);
}

TEST_F(InputHookTest, WithoutAnXDisplayInstallFailsAndSaysWhy) {
    const std::string display = std::getenv("DISPLAY");
    for (const char* value : {static_cast<const char*>(nullptr), ":4242"}) {
        SCOPED_TRACE(value ? value : "DISPLAY unset");
        if (value)
            setenv("DISPLAY", value, 1);
        else
            unsetenv("DISPLAY");
        EXPECT_EQ(lib.installhook(&Inbox::Post, &inbox), 0);
        EXPECT_EQ(lib.installmousehook(&Inbox::Post, &inbox), 0);
        EXPECT_NE(std::string(lib.lastError()).find("no X display"), std::string::npos)
            << lib.lastError();
        EXPECT_EQ(ThreadCount(), threadsBefore);
    }
    setenv("DISPLAY", display.c_str(), 1);
    Send("key a click 1");
    EXPECT_TRUE(inbox.Take(1, 300ms).empty());
}

} // namespace
