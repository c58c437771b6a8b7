/*
 * Drives ApplyConfiguration and its steps against recording fakes and checks the traced sequence
 * line by line against golden trace files. The fixture builds a small profile and device and wires
 * a FakeChannel whose GetFeature answer is scrambled whenever the device has a key. It also keeps
 * a default snapshot that each apply compares the profile against and then updates. Most tests
 * change one input, such as failing reports, a password, report rate, lift-off level, sensor or
 * connection, and derive the expected trace by editing lines of the golden one. Others check the
 * returned ApplyOutcome, the pointer calls or single report bytes.
 */
#include "config/profile_defaults.h"
#include "device/button_tables.h"
#include "device/report.h"
#include "device/trace.h"
#include "device/upload.h"
#include "upload_fakes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace clicksmith {
namespace {

using testing::FakeChannel;
using testing::FakePauser;
using testing::FakePointer;

// Splits with getline, so a trailing newline adds no empty last line and an empty text gives no
// lines at all.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> GoldenLines(const char* name) {
    // If the file cannot be opened, the EXPECT records a failure but the function still returns an
    // empty list, so the later comparison fails on its size.
    std::ifstream in(std::string(CLICKSMITH_TEST_DATA) + "/" + name);
    EXPECT_TRUE(in) << "missing golden file " << name;
    std::stringstream text;
    text << in.rdbuf();
    return Lines(text.str());
}

void ExpectSameLines(const std::vector<std::string>& actual,
                     const std::vector<std::string>& expected) {
    // Compares over the common length so each differing line is reported with its 1-based number;
    // the size check after it still catches extra or missing lines at the end.
    for (size_t i = 0; i < std::min(actual.size(), expected.size()); ++i)
        EXPECT_EQ(actual[i], expected[i]) << "line " << i + 1;
    EXPECT_EQ(actual.size(), expected.size());
}

ProfileRecord DefaultProfile(int sensor) {
    ProfileRecord p;
    // Zeroing the whole record, padding included, before the defaults go in keeps the memcmp
    // checks against the snapshot from seeing stray bytes.
    std::memset(&p, 0, sizeof p);
    InitProfileDefaults(p, sensor);
    return p;
}

// A small profile that touches every kind of report: a shortcut, a macro, a fire click, a
// recoil pattern, a fixed button, a high DPI stage, lift-off.
ProfileRecord SmallProfile() {
    ProfileRecord p = DefaultProfile(3335);
    p.double_click_speed = 6;
    p.enhance_pointer = 1;
    p.wheel_page_mode = 1;
    // report_rate 0 becomes rate code 8 in the [01] report (see ReportRateCodes).
    p.report_rate = 0;
    p.button_mode = 1;
    p.dpi_stage_current = 2;
    p.dpi_stage_count = 5;
    p.dpi_stage_value[7] = 200;
    p.lift_off_level = 2;
    p.lift_off_enabled = 1;

    ButtonRecord& shortcut = p.buttons[3];
    shortcut.function = function_code::kShortcut;
    shortcut.shortcut_modifiers = 0x01;
    shortcut.shortcut_key = 0x06;

    ButtonRecord& macro = p.buttons[4];
    // The record's macro storage is raw bytes: three actions are copied in and entry_count is set
    // to match.
    MacroAction actions[3]{};
    actions[0] = {0, 0x04, kPress, 0, 50, 0, 0, 0};
    actions[1] = {0, 0x04, kRelease, 0, 1271, 0, 0, 0};
    actions[2] = {0, 0, kMove, 0, 20, 0, 5, -3};
    macro.function = function_code::kSelectMacro;
    macro.repeat_mode = 1;
    macro.loop_count = 2;
    macro.entry_count = 3;
    std::memcpy(macro.macro_actions, actions, sizeof actions);

    ButtonRecord& fire = p.buttons[7];
    fire.function = function_code::kFireClick;
    fire.fire_count = 3;
    fire.fire_delay = 40;

    ButtonRecord& gun = p.buttons[20];
    GunBullet bullets[2]{};
    bullets[0].delay_ms = 30;
    // In the order x, y, an unused pair, delay, as AimPath reads them: bullet 0 only waits 30 ms,
    // bullet 1 moves 3, -2 after 100 ms.
    bullets[1] = {3, -2, {0, 0}, 100};
    gun.function = function_code::kSelectGun;
    gun.entry_count = 2;
    gun.gun_color = {0x10, 0x20, 0x30, 0};
    std::memcpy(gun.gun_data, bullets, sizeof bullets);
    return p;
}

