// The virtual mouse's decoder fed with reports worked out by hand: every feature report below
// carries its checksum as written, nothing computes it here.
#include "sim_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace clicksmith::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

Report8 report(const Bytes& bytes) {
    // Copies the bytes into a zero-filled 8-byte report, so shorter lists end in zeros.
    Report8 r{};
    std::copy(bytes.begin(), bytes.end(), r.begin());
    return r;
}

// Feeds one feature report and returns whether the model accepted it; the error text is dropped.
bool feature(SimModel& mouse, const Bytes& bytes) {
    std::string error;
    return mouse.featureReport(report(bytes), error);
}

// One 32-byte data report holding bytes [from, from + 32) of `table`, zero beyond its end.
bool data(SimModel& mouse, const Bytes& table, std::size_t from = 0) {
    std::array<std::uint8_t, 32> piece{};
    // Stops at whichever ends first, the piece or the table, leaving the rest of the piece zero.
    for (std::size_t i = 0; i < piece.size() && from + i < table.size(); ++i) {
        piece[i] = table[from + i];
    }
    std::string error;
    return mouse.dataReport(piece, error);
}

// Bytes 1, 2, 3 and so on, so every byte is nonzero. A zero read back later means that memory was
// never written.
Bytes iota(std::size_t size) {
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i) {
        b[i] = static_cast<std::uint8_t>(i + 1);
    }
    return b;
}

Bytes padded(Bytes b, std::size_t size) {
    // resize fills the new tail with zeros.
    b.resize(size);
    return b;
}

// The length is deduced from the array, so a SimMemory field converts without naming its size.
template <std::size_t N>
Bytes bytesOf(const std::uint8_t (&field)[N]) {
    return Bytes(field, field + N);
}

