// The plug-in binding: what a broken plug-in leaves behind, and that every operation reaches a
// whole one with its arguments.

#include "device/device_library.h"
#include "device/message_post.h"
#include "link_fakes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace clicksmith {
namespace {

using testing::WarningLog;

// The path of a built plug-in inside the build's binary folder, which the CLICKSMITH_BIN_DIR macro
// names.
QString BinFile(const char* name) {
    return QDir(QStringLiteral(CLICKSMITH_BIN_DIR)).filePath(QString::fromLatin1(name));
}

// Looks up an extra export of the plug-in by name and casts it to Fn. A missing export fails the
// test but still returns null, and calling that result would crash.
template <class Fn>
Fn Control(DeviceLibrary& library, const char* name) {
    auto fn = reinterpret_cast<Fn>(library.resolve(name));
    EXPECT_NE(fn, nullptr) << name;
    return fn;
}

// Every operation of a binding that is not loaded answers 0 and touches nothing.
void ExpectInert(DeviceLibrary& library) {
    // The first byte 0x83 lets the last checks see that GetFeature wrote nothing into the report.
    FeatureReport feature{0x83};
    DataReport data{};
    EXPECT_FALSE(library.isLoaded());
    EXPECT_EQ(library.Set_VIDPID(0x04D9, 0xA09F), 0);
    EXPECT_EQ(library.Open_DevMonitor(&Post, nullptr, 1325, 1326), 0);
    EXPECT_EQ(library.Close_DevMonitor(), 0);
    EXPECT_EQ(library.Open_FeatureDevice(), 0);
    EXPECT_EQ(library.Close_FeatureDevice(), 0);
    EXPECT_EQ(library.SetFeature(feature), 0);
    EXPECT_EQ(library.GetFeature(feature), 0);
    EXPECT_EQ(library.Open_ReportDevice(), 0);
    EXPECT_EQ(library.Close_ReportDevice(), 0);
    EXPECT_EQ(library.WriteUSB(data), 0);
    EXPECT_EQ(library.ReadUSB(data), 0);
    EXPECT_EQ(feature, FeatureReport{0x83});
    // An unloaded binding also has no error text of its own.
    EXPECT_TRUE(library.lastError().isEmpty());
    // resolve finds nothing either, so the test plug-in's extra exports are out of reach.
    EXPECT_EQ(library.resolve("FakeDevice_Reset"), nullptr);
}

// One broken plug-in. `file` is a name in the binary folder, or the word junk for a file the test
// makes. `what` names the case.
struct BrokenCase {
    const char* what;
    const char* file;
    const char* logged; // a part of the one warning
    // Makes gtest print the case by its what.
    friend void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.what; }
};