DeviceDescription SmallDevice() {
    DeviceDescription d;
    d.sensor = 3335;
    d.distance = 1;
    d.distance_value = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80};
    for (FixedButton& b : d.buttons)
        b.assignable = 1;
    // Button 5 gets its own four bytes with assignable 0; all the others stay assignable.
    d.buttons[5] = FixedButton{{0x07, 0x00, 0x03, 0x00}, 0};
    d.buttons[31] = FixedButton{}; // no BUTTON entry
    return d;
}

struct UploadFixture : ::testing::Test {
    DeviceDescription device = SmallDevice();
    FakeChannel channel;
    FakePauser pauser;
    FakePointer pointer;
    std::ostringstream trace;
    TraceWriter writer{trace};
    ProfileRecord profile = SmallProfile();
    ProfileRecord snapshot = DefaultProfile(3335);
    // The bytes the fake mouse returns for the option read; OptionReportKeepsTheMouseBytes checks
    // that they come back in the [03] report.
    const FeatureReport optionAnswer{0x8B, 0x11, 0x22, 0x30, 0x01, 0x55, 0x66, 0x00};

    UploadFixture() {
        // The lambda reads device when it is called, so a password set later in a test also
        // scrambles the answer.
        channel.answer = [this](FeatureReport& wire) {
            wire = optionAnswer;
            if (auto key = ScrambleKeyFor(device))
                ScrambleReport(wire, *key);
        };
    }

    ApplyEnvironment Env(bool connected = true) {
        return ApplyEnvironment{device, channel, pauser, pointer, &writer, connected};
    }

    // The trace keeps growing across calls; tests that apply twice clear it with trace.str("")
    // first.
    std::vector<std::string> Apply(bool connected = true) {
        ApplyConfiguration(profile, snapshot, Env(connected));
        return Lines(trace.str());
    }

    // Every SetFeature as the plain bytes.
    std::vector<FeatureReport> PlainSets() const {
        // channel.sets holds the wire bytes, scrambled when the device has a key; undoing that
        // here lets tests read commands and checksums.
        std::vector<FeatureReport> plain = channel.sets;
        if (auto key = ScrambleKeyFor(device))
            for (FeatureReport& r : plain)
                UnscrambleReport(r, *key);
        return plain;
    }
    FeatureReport SetWithCommand(uint8_t command) const {
        for (const FeatureReport& r : PlainSets())
            if (r[0] == command)
                return r;
        // With no such report the test fails and an all-zero report is returned, so callers can
        // still index it.
        ADD_FAILURE() << "no report " << int(command);
        return {};
    }
};

TEST_F(UploadFixture, SmallProfileSendsTheGoldenSequence) {
    ExpectSameLines(Apply(), GoldenLines("upload_small_profile.trace"));
    // 480 ms fits the DoubleClickTimeMs values asserted below, 900 at 0 and 200 at 10, which drop
    // 70 ms per step: 900 - 6 * 70 = 480.
    EXPECT_EQ(pointer.calls, (std::vector<std::string>{"double_click 480", "acceleration 1 6 10",
                                                       "speed 10", "wheel -1"}));
    // Applying leaves the snapshot byte for byte equal to the profile.
    EXPECT_EQ(std::memcmp(&snapshot, &profile, sizeof profile), 0);
    // Every pause went through the Pauser.
    int traced = 0;
    for (const std::string& line : Lines(trace.str()))
        traced += line.starts_with("sleep ");
    EXPECT_EQ(size_t(traced), pauser.pauses.size());
}

TEST_F(UploadFixture, ScrambledSequenceChecksumsBeforeScrambling) {
    // A password gives the device a scramble key. Byte 7 of each plain report must equal its
    // checksum, which shows the checksum was taken before scrambling.
    device.password = QStringLiteral("Qx7#kP");
    ExpectSameLines(Apply(), GoldenLines("upload_small_profile_scrambled.trace"));
    for (const FeatureReport& r : PlainSets())
        EXPECT_EQ(r[7], ReportChecksum(r)) << HexBytes(r);
    ASSERT_FALSE(channel.writes.empty()); // data reports go out plain
    EXPECT_EQ(HexBytes(channel.writes[0]),
              "ff000000ff000000ffffff00ff00ff00ffffff8000ffffff0000000000000000");
}

TEST_F(UploadFixture, WithoutAMouseOnlyThePointerSettingsAndTheSnapshotChange) {
    const auto lines = Apply(/*connected=*/false);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "pointer double_click_time 480", "pointer mouse_acceleration 1 6 10",
                         "pointer pointer_speed 10", "pointer wheel_lines -1"}));
    // While disconnected no report of any kind goes out and nothing pauses, yet the snapshot still
    // takes the profile.
    EXPECT_TRUE(channel.sets.empty());
    EXPECT_TRUE(channel.gets.empty());
    EXPECT_TRUE(channel.writes.empty());
    EXPECT_TRUE(pauser.pauses.empty());
    EXPECT_EQ(std::memcmp(&snapshot, &profile, sizeof profile), 0);

    // Applied again, nothing differs from the snapshot any more.
    trace.str("");
    pointer.calls.clear();
    // The second apply finds nothing that differs, so it writes no trace lines and makes no
    // pointer calls.
    EXPECT_TRUE(Apply(false).empty());
    EXPECT_TRUE(pointer.calls.empty());
}

