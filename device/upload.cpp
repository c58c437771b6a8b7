/*
 * Applies a profile to the system pointer settings and to the mouse. ApplyConfiguration first
 * pushes the pointer settings that differ from the last applied snapshot, then, when connected,
 * sends a fixed sequence of feature reports, colour and DPI data, button and macro tables, and
 * closing reports. The channel is wrapped in a CountingChannel for the whole sequence, so every
 * helper's ReportIo counts its calls and failures into one outcome. The order of the calls and the
 * pauses between them are kept as written.
 */
#include "device/upload.h"

#include "device/button_tables.h"
#include "device/dpi_encoding.h"
#include "device/light_effect.h"
#include "device/report.h"

#include <algorithm>
#include <climits>

namespace clicksmith {

namespace {

// The firmware needs these gaps after the main-sequence reports and inside the tables.
constexpr int kMainPauseMs = 20;
constexpr int kTablePauseMs = 10;

// The piece size in SendBlock, matching the up-to-32 bytes one data report holds.
constexpr int kDataPieceBytes = 32;

ReportIo MakeIo(const ApplyEnvironment& env) {
    return ReportIo(env.channel, env.pauser, env.observer, ScrambleKeyFor(env.device));
}

// Wrapping, so that a value from a file cannot overflow; the mouse gets the low 8 bits.
uint8_t LowBytePlusOne(int32_t v) {
    // 4 becomes 5, while 0xFF and -1 both become 0x00.
    return uint8_t(uint32_t(v) + 1u);
}

uint8_t ReportRateCode(int32_t reportRate) {
    // Every value other than 0, 1 and 3, including 2 and out-of-range values, gives 2.
    switch (reportRate) {
    case 0:
        return 8;
    case 1:
        return 4;
    case 3:
        return 1;
    default:
        return 2;
    }
}

// An announcement, then the block in 32-byte pieces, each followed by the table pause.
void SendBlock(ReportIo& io, uint8_t command, uint8_t index, uint8_t length,
               std::span<const uint8_t> block) {
    // The announcement carries the block index and a length byte chosen by the caller; a 64-byte
    // block then goes out as two pieces, a 100-byte block as 32, 32, 32 and a zero-padded 4.
    io.SetFeature(MakeFeatureReport(command, {index, length}));
    io.Pause(kTablePauseMs);
    for (size_t at = 0; at < block.size(); at += kDataPieceBytes) {
        io.WriteUSB(block.subspan(at, std::min<size_t>(kDataPieceBytes, block.size() - at)));
        io.Pause(kTablePauseMs);
    }
}

template <size_t N>
std::array<uint8_t, 3 * N> RgbBytes(const Color (&colors)[N]) {
    std::array<uint8_t, 3 * N> out{};
    for (size_t i = 0; i < N; ++i) {
        out[3 * i] = colors[i].red;
        out[3 * i + 1] = colors[i].green;
        out[3 * i + 2] = colors[i].blue;
    }
    return out;
}

// Counts what the channel refused, and keeps the reason for the first refusal.
class CountingChannel final : public DeviceChannel {
public:
    explicit CountingChannel(DeviceChannel& inner) : inner_(inner) {}
    int SetFeature(FeatureReport& wire) override { return Count(inner_.SetFeature(wire)); }
    int GetFeature(FeatureReport& wire) override { return Count(inner_.GetFeature(wire)); }
    int WriteUSB(DataReport& data) override { return Count(inner_.WriteUSB(data)); }
    QString lastError() const override { return inner_.lastError(); }

    // Read after the sequence; reports counts every channel call, reads included.
    ApplyOutcome outcome;

private:
    int Count(int result) {
        ++outcome.reports;
        // The pre-increment reads the inner channel's error text only at the first failure.
        if (result == 0 && ++outcome.failed == 1)
            outcome.firstFailure = inner_.lastError();
        return result;
    }
    DeviceChannel& inner_;
};

void Tell(UploadObserver* observer, std::string_view name, std::initializer_list<int> values) {
    if (observer)
        observer->OnPointer(name, std::span<const int>(values.begin(), values.size()));
}

} // namespace

int DoubleClickTimeMs(int32_t doubleClickSpeed) {
    // Speed 0 gives 900 ms and 10 gives 200 ms; the 64-bit product keeps extreme values from a
    // file from overflowing before the clamp.
    return int(std::clamp<int64_t>(900 - 70 * int64_t(doubleClickSpeed), INT_MIN, INT_MAX));
}

int SystemPointerSpeed(int32_t pointerSpeed) {
    // Unlisted values, 6 among them, map to 10.
    switch (pointerSpeed) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return 4;
    case 4:
        return 6;
    case 5:
        return 8;
    case 7:
        return 12;
    case 8:
        return 14;
    case 9:
        return 16;
    case 10:
        return 18;
    case 11:
        return 20;
    default:
        return 10;
    }
}

