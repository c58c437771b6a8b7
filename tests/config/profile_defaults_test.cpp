/*
 * Checks that InitProfileDefaults fills a zeroed ProfileRecord byte for byte as expected for each
 * sensor, and tests the queries on a profile. FreshProfile builds the expected image at fixed
 * offsets through ExpectedBytes, InitializedBytes produces the real one, and FirstDifference names
 * the first offset where the two part. The record is 59088 bytes: a 336-byte head plus 32 button
 * blocks of 1836 bytes.
 */
#include "config/profile_defaults.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace clicksmith;

namespace {

// The expected bytes of a fresh profile, written offset by offset from the record's layout
// rather than through the struct, so a shifted field shows as a difference.
class ExpectedBytes {
public:
    ExpectedBytes() : bytes_(sizeof(ProfileRecord), 0) {}
    // at() throws on an offset past the record, so a wrong offset fails loudly instead of writing
    // outside it.
    void u8(size_t offset, uint8_t v) { bytes_.at(offset) = v; }
    // Writes lowest byte first: 255 becomes ff 00 00 00 and -1 four ff bytes.
    void i32(size_t offset, int32_t v) {
        for (int i = 0; i < 4; ++i)
            u8(offset + size_t(i), uint8_t(uint32_t(v) >> (8 * i)));
    }
    // Eight 4-byte values, filling the 32 bytes from the offset.
    void colors(size_t offset) {
        const uint32_t list[8] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF,
                                  0xFF00FF, 0xFFFF00, 0x0080FF, 0xFFFFFF};
        for (size_t i = 0; i < 8; ++i)
            i32(offset + 4 * i, int32_t(list[i]));
    }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

ExpectedBytes FreshProfile(const std::vector<int32_t>& dpi) {
    ExpectedBytes e;
    e.i32(100, 6);
    e.i32(104, 3);
    e.i32(108, 5);
    e.i32(120, 10);
    e.i32(124, 10);
    e.i32(128, 2);
    // The DPI list is written twice, at 136 and again at 168; an empty list leaves both zero.
    for (size_t i = 0; i < dpi.size(); ++i) {
        e.i32(136 + 4 * i, dpi[i]);
        e.i32(168 + 4 * i, dpi[i]);
    }
    for (size_t i = 0; i < 8; ++i)
        e.u8(200 + i, 1);
    e.colors(208);
    e.i32(240, 4);
    e.i32(244, 255);
    e.i32(248, 3);
    e.i32(252, 1);
    e.i32(256, 2);
    e.i32(260, 255);
    for (size_t i = 0; i < 7; ++i)
        e.u8(264 + i, 1);
    e.colors(272);
    e.i32(304, 16);
    e.u8(312, 4);
    e.u8(313, 8);
    // A block takes its default by index modulo 16, so both halves of the 32 blocks share these
    // values, except block 16, which gets 25.
    const uint8_t office[16] = {1, 2, 3, 4, 5, 7, 8, 0, 0, 0, 0, 0, 0, 0, 11, 12};
    for (size_t n = 0; n < 32; ++n) {
        // Block n starts at 336 + 1836·n; the last, n = 31, ends at 59088, the full record size.
        const size_t b = 336 + 1836 * n;
        e.u8(b + 200, uint8_t(n));
        e.u8(b + 201, n == 16 ? 25 : office[n % 16]);
        e.i32(b + 204, -1);
        e.i32(b + 208, -1);
        e.i32(b + 1112, 255);
        e.i32(b + 1760, 2);
    }
    return e;
}

std::vector<uint8_t> InitializedBytes(int sensor) {
    // The record starts zeroed, so padding and untouched fields compare as 0.
    auto record = NewZeroedRecord<ProfileRecord>();
    InitProfileDefaults(*record, sensor);
    const auto* p = reinterpret_cast<const uint8_t*>(record.get());
    return {p, p + sizeof(ProfileRecord)};
}

size_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // Returns a.size() when all bytes match. b must be at least as long, which holds here since
    // both are sized from sizeof(ProfileRecord).
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return i;
    return a.size();
}