TEST_F(UploadFixture, AFailedReportSkipsOnlyItsOwnPauseOnSuccess) {
    std::vector<std::string> expected = GoldenLines("upload_small_profile.trace");
    // SetFeature 2 is [02] (its pause needs success), 7 is [10, 00, 18] (pauses either way).
    channel.failingSets = {2, 7};
    // Index of the first golden line equal to the given text.
    auto at = [&](const std::string& line) {
        return std::find(expected.begin(), expected.end(), line) - expected.begin();
    };
    const auto mode = at("set 02020000000000fb");
    expected[size_t(mode)] += " failed";
    // Drops the sleep after the failed [02] set, the pause that follows only on success.
    expected.erase(expected.begin() + mode + 1);
    expected[size_t(at("set 10001800000000d7"))] += " failed";
    ExpectSameLines(Apply(), expected);
}

TEST_F(UploadFixture, TheOutcomeCountsTheFailedReportsAndKeepsTheFirstReason) {
    const ApplyOutcome clean = ApplyConfiguration(profile, snapshot, Env());
    EXPECT_TRUE(clean.allSent());
    // With no failures, reports counts every channel call: sets, gets and data writes.
    EXPECT_EQ(clean.reports,
              int(channel.sets.size() + channel.gets.size() + channel.writes.size()));

    channel.sets.clear();
    channel.gets.clear();
    channel.writes.clear();
    channel.failingSets = {2, 7};
    channel.writeResult = 0;
    const ApplyOutcome failed = ApplyConfiguration(profile, snapshot, Env());
    EXPECT_EQ(failed.reports, clean.reports); // nothing skipped, nothing retried
    // The two refused sets plus every data write, since writeResult 0 refuses them all.
    EXPECT_EQ(failed.failed, 2 + int(channel.writes.size()));
    // firstFailure keeps the channel's lastError text from the earliest failure, set 2, not from
    // the later sets or writes.
    EXPECT_EQ(failed.firstFailure.toStdString(), "set 2 refused");

    // A disconnected apply sends no report.
    EXPECT_EQ(ApplyConfiguration(profile, snapshot, Env(false)).reports, 0);
}

TEST_F(UploadFixture, FailedDataReportsSkipOnlyThePauseAfterTheDpiTable) {
    std::vector<std::string> expected = GoldenLines("upload_small_profile.trace");
    channel.writeResult = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        if (!expected[i].starts_with("write "))
            continue;
        expected[i] += " failed";
        // Of all the failed writes, only the one starting 0b17232f loses its following sleep; the
        // other writes keep their pauses.
        if (expected[i].starts_with("write 0b17232f"))
            expected.erase(expected.begin() + long(i) + 1); // its sleep 10
    }
    ExpectSameLines(Apply(), expected);
}

TEST_F(UploadFixture, ReportRateCodes) {
    // Rates 0 to 3 give 8, 4, 2 and 1; 7 and -1, outside that range, give 2, the same as rate 2.
    const std::pair<int, uint8_t> cases[] = {{0, 8}, {1, 4}, {2, 2}, {3, 1}, {7, 2}, {-1, 2}};
    for (const auto& [rate, code] : cases) {
        // Only sets are cleared, so SetWithCommand finds this round's [01] report; the trace keeps
        // growing but is not read here.
        channel.sets.clear();
        profile.report_rate = rate;
        Apply();
        EXPECT_EQ(SetWithCommand(0x01)[1], code) << "report_rate " << rate;
    }
}

TEST_F(UploadFixture, LiftOffCodeAndTheReportsTheDescriptionTurnsOff) {
    // Levels 0 and 7 give 0x10 and 0x80; 8 and -1, outside 0 to 7, give 0.
    const std::pair<int, uint8_t> levels[] = {{0, 0x10}, {7, 0x80}, {8, 0x00}, {-1, 0x00}};
    for (const auto& [level, code] : levels) {
        channel.sets.clear();
        profile.lift_off_level = level;
        Apply();
        EXPECT_EQ(SetWithCommand(0x04)[1], code) << "lift_off_level " << level;
    }

    // Without lift-off support neither [04] nor the mask goes out, but their pauses stay.
    device.distance = 0;
    // Cleared so that the last six lines belong to this apply alone.
    trace.str("");
    const auto lines = Apply();
    ASSERT_GE(lines.size(), 6u);
    const std::vector<std::string> tail(lines.end() - 6, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "write ff00001020300000000000000000000000000000000000000000000000000000",
                        "sleep 10", "sleep 20", "set 08aaccee00000093", "sleep 20", "sleep 20"}));
}

