// The virtual mouse as a device: scrambled traffic, the link, its own events, injected failures,
// the trace and where its password comes from.
#include "sim_device.h"
#include "sim_environment.h"
#include "sim_event_log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace clicksmith::sim {
namespace {

using test::EventLog;
using test::PostedEvent;
using Bytes = std::vector<std::uint8_t>;

// Message numbers handed to openMonitor. The expected event lists below show kData for changes
// made on the mouse itself and kState for unplug and plug-in.
constexpr int kData = 1325;
constexpr int kState = 1326;

// Hand-worked with the key "Qx7#mP" (51 78 37 23 6D 50): swap, XOR, rotate left 3, add.
const Bytes kModeGamePlain = {0x02, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFB};
const Bytes kModeGameScrambled = {0x27, 0x82, 0xFD, 0x2F, 0x52, 0xCE, 0x66, 0x76};
// kOptionReadScrambled serves twice below: as the scrambled option request sent with setFeature,
// and as the buffer handed to getFeature for the answer.
const Bytes kOptionReadScrambled = {0x27, 0x7E, 0x45, 0x2F, 0x66, 0x86, 0x66, 0x76};
const Bytes kOptionAnswerScrambled = {0xD5, 0x81, 0x46, 0xEF, 0xD6, 0x86, 0xC7, 0x18};
const Bytes kVersionReadScrambled = {0x27, 0x81, 0xA5, 0x2F, 0x66, 0xBE, 0x66, 0x76};
const Bytes kVersion15AnswerScrambled = {0x27, 0x7E, 0xED, 0x2F, 0x5E, 0xBE, 0x66, 0x9E};

// Pairs a device with the log its monitor posts into. log is declared before device, so it is
// destroyed after it and outlives the device that holds its address as callback target.
struct Mouse {
    EventLog log;
    std::unique_ptr<SimDevice> device;