TEST(SimModel, SmallUploadLandsInMemory) {
    const Bytes cycle = {0xFF, 0x00, 0x00, 0xFF, 0x80, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x00,
                         0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x80, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
    const Bytes dpiColors = {0x10, 0x20, 0x30, 0x11, 0x21, 0x31, 0x12, 0x22,
                             0x32, 0x13, 0x23, 0x33, 0x14, 0x24, 0x34, 0x15,
                             0x25, 0x35, 0x16, 0x26, 0x36, 0x17, 0x27, 0x37};
    const Bytes dpi = {0x31, 0xB1, 0x5D, 0x13, 0x27, 0x80, 0x80, 0x80};
    const Bytes buttons = iota(128);
    // Loop count 1; press A after 50 ms (05 04), release A after 30 ms (83 04).
    const Bytes macro = padded({0x00, 0x01, 0x05, 0x04, 0x83, 0x04}, 128);
    // One entry X 0, Y 5, 100 ms: 0B F0 00 FA 00 05 81 F0.
    const Bytes pattern = padded({0x00, 0x01, 0x0B, 0xF0, 0x00, 0xFA, 0x00, 0x05, 0x81, 0xF0}, 128);
    const Bytes colorList = padded({0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00}, 12);

    SimModel mouse;
    struct Step {
        Bytes feature;
        const Bytes* table = nullptr;
        std::size_t pieces = 0;
        std::size_t offset = 0; // where in `table` this announcement's data starts
    };
    const Bytes zero(128, 0);
    // Every accepted report here sums to 0xFF modulo 256, for example 0x02 + 0x02 + 0xFB. Byte 2
    // gives the announced size. The two button halves announce 0x40 bytes as two pieces each, at
    // table offsets 0 and 32, then 64 and 96. Blocks 1, 5 and 6 announce 0x80 bytes as four
    // pieces.
    const std::vector<Step> steps = {
        {{0x83, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7C}},
        {{0x03, 0x12, 0x34, 0x04, 0x40, 0x56, 0x78, 0xA4}},
        {{0x02, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFB}},
        {{0x01, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFA}},
        {{0x0B, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF1}},
        {{0x0C, 0xFF, 0x80, 0x00, 0x00, 0x00, 0x00, 0x74}},
        {{0x0D, 0x01, 0x03, 0x02, 0x00, 0x00, 0x00, 0xEC}},
        {{0x10, 0x00, 0x18, 0x00, 0x00, 0x00, 0x00, 0xD7}, &cycle, 1},
        {{0x10, 0x01, 0x18, 0x00, 0x00, 0x00, 0x00, 0xD6}, &dpiColors, 1},
        {{0x11, 0x05, 0x08, 0x00, 0x00, 0x00, 0x00, 0xE1}, &dpi, 1},
        {{0x12, 0x01, 0x40, 0x00, 0x00, 0x00, 0x00, 0xAC}, &buttons, 2, 0},
        {{0x12, 0x02, 0x40, 0x00, 0x00, 0x00, 0x00, 0xAB}, &buttons, 2, 64},
        {{0x13, 0x01, 0x80, 0x00, 0x00, 0x00, 0x00, 0x6B}, &macro, 4},
        {{0x13, 0x05, 0x80, 0x00, 0x00, 0x00, 0x00, 0x67}, &pattern, 4},
        {{0x13, 0x06, 0x80, 0x00, 0x00, 0x00, 0x00, 0x66}, &zero, 4},
        {{0x10, 0x03, 0x0C, 0x00, 0x00, 0x00, 0x00, 0xE0}, &colorList, 1},
        {{0x04, 0x03, 0x08, 0x00, 0x00, 0x00, 0x00, 0xF0}},
        {{0x08, 0xAA, 0xCC, 0xEE, 0x00, 0x00, 0x00, 0x93}},
        {{0x07, 0x00, 0x21, 0x00, 0x00, 0x00, 0x00, 0xD7}},
    };
    for (const Step& step : steps) {
        // Feature and data reports go through the same model in order, so each piece lands in the
        // table its step announced.
        ASSERT_TRUE(feature(mouse, step.feature)) << "command " << int(step.feature[0]);
        for (std::size_t p = 0; p < step.pieces; ++p) {
            ASSERT_TRUE(data(mouse, *step.table, step.offset + 32 * p));
        }
    }

    const SimMemory& m = mouse.memory();
    EXPECT_EQ(bytesOf(m.option), Bytes({0x12, 0x34, 0x04, 0x40, 0x56, 0x78}));
    EXPECT_EQ(m.button_mode, 2);
    EXPECT_EQ(m.rate_code, 4);
    EXPECT_EQ(m.dpi_stage, 3);
    EXPECT_EQ(bytesOf(m.light_color), Bytes({0xFF, 0x80, 0x00}));
    EXPECT_EQ((Bytes{m.light_mode, m.light_p2, m.light_p3}), Bytes({1, 3, 2}));
    EXPECT_EQ(Bytes(&m.cycle_colors[0][0], &m.cycle_colors[0][0] + 24), cycle);
    EXPECT_EQ(Bytes(&m.dpi_colors[0][0], &m.dpi_colors[0][0] + 24), dpiColors);
    EXPECT_EQ(m.dpi_stage_count, 5);
    EXPECT_EQ(bytesOf(m.dpi), dpi);
    EXPECT_EQ(Bytes(&m.buttons[0][0], &m.buttons[0][0] + 128), buttons);
    EXPECT_EQ(bytesOf(m.macros[0]), macro);
    EXPECT_EQ(bytesOf(m.macros[1]), zero);
    EXPECT_EQ(bytesOf(m.patterns[0]), pattern);
    EXPECT_EQ(bytesOf(m.patterns[1]), zero);
    EXPECT_EQ(bytesOf(m.color_list), colorList);
    EXPECT_EQ(m.lift_off_code, 3);
    EXPECT_EQ(m.key_response, 8);
    EXPECT_EQ(m.commits, 1u);
    EXPECT_EQ(m.high_dpi_mask, 0x21);
    // Only tables whose every piece arrived are flagged. Blocks 1, 5 and 6 of the 0x13 steps
    // reappear as SIM_TABLE_MACRO(1), SIM_TABLE_PATTERN(5) and SIM_TABLE_PATTERN(6).
    EXPECT_EQ(m.tables_written, SIM_TABLE_CYCLE_COLORS | SIM_TABLE_DPI_COLORS | SIM_TABLE_DPI |
                                    SIM_TABLE_BUTTONS_1 | SIM_TABLE_BUTTONS_2 | SIM_TABLE_MACRO(1) |
                                    SIM_TABLE_PATTERN(5) | SIM_TABLE_PATTERN(6) |
                                    SIM_TABLE_COLOR_LIST);
    EXPECT_EQ(m.counters.feature_reports, steps.size());
    // 1 + 1 + 1 + 2 + 2 + 4 + 4 + 4 + 1 pieces over the announcing steps gives 20.
    EXPECT_EQ(m.counters.data_reports, 20u);
    EXPECT_EQ(m.counters.prepare_requests, 1u);
    // Keeps the two report totals and the single prepare request and zeroes the rest. Comparing
    // the whole struct then fails if any refusal counter moved.
    const SimCounters clean{
        m.counters.feature_reports, 0, m.counters.data_reports, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(std::memcmp(&m.counters, &clean, sizeof clean), 0) << "no refusal counted";
}

TEST(SimModel, RefusesMalformedFeatureReportsAndKeepsMemory) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::uint32_t SimCounters::*counter;
        const char* errorPart;
    };
    // Each report breaks one rule only. "stray byte" keeps a valid sum but sets an unused byte,
    // while "checksum off by one" changes just the last byte. Each case names the counter it must
    // raise and a fragment of the error.
    const Case cases[] = {
        {"checksum off by one",
         {0x02, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFA},
         &SimCounters::bad_checksums,
         "checksum"},
        {"all zero", {0, 0, 0, 0, 0, 0, 0, 0}, &SimCounters::bad_checksums, "checksum"},
        {"unknown command",
         {0x55, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xAA},
         &SimCounters::unknown_commands,
         "unknown command 0x55"},
        {"stray byte",
         {0x02, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0xFA},
         &SimCounters::bad_parameters,
         "byte 3"},
        {"mode 3",
         {0x02, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFA},
         &SimCounters::bad_parameters,
         "button mode"},
        {"rate 3",
         {0x01, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFB},
         &SimCounters::bad_parameters,
         "rate"},
        {"stage 0",
         {0x0B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF4},
         &SimCounters::bad_parameters,
         "stage"},
        {"stage 9",
         {0x0B, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0xEB},
         &SimCounters::bad_parameters,
         "stage"},
        {"button half of 32 bytes",
         {0x12, 0x01, 0x20, 0x00, 0x00, 0x00, 0x00, 0xCC},
         &SimCounters::bad_parameters,
         "announces 32 bytes"},
        {"colour table 2",
         {0x10, 0x02, 0x18, 0x00, 0x00, 0x00, 0x00, 0xD5},
         &SimCounters::bad_parameters,
         "no such table"},
        {"block 4",
         {0x13, 0x04, 0x80, 0x00, 0x00, 0x00, 0x00, 0x68},
         &SimCounters::bad_parameters,
         "no such table"},
        {"block 11",
         {0x13, 0x0B, 0x80, 0x00, 0x00, 0x00, 0x00, 0x61},
         &SimCounters::bad_parameters,
         "no such table"},
        {"0 DPI stages",
         {0x11, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0xE6},
         &SimCounters::bad_parameters,
         "stage count 0"},
        {"9 DPI stages",
         {0x11, 0x09, 0x08, 0x00, 0x00, 0x00, 0x00, 0xDD},
         &SimCounters::bad_parameters,
         "stage count 9"},
        {"commit marker",
         {0x08, 0xAA, 0xCC, 0xEF, 0x00, 0x00, 0x00, 0x92},
         &SimCounters::bad_parameters,
         "AA CC EE"},
        {"mask byte 1",
         {0x07, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7},
         &SimCounters::bad_parameters,
         "byte 1"},
        {"version request 80 01",
         {0x80, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7E},
         &SimCounters::bad_parameters,
         "byte 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh model per case, so counters start at zero and no earlier case interferes.
        SimModel mouse;
        const SimMemory before = mouse.memory();
        std::string error;
        EXPECT_FALSE(mouse.featureReport(report(c.bytes), error));
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        SimMemory after = mouse.memory();
        EXPECT_EQ(after.counters.*c.counter, 1u);
        EXPECT_EQ(after.counters.feature_reports, 1u);
        // Counters are copied back from before, so the byte comparison checks that nothing else in
        // memory changed.
        after.counters = before.counters;
        EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0) << "memory changed";
        // An announcement refused is no announcement.
        EXPECT_FALSE(data(mouse, iota(32)));
    }
}

