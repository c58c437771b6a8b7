/*
 * Checks the eight-byte feature report helpers and ReportIo against hand-worked vectors and fakes.
 * ReportChecksum fills byte 7 so that all eight bytes add up to 0xFF modulo 256, and
 * ScrambleReport and UnscrambleReport are checked to undo each other. ScrambleKeyFor turns a
 * six-character password into a key. ReportIo runs over a FakeChannel, a FakePauser and an
 * optional TraceWriter: SetFeature checksums the plain report and then scrambles it, GetFeature
 * scrambles the request and unscrambles the answer, WriteUSB zero-pads data reports, and a pause
 * follows a send only when it returned 1.
 */
#include "device/report.h"
#include "device/trace.h"
#include "upload_fakes.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <sstream>

namespace clicksmith {
namespace {

using testing::FakeChannel;
using testing::FakePauser;

// The key behind every hand-computed scrambled vector below, such as 2802d7917a771676.
constexpr ScrambleKey kKey{'a', 'b', 'c', 'd', 'e', 'f'};

// The expected strings below are written in lowercase hex, two digits per byte and no separators.
std::string Hex(std::span<const uint8_t> bytes) {
    return HexBytes(bytes);
}

// The fourth element of Case is the value that byte 7 must hold after MakeFeatureReport.
TEST(ReportChecksum, MakesAllEightBytesAddUpToFF) {
    struct Case {
        FeatureReport report;
        uint8_t checksum;
    };
    const Case cases[] = {
        {MakeFeatureReport(0x83), 0x7C},
        {MakeFeatureReport(0x80, {0x00}), 0x7F},
        {MakeFeatureReport(0x08, {0xAA, 0xCC, 0xEE}), 0x93}, // 0x26C: the sum wraps
        {MakeFeatureReport(0x00), 0xFF},
        {MakeFeatureReport(0xFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), 0x06},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.report[7], c.checksum) << Hex(c.report);
        EXPECT_EQ(ReportChecksum(c.report), c.checksum);
        // The checksum is checked three ways: the byte that was stored, a fresh computation, and
        // the 0xFF sum over the whole report.
        EXPECT_EQ(std::accumulate(c.report.begin(), c.report.end(), 0u) % 256, 0xFFu);
    }
}

TEST(ScrambleReport, MatchesHandComputedVector) {
    // Swap pairs: 00 00 fc 00 02 01 00 00; key on bytes 1..6: 00 61 9e 63 66 64 66 00;
    // rotate left by 3: 03 0c f3 1b 33 23 30 00; add the constants.
    FeatureReport r = MakeFeatureReport(0x01, {0x02});
    // MakeFeatureReport has already put the checksum in byte 7: 0x01 + 0x02 + 0xFC = 0xFF.
    ASSERT_EQ(Hex(r), "01020000000000fc");
    ScrambleReport(r, kKey);
    EXPECT_EQ(Hex(r), "2802d7917a771676");
    UnscrambleReport(r, kKey);
    EXPECT_EQ(Hex(r), "01020000000000fc");
}

TEST(ScrambleReport, UnscrambleUndoesItForAnyReportAndKey) {
    // A fixed seed keeps the 20000 random reports and keys the same on every run, so a failure can
    // be reproduced.
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 20000; ++round) {
        FeatureReport original{};
        ScrambleKey key{};
        for (auto& b : original)
            b = uint8_t(byte(rng));
        for (auto& k : key)
            k = uint8_t(byte(rng));
        FeatureReport r = original;
        ScrambleReport(r, key);
        UnscrambleReport(r, key);
        ASSERT_EQ(r, original) << Hex(original);
        // Unscrambling first and then scrambling must also return the original, so each function
        // is the other's inverse in both orders.
        UnscrambleReport(r, key);
        ScrambleReport(r, key);
        ASSERT_EQ(r, original) << Hex(original);
    }
}

TEST(ScrambleKeyFor, OnlySixCharacterPasswordsGiveAKey) {
    DeviceDescription d;
    // A default description gives no key, and neither do five or seven characters.
    EXPECT_FALSE(ScrambleKeyFor(d));
    d.password = QStringLiteral("abcde");
    EXPECT_FALSE(ScrambleKeyFor(d));
    d.password = QStringLiteral("abcdefg");
    EXPECT_FALSE(ScrambleKeyFor(d));
    d.password = QString::fromUtf16(u"abcde\u0141"); // only the low 8 bits of a character count
    ASSERT_TRUE(ScrambleKeyFor(d));
    EXPECT_EQ(*ScrambleKeyFor(d), (ScrambleKey{'a', 'b', 'c', 'd', 'e', 0x41}));
}

