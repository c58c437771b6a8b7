/*
 * Tests how a profile's buttons become the byte tables sent to the device. FunctionCode maps a
 * function number to a four-byte button code. BuildButtonTables fills one four-byte entry per
 * button plus at most three macro blocks, three pattern blocks and a colour list. The encoders
 * pack a macro or a gun pattern into fixed 128-byte blocks. Helpers build a default profile, set a
 * button's macro or pattern and read entries back, and Block turns a hex string into an expected
 * block padded with zeros.
 */
#include "config/profile_defaults.h"
#include "device/button_tables.h"
#include "device/trace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace clicksmith {
namespace {

// "01 02 ff" -> bytes, then zeros up to `size`.
template <size_t N>
std::array<uint8_t, N> Block(const std::string& hex) {
    std::array<uint8_t, N> out{};
    std::istringstream in(hex);
    std::string byte;
    size_t i = 0;
    while (in >> byte) {
        EXPECT_LT(i, N) << "fixture longer than the block";
        // Bytes beyond N are reported as a failure and dropped instead of being written past the
        // array.
        if (i < N)
            out[i] = uint8_t(std::stoi(byte, nullptr, 16));
        ++i;
    }
    return out;
}

// Zeroing the record before the defaults makes any byte InitProfileDefaults leaves alone compare
// as zero.
ProfileRecord FreshProfile() {
    ProfileRecord p;
    std::memset(&p, 0, sizeof p);
    InitProfileDefaults(p, 3325);
    return p;
}

// Every button is assignable with a zero code, so the profile alone decides each entry.
std::array<FixedButton, kButtonCount> AllAssignable() {
    std::array<FixedButton, kButtonCount> fixed{};
    for (FixedButton& f : fixed)
        f.assignable = 1;
    return fixed;
}

// The table holds four bytes per button in button order, so button n starts at 4 * n.
ButtonCode Entry(const ButtonTables& t, int button) {
    return {t.table[size_t(4 * button)], t.table[size_t(4 * button + 1)],
            t.table[size_t(4 * button + 2)], t.table[size_t(4 * button + 3)]};
}

MacroAction Action(MacroActionKind kind, uint8_t code, uint16_t delay, int x = 0, int y = 0) {
    MacroAction a{};
    a.kind = kind;
    a.code = code;
    a.delay_ms = delay;
    a.move_x = x;
    a.move_y = y;
    return a;
}

// Copies exactly actions.size() actions, so the vector must not exceed the button's macro_actions
// slots.
void SetMacro(ButtonRecord& b, const std::vector<MacroAction>& actions, int loops = 1) {
    b.function = function_code::kSelectMacro;
    b.entry_count = uint16_t(actions.size());
    b.loop_count = loops;
    std::memcpy(b.macro_actions, actions.data(), actions.size() * sizeof(MacroAction));
}

void SetPattern(ButtonRecord& b, const std::vector<GunBullet>& bullets) {
    b.function = function_code::kSelectGun;
    b.entry_count = uint16_t(bullets.size());
    std::memcpy(b.gun_data, bullets.data(), bullets.size() * sizeof(GunBullet));
}

GunBullet Bullet(int x, int y, uint16_t delay) {
    GunBullet b{};
    b.move_x = x;
    b.move_y = y;
    b.delay_ms = delay;
    return b;
}

TEST(FunctionCode, RowsOfTheTable) {
    // Each row pairs a function number with the four bytes FunctionCode must return; numbers with
    // no entry, 0 and 255 among them, give all zeros.
    const std::pair<uint8_t, ButtonCode> rows[] = {
        {1, {0x01, 0x00, 0xF0, 0x00}},   {5, {0x01, 0x00, 0xF3, 0x00}},
        {9, {0x0A, 0xF0, 0x32, 0x02}},   {18, {0x0A, 0xF0, 0x32, 0x03}},
        {25, {0x0C, 0x00, 0x00, 0x00}},  {116, {0x08, 0x00, 0x03, 0x00}},
        {113, {0x07, 0x00, 0x04, 0x02}}, {112, {0x05, 0x00, 0x03, 0x00}},
        {24, {0x06, 0x00, 0x00, 0x00}},  {44, {0x00, 0x08, 0x07, 0x00}},
        {43, {0x00, 0x04, 0x2B, 0x00}},  {64, {0x03, 0x00, 0x83, 0x01}},
        {73, {0x03, 0x00, 0x2A, 0x02}},  {39, {0x00, 0x01, 0x1D, 0x00}},
        {46, {0x00, 0x08, 0x0F, 0x00}},  {22, {0x09, 0x00, 0x00, 0x00}},
        {0, {0x00, 0x00, 0x00, 0x00}},   {15, {0x00, 0x00, 0x00, 0x00}}, // no entry
        {121, {0x00, 0x00, 0x00, 0x00}}, {255, {0x00, 0x00, 0x00, 0x00}},
    };
    for (const auto& [function, code] : rows)
        EXPECT_EQ(FunctionCode(function), code) << "function " << int(function);
}

TEST(ButtonTables, SpecialFunctionsFillTheirBytes) {
    ProfileRecord p = FreshProfile();
    p.buttons[1].function = function_code::kShortcut;
    p.buttons[1].shortcut_modifiers = 0x03;
    p.buttons[1].shortcut_key = 0x06;
    p.buttons[2].function = function_code::kFireClick;
    p.buttons[2].fire_delay = 0x1234; // low bytes only
    // 300 is 0x12C, so only its low byte 0x2C reaches the entry, next to 0x34 from the delay.
    p.buttons[2].fire_count = 300;
    const ButtonTables t = BuildButtonTables(p, AllAssignable());
    EXPECT_EQ(Entry(t, 0), (ButtonCode{0x01, 0x00, 0xF0, 0x00}));
    EXPECT_EQ(Entry(t, 1), (ButtonCode{0x00, 0x03, 0x06, 0x00}));
    EXPECT_EQ(Entry(t, 2), (ButtonCode{0x0A, 0xF0, 0x34, 0x2C}));
    EXPECT_EQ(Entry(t, 16), (ButtonCode{0x0C, 0x00, 0x00, 0x00})); // game-mode default
    EXPECT_TRUE(t.macroBlocks.empty());
    EXPECT_TRUE(t.patternBlocks.empty());
    // With no patterns, the colour list holds only its first colour followed by zeros.
    EXPECT_EQ(t.colorList, Block<12>("ff 00 00"));
}

TEST(ButtonTables, MacroSlotsAndPatternNumbersFollowButtonOrder) {
    ProfileRecord p = FreshProfile();
    // Each macro button presses its own button number, so the blocks show which macro went to
    // which slot (20 appears as 0x14).
    for (int n : {3, 7, 20}) {
        SetMacro(p.buttons[n], {Action(kPress, uint8_t(n), 10)});
        p.buttons[n].repeat_mode = 2;
    }
    const Color colors[] = {{0x10, 0x20, 0x30, 0}, {0x40, 0x50, 0x60, 0}, {0x70, 0x80, 0x90, 0}};
    const int gunButtons[] = {5, 18, 30};
    for (int g = 0; g < 3; ++g) {
        SetPattern(p.buttons[gunButtons[g]], {Bullet(0, 0, 10)});
        p.buttons[gunButtons[g]].gun_color = colors[g];
    }
    const ButtonTables t = BuildButtonTables(p, AllAssignable());

    // Macro slots are numbered 1 to 3 in button order.
    EXPECT_EQ(Entry(t, 3), (ButtonCode{0x09, 0x02, 0x01, 0x00}));
    EXPECT_EQ(Entry(t, 7), (ButtonCode{0x09, 0x02, 0x02, 0x00}));
    EXPECT_EQ(Entry(t, 20), (ButtonCode{0x09, 0x02, 0x03, 0x00}));
    ASSERT_EQ(t.macroBlocks.size(), 3u);
    EXPECT_EQ(t.macroBlocks[0], Block<128>("00 01 01 03")); // each slot holds its own macro
    EXPECT_EQ(t.macroBlocks[1], Block<128>("00 01 01 07"));
    EXPECT_EQ(t.macroBlocks[2], Block<128>("00 01 01 14"));

    // Pattern buttons get numbers 4, 5 and 6 in button order, and each pattern's colour follows
    // the first colour in the list.
    EXPECT_EQ(Entry(t, 5), (ButtonCode{0x08, 0x00, 0x04, 0x00}));
    EXPECT_EQ(Entry(t, 18), (ButtonCode{0x08, 0x00, 0x05, 0x00}));
    EXPECT_EQ(Entry(t, 30), (ButtonCode{0x08, 0x00, 0x06, 0x00}));
    ASSERT_EQ(t.patternBlocks.size(), 3u);
    EXPECT_EQ(t.colorList, Block<12>("ff 00 00 10 20 30 40 50 60 70 80 90"));
}

TEST(ButtonTables, AFourthMacroOrPatternFromAFileGetsNoSlot) {
    ProfileRecord p = FreshProfile();
    // Four macros and four patterns: one more of each than there are slots.
    for (int n : {1, 2, 3, 4})
        SetMacro(p.buttons[n], {Action(kPress, 4, 10)});
    for (int n : {8, 9, 10, 11}) {
        SetPattern(p.buttons[n], {Bullet(1, 1, 10)});
        p.buttons[n].gun_color = {0xAB, 0xCD, 0xEF, 0};
    }
    const ButtonTables t = BuildButtonTables(p, AllAssignable());
    EXPECT_EQ(t.macroBlocks.size(), 3u);
    EXPECT_EQ(t.patternBlocks.size(), 3u);
    // Button 3's macro takes the third slot, and button 4 gets an all-zero entry.
    EXPECT_EQ(Entry(t, 3), (ButtonCode{0x09, 0x00, 0x03, 0x00}));
    EXPECT_EQ(Entry(t, 4), ButtonCode{});
    EXPECT_EQ(Entry(t, 10), (ButtonCode{0x08, 0x00, 0x06, 0x00}));
    EXPECT_EQ(Entry(t, 11), ButtonCode{});
    // Only the three patterns that got a slot add their colour.
    EXPECT_EQ(t.colorList, Block<12>("ff 00 00 ab cd ef ab cd ef ab cd ef"));
}

TEST(ButtonTables, AFixedButtonSendsItsBytesYetItsMacroKeepsTheSlot) {
    ProfileRecord p = FreshProfile();
    SetMacro(p.buttons[3], {Action(kPress, 4, 10)});
    SetMacro(p.buttons[6], {Action(kPress, 5, 10)});
    auto fixed = AllAssignable();
    // Button 3 is not assignable, so its fixed code is sent; its macro still takes slot 1, which
    // leaves slot 2 for button 6.
    fixed[3] = FixedButton{{0x01, 0x00, 0xF0, 0x00}, 0};
    fixed[15] = FixedButton{{0x04, 0x00, 0x02, 0x00}, 2}; // only 1 means assignable
    const ButtonTables t = BuildButtonTables(p, fixed);
    EXPECT_EQ(Entry(t, 3), (ButtonCode{0x01, 0x00, 0xF0, 0x00}));
    EXPECT_EQ(Entry(t, 6), (ButtonCode{0x09, 0x00, 0x02, 0x00}));
    EXPECT_EQ(Entry(t, 15), (ButtonCode{0x04, 0x00, 0x02, 0x00}));
    ASSERT_EQ(t.macroBlocks.size(), 2u);
    // Slot 1 holds button 3's macro, which presses code 4.
    EXPECT_EQ(t.macroBlocks[0], Block<128>("00 01 01 04"));
    // Without a BUTTON entry a button sends nothing at all.
    EXPECT_EQ(Entry(BuildButtonTables(p, {}), 0), ButtonCode{});
}

TEST(MacroBlock, ElementForms) {
    ButtonRecord b{};
    SetMacro(b,
             {
                 Action(kPress, 0x04, 1270),             // q = 127
                 Action(kRelease, 0x04, 1270),           //
                 Action(kRelease, 0x04, 100),            // q = 10
                 Action(kPress, 0x04, 1271),             // a = 63, r = 1
                 Action(kRelease, 0x04, 1271),           //
                 Action(kPress, 0x05, 1295),             // a = 64, r = 2
                 Action(kMove, 0, 20, 5, -3),            // q = 2
                 Action(kMove, 0, 2000, -1, 300),        // a = 100, r unused
                 Action(MacroActionKind(7), 0x09, 35),   // q = 3
                 Action(MacroActionKind(7), 0x09, 1300), // a = 65
             },
             0x0102);
    // The block opens with loop count 0x0102 as 01 02, followed by each action in order in the
    // form noted beside it.
    EXPECT_EQ(EncodeMacroBlock(b), Block<128>("01 02"
                                              " 7f 04"
                                              " ff 04"
                                              " 8b 04"
                                              " 01 04 00 01 00 3f"
                                              " 81 04 00 01 00 3f"
                                              " 02 05 00 01 00 40"
                                              " 02 fb 05 00 fd ff"
                                              " 00 fb ff ff 2c 01 00 01 00 64"
                                              " 03 09"
                                              " 00 00 00 01 00 41"));

    b.entry_count = 0; // nothing to play: not even the loop count goes out
    EXPECT_EQ(EncodeMacroBlock(b), MacroBlock{});
}

TEST(MacroBlock, AMacroThatDoesNotFitStopsAtTheLastWholeElement) {
    ButtonRecord b{};
    // Twelve long moves take 120 of the 126 bytes; a thirteenth would need 10 more.
    SetMacro(b, std::vector<MacroAction>(40, Action(kMove, 0, 5000, 1, 1)));
    const auto actions = ButtonMacroActions(b);
    EXPECT_EQ(MacroActionsThatFit(actions), 12);
    MacroBlock block = EncodeMacroBlock(b);
    EXPECT_EQ(block[112], 0x00); // the twelfth element: 2 + 11 * 10 ...
    EXPECT_EQ(block[113], 0xFB);
    EXPECT_EQ(block[121], 0xFA); // ... up to its 250 units of 20 ms
    // Every byte after the last whole element stays zero.
    for (size_t i = 122; i < block.size(); ++i)
        EXPECT_EQ(block[i], 0) << i;

    // 20 long presses (120 bytes) and a short one fit; a short move after them does not, and
    // nothing after it is squeezed in, although a short press would fit.
    std::vector<MacroAction> mixed(20, Action(kPress, 4, 5000));
    mixed.push_back(Action(kPress, 4, 10));
    mixed.push_back(Action(kMove, 0, 10, 1, 1));
    mixed.push_back(Action(kRelease, 4, 10));
    SetMacro(b, mixed);
    // Twenty 6-byte presses fill offsets 2 to 121, the short press takes 122 and 123, and fitting
    // stops at the move.
    EXPECT_EQ(MacroActionsThatFit(ButtonMacroActions(b)), 21);
    block = EncodeMacroBlock(b);
    EXPECT_EQ(block[122], 0x01);
    EXPECT_EQ(block[123], 0x04);
    // Byte 124 stays zero because the release after the move is not packed in.
    EXPECT_EQ(block[124], 0x00);

    // A count from a file beyond the 40 slots reads only the slots.
    b.entry_count = 65535;
    EXPECT_EQ(ButtonMacroActions(b).size(), 40u);
    // Forty short presses fit in full.
    EXPECT_EQ(MacroActionsThatFit(std::vector<MacroAction>(40, Action(kPress, 4, 10))), 40);
}

TEST(PatternBlock, FifteenEntriesStayInTheFirstHalf) {
    ButtonRecord b{};
    std::vector<GunBullet> bullets(15, Bullet(0, 0, 30));
    bullets[0] = Bullet(3, -2, 100);
    SetPattern(b, bullets);
    // The first bullet differs from the rest, so the expected bytes start with its own longer form
    // and are followed by fourteen copies of the short form.
    std::string first = "00 01 0b f0 00 fa 03 fe 81 f0";
    for (int i = 1; i < 15; ++i)
        first += " 03 f0 81 f0";
    const PatternBlock block = EncodePatternBlock(b, 1);
    EXPECT_EQ(block.first, Block<128>(first));
    // With fifteen bullets the second half stays empty.
    EXPECT_EQ(block.second, PatternHalf{});
}

TEST(PatternBlock, TheSixteenthEntryLinksToTheSecondHalf) {
    ButtonRecord b{};
    std::vector<GunBullet> bullets(16, Bullet(0, 0, 25)); // q = 2, sent as 03
    bullets[15] = Bullet(-1, 1, 10);
    SetPattern(b, bullets);
    std::string first = "00 01";
    for (int i = 0; i < 15; ++i)
        first += " 03 f0 81 f0";
    // The link bytes at the end of the first half depend on the pattern slot g, while the second
    // half is the same for every g.
    for (int g = 0; g < 3; ++g) {
        const PatternBlock block = EncodePatternBlock(b, g);
        const std::string link = g == 0 ? " 06 fe" : g == 1 ? " 08 fe" : " 0a fe";
        EXPECT_EQ(block.first, Block<128>(first + link)) << g;
        EXPECT_EQ(block.second, Block<128>("00 01 01 f0 00 fa ff 01 81 f0")) << g;
    }
}

TEST(PatternBlock, ThirtyEntriesFillBothHalvesAndACountFromAFileStopsThere) {
    ButtonRecord b{};
    SetPattern(b, std::vector<GunBullet>(30, Bullet(1, 2, 10)));
    // An entry_count of 500 is far above what two halves hold, so encoding stops at 30 bullets, 15
    // per half.
    b.entry_count = 500;
    const PatternBlock block = EncodePatternBlock(b, 2);
    std::string half = "00 01";
    for (int i = 0; i < 15; ++i)
        half += " 01 f0 00 fa 01 02 81 f0";
    // Only the first half ends with a link, here the one for slot 2.
    EXPECT_EQ(block.first, Block<128>(half + " 0a fe"));
    EXPECT_EQ(block.second, Block<128>(half));
}

} // namespace
} // namespace clicksmith
