/*
 * Runs the firmware version check from start to end against fakes. On every get, the fixture's
 * channel answers with the mouse's report, scrambled when ScrambleKeyFor yields a key for the
 * device. ReadFirmwareVersionForCheck makes the read and traces it, and CheckFirmwareVersion then
 * compares the result with the device's ver_h and ver_l. A matching version returns 1 and asks
 * nothing. Any other answer asks the user once, and the check returns 0 only when the user agrees
 * and the updater starts.
 */
#include "device/firmware_check.h"
#include "device/report.h"
#include "device/trace.h"
#include "upload_fakes.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <sstream>

namespace clicksmith {
namespace {

using testing::FakeChannel;
using testing::FakePauser;

// Records each title and text key it is asked with, joined by a space, and returns `answer`. That
// is false by default, so a test that leaves it alone declines the update.
class FakeConfirmation : public Confirmation {
public:
    bool Confirm(const char* titleKey, const char* textKey) override {
        asked.push_back(std::string(titleKey) + " " + textKey);
        return answer;
    }
    bool answer = false;
    std::vector<std::string> asked;
};

// Records each program it is asked to start and returns `starts`, so a test can have the updater
// fail to launch.
class FakeLauncher : public UpdaterLauncher {
public:
    bool Launch(const QString& program) override {
        launched.push_back(program);
        return starts;
    }
    bool starts = true;
    QStringList launched;
};

struct FirmwareFixture : ::testing::Test {
    DeviceDescription device;
    FakeChannel channel;
    FakePauser pauser;
    FakeConfirmation confirmation;
    FakeLauncher launcher;
    std::ostringstream trace;
    TraceWriter writer{trace};
    // The mouse's answer before scrambling; the channel copies it into the wire on every get.
    FeatureReport mouseAnswer{};

    FirmwareFixture() {
        device.ver_h = 0x01;
        device.ver_l = 0x05;
        // Because the answer is scrambled here, the read side must unscramble it with the same key
        // before it compares.
        channel.answer = [this](FeatureReport& wire) {
            wire = mouseAnswer;
            if (auto key = ScrambleKeyFor(device))
                ScrambleReport(wire, *key);
        };
    }

    void MouseVersion(uint8_t high, uint8_t low) {
        // Starts with the same first byte as the request; bytes 1 and 2 are the high and low
        // version compared with ver_h and ver_l.
        mouseAnswer = {0x80, high, low, 0x00, 0x00, 0x00, 0x00, 0x00};
    }

    // The read as the worker makes it, then the decision as the UI thread makes it.
    int Check() {
        // Both steps use the fixture's channel, pauser and trace, so every call to Check() adds to
        // their records.
        const auto version = ReadFirmwareVersionForCheck(device, channel, pauser, &writer);
        return CheckFirmwareVersion(
            version,
            FirmwareCheckEnvironment{device, confirmation, launcher,
                                     QStringLiteral("/opt/clicksmith/Update/clicksmith-updater")});
    }
};

TEST_F(FirmwareFixture, TheExpectedVersionAsksNothing) {
    MouseVersion(0x01, 0x05);
    EXPECT_EQ(Check(), 1);
    EXPECT_TRUE(confirmation.asked.empty());
    EXPECT_TRUE(launcher.launched.isEmpty());
    std::ostringstream expected;
    // Sets the request, pauses 30, gets (the trace shows the bytes sent and the answer), then
    // pauses 30 again.
    expected << "set 800000000000007f\n"
             << "sleep 30\n"
             << "get 8000000000000000 -> 8001050000000000\n"
             << "sleep 30\n";
    EXPECT_EQ(trace.str(), expected.str());
}

TEST_F(FirmwareFixture, AnotherVersionOffersTheUpdater) {
    MouseVersion(0x01, 0x04);
    confirmation.answer = false;
    EXPECT_EQ(Check(), 1);
    EXPECT_EQ(confirmation.asked, std::vector<std::string>{"warning_title_text update_fw_text"});
    EXPECT_TRUE(launcher.launched.isEmpty());

    confirmation.answer = true;
    // Agreeing starts the updater at the path given in the environment, and the check returns 0.
    EXPECT_EQ(Check(), 0);
    EXPECT_EQ(launcher.launched,
              QStringList{QStringLiteral("/opt/clicksmith/Update/clicksmith-updater")});
}

TEST_F(FirmwareFixture, AnUpdaterThatDoesNotStartKeepsTheUtilityRunning) {
    MouseVersion(0x02, 0x00);
    confirmation.answer = true;
    launcher.starts = false;
    // The updater was tried once, but Launch returned false, so the check still returns 1.
    EXPECT_EQ(Check(), 1);
    EXPECT_EQ(launcher.launched.size(), 1);
}

TEST_F(FirmwareFixture, NoAnswerCountsAsUpToDate) {
    MouseVersion(0x09, 0x09);
    // A get returning 0 leaves no version, and the check treats that as current. The pause that
    // follows a successful get is not made.
    channel.getResult = 0;
    EXPECT_EQ(Check(), 1);
    EXPECT_TRUE(confirmation.asked.empty());
    EXPECT_EQ(pauser.pauses, std::vector<int>{30}); // only the one after the request
}

TEST_F(FirmwareFixture, AnUnsetExpectedVersionNeverMatches) {
    // Both parts are set to -1, and even an answer of 0xFF 0xFF does not count as a match.
    device.ver_h = -1;
    device.ver_l = -1;
    MouseVersion(0xFF, 0xFF);
    EXPECT_EQ(Check(), 1);
    EXPECT_EQ(confirmation.asked.size(), 1u);
}

TEST_F(FirmwareFixture, ScramblingCoversRequestReadBufferAndAnswer) {
    // The password gives the device a scramble key. The test builds the same key from its six
    // characters to work out the expected wire bytes.
    device.password = QStringLiteral("abcdef");
    const ScrambleKey key{'a', 'b', 'c', 'd', 'e', 'f'};
    MouseVersion(0x01, 0x05);
    EXPECT_EQ(Check(), 1);
    EXPECT_TRUE(confirmation.asked.empty()); // the answer was unscrambled before comparing

    FeatureReport request = MakeFeatureReport(0x80, {0x00});
    ScrambleReport(request, key);
    ASSERT_EQ(channel.sets.size(), 1u);
    EXPECT_EQ(channel.sets[0], request);
    // The buffer handed to the get is scrambled as well, so the channel records it in its
    // scrambled form.
    FeatureReport readBuffer{0x80, 0, 0, 0, 0, 0, 0, 0};
    ScrambleReport(readBuffer, key);
    ASSERT_EQ(channel.gets.size(), 1u);
    EXPECT_EQ(channel.gets[0], readBuffer);
}

// A trailing slash on the folder does not double the separator.
TEST(UpdaterPath, LiesInTheUpdateFolder) {
    EXPECT_EQ(UpdaterPath(QStringLiteral("/opt/clicksmith")),
              QStringLiteral("/opt/clicksmith/Update/clicksmith-updater"));
    EXPECT_EQ(UpdaterPath(QStringLiteral("/opt/clicksmith/")),
              QStringLiteral("/opt/clicksmith/Update/clicksmith-updater"));
}

} // namespace
} // namespace clicksmith