struct IoFixture : ::testing::Test {
    FakeChannel channel;
    FakePauser pauser;
    std::ostringstream trace;
    TraceWriter writer{trace};
};

// The wire bytes equal the ScrambleReport vector, which shows that the checksum is computed before
// scrambling, on the plain bytes.
TEST_F(IoFixture, SetFeatureChecksumsThePlainBytesThenScrambles) {
    ReportIo io(channel, pauser, &writer, kKey);
    FeatureReport plain{};
    plain[0] = 0x01;
    plain[1] = 0x02;
    // Byte 7 holds 0x55 on the way in but goes out as 0xFC, the checksum of 01 02.
    plain[7] = 0x55; // whatever the caller left there is replaced
    EXPECT_EQ(io.SetFeature(plain, 20), 1);
    ASSERT_EQ(channel.sets.size(), 1u);
    EXPECT_EQ(Hex(channel.sets[0]), "2802d7917a771676");
    EXPECT_EQ(pauser.pauses, std::vector<int>{20});
    // With a writer, each call leaves one line: the plain bytes, then the wire bytes, then the
    // pause length.
    EXPECT_EQ(trace.str(), "set 01020000000000fc wire 2802d7917a771676\nsleep 20\n");
}

// The expected trace shows the first set and the first write marked failed with no sleep after
// them, and the retries each followed by their pause.
TEST_F(IoFixture, PausesOnlyAfterASuccessfulSend) {
    ReportIo io(channel, pauser, &writer, std::nullopt);
    channel.failingSets = {0};
    channel.writeResult = 0;
    EXPECT_EQ(io.SetFeature(MakeFeatureReport(0x02, {0x01}), 20), 0);
    EXPECT_EQ(io.WriteUSB(DataReport{}, 10), 0);
    EXPECT_TRUE(pauser.pauses.empty());
    EXPECT_EQ(io.SetFeature(MakeFeatureReport(0x02, {0x01}), 20), 1);
    channel.writeResult = 1;
    EXPECT_EQ(io.WriteUSB(DataReport{}, 10), 1);
    EXPECT_EQ(pauser.pauses, (std::vector<int>{20, 10}));
    EXPECT_EQ(trace.str(), "set 02010000000000fc failed\n"
                           "write " +
                               std::string(64, '0') +
                               " failed\n"
                               "set 02010000000000fc\n"
                               "sleep 20\n"
                               "write " +
                               std::string(64, '0') +
                               "\n"
                               "sleep 10\n");
}

// The fake channel decodes the request to check it and then answers with a scrambled 8B report,
// which GetFeature must hand back plain.
TEST_F(IoFixture, GetFeatureScramblesTheRequestAndUnscramblesTheAnswer) {
    ReportIo io(channel, pauser, &writer, kKey);
    FeatureReport mouseAnswer = MakeFeatureReport(0x8B, {0x11, 0x22});
    channel.answer = [&](FeatureReport& wire) {
        FeatureReport request = wire;
        UnscrambleReport(request, kKey);
        EXPECT_EQ(Hex(request), "8000000000000000"); // sent as given: no checksum added
        wire = mouseAnswer;
        ScrambleReport(wire, kKey);
    };
    FeatureReport request{};
    request[0] = 0x80;
    FeatureReport answer{};
    EXPECT_EQ(io.GetFeature(request, answer), 1);
    EXPECT_EQ(answer, mouseAnswer);
    EXPECT_EQ(trace.str(), "get 8000000000000000 -> " + Hex(mouseAnswer) + "\n");
}

// A null writer means no trace is written.
TEST_F(IoFixture, AFailedReadLeavesTheUnscrambledBufferAsTheAnswer) {
    ReportIo io(channel, pauser, nullptr, kKey);
    channel.getResult = 0;
    const FeatureReport request = MakeFeatureReport(0x8B);
    FeatureReport answer{};
    EXPECT_EQ(io.GetFeature(request, answer), 0);
    // After a failed read the buffer has been scrambled and then unscrambled, so the answer comes
    // back equal to the request.
    EXPECT_EQ(answer, request);
}

// A data report is 32 bytes: four given bytes (8 hex digits) followed by 28 zero bytes (56
// digits), and no key is applied even when one is set.
TEST_F(IoFixture, ShortDataReportsAreZeroPaddedAndNeverScrambled) {
    ReportIo io(channel, pauser, nullptr, kKey);
    const uint8_t bytes[] = {0xFF, 0x00, 0x00, 0x10};
    io.WriteUSB(bytes);
    ASSERT_EQ(channel.writes.size(), 1u);
    EXPECT_EQ(Hex(channel.writes[0]), "ff000010" + std::string(56, '0'));
}

} // namespace
} // namespace clicksmith