class DeviceLibraryBroken : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(DeviceLibraryBroken, IsNotLoadedAndSaysWhyOnce) {
    // A file holding text in place of a shared object, made in a temporary folder that goes away
    // with the test.
    QTemporaryDir dir;
    QFile junk(dir.filePath(QStringLiteral("libjunk.so")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a shared object");
    junk.close();

    const QString path = QString::fromLatin1(GetParam().file) == QLatin1String("junk")
                             ? junk.fileName()
                             : BinFile(GetParam().file);
    // The log is installed before the library is built, so the warning raised while loading is
    // caught.
    WarningLog log;
    DeviceLibrary library(path);
    ExpectInert(library);
    // Exactly one warning, so each failure to load is reported once and not again for each inert
    // call. On failure, every line is printed.
    ASSERT_EQ(WarningLog::Lines().size(), 1)
        << WarningLog::Lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(WarningLog::Lines()[0].contains(QLatin1String(GetParam().logged)))
        << WarningLog::Lines()[0].toStdString();
    // The warning also names the path it tried.
    EXPECT_TRUE(WarningLog::Lines()[0].contains(path));
}

// The cases are a missing file, a file that is not a shared object, a plug-in lacking an export,
// and one built for another ABI version. test::Identifier turns each what into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Plugins, DeviceLibraryBroken,
    ::testing::Values(
        BrokenCase{"missing_file", "libclicksmith-device-none.so", "not found"},
        BrokenCase{"not_a_library", "junk", "cannot load"},
        BrokenCase{"missing_export", "libclicksmith-fake-device-nowrite.so", "lacks WriteUSB"},
        BrokenCase{"other_abi_version", "libclicksmith-fake-device-abi2.so", "ABI version 2"}),
    [](const ::testing::TestParamInfo<BrokenCase>& c) { return test::Identifier(c.param.what); });

// Besides the device operations, the fake plug-in exports controls reached through Control: Reset,
// Calls, SetOpenResult and Emit.
TEST(DeviceLibraryBinding, EveryOperationReachesTheFakePluginWithItsArguments) {
    WarningLog log;
    DeviceLibrary library(BinFile("libclicksmith-fake-device.so"));
    ASSERT_TRUE(library.isLoaded());
    EXPECT_TRUE(WarningLog::Lines().isEmpty());
    Control<void (*)()>(library, "FakeDevice_Reset")();

    FeatureReport feature{0x8B, 0, 0, 0, 0, 0, 0, 0x74};
    DataReport data{};
    data[0] = 0xAB;
    data[31] = 0xCD;
    // Passed in hex, the ids come back in the call record in decimal, as 1241 and 41119.
    EXPECT_EQ(library.Set_VIDPID(0x04D9, 0xA09F), 1);
    EXPECT_EQ(library.Open_FeatureDevice(), 1);
    EXPECT_EQ(library.Open_ReportDevice(), 1);
    EXPECT_EQ(library.SetFeature(feature), 1);
    // The same report goes to SetFeature and then to GetFeature, so both calls record the bytes
    // 8b…74.
    EXPECT_EQ(library.GetFeature(feature), 1);
    EXPECT_EQ(feature[1], 0x42); // the answer is read back into the same bytes
    EXPECT_EQ(library.WriteUSB(data), 1);
    EXPECT_EQ(library.ReadUSB(data), 1);
    EXPECT_EQ(data[31], 0x11);
    EXPECT_EQ(library.Close_FeatureDevice(), 1);
    EXPECT_EQ(library.Close_ReportDevice(), 1);
    EXPECT_EQ(library.Close_DevMonitor(), 1);
    // lastError passes on the plug-in's own error text.
    EXPECT_EQ(library.lastError().toStdString(), "fake error");

    // WriteUSB records all 32 data bytes in hex: 0xAB, then 30 zero bytes as 60 zeros, then 0xCD.
    // ReadUSB records only the size.
    const std::string expected = "Set_VIDPID(1241,41119);Open_FeatureDevice;Open_ReportDevice;"
                                 "SetFeature(8b00000000000074);GetFeature(8b00000000000074);"
                                 "WriteUSB(ab" +
                                 std::string(60, '0') +
                                 "cd);ReadUSB(32);Close_FeatureDevice;Close_ReportDevice;"
                                 "Close_DevMonitor;";
    EXPECT_EQ(Control<const char* (*)()>(library, "FakeDevice_Calls")(), expected);

    // With the open result set to 0, the next Open_ReportDevice returns 0, which shows return
    // values pass through unchanged.
    Control<void (*)(int)>(library, "FakeDevice_SetOpenResult")(0);
    EXPECT_EQ(library.Open_ReportDevice(), 0);
}

TEST(DeviceLibraryBinding, DeviceEventsFromThePluginsThreadArriveOnTheReceiversThread) {
    // Delivering posted messages needs the test application and its event loop.
    testing::App();
    DeviceLibrary library(BinFile("libclicksmith-fake-device.so"));
    ASSERT_TRUE(library.isLoaded());
    Control<void (*)()>(library, "FakeDevice_Reset")();

    struct Got {
        int msg;
        intptr_t wParam;
        intptr_t lParam;
        std::thread::id thread;
    };
    std::vector<Got> got;
    // Records each message with the thread that handled it.
    MessageReceiver window([&](int msg, intptr_t w, intptr_t l) {
        got.push_back({msg, w, l, std::this_thread::get_id()});
    });
    // The two message numbers given here are the ones the fake plug-in raises below.
    ASSERT_EQ(library.Open_DevMonitor(&Post, &window, 1325, 1326), 1);
    auto raise = Control<void (*)(int, intptr_t, intptr_t)>(library, "FakeDevice_Emit");
    raise(1325, 0x0700, 3);
    raise(1326, 0, 0);
    // WaitFor runs the event loop, and that is where the posted messages are delivered.
    ASSERT_TRUE(testing::WaitFor([&] { return got.size() == 2; }));
    EXPECT_EQ(got[0].msg, 1325);
    EXPECT_EQ(got[0].wParam, 0x0700);
    EXPECT_EQ(got[0].lParam, 3);
    EXPECT_EQ(got[1].msg, 1326);
    // The handler ran on the test's thread, though the post came from the plug-in's.
    EXPECT_EQ(got[1].thread, std::this_thread::get_id());
    library.Close_DevMonitor();
}

TEST(DeviceLibraryBinding, TheEnvironmentChoosesThePlugin) {
    // A null value means the variable is unset. An empty file means no plug-in is chosen.
    struct Case {
        const char* value; // null: unset
        const char* file;
    };
    const Case cases[] = {
        {nullptr, "libclicksmith-device-hid.so"}, {"", "libclicksmith-device-hid.so"},
        {"hid", "libclicksmith-device-hid.so"},   {"sim", "libclicksmith-device-sim.so"},
        {"SIM", "libclicksmith-device-sim.so"},   {"usb", ""}};
    // Unset, empty and hid all choose the hid plug-in, and SIM matches like sim. An unknown value
    // such as usb chooses no file.
    for (const Case& c : cases) {
        if (c.value)
            qputenv("CLICKSMITH_DEVICE", c.value);
        else
            qunsetenv("CLICKSMITH_DEVICE");
        EXPECT_EQ(DeviceLibrary::ChosenFileName().toStdString(), c.file)
            << (c.value ? c.value : "unset");
    }

    // Loading with no file chosen still returns an unloaded library, and logs one warning that
    // names the value.
    WarningLog log;
    qputenv("CLICKSMITH_DEVICE", "usb");
    auto library = DeviceLibrary::LoadChosen(QStringLiteral(CLICKSMITH_BIN_DIR));
    ExpectInert(*library);
    ASSERT_EQ(WarningLog::Lines().size(), 1);
    EXPECT_TRUE(WarningLog::Lines()[0].contains(QLatin1String("usb")));
    // Unsets the variable again, so later tests see the default choice.
    qunsetenv("CLICKSMITH_DEVICE");
}

TEST(DeviceLibraryBinding, LoadsTheVirtualMouse) {
    const QString path = BinFile("libclicksmith-device-sim.so");
    // Skipped rather than failed when the virtual mouse plug-in is not built.
    if (!QFile::exists(path))
        GTEST_SKIP() << "the virtual mouse is not built: " << path.toStdString();
    qputenv("CLICKSMITH_DEVICE", "sim");
    WarningLog log;
    auto library = DeviceLibrary::LoadChosen(QStringLiteral(CLICKSMITH_BIN_DIR));
    // Cleared right after loading, so the variable affects only this LoadChosen.
    qunsetenv("CLICKSMITH_DEVICE");
    ASSERT_TRUE(library->isLoaded());
    EXPECT_TRUE(WarningLog::Lines().isEmpty());
    // Plain bytes whatever the environment says about a key.
    Control<int (*)(const char*)>(*library, "Sim_SetPassword")("");

    library->Set_VIDPID(0x04D9, 0xA09F);
    EXPECT_NE(library->Open_FeatureDevice(), 0);
    EXPECT_NE(library->Open_ReportDevice(), 0);
    // A read answers the request sent before it.
    FeatureReport request{0x8B, 0, 0, 0, 0, 0, 0, 0x74};
    // A copy goes to SetFeature so the request survives being passed by reference. GetFeature then
    // fills `request` in place, and its first byte stays 0x8B.
    FeatureReport sent = request;
    EXPECT_NE(library->SetFeature(sent), 0);
    EXPECT_NE(library->GetFeature(request), 0);
    EXPECT_EQ(request[0], 0x8B);
    library->Close_FeatureDevice();
    library->Close_ReportDevice();
}

} // namespace
} // namespace clicksmith
