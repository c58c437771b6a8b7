// A whole apply of a rich profile, scrambled, read back from the virtual mouse's own decoding.
// The expected bytes are worked out by hand from the mouse's protocol, not by our encoder.

#include "config/names.h"
#include "config/profile_defaults.h"
#include "device/device_library.h"
#include "device/upload.h"
#include "plugins/device-sim/sim_control.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace clicksmith {
namespace {

using Bytes = std::vector<uint8_t>;

// The actions are copied as raw structs into the record's macro array, and entry_count records how
// many there are.
void AssignMacro(ButtonRecord& b, const std::vector<MacroAction>& actions, int loops, int repeat) {
    b.function = 22;
    b.entry_count = uint16_t(actions.size());
    b.loop_count = loops;
    b.repeat_mode = repeat;
    std::memcpy(b.macro_actions, actions.data(), actions.size() * sizeof(MacroAction));
}

// The bullets are copied as raw structs into gun_data, together with the color that the pattern
// shows.
void AssignGun(ButtonRecord& b, const std::vector<GunBullet>& bullets, Color color) {
    b.function = 121;
    b.entry_count = uint16_t(bullets.size());
    b.gun_color = color;
    std::memcpy(b.gun_data, bullets.data(), bullets.size() * sizeof(GunBullet));
}

// Copies one SIM_BLOCK_BYTES-long block out of the simulator memory so that it can be compared as
// a whole.
Bytes Block(const uint8_t* p) {
    return Bytes(p, p + SIM_BLOCK_BYTES);
}

// The elements, then zeros to the block's end.
Bytes Padded(Bytes bytes) {
    bytes.resize(SIM_BLOCK_BYTES, 0);
    return bytes;
}

// Each case loads the simulated mouse plug-in, resets its memory, gives it the same password that
// the description carries, and opens it. An apply is then decoded by the simulator, not by our
// encoder.
class SimApply : public ::testing::Test {
protected:
    void SetUp() override {
        mouse_ = std::make_unique<DeviceLibrary>(CLICKSMITH_BIN_DIR "/libclicksmith-device-sim.so");
        ASSERT_TRUE(mouse_->isLoaded());
        // The simulator and device_.password must hold the same six characters, so that the key
        // the reports are scrambled with matches the one the simulator decodes with.
        control<int (*)(const char*)>("Sim_SetPassword")("Qx7#mP");
        control<void (*)()>("Sim_ResetMemory")();
        device_.sensor = 3330;
        device_.distance = 1;
        // These stage values are the ones this description provides for the distance setting.
        device_.distance_value = {9, 8, 7, 6, 5, 4, 3, 2};
        device_.password = QStringLiteral("Qx7#mP");
        // Every button is marked assignable, so each of the 32 button slots is expected to be
        // written.
        for (auto& b : device_.buttons)
            b.assignable = 1;
        mouse_->Set_VIDPID(device_.vendor_id, device_.product_id);
        mouse_->Open_FeatureDevice();
        // Without an open report device, the data writes of an apply would have nowhere to go, so
        // the case stops here.
        ASSERT_NE(mouse_->Open_ReportDevice(), 0);
    }

    // Looks up a function that only the simulator exports and casts it to F. A missing symbol is
    // recorded as a failure rather than stopping the case.
    template <class F>
    F control(const char* name) {
        auto f = reinterpret_cast<F>(mouse_->resolve(name));
        EXPECT_NE(f, nullptr) << name;
        return f;
    }

    // Applies the profile with an identical copy as its second profile, then returns the
    // simulator's decoded memory.
    SimMemory apply(const ProfileRecord& profile) {
        ProfileRecord snapshot = profile;
        ApplyConfiguration(profile, snapshot, {device_, *mouse_, pause_, pointer_, nullptr, true});
        SimMemory memory{};
        control<int (*)(SimMemory*)>("Sim_ReadMemory")(&memory);
        return memory;
    }