    // With open left true, the monitor, feature and report channels are opened, and each is
    // expected to return 1. Pass false for tests that need the channels closed or that start
    // unplugged.
    explicit Mouse(SimDeviceOptions options = {}, bool open = true)
        : device(std::make_unique<SimDevice>(std::move(options))) {
        if (open) {
            EXPECT_EQ(device->openMonitor(&EventLog::post, &log, kData, kState), 1);
            EXPECT_EQ(device->openFeature(), 1);
            EXPECT_EQ(device->openReport(), 1);
        }
    }
    // Takes the report by value so the const constants can be passed while the device gets a
    // writable copy; the device's 1 or 0 comes back unchanged.
    int set(Bytes b) { return device->setFeature(b.data(), static_cast<int>(b.size())); }
    int write(Bytes b) { return device->writeUsb(b.data(), static_cast<int>(b.size())); }
    // The buffer after the read.
    Bytes get(Bytes b, int* result = nullptr) {
        const int r = device->getFeature(b.data(), static_cast<int>(b.size()));
        // The result pointer is optional because most callers only compare the returned bytes. On
        // a refused read those bytes are the request as it went in.
        if (result != nullptr) {
            *result = r;
        }
        return b;
    }
    // flushEvents runs before take so the list holds every event posted so far. This lets a test
    // compare an exact vector right after an action.
    std::vector<PostedEvent> events() {
        device->flushEvents();
        return log.take();
    }
};

// Options whose password yields the key 51 78 37 23 6D 50 used by the hand-worked constants, as
// the first case of KeyIsTheLowByteOfSixCharacters checks.
SimDeviceOptions keyed() {
    SimDeviceOptions o;
    o.password = "Qx7#mP";
    return o;
}

TEST(SimDevice, DecodesAndAnswersScrambledTraffic) {
    Mouse mouse(keyed());
    ASSERT_EQ(mouse.device->setFirmwareVersion(1, 5), 1);

    // With a password set, a scrambled report is decoded before it is applied, so game mode lands
    // as button_mode 2.
    EXPECT_EQ(mouse.set(kModeGameScrambled), 1) << mouse.device->lastError();
    EXPECT_EQ(mouse.device->readMemory().button_mode, 2);

    // The same report sent plain is run through the key as well, fails its checksum and raises
    // bad_checksums to 1.
    EXPECT_EQ(mouse.set(kModeGamePlain), 0) << "an unscrambled report fails its checksum";
    EXPECT_EQ(mouse.device->readMemory().counters.bad_checksums, 1u);

    // Each read answers the request sent before it; the read buffers are what the host sends.
    EXPECT_EQ(mouse.set(kOptionReadScrambled), 1);
    EXPECT_EQ(mouse.get(kOptionReadScrambled), kOptionAnswerScrambled);
    // The version request is built plain and scrambled in place with the same key. The dereference
    // relies on "Qx7#mP" giving a key, which the next test checks.
    Report8 version = {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7F};
    scramble(version, *keyFromPassword("Qx7#mP"));
    EXPECT_EQ(mouse.set(Bytes(version.begin(), version.end())), 1);
    EXPECT_EQ(mouse.get(kVersionReadScrambled), kVersion15AnswerScrambled);

    // setPassword("") returns false because an empty password gives no key, yet it still takes
    // effect: the next plain report is accepted.
    ASSERT_FALSE(mouse.device->setPassword(""));
    EXPECT_EQ(mouse.set(kModeGamePlain), 1) << "without a key reports travel plain";
    // nullptr goes back to the password from the options, so the scrambled report is accepted
    // again.
    EXPECT_TRUE(mouse.device->setPassword(nullptr)) << "back to the configured password";
    EXPECT_EQ(mouse.set(kModeGameScrambled), 1);
}

TEST(SimDevice, KeyIsTheLowByteOfSixCharacters) {
    struct Case {
        const char* password;
        std::optional<ScrambleKey> key;
    };
    // The escapes sit in separate literals because a \x escape would otherwise absorb the
    // following hex letters. Characters are counted, not bytes. The UTF-8 pairs C3 A4 and C4 80
    // are one character each, with low bytes E4 and 00. FF and FE start no valid sequence, so each
    // counts as one character with itself as value. Five, seven or zero characters give no key.
    const Case cases[] = {
        {"Qx7#mP", ScrambleKey{0x51, 0x78, 0x37, 0x23, 0x6D, 0x50}},
        {"\xC3\xA4\xC4\x80"
         "bcde",
         ScrambleKey{0xE4, 0x00, 0x62, 0x63, 0x64, 0x65}},
        {"\xFF\xFE"
         "abcd",
         ScrambleKey{0xFF, 0xFE, 0x61, 0x62, 0x63, 0x64}},
        {"Qx7#m", std::nullopt},
        {"Qx7#mPP", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        EXPECT_EQ(keyFromPassword(c.password), c.key);
    }
}

TEST(SimDevice, UnplugClosesTheMouseAndPlugInReopensIt) {
    Mouse mouse;
    // Unplugging posts one kState event with wParam 0, and it comes from a thread other than the
    // test's.
    ASSERT_EQ(mouse.device->unplug(), 1);
    EXPECT_EQ(mouse.events(), (std::vector<PostedEvent>{{kState, 0, 0}}));
    EXPECT_TRUE(mouse.log.allFromOtherThreads());

    // Every call that needs the mouse, including a second unplug, must return 0 with an error
    // naming the unplugged state.
    const std::vector<std::pair<const char*, std::function<int()>>> refused = {
        {"SetFeature",
         [&] {
             return mouse.set(kModeGamePlain);
         }},
        {"WriteUSB",
         [&] {
             return mouse.write(Bytes(32));
         }},
        {"Open_FeatureDevice",
         [&] {
             return mouse.device->openFeature();
         }},
        {"Open_ReportDevice",
         [&] {
             return mouse.device->openReport();
         }},
        {"DPI button",
         [&] {
             return mouse.device->pressDpiButton(2);
         }},
        {"second unplug",
         [&] {
             return mouse.device->unplug();
         }},
    };
    for (const auto& [what, call] : refused) {
        EXPECT_EQ(call(), 0) << what;
        EXPECT_NE(mouse.device->lastError().find("unplugged"), std::string::npos) << what;
    }
    // None of the refused calls posted anything.
    EXPECT_TRUE(mouse.events().empty());

    // Plugging in posts kState with wParam 1 but leaves the channels closed, so setFeature fails
    // until the host calls openFeature again.
    ASSERT_EQ(mouse.device->plugIn(), 1);
    EXPECT_EQ(mouse.events(), (std::vector<PostedEvent>{{kState, 1, 0}}));
    EXPECT_EQ(mouse.set(kModeGamePlain), 0) << "the host has to open it again";
    EXPECT_EQ(mouse.device->openFeature(), 1);
    EXPECT_EQ(mouse.set(kModeGamePlain), 1);
    // Only the report accepted after reopening is counted. None of the refused reports raised
    // feature_reports.
    EXPECT_EQ(mouse.device->readMemory().counters.feature_reports, 1u);
}

TEST(SimDevice, ButtonsOnTheMousePostDataEvents) {
    Mouse mouse;
    struct Case {
        const char* what;
        std::function<int(SimDevice&)> act;
        std::intptr_t wParam;
        std::intptr_t lParam;
        // Member pointer selecting which SimMemory byte the case checks after its action.
        std::uint8_t SimMemory::*field;
        std::uint8_t value;
    };
    // The cases act on one mouse in order, so state carries over: stage 3, then next gives 4, then
    // next wraps to 1 at the stage count. Each action must post exactly one kData event, with
    // wParam per kind of change and lParam the new value.
    const Case cases[] = {
        {"DPI stage 3", [](SimDevice& d) { return d.pressDpiButton(3); }, 0x0700, 3,
         &SimMemory::dpi_stage, 3},
        {"DPI next", [](SimDevice& d) { return d.pressDpiButton(0); }, 0x0700, 4,
         &SimMemory::dpi_stage, 4},
        {"DPI next wraps at the count", [](SimDevice& d) { return d.pressDpiButton(0); }, 0x0700, 1,
         &SimMemory::dpi_stage, 1},
        {"rate 4", [](SimDevice& d) { return d.changeRate(4); }, 0x0500, 4, &SimMemory::rate_code,
         4},
        {"rate 5", [](SimDevice& d) { return d.changeRate(5); }, 0x0500, 5, &SimMemory::rate_code,
         5},
        {"game mode", [](SimDevice& d) { return d.changeMode(2); }, 0x0800, 2,
         &SimMemory::button_mode, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.act(*mouse.device), 1);
        EXPECT_EQ(mouse.events(), (std::vector<PostedEvent>{{kData, c.wParam, c.lParam}}));
        EXPECT_EQ(mouse.device->readMemory().*c.field, c.value);
    }
    EXPECT_TRUE(mouse.log.allFromOtherThreads());

    // Out-of-range values (stage 9, rate 0, mode 3) are refused with 0 and post no event.
    EXPECT_EQ(mouse.device->pressDpiButton(9), 0);
    EXPECT_EQ(mouse.device->changeRate(0), 0);
    EXPECT_EQ(mouse.device->changeMode(3), 0);
    EXPECT_TRUE(mouse.events().empty());
}

TEST(SimDevice, CallbackMayCallBackAndCloseTheMonitor) {
    SimDevice device;
    struct Host {
        SimDevice* device;
        int stage = 0;
        int closed = 0;
    } host{&device};
    // The callback runs inside flushEvents and calls back into the device, reading memory and then
    // closing the monitor. The test needs both calls to return, and the close to return 1.
    const auto post = [](void* target, int, std::intptr_t, std::intptr_t) {
        auto* h = static_cast<Host*>(target);
        h->stage = h->device->readMemory().dpi_stage;
        h->closed = h->device->closeMonitor();
    };
    ASSERT_EQ(device.openMonitor(post, &host, kData, kState), 1);
    ASSERT_EQ(device.pressDpiButton(6), 1);
    device.flushEvents();
    // Stage 6 is seen inside the callback, so memory is updated before the event is delivered.
    EXPECT_EQ(host.stage, 6) << "the memory changes before the event arrives";
    EXPECT_EQ(host.closed, 1);
    // postEvent returns 0 once the callback has closed the monitor.
    EXPECT_EQ(device.postEvent(kState, 1, 0), 0) << "no monitor after closing";
}

TEST(SimDevice, FailsTheNthReportOnly) {
    Mouse mouse;
    // failReport(2) arms a failure for the second report call. The first setFeature passes, the
    // getFeature fails, and the third call passes again.
    ASSERT_EQ(mouse.device->failReport(2), 1);
    EXPECT_EQ(mouse.set(kModeGamePlain), 1);
    int result = -1;
    const Bytes request = {0x8B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x74};
    // The failed read returns 0, leaves the request bytes in the buffer and sets an error naming
    // the injection.
    EXPECT_EQ(mouse.get(request, &result), request) << "a failed read leaves the buffer";
    EXPECT_EQ(result, 0);
    EXPECT_NE(mouse.device->lastError().find("injected failure"), std::string::npos);
    EXPECT_EQ(mouse.set({0x01, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFA}), 1);

    // Arming 1 and then 0: the 0 cancels the armed failure, so the write fails only because no
    // table was announced.
    ASSERT_EQ(mouse.device->failReport(1), 1);
    ASSERT_EQ(mouse.device->failReport(0), 1);
    EXPECT_EQ(mouse.write(Bytes(32)), 0) << "cancelled: refused for its own reason";
    EXPECT_NE(mouse.device->lastError().find("announced"), std::string::npos);

    // Rate 4 comes from the third report. The failed read is not counted in feature_reads, and
    // feature_reports counts the two accepted setFeature calls.
    const SimMemory m = mouse.device->readMemory();
    EXPECT_EQ(m.rate_code, 4);
    EXPECT_EQ(m.counters.feature_reads, 0u);
    EXPECT_EQ(m.counters.feature_reports, 2u);
}

TEST(SimDevice, RefusesBadCallsWithAReason) {
    // Nothing is opened by the fixture. Only the feature channel is opened here, so the report
    // channel stays closed for the writeUsb case.
    Mouse mouse({}, false);
    ASSERT_EQ(mouse.device->openFeature(), 1);
    Bytes buffer(40, 0);
    unsigned char* b = buffer.data();
    SimDevice& d = *mouse.device;
    // Each bad call must return 0 and leave an error containing the listed fragment. The bad calls
    // are: null or wrongly sized buffers (8 bytes for feature reports, 32 for data), a closed
    // report channel, input reads, a monitor without callback, a firmware part above 255, and
    // trace calls with no file or no running trace.
    const std::vector<std::tuple<const char*, std::function<int()>, const char*>> cases = {
        {"null report", [&] { return d.setFeature(nullptr, 8); }, "no report"},
        {"9-byte report", [&] { return d.setFeature(b, 9); }, "feature report of 9 bytes"},
        {"7-byte read", [&] { return d.getFeature(b, 7); }, "feature read of 7 bytes"},
        {"33-byte data", [&] { return d.writeUsb(b, 33); }, "data report of 33 bytes"},
        {"report channel closed", [&] { return d.writeUsb(b, 32); }, "report channel"},
        {"input report", [&] { return d.readUsb(b, 32); }, "no input reports"},
        {"monitor without callback", [&] { return d.openMonitor(nullptr, nullptr, 1, 2); },
         "callback"},
        {"firmware part 256", [&] { return d.setFirmwareVersion(1, 256); }, "0..255"},
        {"trace without file", [&] { return d.startTrace(""); }, "no file"},
        {"stop without trace", [&] { return d.stopTrace(); }, "no trace"},
    };
    for (const auto& [what, call, errorPart] : cases) {
        EXPECT_EQ(call(), 0) << what;
        EXPECT_NE(d.lastError().find(errorPart), std::string::npos)
            << what << ": " << d.lastError();
    }
    // The 40-byte buffer must still be all zero, so no refusal wrote into it.
    EXPECT_EQ(buffer, Bytes(40, 0)) << "nothing written into refused buffers";
    // After closeFeature, setFeature is refused again, this time for the closed feature channel.
    EXPECT_EQ(d.closeFeature(), 1);
    EXPECT_EQ(mouse.set(kModeGamePlain), 0);
    EXPECT_NE(d.lastError().find("feature channel"), std::string::npos);
}

TEST(SimDevice, TraceHasOneLineOfPlainBytesPerCall) {
    // The process id keeps the trace file apart from other runs sharing the temp directory.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("sim-trace-" + std::to_string(::getpid()));
    Mouse mouse(keyed());
    ASSERT_EQ(mouse.device->startTrace(path.c_str()), 1);
    // Results are ignored here; the trace itself is what gets checked.
    mouse.set(kModeGameScrambled);
    mouse.set(kOptionReadScrambled);
    mouse.get(kOptionReadScrambled);
    mouse.write(Bytes(32));
    mouse.device->pressDpiButton(2);
    ASSERT_EQ(mouse.device->stopTrace(), 1);

    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    // The file is removed before the comparison so it does not stay behind when the expectation
    // fails.
    std::filesystem::remove(path);
    const std::string zeros32 = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                                "00 00 00 00 00 00 00 00 00 00 00";
    // One line per call, with bytes after descrambling: the scrambled game-mode and option-read
    // reports appear plain. A read shows request and answer, a refused call shows 0 and its
    // reason, and a button press shows its Sim_ name and argument.
    const std::vector<std::string> expected = {
        "SetFeature 02 02 00 00 00 00 00 FB = 1",
        "SetFeature 8B 00 00 00 00 00 00 74 = 1",
        "GetFeature 8B 00 00 00 00 00 00 74 -> 8B 12 34 0C 40 56 78 14 = 1",
        "WriteUSB " + zeros32 + " = 0 (data report without an announced table)",
        "Sim_PressDpiButton 2 = 1",
    };
    EXPECT_EQ(lines, expected);
}

TEST(SimDevice, TwoThreadsShareTheMouse) {
    Mouse mouse;
    constexpr int kEach = 300;
    // Each thread sends 300 reports and reads memory between them, so setFeature and readMemory
    // run at the same time on two threads.
    const auto sender = [&](Bytes report) {
        for (int i = 0; i < kEach; ++i) {
            EXPECT_EQ(mouse.set(report), 1);
            (void)mouse.device->readMemory();
        }
    };
    std::thread other(sender, Bytes{0x01, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFA});
    sender(kModeGamePlain);
    other.join();
    // 600 counted reports mean no report was lost or refused while the threads interleaved.
    EXPECT_EQ(mouse.device->readMemory().counters.feature_reports, 2u * kEach);
}

// Sets or removes one environment variable for a scope and restores the earlier state in the
// destructor. Copying is deleted so the restore runs only once.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied because the pointer from getenv may be invalidated by the setenv
        // below.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value != nullptr ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name passed in must outlive the object; the tests pass
    // string literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SimEnvironment, ReadsThePasswordOfTheDefaultSection) {
    const std::string dir = CLICKSMITH_TEST_DATA;
    struct Case {
        std::string file;
        const char* section;
        const char* key;
        std::optional<std::string> value;
    };
    // Section and key names match regardless of case (Default and DEFAULT, Password and PASSWORD).
    // Keys are taken from the named section only. CRLF line ends do not leak into the value. A
    // missing key or a missing file gives nullopt.
    const Case cases[] = {
        {dir + "/Data.ini", "Default", "Password", "Qx7#mP"},
        {dir + "/Data.ini", "DEFAULT", "vid", "04d9"},
        {dir + "/Data.ini", "button", "PASSWORD", "Wrong1"},
        {dir + "/Data.ini", "Default", "Update", std::nullopt},
        {dir + "/Data-crlf.ini", "Default", "Password", "Qx7#mP"},
        {dir + "/missing.ini", "Default", "Password", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " " + c.key);
        EXPECT_EQ(readIniString(c.file, c.section, c.key), c.value);
    }
}

TEST(SimEnvironment, VariablesComeBeforeTheFileBesideThePlugin) {
    const std::string dir = CLICKSMITH_TEST_DATA;
    // The related variables are cleared first so values from the surrounding environment cannot
    // change the results.
    ScopedEnv noUnplugged("CLICKSMITH_SIM_UNPLUGGED", nullptr);
    ScopedEnv noFirmware("CLICKSMITH_SIM_FIRMWARE", nullptr);
    ScopedEnv noTrace("CLICKSMITH_SIM_TRACE", nullptr);
    {
        ScopedEnv password("CLICKSMITH_SIM_PASSWORD", nullptr);
        // Without the variable, the password comes from the file in the given directory. A
        // directory without that file gives nullopt.
        EXPECT_EQ(optionsFromEnvironment(dir).password, "Qx7#mP");
        EXPECT_EQ(optionsFromEnvironment("/nonexistent").password, std::nullopt);
    }
    {
        ScopedEnv password("CLICKSMITH_SIM_PASSWORD", "abcdef");
        EXPECT_EQ(optionsFromEnvironment(dir).password, "abcdef");
    }
    {
        // A set but empty variable is kept as an empty password instead of falling back to the
        // file.
        ScopedEnv password("CLICKSMITH_SIM_PASSWORD", "");
        EXPECT_EQ(optionsFromEnvironment(dir).password, "") << "set but empty: no scrambling";
    }
    struct Case {
        const char* unplugged;
        const char* firmware;
        bool plugged;
        int high;
        int low;
    };
    // "1" and "yes" start unplugged, while "0", empty and unset leave the mouse plugged. Firmware
    // "2.10" and "255.0" are taken as written, while "1.256", "1" and "x.5" all end as 1.0.
    const Case cases[] = {
        {"1", "1.5", false, 1, 5},     {"0", "2.10", true, 2, 10}, {"", "255.0", true, 255, 0},
        {"yes", "1.256", false, 1, 0}, {nullptr, "1", true, 1, 0}, {nullptr, "x.5", true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firmware);
        // Rebuilt each iteration, so every case starts from the variables cleared above.
        ScopedEnv unplugged("CLICKSMITH_SIM_UNPLUGGED", c.unplugged);
        ScopedEnv firmware("CLICKSMITH_SIM_FIRMWARE", c.firmware);
        const SimDeviceOptions o = optionsFromEnvironment(dir);
        EXPECT_EQ(o.plugged, c.plugged);
        EXPECT_EQ(o.firmwareHigh, c.high);
        EXPECT_EQ(o.firmwareLow, c.low);
    }
}

TEST(SimEnvironment, StartsUnpluggedWhenTold) {
    SimDeviceOptions o;
    o.plugged = false;
    // No opening in the fixture, so the open calls themselves are checked. Both refuse, and the
    // link reports the mouse as unplugged.
    Mouse mouse(o, false);
    EXPECT_EQ(mouse.device->openFeature(), 0);
    EXPECT_EQ(mouse.device->openReport(), 0);
    EXPECT_EQ(mouse.device->readLink().plugged, 0);
}

} // namespace
} // namespace clicksmith::sim
