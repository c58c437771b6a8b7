/*
 * Supplies the shared fixture for the shell's window tests: one process-wide QApplication, the
 * built skin folder, the exported controls of the sim device plug-in, and an install folder for
 * each test. ShellTest's constructor creates the application. SetUp points the skin at the build,
 * turns on scripted modal answers, resets the sim and writes Data.ini and Default.pbin into a
 * temporary folder. MakeSetup then builds a ShellSetup that loads the same sim library, records
 * launches and opened URLs, and creates FakePages; Start hands that setup to a CMainWnd. TearDown
 * destroys the window first, then flushes the sim and checks that every modal window was answered.
 */
#include "shell_test_support.h"

#include "config/names.h"
#include "platform/ui/skin.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

namespace clicksmith::test {

namespace {

// Appends every program it is asked to launch to the fixture's list and returns a fixed result, so
// a test can make launching fail by setting launchResult_ before MakeSetup.
class RecordingLauncher final : public UpdaterLauncher {
public:
    RecordingLauncher(QStringList& launched, bool result)
        : m_launched(launched), m_result(result) {}
    bool Launch(const QString& program) override {
        m_launched << program;
        return m_result;
    }

private:
    // A reference into ShellTest::launched_, so the launcher must not outlive the fixture.
    QStringList& m_launched;
    bool m_result;
};

// Looks up an exported function by name in the sim library and casts it to F. The cast is
// unchecked, so F must match the export's real signature. A name that cannot be found fails the
// current test, with the name in the message.
template <class F>
F SimControl(const char* name) {
    auto f = reinterpret_cast<F>(Sim::Library().resolve(name));
    EXPECT_NE(f, nullptr) << name;
    return f;
}

} // namespace

void App() {
    // argc and argv are static because QApplication keeps references to them for its whole
    // lifetime.
    static int argc = 1;
    static char name[] = "shell_window_test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing Qt down from the exit handlers crashes inside Qt.
    static auto* application = new QApplication(argc, argv);
    (void)application;
}

QString SkinFolder() {
    return QStringLiteral(CLICKSMITH_BIN_DIR "/res");
}

// Handles events in slices of up to 10 ms. done is checked once more after the loop, so a
// condition that became true on the last pass still counts.
bool RunUntil(const std::function<bool()>& done, int ms) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// This is a function-local static, so the library is loaded once per process and shared by every
// test.
DeviceLibrary& Sim::Library() {
    // The same plug-in file the windows load, so these controls reach the same mouse.
    static DeviceLibrary library(QStringLiteral(CLICKSMITH_BIN_DIR "/libclicksmith-device-sim.so"));
    return library;
}

SimMemory Sim::Memory() {
    // Zeroed before the read, so fields the export leaves alone read as zero.
    SimMemory memory{};
    SimControl<int (*)(SimMemory*)>("Sim_ReadMemory")(&memory);
    return memory;
}

// Every step goes through the library the window also loads, so the state set here carries into
// the window the test starts afterwards.
void Sim::Reset() {
    SimControl<int (*)(const char*)>("Sim_SetPassword")("Qx7#mP");
    SimControl<int (*)()>("Sim_PlugIn")();
    SimControl<int (*)(int, int)>("Sim_SetFirmwareVersion")(1, 0);
    SimControl<void (*)()>("Sim_ResetMemory")();
    Flush();
}

int Sim::PressDpiButton(int stage) {
    return SimControl<int (*)(int)>("Sim_PressDpiButton")(stage);
}

int Sim::Unplug() {
    return SimControl<int (*)()>("Sim_Unplug")();
}

int Sim::PlugIn() {
    return SimControl<int (*)()>("Sim_PlugIn")();
}

void Sim::Flush() {
    SimControl<void (*)()>("Sim_FlushEvents")();
}

ShellTest::ShellTest() {
    App();
}

// The skin must exist before it is set. Scripted modals are enabled before the sim reset and the
// install files, so no window can open without a scripted answer.
void ShellTest::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(QFile::exists(SkinFolder() + "/main.xml")) << "the skin is not built";
    Skin::setFolder(SkinFolder());
    ModalScript::enable();
    Sim::Reset();
    WriteInstall();
}

// The window goes first so that it is gone before the sim's pending events are flushed and Qt's
// queued events are handled. Only after that is the count of unanswered modals read.
void ShellTest::TearDown() {
    window_.reset();
    Sim::Flush();
    QCoreApplication::processEvents();
    EXPECT_EQ(ModalScript::unanswered(), 0) << "a modal window opened that the test did not expect";
    ModalScript::disable();
}

// For each "Key=value", finds the line that starts with "Key=" and replaces it up to its newline.
// For example, "Update=0" overwrites the line "Update=1". The key is escaped, so characters that
// mean something in a regex match literally. A key that is not in the file fails the test.
void ShellTest::WriteInstall(const QStringList& replace) {
    QFile source(QStringLiteral(CLICKSMITH_SOURCE_DIR "/app/sim/Data.ini"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QString ini = QString::fromUtf8(source.readAll());
    for (const QString& r : replace) {
        const QString key = r.section('=', 0, 0) + '=';
        const int at = ini.indexOf(QRegularExpression("^" + QRegularExpression::escape(key),
                                                      QRegularExpression::MultilineOption));
        ASSERT_GE(at, 0) << key.toStdString();
        const int end = ini.indexOf('\n', at);
        ini.replace(at, end - at, r);
    }
    QFile target(dir_.filePath("Data.ini"));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
    target.write(ini.toUtf8());
    // QFile::copy does not overwrite an existing file, so the old copy is removed first.
    QFile::remove(dir_.filePath("Default.pbin"));
    ASSERT_TRUE(QFile::copy(CLICKSMITH_BIN_DIR "/Default.pbin", dir_.filePath("Default.pbin")));
}

ShellSetup ShellTest::MakeSetup() {
    ShellSetup setup;
    setup.paths = DataPaths(dir_.path(), dir_.filePath("Data"));
    setup.loadDevice = [] {
        return std::make_unique<DeviceLibrary>(
            QStringLiteral(CLICKSMITH_BIN_DIR "/libclicksmith-device-sim.so"));
    };
    setup.pointer = std::make_unique<UnchangedPointer>();
    setup.pauser = std::make_unique<NoPause>();
    setup.launcher = std::make_unique<RecordingLauncher>(launched_, launchResult_);
    // Captures this, so the setup must be used while the fixture lives.
    setup.openUrl = [this](const QUrl& url) {
        opened_ << url;
    };
    setup.trayAvailable = true;
    setup.deviceKind = QStringLiteral("sim");
    // Ownership of each page moves into ShellPages. pages_ keeps only raw pointers, which stay
    // valid while the window holds its pages.
    setup.createPages = [this](CMainWnd&) {
        ShellPages pages;
        for (int i = 0; i < kPageCount; ++i) {
            auto page = std::make_unique<FakePage>();
            pages_[i] = page.get();
            pages[i] = std::move(page);
        }
        return pages;
    };
    return setup;
}

CMainWnd& ShellTest::Start(ShellSetup setup) {
    window_ = std::make_unique<CMainWnd>(std::move(setup));
    // On failure the window's error text is printed. The reference is returned even then.
    EXPECT_TRUE(window_->create()) << window_->errorString().toStdString();
    return *window_;
}

QString ShellTest::DataFile(const QString& name) const {
    // This is the Data subfolder that MakeSetup passes to DataPaths.
    return dir_.filePath("Data/" + name);
}

} // namespace clicksmith::test
