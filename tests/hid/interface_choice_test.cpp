/*
 * Tests ChooseInterfaces, which takes candidate hidraw nodes with their report descriptors and
 * picks a feature, a data and an events channel, each given as a path, a report id and whether
 * reports are numbered. The cases fix its ranking: vendor collections over others, the data
 * channel kept on the feature node, the lower interface number on ties, and no mixing of two
 * physical devices. When a node is skipped or nothing fits, the diagnosis text names each node and
 * what was found in it.
 */
#include "hid_fakes.h"
#include "interface_choice.h"

#include <gtest/gtest.h>

namespace clicksmith::hid {
namespace {

using testing::LoadHex;

// Every candidate gets the same ids. The physical default is shared too, so nodes form one mouse
// unless a test passes another physical device.
InterfaceCandidate Node(const std::string& path, int interfaceNumber, const char* fixture,
                        const std::string& physical = "usb1/1-2") {
    InterfaceCandidate c;
    c.node = {path, physical, 0x04D9, 0xA09F, interfaceNumber};
    c.descriptor = LoadHex(fixture);
    return c;
}

// ASSERT_TRUE inside a void helper returns only from the helper, so a missing channel fails the
// test without stopping it.
void ExpectChannel(const std::optional<Channel>& channel, const std::string& path, uint8_t id,
                   bool numbered) {
    ASSERT_TRUE(channel.has_value());
    EXPECT_EQ(channel->path, path);
    EXPECT_EQ(channel->reportId, id);
    EXPECT_EQ(channel->numberedReports, numbered);
}

TEST(InterfaceChoice, VendorInterfaceBesideTheBootMouseCarriesBothChannels) {
    const InterfaceChoice c = ChooseInterfaces(
        {Node("/dev/hidraw0", 0, "boot_mouse.hex"), Node("/dev/hidraw1", 1, "vendor_8_32.hex")});
    // An unnumbered descriptor yields report id 0 and numberedReports false for each channel.
    ExpectChannel(c.feature, "/dev/hidraw1", 0, false);
    ExpectChannel(c.data, "/dev/hidraw1", 0, false);
    ExpectChannel(c.events, "/dev/hidraw1", 0, false);
}

TEST(InterfaceChoice, NumberedReportsGiveTheirIds) {
    // The keyboard's 8-byte input report and the 64-byte feature report are not candidates.
    const InterfaceChoice c = ChooseInterfaces(
        {Node("/dev/hidraw3", 0, "keyboard.hex"), Node("/dev/hidraw4", 1, "vendor_ids.hex")});
    // On numbered nodes the feature channel and the data channel can use different ids: 6 for
    // feature, 7 for data and events.
    ExpectChannel(c.feature, "/dev/hidraw4", 6, true);
    ExpectChannel(c.data, "/dev/hidraw4", 7, true);
    ExpectChannel(c.events, "/dev/hidraw4", 7, true);
}

TEST(InterfaceChoice, PointerAndVendorOnOneNodeGiveTheVendorsReports) {
    const InterfaceChoice c = ChooseInterfaces({Node("/dev/hidraw0", 0, "pointer_and_vendor.hex")});
    ExpectChannel(c.feature, "/dev/hidraw0", 0x20, true);
    ExpectChannel(c.data, "/dev/hidraw0", 0x21, true);
    ExpectChannel(c.events, "/dev/hidraw0", 0x21, true); // not the pointer's report 1
}

TEST(InterfaceChoice, ChannelsOnTwoNodes) {
    const InterfaceChoice c = ChooseInterfaces({Node("/dev/hidraw0", 0, "boot_mouse.hex"),
                                                Node("/dev/hidraw1", 1, "vendor_feature_only.hex"),
                                                Node("/dev/hidraw2", 2, "vendor_data_only.hex")});
    ExpectChannel(c.feature, "/dev/hidraw1", 0, false);
    ExpectChannel(c.data, "/dev/hidraw2", 0, false);
    // The events channel follows the data node, not the feature node.
    ExpectChannel(c.events, "/dev/hidraw2", 0, false);
}

TEST(InterfaceChoice, RankingAndFallbacks) {
    // A vendor collection beats a lower interface whose 8-byte feature report is not vendor's.
    InterfaceChoice c = ChooseInterfaces({Node("/dev/hidraw0", 0, "generic_feature8.hex"),
                                          Node("/dev/hidraw2", 2, "vendor_feature_only.hex")});
    ExpectChannel(c.feature, "/dev/hidraw2", 0, false);
    EXPECT_FALSE(c.data.has_value());

    // Without a vendor one, the other serves.
    c = ChooseInterfaces({Node("/dev/hidraw0", 0, "generic_feature8.hex")});
    // The non-vendor node serves only through its numbered feature report 5.
    ExpectChannel(c.feature, "/dev/hidraw0", 5, true);
    EXPECT_FALSE(c.events.has_value()); // its only input report is the pointer's

    // The data channel stays with the feature node over a lower interface number.
    c = ChooseInterfaces({Node("/dev/hidraw5", 1, "vendor_data_only.hex"),
                          Node("/dev/hidraw6", 2, "vendor_8_32.hex")});
    // hidraw5 has a lower interface number and a data report, yet data goes to hidraw6 because
    // that node also carries the feature channel.
    ExpectChannel(c.feature, "/dev/hidraw6", 0, false);
    ExpectChannel(c.data, "/dev/hidraw6", 0, false);

    // Equal nodes: the lower interface number.
    c = ChooseInterfaces(
        {Node("/dev/hidraw9", 3, "vendor_8_32.hex"), Node("/dev/hidraw8", 2, "vendor_8_32.hex")});
    ExpectChannel(c.feature, "/dev/hidraw8", 0, false);
}

TEST(InterfaceChoice, TwoMiceOfTheModelAreNeverMixed) {
    // The first mouse (by its USB device) has only the feature report; the data channel is not
    // taken from the second one.
    const InterfaceChoice c =
        ChooseInterfaces({Node("/dev/hidraw7", 1, "vendor_8_32.hex", "usb1/1-3"),
                          Node("/dev/hidraw2", 1, "vendor_feature_only.hex", "usb1/1-1")});
    // hidraw2 is listed second but wins, since "usb1/1-1" comes before "usb1/1-3".
    ExpectChannel(c.feature, "/dev/hidraw2", 0, false);
    EXPECT_FALSE(c.data.has_value());
}

TEST(InterfaceChoice, UnreadableOrMalformedNodesAreSkippedAndNamed) {
    InterfaceCandidate unreadable = Node("/dev/hidraw1", 1, "vendor_8_32.hex");
    // Dropping the descriptor and setting readError mimics a failed sysfs read.
    unreadable.descriptor.reset();
    unreadable.readError = "cannot read report_descriptor";
    const InterfaceChoice c = ChooseInterfaces(
        {unreadable, Node("/dev/hidraw2", 2, "truncated.hex"),
         Node("/dev/hidraw3", 3, "garbage.hex"), Node("/dev/hidraw4", 4, "vendor_8_32.hex")});
    // All three bad nodes are skipped without stopping the choice; the diagnosis for the garbage
    // node is not checked here.
    ExpectChannel(c.feature, "/dev/hidraw4", 0, false);
    EXPECT_NE(c.diagnosis.find("/dev/hidraw1: descriptor unreadable (cannot read"),
              std::string::npos)
        << c.diagnosis;
    EXPECT_NE(c.diagnosis.find("/dev/hidraw2: descriptor malformed (truncated item"),
              std::string::npos)
        << c.diagnosis;
}

TEST(InterfaceChoice, NoSuitableInterfaceSaysWhatWasFound) {
    const InterfaceChoice c = ChooseInterfaces(
        {Node("/dev/hidraw0", 0, "boot_mouse.hex"), Node("/dev/hidraw1", 1, "keyboard.hex")});
    EXPECT_FALSE(c.feature.has_value());
    EXPECT_FALSE(c.data.has_value());
    EXPECT_FALSE(c.events.has_value());
    // One entry per node, joined by "; ", giving the report id, usage page and the input, output
    // and feature report sizes in bytes.
    EXPECT_EQ(c.diagnosis, "/dev/hidraw0: report 0 page 0001 in 4 out 0 feature 0; "
                           "/dev/hidraw1: report 0 page 0001 in 8 out 1 feature 0");
}

} // namespace
} // namespace clicksmith::hid