struct SensorCase {
    int sensor;
    std::vector<int32_t> dpi; // empty: the sensor has no table and the values stay 0
};

class FreshProfileBytes : public testing::TestWithParam<SensorCase> {};

TEST_P(FreshProfileBytes, EveryByteMatchesTheLayout) {
    const auto actual = InitializedBytes(GetParam().sensor);
    const auto expected = FreshProfile(GetParam().dpi).bytes();
    ASSERT_EQ(actual.size(), 59088u);
    EXPECT_EQ(FirstDifference(actual, expected), actual.size())
        << "first differing offset for sensor " << GetParam().sensor;
}

INSTANTIATE_TEST_SUITE_P(
    Sensors, FreshProfileBytes,
    testing::Values(SensorCase{3104, {25, 50, 75, 100, 125, 150, 175, 200}},
                    SensorCase{3050, {2, 3, 4, 5, 6, 8, 10, 12}},
                    SensorCase{3212, {13, 26, 52, 78, 86, 189, 70, 80}},
                    SensorCase{3325, {10, 20, 30, 40, 50, 60, 70, 80}},
                    SensorCase{6400, {10, 20, 30, 40, 50, 60, 70, 80}}, SensorCase{-1, {}},
                    SensorCase{5050, {}}, SensorCase{3370, {}}),
    test::NamedBy([](const SensorCase& c) { return "Sensor" + std::to_string(c.sensor); }));

TEST(FreshProfile, KeyResponseAndStageCountShareTheWordAt312) {
    const auto bytes = InitializedBytes(3104);
    uint16_t word = 0;
    // The word is copied in host byte order, so bytes 04 08 read as 0x0804 on a little-endian
    // machine.
    std::memcpy(&word, bytes.data() + 312, sizeof word);
    EXPECT_EQ(word, 0x0804);
}

TEST(FreshProfile, DefaultFunctionsOfBothModes) {
    auto r = NewZeroedRecord<ProfileRecord>();
    InitProfileDefaults(*r, 3104);
    EXPECT_EQ(r->buttons[0].function, 1);   // click
    EXPECT_EQ(r->buttons[16].function, 25); // send_gun
    // 21 % 16 = 5, and entry 5 of the table is 7; -1 and 32 give 0.
    EXPECT_EQ(DefaultFunction(21), 7);
    EXPECT_EQ(DefaultFunction(-1), 0);
    EXPECT_EQ(DefaultFunction(32), 0);
}

TEST(ProfileQueries, CountButtonsWithFunctionSeesBothModes) {
    auto r = NewZeroedRecord<ProfileRecord>();
    InitProfileDefaults(*r, 0);
    // Entries 7..13 of the table are 0, seven per half and 14 in all. Only block 0 has 1, since
    // block 16 gets 25.
    EXPECT_EQ(CountButtonsWithFunction(*r, 0), 14); // buttons 7..13 of each mode
    EXPECT_EQ(CountButtonsWithFunction(*r, 1), 1);
    // After button_mode changes, the count still spans both halves: buttons 3 and 30 are counted
    // together.
    r->button_mode = 1;
    r->buttons[3].function = 22;
    r->buttons[30].function = 22;
    EXPECT_EQ(CountButtonsWithFunction(*r, 22), 2);
}

TEST(ProfileQueries, ProfileNameExistsIgnoresCase) {
    ProfileList list;
    list.push_back(NewZeroedRecord<ProfileRecord>());
    WriteName(list[0]->name, u"Ärger");
    EXPECT_TRUE(ProfileNameExists(list, u"ÄRGER"));
    EXPECT_TRUE(ProfileNameExists(list, u"ärger"));
    EXPECT_FALSE(ProfileNameExists(list, u"Ärger2"));
    // An empty list holds no name, not even the empty one.
    EXPECT_FALSE(ProfileNameExists(ProfileList{}, u""));
}

} // namespace
