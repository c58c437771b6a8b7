// Start-up: the single-instance rule (the lock, the private folder, the hand-over to the running
// instance, the built program started a second time) and a start without a skin.

#include "app/shell_common.h"
#include "app/single_instance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <tuple>
#include <vector>

namespace clicksmith {
namespace {

// Created once and never deleted. argc and argv are static because Qt keeps references to them.
// The local sockets and QProcess need this application's event loop.
QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "single_instance_test";
    static char* argv[] = {name, nullptr};
    static auto* app = new QCoreApplication(argc, argv);
    return *app;
}

// Runs the event loop until `done` holds or ten seconds passed.
template <class F>
bool RunUntil(F&& done) {
    // Handles events in slices of up to 10 ms, so a server on this thread can answer a client
    // blocked on another thread. The final call to done reports a condition met on the last pass.
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        ASSERT_TRUE(runtime_.isValid());
    }
    // Lies inside the temporary directory, which is removed with the fixture along with any lock
    // or socket left in it.
    QString Folder() const { return runtime_.filePath("clicksmith"); }

    QTemporaryDir runtime_;
};

TEST_F(SingleInstanceTest, TheFirstHoldsTheLockInAPrivateFolder) {
    // A folder left open to others is made private before it is used.
    ASSERT_TRUE(QDir().mkpath(Folder()));
    // 0755 lets others read and enter the folder; Acquire is expected to narrow this to 0700.
    ASSERT_EQ(::chmod(QFile::encodeName(Folder()).constData(), 0755), 0);

    SingleInstance first(Folder());
    EXPECT_EQ(first.Acquire(), SingleInstance::Role::First);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(Folder()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // first still holds the lock, so a second instance on the same folder gets the Second role.
    SingleInstance second(Folder());
    EXPECT_EQ(second.Acquire(), SingleInstance::Role::Second);
}

// Sets environment variables for its lifetime (an empty value unsets one).
class EnvironmentScope {
public:
    // Each variable's old value, and whether it was set at all, is saved before the change. That
    // lets the destructor tell an empty value from an unset one.
    EnvironmentScope(std::initializer_list<std::pair<const char*, QString>> values) {
        for (const auto& [name, value] : values) {
            m_saved.emplace_back(name, qgetenv(name), qEnvironmentVariableIsSet(name));
            if (value.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, QFile::encodeName(value));
        }
    }
    // A variable that existed is set back to its saved value, and one that did not is unset again.
    ~EnvironmentScope() {
        for (const auto& [name, value, wasSet] : m_saved) {
            if (wasSet)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
    }

private:
    std::vector<std::tuple<const char*, QByteArray, bool>> m_saved;
};

TEST_F(SingleInstanceTest, NoOtherUserCanSwitchTheRuleOffByCreatingTheFolderFirst) {
    // Another user made the folder a start without a runtime folder once used, and one that
    // anyone may write serves as the runtime folder.
    const QString tmp = runtime_.filePath("tmp");
    // tmp/clicksmith-<uid> is where a start with no runtime folder would go; creating it
    // beforehand plays the other user's part.
    const QString squatted = tmp + QStringLiteral("/clicksmith-%1").arg(::getuid());
    const QString shared = runtime_.filePath("shared");
    ASSERT_TRUE(QDir().mkpath(squatted));
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
    // Only root can give the folder a different owner. Otherwise it stays the test's own, and the
    // same expectations must still hold.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(squatted).constData(), 65534, 65534), 0);
    }
    const QString cache = runtime_.filePath("home/.cache");

    // Runs once with XDG_RUNTIME_DIR unset (the empty value) and once with the world-writable
    // folder. In both passes the folder must move to <temp>/home/.cache/clicksmith/instance.
    for (const QString& runtime : {QString(), shared}) {
        SCOPED_TRACE(runtime.toStdString());
        // Scoped per pass, so each pass starts from the environment saved before it.
        EnvironmentScope env{
            {"XDG_RUNTIME_DIR", runtime}, {"TMPDIR", tmp}, {"XDG_CACHE_HOME", cache}};
        SingleInstance first;
        EXPECT_EQ(first.folder(), cache + "/clicksmith/instance");
        ASSERT_EQ(first.Acquire(), SingleInstance::Role::First);
        SingleInstance second;
        EXPECT_EQ(second.Acquire(), SingleInstance::Role::Second) << "the rule holds";
        // The mode and owner are checked after Listen, so they describe the folder with the socket
        // in it.
        ASSERT_TRUE(first.Listen([](int) {}));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(first.folder()).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << "no one else reaches the socket";
        EXPECT_EQ(st.st_uid, ::getuid());
    }
}

TEST_F(SingleInstanceTest, ALockLeftByACrashedInstanceIsTakenOver) {
    // The lock of a process that is gone: a real lock's contents with a dead process id.
    QByteArray contents;
    {
        // Goes out of scope at the closing brace, leaving only the copied lock contents to build
        // the stale lock from.
        SingleInstance crashed(Folder());
        ASSERT_EQ(crashed.Acquire(), SingleInstance::Role::First);
        QFile lock(crashed.lockPath());
        ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
        contents = lock.readAll();
    }
    // Runs true and waits for it to end, which gives the id of a real process that is now gone.
    QProcess gone;
    gone.start("true");
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 deadPid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    // Puts the dead id in place of everything before the first newline and keeps the rest, so the
    // remainder of a real lock stays as written.
    contents = QByteArray::number(deadPid) + contents.mid(contents.indexOf('\n'));
    QFile stale(QDir(Folder()).filePath("instance.lock"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(contents);
    stale.close();

    SingleInstance next(Folder());
    EXPECT_EQ(next.Acquire(), SingleInstance::Role::First);
}

TEST_F(SingleInstanceTest, ASecondStartHandsItsRequestOverAndGetsAnAnswer) {
    SingleInstance first(Folder());
    ASSERT_EQ(first.Acquire(), SingleInstance::Role::First);
    QList<int> requests;
    ASSERT_TRUE(first.Listen([&](int msg) { requests << msg; }));

    SingleInstance second(Folder());
    ASSERT_EQ(second.Acquire(), SingleInstance::Role::Second);
    std::atomic<int> answered{-1};
    // SendToRunning blocks until it is answered, so it runs on a thread while this thread handles
    // the events that let the listener reply. The value -1 means the send has not finished yet.
    std::thread sender([&] { answered = second.SendToRunning(kMsgSecondInstance) ? 1 : 0; });
    EXPECT_TRUE(RunUntil([&] { return answered >= 0; }));
    sender.join();
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(requests, QList<int>{kMsgSecondInstance});
}

TEST_F(SingleInstanceTest, RequestsOtherThanTheHandOverAreRefused) {
    SingleInstance first(Folder());
    ASSERT_EQ(first.Acquire(), SingleInstance::Role::First);
    QList<int> requests;
    ASSERT_TRUE(first.Listen([&](int msg) { requests << msg; }));

    // A number other than the hand-over message, a word, and 4096 bytes without a newline. Each
    // must end with no reply and no call to the listener.
    for (const QByteArray& request :
         {QByteArray("1025\n"), QByteArray("exit\n"), QByteArray(4096, 'x')}) {
        std::atomic<bool> done{false};
        QByteArray answer;
        std::thread client([&] {
            QLocalSocket socket;
            socket.connectToServer(first.socketPath());
            if (socket.waitForConnected(5000)) {
                socket.write(request);
                socket.waitForBytesWritten(5000);
                // Reads until two seconds pass with no data or the connection ends, so any reply
                // the server sends is collected.
                while (socket.waitForReadyRead(2000))
                    answer += socket.readAll();
            }
            done = true;
        });
        EXPECT_TRUE(RunUntil([&] { return done.load(); }));
        client.join();
        // Only the first 16 bytes go into the message, which keeps the 4096-byte case readable.
        EXPECT_TRUE(answer.isEmpty()) << request.left(16).constData();
    }
    EXPECT_TRUE(requests.isEmpty());
}

TEST_F(SingleInstanceTest, NoRunningInstanceMeansNoAnswer) {
    SingleInstance alone(Folder());
    // Nothing listens in the folder, so the send must give up within the short timeout given.
    EXPECT_FALSE(alone.SendToRunning(kMsgSecondInstance, 200));
}

TEST_F(SingleInstanceTest, TheProgramStartedAgainEndsWithOne) {
    SingleInstance first(Folder());
    ASSERT_EQ(first.Acquire(), SingleInstance::Role::First);
    QList<int> requests;
    ASSERT_TRUE(first.Listen([&](int msg) { requests << msg; }));

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With its runtime folder set to the temporary directory, the program finds the lock first
    // holds there. The offscreen platform lets it start without a display.
    env.insert("XDG_RUNTIME_DIR", runtime_.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(env);
    second.start(CLICKSMITH_BIN_DIR "/clicksmith", {});
    ASSERT_TRUE(second.waitForStarted());
    EXPECT_TRUE(RunUntil([&] { return second.state() == QProcess::NotRunning; }));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    // Exit code 1 is what this test expects from a second start; if the code differs, standard
    // error is printed.
    EXPECT_EQ(second.exitCode(), 1) << second.readAllStandardError().constData();
    EXPECT_EQ(requests, QList<int>{kMsgSecondInstance});
}

TEST_F(SingleInstanceTest, AStartWithoutASkinSaysSoAndFails) {
    // The program alone in a folder: no res/ beside it, none installed.
    if (QFileInfo::exists("/usr/local/share/clicksmith/res"))
        GTEST_SKIP() << "a skin is installed in /usr/local";
    const QString program = runtime_.filePath("clicksmith");
    // The copy sits in the temporary folder with no res folder beside it.
    ASSERT_TRUE(QFile::copy(CLICKSMITH_BIN_DIR "/clicksmith", program));
    QProcess start;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime_.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // The data folder is also placed inside the temporary directory.
    env.insert("CLICKSMITH_DATA_DIR", runtime_.filePath("data"));
    start.setProcessEnvironment(env);
    start.start(program, {});
    ASSERT_TRUE(start.waitForFinished(30000));
    EXPECT_EQ(start.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(start.exitCode(), 0);
    EXPECT_TRUE(start.readAllStandardError().contains("skin folder"));
}

} // namespace
} // namespace clicksmith