TEST(SimModel, DataReportsNeedAnAnnouncementAndFillOnlyWholeTables) {
    SimModel mouse;
    const Bytes table = iota(64);

    EXPECT_FALSE(data(mouse, table)) << "nothing announced";

    // A half that is interrupted after one piece leaves the buttons as they were.
    ASSERT_TRUE(feature(mouse, {0x12, 0x01, 0x40, 0x00, 0x00, 0x00, 0x00, 0xAC}));
    ASSERT_TRUE(data(mouse, table, 0));
    // A feature report between pieces abandons the open table, counting the first of two abandoned
    // transfers.
    ASSERT_TRUE(feature(mouse, {0x02, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFC}));
    EXPECT_FALSE(data(mouse, table, 32)) << "the interruption ended the table";
    EXPECT_EQ(mouse.memory().buttons[0][0], 0);
    EXPECT_EQ(mouse.memory().tables_written, 0u);

    // Complete, then one piece too many.
    ASSERT_TRUE(feature(mouse, {0x12, 0x02, 0x40, 0x00, 0x00, 0x00, 0x00, 0xAB}));
    ASSERT_TRUE(data(mouse, table, 0));
    ASSERT_TRUE(data(mouse, table, 32));
    // A third piece after the 64 announced bytes is refused as unannounced.
    EXPECT_FALSE(data(mouse, table, 0));
    EXPECT_EQ(Bytes(&mouse.memory().buttons[16][0], &mouse.memory().buttons[16][0] + 64), table);
    EXPECT_EQ(mouse.memory().buttons[0][0], 0) << "half 2 is buttons 16..31";

    // A DPI table left incomplete keeps its old stage count too.
    ASSERT_TRUE(feature(mouse, {0x11, 0x05, 0x08, 0x00, 0x00, 0x00, 0x00, 0xE1}));
    // The second abandoned transfer. The count of 5 in the announcement is not applied, so the old
    // count of 4 stays.
    ASSERT_TRUE(feature(mouse, {0x02, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFC}));
    EXPECT_EQ(mouse.memory().dpi_stage_count, 4);

    const SimCounters& c = mouse.memory().counters;
    EXPECT_EQ(c.unannounced_data, 3u);
    EXPECT_EQ(c.abandoned_transfers, 2u);
    // All six pieces sent are counted, refused ones included.
    EXPECT_EQ(c.data_reports, 6u);
}