TEST_F(UploadFixture, TheMaskOnlyForSensorsThatHaveOne) {
    // Unlike a device without lift-off, this sensor loses the pause as well as the report: the
    // upload ends on the [08] set and its sleep.
    device.sensor = 3325;
    const auto lines = Apply();
    EXPECT_EQ(lines.back(), "sleep 20");
    EXPECT_EQ(lines[lines.size() - 2], "set 08aaccee00000093");
}

TEST_F(UploadFixture, AnUnknownSensorStillSendsTheDpiReportsWithZeroBytes) {
    device.sensor = 1234;
    const auto lines = Apply();
    const auto it = std::find(lines.begin(), lines.end(), "set 11050800000000e1");
    ASSERT_NE(it, lines.end());
    // The data write two lines after the [11] set carries 32 zero bytes, written as 64 hex digits.
    EXPECT_EQ(*(it + 2), "write " + std::string(64, '0'));
}

TEST_F(UploadFixture, OptionReportKeepsTheMouseBytesAndSetsTheLiftOffBit) {
    profile.lift_off_enabled = 0;
    // 1 means every report went through; the read answer's bytes 1 to 3, 5 and 6 reappear
    // unchanged in the [03] set.
    EXPECT_EQ(WriteOptionReport(profile, Env()), 1);
    EXPECT_EQ(Lines(trace.str()),
              (std::vector<std::string>{"set 830000000000007c",
                                        "get 8b00000000000074 -> 8b11223001556600",
                                        "set 031122304055669e", // bit 3 of byte 3 stays clear
                                        "sleep 20"}));

    // A failed read still builds the report from whatever the buffer holds: here the request.
    trace.str("");
    // With no answer the buffer keeps the request bytes, and getResult 0 marks the read as failed.
    channel.answer = nullptr;
    channel.getResult = 0;
    // Indexes count over all sets so far: this call's [83] set gets sets.size() and its [03] set
    // sets.size() + 1.
    channel.failingSets = {int(channel.sets.size()) + 1};
    profile.lift_off_enabled = 1;
    // The call returns 0, and no sleep follows the failed [03] set.
    EXPECT_EQ(WriteOptionReport(profile, Env()), 0);
    EXPECT_EQ(Lines(trace.str()),
              (std::vector<std::string>{"set 830000000000007c",
                                        "get 8b00000000000074 -> 8b00000000000074 failed",
                                        "set 03000008400000b4 failed"}));
}

TEST(PointerSettingsStep, OnlyWhatDiffersAndTheDesktopValues) {
    ProfileRecord applied = DefaultProfile(3325);
    ProfileRecord p = applied;
    FakePointer pointer;
    ApplyPointerSettings(p, applied, pointer, nullptr);
    // A profile equal to the applied one leads to no call at all.
    EXPECT_TRUE(pointer.calls.empty());

    p.wheel_lines = 7; // wheel only
    ApplyPointerSettings(p, applied, pointer, nullptr);
    EXPECT_EQ(pointer.calls, std::vector<std::string>{"wheel 7"});

    pointer.calls.clear();
    p = applied;
    p.pointer_speed = 3; // both pointer calls, acceleration first
    ApplyPointerSettings(p, applied, pointer, nullptr);
    // Speed position 3 becomes system speed 4, and the acceleration is resent first: 0 0 0 here,
    // against 1 6 10 for SmallProfile, which sets enhance_pointer.
    EXPECT_EQ(pointer.calls, (std::vector<std::string>{"acceleration 0 0 0", "speed 4"}));

    // Positions 1 and 2 map to themselves, then each step adds 2, up to 20 at 11; every position
    // outside 1 to 11 gives 10.
    const std::pair<int, int> speeds[] = {{1, 1},   {2, 2},  {3, 4},   {4, 6},  {5, 8},
                                          {6, 10},  {7, 12}, {8, 14},  {9, 16}, {10, 18},
                                          {11, 20}, {0, 10}, {12, 10}, {-3, 10}};
    for (const auto& [position, speed] : speeds)
        EXPECT_EQ(SystemPointerSpeed(position), speed) << position;
    EXPECT_EQ(DoubleClickTimeMs(0), 900);
    EXPECT_EQ(DoubleClickTimeMs(10), 200);
    EXPECT_EQ(DoubleClickTimeMs(INT32_MIN), INT32_MAX); // a file's value cannot overflow
}

} // namespace
} // namespace clicksmith