    std::unique_ptr<DeviceLibrary> mouse_;
    DeviceDescription device_;
    NoPause pause_;
    UnchangedPointer pointer_;
};

// The expected values are the mouse's own encoding. For example, dpi_stage_current 3 is held as
// stage 4, report_rate 0 as code 8, button_mode 1 as 2, and stage values 10 to 80 as 9 to 79.
TEST_F(SimApply, TheMouseHoldsTheWholeProfile) {
    ProfileRecord p{};
    InitProfileDefaults(p, 3330);
    p.button_mode = 1;
    p.report_rate = 0;
    p.dpi_stage_current = 3;
    p.dpi_stage_count = 6;
    p.lift_off_enabled = 1;
    p.lift_off_level = 2;
    p.key_response_ms = 8;
    p.light_color = {10, 20, 30, 0};
    for (int i = 0; i < 8; ++i) {
        p.dpi_stage_value[i] = 10 * (i + 1);
        p.dpi_stage_color[i] = {uint8_t(i), uint8_t(i + 1), uint8_t(i + 2), 0};
        p.light_cycle_color[i] = {uint8_t(0x80 + i), 0, uint8_t(0xF0 - i), 0};
    }

    const MacroAction pressA{0, 4, kPress, 0, 50, 0, 0, 0};
    const MacroAction releaseA{0, 4, kRelease, 0, 50, 0, 0, 0};
    const MacroAction move{0, 246, kMove, 0, 20, 0, -2, 300};
    const MacroAction longPause{0, 5, kPress, 0, 1271, 0, 0, 0};
    AssignMacro(p.buttons[3], {pressA, releaseA}, 2, 0);
    AssignMacro(p.buttons[7], {move}, 1, 2);
    AssignMacro(p.buttons[20], {longPause}, 300, 1);
    p.buttons[4].function = 21; // shortcut Ctrl+Shift+C
    p.buttons[4].shortcut_modifiers = 3;
    p.buttons[4].shortcut_key = 6;
    p.buttons[5].function = 10; // fire click: 5 shots, 30 ms apart
    p.buttons[5].fire_count = 5;
    p.buttons[5].fire_delay = 30;
    const GunBullet up{1, -3, {0, 0}, 40};
    const GunBullet still{0, 0, {0, 0}, 40};
    AssignGun(p.buttons[17], {up, still}, {0xAA, 0xBB, 0xCC, 0});
    AssignGun(p.buttons[18], {still}, {1, 2, 3, 0});
    AssignGun(p.buttons[21], std::vector<GunBullet>(16, still), {4, 5, 6, 0});

    const SimMemory m = apply(p);

    // The sum is zero only if the simulator saw no bad checksum, unknown command, bad parameter,
    // unannounced data or abandoned transfer.
    EXPECT_EQ(m.counters.bad_checksums + m.counters.unknown_commands + m.counters.bad_parameters +
                  m.counters.unannounced_data + m.counters.abandoned_transfers,
              0u);
    // The whole apply ends in exactly one commit.
    EXPECT_EQ(m.commits, 1u);
    EXPECT_EQ(m.option[2], 0x0C) << "lift-off on sets bit 3 of option byte 3";
    EXPECT_EQ(m.option[3], 0x40);
    EXPECT_EQ(m.button_mode, 2);
    EXPECT_EQ(m.rate_code, 8);
    EXPECT_EQ(m.dpi_stage, 4);
    EXPECT_EQ(m.dpi_stage_count, 6);
    EXPECT_EQ(Bytes(m.dpi, m.dpi + 8), (Bytes{9, 19, 29, 39, 49, 59, 69, 79}));
    EXPECT_EQ(Bytes(m.light_color, m.light_color + 3), (Bytes{10, 20, 30}));
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(Bytes(m.dpi_colors[i], m.dpi_colors[i] + 3),
                  (Bytes{uint8_t(i), uint8_t(i + 1), uint8_t(i + 2)}));
        EXPECT_EQ(Bytes(m.cycle_colors[i], m.cycle_colors[i] + 3),
                  (Bytes{uint8_t(0x80 + i), 0, uint8_t(0xF0 - i)}));
    }
    EXPECT_EQ(m.lift_off_code, 7);
    EXPECT_EQ(m.key_response, 8);

    // Buttons that the case does not assign keep what InitProfileDefaults gave them, and the
    // remaining slots are expected to be all zeros.
    const std::array<Bytes, 32> expectedButtons = [] {
        std::array<Bytes, 32> b;
        b.fill({0, 0, 0, 0});
        b[0] = {0x01, 0x00, 0xF0, 0x00};  // click
        b[1] = {0x01, 0x00, 0xF1, 0x00};  // menu
        b[2] = {0x01, 0x00, 0xF2, 0x00};  // scroll
        b[3] = {0x09, 0x00, 0x01, 0x00};  // macro, slot 1
        b[4] = {0x00, 0x03, 0x06, 0x00};  // Ctrl+Shift+C
        b[5] = {0x0A, 0xF0, 0x1E, 0x05};  // fire click
        b[6] = {0x07, 0x00, 0x02, 0x00};  // dpi_down
        b[7] = {0x09, 0x02, 0x02, 0x00};  // macro, repeat 2, slot 2
        b[14] = {0x04, 0x00, 0x01, 0x00}; // scroll_up
        b[15] = {0x04, 0x00, 0x02, 0x00}; // scroll_down
        b[16] = {0x0C, 0x00, 0x00, 0x00}; // send_gun
        b[17] = {0x08, 0x00, 0x04, 0x00}; // first pattern
        b[18] = {0x08, 0x00, 0x05, 0x00}; // second pattern
        b[19] = {0x01, 0x00, 0xF4, 0x00}; // forward
        b[20] = {0x09, 0x01, 0x03, 0x00}; // macro, repeat 1, slot 3
        b[21] = {0x08, 0x00, 0x06, 0x00}; // third pattern
        b[22] = {0x07, 0x00, 0x02, 0x00}; // dpi_down
        b[30] = {0x04, 0x00, 0x01, 0x00};
        b[31] = {0x04, 0x00, 0x02, 0x00};
        return b;
    }();
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(Bytes(m.buttons[i], m.buttons[i] + 4), expectedButtons[size_t(i)])
            << "button " << i;

