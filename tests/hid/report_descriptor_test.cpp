#include "hid_fakes.h"
#include "report_descriptor.h"

#include <gtest/gtest.h>

namespace clicksmith::hid {
namespace {

using testing::Bytes;
using testing::LoadHex;

struct Expected {
    uint8_t id;
    uint16_t page;
    uint32_t in, out, feature;
};

void ExpectReports(const DescriptorSummary& s, const std::vector<Expected>& expected) {
    ASSERT_EQ(s.reports.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("report " + std::to_string(i));
        EXPECT_EQ(s.reports[i].id, expected[i].id);
        EXPECT_EQ(s.reports[i].usagePage, expected[i].page);
        EXPECT_EQ(s.reports[i].inputBytes, expected[i].in);
        EXPECT_EQ(s.reports[i].outputBytes, expected[i].out);
        EXPECT_EQ(s.reports[i].featureBytes, expected[i].feature);
    }
}

struct FixtureCase {
    const char* file;
    bool usesIds;
    std::vector<Expected> reports;
};

TEST(ReportDescriptor, RealisticDescriptorsGiveTheirReportSizes) {
    const std::vector<FixtureCase> cases = {
        {"boot_mouse.hex", false, {{0, 0x0001, 4, 0, 0}}},
        {"keyboard.hex", false, {{0, 0x0001, 8, 1, 0}}},
        {"vendor_8_32.hex", false, {{0, 0xFF00, 8, 32, 8}}},
        {"vendor_ids.hex",
         true,
         {{1, 0x0001, 7, 0, 0},
          {2, 0x000C, 2, 0, 0},
          {6, 0xFF00, 0, 0, 8},
          {7, 0xFF00, 32, 32, 0},
          {8, 0xFF00, 0, 0, 64}}},
        // The vendor usage page set inside the collection does not make the report vendor's.
        {"generic_feature8.hex", true, {{1, 0x0001, 3, 0, 0}, {5, 0x0001, 0, 0, 8}}},
    };
    for (const FixtureCase& c : cases) {
        SCOPED_TRACE(c.file);
        const DescriptorSummary s = WalkReportDescriptor(LoadHex(c.file));
        EXPECT_TRUE(s.ok()) << s.error;
        EXPECT_EQ(s.usesReportIds, c.usesIds);
        ExpectReports(s, c.reports);
    }
}

TEST(ReportDescriptor, ItemFormsThatChangeTheSizes) {
    // A long item is skipped whole.
    DescriptorSummary s = WalkReportDescriptor(
        Bytes{0xFE, 0x02, 0x10, 0xB1, 0x02, 0x75, 0x08, 0x95, 0x02, 0xB1, 0x02});
    EXPECT_TRUE(s.ok()) << s.error;
    ExpectReports(s, {{0, 0, 0, 0, 2}});

    // Pop brings back the report count pushed before.
    s = WalkReportDescriptor(
        Bytes{0x75, 0x08, 0x95, 0x08, 0xA4, 0x95, 0x20, 0x91, 0x02, 0xB4, 0xB1, 0x02});
    EXPECT_TRUE(s.ok()) << s.error;
    ExpectReports(s, {{0, 0, 0, 32, 8}});

    // A 4-byte usage names its page: the collection is vendor-defined though Usage Page is 0.
    s = WalkReportDescriptor(
        Bytes{0x0B, 0x01, 0x00, 0x00, 0xFF, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x08, 0xB1, 0x02, 0xC0});
    EXPECT_TRUE(s.ok()) << s.error;
    ExpectReports(s, {{0, 0xFF00, 0, 0, 8}});

    // Bit fields are rounded up to whole bytes.
    s = WalkReportDescriptor(Bytes{0x75, 0x01, 0x95, 0x03, 0x81, 0x02});
    ExpectReports(s, {{0, 0, 1, 0, 0}});
}

TEST(ReportDescriptor, MalformedDescriptorsAreRejectedWithAReason) {
    const std::vector<std::pair<Bytes, std::string>> cases = {
        {LoadHex("truncated.hex"), "truncated item"},
        {LoadHex("garbage.hex"), "reserved item type"},
        {{0xB4}, "Pop without Push"},
        {{0x85, 0x00}, "report id out of range"},
        {{0x86, 0x00, 0x01}, "report id out of range"},
        {{0xC0}, "End Collection without Collection"},
        {{0x09, 0x01, 0xA1, 0x01}, "collection not closed"},
        {{0xFE, 0x05, 0x00, 0x01}, "truncated long item"},
        {{0x75, 0x08, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x02}, "out of range"},
        {{0x75, 0x08, 0x96, 0x00, 0x10, 0x81, 0x02, 0x81, 0x02}, "report too long"},
        {{0x75, 0x08, 0x95, 0x01, 0x81, 0x02, 0x85, 0x01}, "report id after unnumbered"},
        // Pop back to a state before the first report id.
        {{0xA4, 0x85, 0x01, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02, 0xB4, 0x81, 0x02},
         "unnumbered field among numbered"},
        {{0x03, 0x00}, "truncated item"},
    };
    for (const auto& [bytes, reason] : cases) {
        SCOPED_TRACE(reason);
        const DescriptorSummary s = WalkReportDescriptor(bytes);
        EXPECT_FALSE(s.ok());
        EXPECT_NE(s.error.find(reason), std::string::npos) << s.error;
    }
}

// Every cut and every flipped byte of the fixtures: the walk ends without reading past them
// (the sanitizer build checks that it never reads out of bounds).
TEST(ReportDescriptor, CutAndDamagedFixturesNeverCrash) {
    for (const char* file : {"boot_mouse.hex", "keyboard.hex", "vendor_8_32.hex", "vendor_ids.hex",
                             "generic_feature8.hex"}) {
        const Bytes full = LoadHex(file);
        for (size_t cut = 0; cut < full.size(); ++cut) {
            const Bytes part(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
            const DescriptorSummary s = WalkReportDescriptor(part);
            for (const ReportSizes& r : s.reports) {
                EXPECT_LE(r.featureBytes, 4096u);
            }
        }
        for (size_t i = 0; i < full.size(); ++i) {
            for (uint8_t flip : {0x01, 0x03, 0x80, 0xFF}) {
                Bytes damaged = full;
                damaged[i] ^= flip;
                (void)WalkReportDescriptor(damaged);
            }
        }
    }
}

} // namespace
} // namespace clicksmith::hid