// Over USB a read carries only the report id: the answer comes from the request taken before it,
// never from the bytes the host left in its buffer.
TEST(SimModel, AnswersAReadFromTheRequestTakenJustBeforeIt) {
    SimModel mouse;
    // Version 1.5 appears in the version answer as bytes 01 05.
    mouse.setFirmwareVersion(0x01, 0x05);
    const Bytes prepare = {0x83, 0, 0, 0, 0, 0, 0, 0x7C};
    const Bytes version = {0x80, 0, 0, 0, 0, 0, 0, 0x7F};
    const Bytes mode = {0x02, 0x01, 0, 0, 0, 0, 0, 0xFC};
    const Bytes optionRead = {0x8B, 0, 0, 0, 0, 0, 0, 0x74};
    const Bytes versionRead = {0x80, 0, 0, 0, 0, 0, 0, 0};
    const Bytes options = {0x8B, 0x12, 0x34, 0x0C, 0x40, 0x56, 0x78, 0x14};
    const Bytes firmware = {0x80, 0x01, 0x05, 0x00, 0x00, 0x00, 0x00, 0x79};
    struct Case {
        const char* what;
        std::vector<Bytes> sentBefore;
        Bytes buffer;
        Bytes answer; // empty: the read is refused
    };
    // The cases share one model and run in order. A read consumes the pending request, so case 4
    // finds none after case 3. The mode report in case 5 leaves nothing to answer, and case 6
    // follows that refusal. A refused read leaves the buffer as it was.
    const Case cases[] = {
        {"option read after the prepare request", {prepare}, optionRead, options},
        {"version read after the version request", {version}, versionRead, firmware},
        {"the buffer is not heard", {prepare}, versionRead, options},
        {"a buffer alone asks nothing", {}, optionRead, {}},
        {"another report in between", {version, mode}, versionRead, {}},
        {"the request is answered once", {}, versionRead, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Bytes& sent : c.sentBefore) {
            ASSERT_TRUE(feature(mouse, sent));
        }
        Report8 buffer = report(c.buffer);
        std::string error;
        EXPECT_EQ(mouse.answer(buffer, error), !c.answer.empty()) << error;
        EXPECT_EQ(Bytes(buffer.begin(), buffer.end()), c.answer.empty() ? c.buffer : c.answer);
    }
    // All six reads count as feature reads whether answered or not, and the three refused ones
    // count as unknown commands.
    EXPECT_EQ(mouse.memory().counters.feature_reads, 6u);
    EXPECT_EQ(mouse.memory().counters.unknown_commands, 3u);
}

TEST(SimModel, ResetRestoresTheFactoryStateButNotTheFirmware) {
    SimModel mouse;
    mouse.setFirmwareVersion(2, 7);
    ASSERT_TRUE(feature(mouse, {0x02, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFB}));
    ASSERT_TRUE(feature(mouse, {0x12, 0x01, 0x40, 0x00, 0x00, 0x00, 0x00, 0xAC}));
    // reset drops the pending button announcement and the counters and returns button_mode to 1,
    // while the firmware version set before it survives.
    mouse.reset();
    EXPECT_EQ(mouse.memory().button_mode, 1);
    EXPECT_EQ(mouse.memory().counters.feature_reports, 0u);
    EXPECT_EQ(mouse.memory().firmware_high, 2);
    EXPECT_EQ(mouse.memory().firmware_low, 7);
    EXPECT_FALSE(data(mouse, iota(32))) << "the announcement went with the reset";
}

} // namespace
} // namespace clicksmith::sim