    // Loop count big-endian, then one element per action.
    EXPECT_EQ(Block(m.macros[0]), Padded({0x00, 0x02, 0x05, 0x04, 0x85, 0x04}));
    // The loop count 1 is the first two bytes, 00 01, followed by the single move action's
    // element.
    EXPECT_EQ(Block(m.macros[1]), Padded({0x00, 0x01, 0x02, 0xFB, 0xFE, 0xFF, 0x2C, 0x01}));
    // 1271 ms: r = (11 + 5) / 10 = 1, a = 63 units of 20 ms.
    EXPECT_EQ(Block(m.macros[2]), Padded({0x01, 0x2C, 0x01, 0x05, 0x00, 0x01, 0x00, 0x3F}));

    // The element of the bullet that moves, and of the bullet that stays still, as they appear in
    // a pattern block.
    const Bytes upElement{0x05, 0xF0, 0x00, 0xFA, 0x01, 0xFD, 0x81, 0xF0};
    const Bytes stillElement{0x05, 0xF0, 0x81, 0xF0};
    Bytes first{0x00, 0x01};
    first.insert(first.end(), upElement.begin(), upElement.end());
    first.insert(first.end(), stillElement.begin(), stillElement.end());
    EXPECT_EQ(Block(m.patterns[0]), Padded(first));
    // The pattern slots run in the order the gun buttons were assigned: buttons 17, 18 and 21
    // point at patterns 4, 5 and 6.
    EXPECT_EQ(Block(m.patterns[1]), Padded({}));
    EXPECT_EQ(Block(m.patterns[2]), Padded({0x00, 0x01, 0x05, 0xF0, 0x81, 0xF0}));
    Bytes sixteenFirst{0x00, 0x01};
    for (int i = 0; i < 15; ++i)
        sixteenFirst.insert(sixteenFirst.end(), stillElement.begin(), stillElement.end());
    sixteenFirst.insert(sixteenFirst.end(), {0x0A, 0xFE}); // link to the second half: 2g + 6
    // The sixteen still bullets do not fit in one block: 15 elements and the link go here, and the
    // next block holds the last one.
    EXPECT_EQ(Block(m.patterns[4]), Padded(sixteenFirst));
    EXPECT_EQ(Block(m.patterns[5]), Padded({0x00, 0x01, 0x05, 0xF0, 0x81, 0xF0}));

    // After a fixed first entry, the list holds the three gun colors in button order (17, 18, 21),
    // with the unused fourth byte dropped.
    EXPECT_EQ(Bytes(m.color_list, m.color_list + 12),
              (Bytes{0xFF, 0, 0, 0xAA, 0xBB, 0xCC, 1, 2, 3, 4, 5, 6}));
}

// Each light mode from 0 to 11 is applied in turn over the same simulator memory, and the mode and
// its two parameter bytes are read back.
TEST_F(SimApply, EveryLightModeReachesTheMouse) {
    ProfileRecord p{};
    InitProfileDefaults(p, 3330);
    p.light_brightness = 200;
    p.light_frequency = 2;
    p.light_length = 1;
    p.light_color_mode = 1; // sent as 2
    // For each mode, the two parameter bytes the mouse must hold, built from brightness 200,
    // frequency 2, length 1 and color mode 1.
    const std::array<std::pair<uint8_t, uint8_t>, 12> expected = {{
        {0, 0},
        {200, 2},
        {2, 2},
        {2, 200},
        {2, 200},
        {200, 2},
        {3, 2},
        {3, 2},
        {200, 1},
        {200, 0x22},
        {200, 2},
        {200, 2},
    }};
    for (int mode = 0; mode < 12; ++mode) {
        p.light_mode = mode;
        const SimMemory m = apply(p);
        // The mode number itself must reach the mouse unchanged, whatever parameters go with it.
        EXPECT_EQ(m.light_mode, mode);
        EXPECT_EQ(m.light_p2, expected[size_t(mode)].first) << "mode " << mode;
        EXPECT_EQ(m.light_p3, expected[size_t(mode)].second) << "mode " << mode;
    }
}

} // namespace
} // namespace clicksmith
