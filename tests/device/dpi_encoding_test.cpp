/*
 * Checks how sensor DPI settings become report bytes. EncodeDpiValue turns one value for one
 * sensor into a byte, EncodeDpiStages encodes the eight stages of a ProfileRecord built by
 * InitProfileDefaults, and HighDpiMask flags stages in a sensor's high range. The table cases sit
 * on both sides of each point where a sensor's mapping changes. Sensor numbers the encoder does
 * not know, such as 9999 and -1, give 0, and values no slider offers must not read past a lookup
 * table.
 */
#include "config/profile_defaults.h"
#include "device/dpi_encoding.h"

#include <gtest/gtest.h>

#include <cstring>

namespace clicksmith {
namespace {

TEST(DpiEncoding, EachSensorAroundItsBoundaries) {
    struct Case {
        int sensor;
        int value;
        uint8_t byte;
    };
    const Case cases[] = {
        {36, 1, 0x00},     {36, 41, 0x28},    {36, 42, 0x54},    // d = v - 1 above 40: halved
        {37, 60, 0x3B},    {37, 61, 0x5D},                       //
        {38, 80, 0x4F},    {38, 81, 0xA7},                       //
        {60, 120, 0x77},   {60, 121, 0xBB},                      //
        {3050, 1, 0x01},   {3050, 8, 0x08},   {3050, 9, 0x45},   // 9..12: 5..8 with 0x40
        {3050, 12, 0x48},  {3050, 13, 0x06},  {3050, 0, 0x06},   //
        {3104, 106, 0x6A}, {3104, 107, 0xB5}, {3104, 200, 0xE4}, //
        {3212, 63, 0x3F},  {3212, 64, 0x60},  {3212, 126, 0x7F}, // thirds from 127
        {3212, 127, 0xEA}, {3212, 189, 0xFF},                    //
        {3325, 50, 0x31},  {3325, 51, 0x58},  {3325, 60, 0x5D},  //
        {3327, 62, 0x3E},  {3327, 63, 0x5F},                     //
        {3330, 1, 0x00},   {3330, 80, 0x4F},  {3330, 0, 0xFF},   // low 8 bits of -1
        {3330, 300, 0x2B},                                       // and of 299
        {3333, 80, 0x50},  {3333, 81, 0xA8},                     //
        {3335, 0, 0x50},   {3335, 1, 0x00},   {3335, 15, 0x11},  // the lookup table
        {3335, 100, 0x77}, {3335, 160, 0xBD}, {3335, 161, 0x5F}, // halved above 160
        {3335, 200, 0x77}, {3335, 320, 0xBD},                    //
        {3370, -3, 0x00},  {3370, 0, 0x00},   {3370, 1, 0x00},   //
        {3370, 200, 0xC7}, {3370, 201, 0x64}, {3370, 300, 0xC7}, //
        {5050, 1, 0x01},   {5050, 10, 0x0A},  {5050, 11, 0x01},  //
        {5050, 12, 0x46},  {5050, 17, 0x4B},  {5050, 18, 0x06},  {5050, 0, 0x06}, //
        {6400, 1, 0xFF},   {6400, 124, 0x7A}, {6400, 125, 0xBC},                  //
        {9999, 50, 0x00},  {-1, 50, 0x00},
    };
    // The message names the sensor and value, since every row shares this one test and a bare
    // failure would not say which row broke.
    for (const Case& c : cases)
        EXPECT_EQ(EncodeDpiValue(c.sensor, c.value), c.byte)
            << "sensor " << c.sensor << " value " << c.value;
}

// These expectations match the table's ends above: 400 and 1 << 30 give the same byte as 320
// (0xBD), and -5 gives the same byte as 0 (0x50).
TEST(DpiEncoding, Sensor3335NeverReadsPastItsTable) {
    // Values no slider gives, but a profile file may hold.
    EXPECT_EQ(EncodeDpiValue(3335, 400), 0xBD);
    EXPECT_EQ(EncodeDpiValue(3335, 1 << 30), 0xBD);
    EXPECT_EQ(EncodeDpiValue(3335, -5), 0x50);
    // The most negative int has to encode exactly as -0x100000 does.
    EXPECT_EQ(EncodeDpiValue(3330, INT32_MIN), EncodeDpiValue(3330, -0x100000));
}

// Starts from zeroed memory, so any field InitProfileDefaults leaves alone reads 0, and returns
// the profile by value.
ProfileRecord Profile(int sensor) {
    ProfileRecord p;
    std::memset(&p, 0, sizeof p);
    InitProfileDefaults(p, sensor);
    return p;
}

TEST(DpiEncoding, DisabledStagesRepeatTheNearestEnabledStageBeforeThem) {
    ProfileRecord p = Profile(3325);
    const int32_t values[] = {50, 99, 60, 10, 20, 30, 40, 80};
    // Stage 2 is disabled and holds an unrelated 99. It is encoded as stage 1's byte with the high
    // bit added (0x31 | 0x80 = 0xB1), and its own value is ignored.
    const uint8_t enabled[] = {1, 0, 1, 1, 1, 1, 1, 1};
    std::memcpy(p.dpi_stage_value, values, sizeof values);
    std::memcpy(p.dpi_stage_enabled, enabled, sizeof enabled);
    EXPECT_EQ(EncodeDpiStages(p, 3325), (DpiBytes{0x31, 0xB1, 0x5D, 0x09, 0x13, 0x1D, 0x27, 0x67}));

    // Only stages 3 and 6 are enabled. The two stages before any enabled one become a bare 0x80,
    // and the rest take the preceding enabled byte plus 0x80 (0x5D gives 0xDD, 0x1D gives 0x9D).
    const uint8_t sparse[] = {0, 0, 1, 0, 0, 1, 0, 0};
    std::memcpy(p.dpi_stage_enabled, sparse, sizeof sparse);
    EXPECT_EQ(EncodeDpiStages(p, 3325), (DpiBytes{0x80, 0x80, 0x5D, 0xDD, 0xDD, 0x1D, 0x9D, 0x9D}));

    // Sensors without the rule encode every stage's own value.
    EXPECT_EQ(EncodeDpiStages(p, 3330), (DpiBytes{0x31, 0x62, 0x3B, 0x09, 0x13, 0x1D, 0x27, 0x4F}));
    // An unknown sensor gives all-zero bytes for every stage.
    EXPECT_EQ(EncodeDpiStages(p, 1234), DpiBytes{});
}

TEST(DpiEncoding, HighDpiMaskMarksStagesInTheHighRange) {
    ProfileRecord p = Profile(3335);
    const int32_t values[] = {160, 161, 10, 20, 30, 201, 40, 200};
    std::memcpy(p.dpi_stage_value, values, sizeof values);
    EXPECT_TRUE(HasHighDpiMask(3335));
    EXPECT_TRUE(HasHighDpiMask(3370));
    EXPECT_FALSE(HasHighDpiMask(3325));
    // Stage 1 is bit 0. For 3335, the values above 160 (161, 201 and 200, at indexes 1, 5 and 7)
    // set bits 1, 5 and 7, while 160 itself does not. For 3370 only 201 counts, and 3325 has no
    // mask at all.
    EXPECT_EQ(HighDpiMask(p, 3335), 0b1010'0010);
    EXPECT_EQ(HighDpiMask(p, 3370), 0b0010'0000);
    EXPECT_EQ(HighDpiMask(p, 3325), 0);
}

} // namespace
} // namespace clicksmith