void ApplyPointerSettings(const ProfileRecord& profile, const ProfileRecord& applied,
                          PointerSettings& pointer, UploadObserver* observer) {
    // Each group is written only when one of its fields differs from the snapshot, so an unchanged
    // profile changes no system setting.
    if (profile.double_click_speed != applied.double_click_speed) {
        const int ms = DoubleClickTimeMs(profile.double_click_speed);
        pointer.SetDoubleClickTime(ms);
        Tell(observer, "double_click_time", {ms});
    }
    if (profile.pointer_speed != applied.pointer_speed ||
        profile.enhance_pointer != applied.enhance_pointer) {
        const bool enhance = profile.enhance_pointer != 0;
        // With enhance_pointer off, all three acceleration values are zero.
        const int t1 = enhance ? 1 : 0;
        const int t2 = enhance ? 6 : 0;
        const int acceleration = enhance ? 10 : 0;
        pointer.SetMouseAcceleration(t1, t2, acceleration);
        Tell(observer, "mouse_acceleration", {t1, t2, acceleration});
        const int speed = SystemPointerSpeed(profile.pointer_speed);
        pointer.SetPointerSpeed(speed);
        Tell(observer, "pointer_speed", {speed});
    }
    if (profile.wheel_lines != applied.wheel_lines ||
        profile.wheel_page_mode != applied.wheel_page_mode) {
        // Page mode sends -1 in place of a line count.
        const int lines = profile.wheel_page_mode != 0 ? -1 : profile.wheel_lines;
        pointer.SetWheelScrollLines(lines);
        Tell(observer, "wheel_lines", {lines});
    }
}

int WriteOptionReport(const ProfileRecord& profile, const ApplyEnvironment& env) {
    ReportIo io = MakeIo(env);
    // This first report is sent with no pause before the read.
    io.SetFeature(MakeFeatureReport(0x83));

    // The mouse's answer carries option bytes we keep; a failed read still leaves something in
    // the buffer, and the mouse accepts what is built from it.
    FeatureReport answer{};
    io.GetFeature(MakeFeatureReport(0x8B), answer);
    // Bytes 0 and 4 are overwritten and only bit 3 of byte 3 is set or cleared from
    // lift_off_enabled; the rest of the answer goes back as read, with byte 7 replaced by the
    // checksum in SetFeature.
    answer[0] = 0x03;
    answer[4] = 0x40;
    if (profile.lift_off_enabled == 1)
        answer[3] = uint8_t(answer[3] | 0x08);
    else
        answer[3] = uint8_t(answer[3] & ~0x08);
    return io.SetFeature(answer, kMainPauseMs);
}

void WriteDpiTable(const ProfileRecord& profile, const ApplyEnvironment& env) {
    ReportIo io = MakeIo(env);
    // The announcement carries the stage count; the eight encoded stage bytes follow as one
    // zero-padded data report.
    io.SetFeature(MakeFeatureReport(0x11, {profile.dpi_stage_count, 0x08}));
    io.Pause(kMainPauseMs);
    const DpiBytes bytes = EncodeDpiStages(profile, env.device.sensor);
    io.WriteUSB(bytes, kTablePauseMs);
}

void WriteButtonTables(const ProfileRecord& profile, const ApplyEnvironment& env) {
    ReportIo io = MakeIo(env);
    const ButtonTables tables = BuildButtonTables(profile, env.device.buttons);

    const std::span<const uint8_t> table(tables.table);
    // The first 128 bytes of the button table go out as two 64-byte blocks with indexes 1 and 2.
    for (uint8_t k = 1; k <= 2; ++k)
        SendBlock(io, 0x12, k, 0x40, table.subspan(size_t(k - 1) * 64, 64));

    for (size_t s = 0; s < tables.macroBlocks.size(); ++s)
        SendBlock(io, 0x13, uint8_t(s + 1), 0x80, tables.macroBlocks[s]);

    for (size_t g = 0; g < tables.patternBlocks.size(); ++g) {
        // Pattern blocks come in pairs at indexes 5 and 6, then 7 and 8, and so on.
        SendBlock(io, 0x13, uint8_t(2 * g + 5), 0x80, tables.patternBlocks[g].first);
        SendBlock(io, 0x13, uint8_t(2 * g + 6), 0x80, tables.patternBlocks[g].second);
    }

    SendBlock(io, 0x10, 0x03, 0x0C, tables.colorList);
}

void WriteHighDpiMask(const ProfileRecord& profile, const ApplyEnvironment& env) {
    ReportIo io = MakeIo(env);
    if (env.device.liftOffSupported())
        io.SetFeature(MakeFeatureReport(0x07, {0x00, HighDpiMask(profile, env.device.sensor)}));
    io.Pause(kMainPauseMs);
}

ApplyOutcome ApplyConfiguration(const ProfileRecord& profile, ProfileRecord& appliedSnapshot,
                                const ApplyEnvironment& outer) {
    ApplyPointerSettings(profile, appliedSnapshot, outer.pointer, outer.observer);
    // The snapshot is updated before the connection check, so a disconnected apply still records
    // the profile, and the same pointer settings are not resent next time.
    appliedSnapshot = profile;
    if (!outer.connected)
        return {};

    CountingChannel counting(outer.channel);
    // A copy of the environment that points at the counting wrapper, so the reports sent by the
    // helpers below are counted too.
    const ApplyEnvironment env{outer.device,  counting,       outer.pauser,
                               outer.pointer, outer.observer, outer.connected};
    ReportIo io = MakeIo(env);
    WriteOptionReport(profile, env);
    io.SetFeature(MakeFeatureReport(0x02, {LowBytePlusOne(profile.button_mode)}), kMainPauseMs);
    io.SetFeature(MakeFeatureReport(0x01, {ReportRateCode(profile.report_rate)}), kMainPauseMs);
    io.SetFeature(MakeFeatureReport(0x0B, {LowBytePlusOne(profile.dpi_stage_current)}),
                  kMainPauseMs);
    const Color& light = profile.light_color;
    io.SetFeature(MakeFeatureReport(0x0C, {light.red, light.green, light.blue}), kMainPauseMs);
    const auto effect = LightEffectParameters(profile);
    io.SetFeature(MakeFeatureReport(0x0D, {effect[0], effect[1], effect[2]}), kMainPauseMs);

    // Cycle colours and stage colours go out under one command with index bytes 0 and 1, each
    // followed by a single data report.
    io.SetFeature(MakeFeatureReport(0x10, {0x00, 0x18}));
    io.Pause(kMainPauseMs);
    io.WriteUSB(RgbBytes(profile.light_cycle_color));
    io.Pause(kMainPauseMs);
    io.SetFeature(MakeFeatureReport(0x10, {0x01, 0x18}));
    io.Pause(kMainPauseMs);
    io.WriteUSB(RgbBytes(profile.dpi_stage_color));
    io.Pause(kMainPauseMs);

    WriteDpiTable(profile, env);
    WriteButtonTables(profile, env);

    if (env.device.liftOffSupported()) {
        const int level = profile.lift_off_level;
        // An out-of-range level sends 0 instead of reading past the eight distance values.
        const uint8_t lift = level >= 0 && level < 8 ? env.device.distance_value[size_t(level)] : 0;
        io.SetFeature(MakeFeatureReport(0x04, {lift, profile.key_response_ms}));
    }
    io.Pause(kMainPauseMs);
    io.SetFeature(MakeFeatureReport(0x08, {0xAA, 0xCC, 0xEE}));
    io.Pause(kMainPauseMs);

    // Only sensors 3335 and 3370 get the mask report; its pause follows whether or not lift-off is
    // supported.
    if (HasHighDpiMask(env.device.sensor))
        WriteHighDpiMask(profile, env);
    // The counts cover every call made after the connection check, including the read in
    // WriteOptionReport.
    return counting.outcome;
}

} // namespace clicksmith
