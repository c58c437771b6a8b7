// The staged utility as a user starts it, on a private X server: it comes up with the virtual
// mouse and shows its window, a click on apply reaches the mouse and rewrites the settings files,
// a second start hands over and ends with 1, and the close button ends it (there is no
// notification area on a bare X server).

#include "app/startup.h"
#include "platform/ui/skin.h"
#include "platform/ui/skin_window.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// After everything else: Xlib defines None, Bool, Status and the like as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <sys/stat.h>

#include <functional>
#include <optional>

// Leaks that are not ours, for LeakSanitizer in the sanitizer build: fontconfig's cache and the
// D-Bus connection the X11 platform opens are never handed back. The programs this test starts
// get the same list.
constexpr char kForeignLeaks[] = "leak:libfontconfig.so\nleak:libdbus-1.so\n";
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return kForeignLeaks;
}

namespace clicksmith {
namespace {

const QString kBin = QStringLiteral(CLICKSMITH_BIN_DIR);

bool RunUntil(const std::function<bool()>& done, int ms) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

ino_t Inode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// The main.xml window as the utility lays it out, to find where its controls are.
class Probe : public SkinWindow {
public:
    QString skinFile() const override { return QStringLiteral("main.xml"); }
    QString windowClassName() const override { return QStringLiteral("Probe"); }
};

class StagedUtility : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "shell_e2e_test";
        static char* argv[] = {name, nullptr};
        // On the same X server as the utility, so that its layout comes out the same here.
        qputenv("QT_QPA_PLATFORM", "xcb");
        static auto* app = new QApplication(argc, argv);
        (void)app;
    }

    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr) << "no X server: run under xvfb-run";
        QDir().mkpath(dir_.filePath("run"));
        QFile::setPermissions(dir_.filePath("run"), QFileDevice::ReadOwner |
                                                        QFileDevice::WriteOwner |
                                                        QFileDevice::ExeOwner);
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("CLICKSMITH_DEVICE", "sim");
        env_.insert("CLICKSMITH_DATA_DIR", dir_.filePath("data"));
        env_.insert("XDG_RUNTIME_DIR", dir_.filePath("run"));
        env_.insert("CLICKSMITH_SIM_TRACE", dir_.filePath("mouse.trace"));
        env_.insert("QT_QPA_PLATFORM", "xcb");
        // The X server's own pointer settings, never a desktop's.
        env_.remove("XDG_CURRENT_DESKTOP");
        env_.remove("CLICKSMITH_SIM_PASSWORD");
        env_.remove("CLICKSMITH_SIM_UNPLUGGED");
        QFile suppressions(dir_.filePath("lsan.supp"));
        ASSERT_TRUE(suppressions.open(QIODevice::WriteOnly));
        suppressions.write(kForeignLeaks);
        env_.insert("LSAN_OPTIONS", "suppressions=" + suppressions.fileName());
    }

    void TearDown() override {
        if (utility_.state() != QProcess::NotRunning) {
            utility_.kill();
            utility_.waitForFinished();
        }
        if (display_)
            XCloseDisplay(display_);
    }

    // The top-level window of `pid` that is mapped, if any.
    std::optional<Window> MappedWindowOf(qint64 pid) {
        const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", True);
        if (pidAtom == None)
            return std::nullopt;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        std::optional<Window> found;
        if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
            return std::nullopt;
        for (unsigned i = 0; i < count && !found; ++i) {
            Atom type = None;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display_, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type,
                                   &format, &items, &after, &data) == Success &&
                data && items == 1) {
                const long windowPid = *reinterpret_cast<long*>(data);
                XWindowAttributes attributes{};
                if (windowPid == pid && XGetWindowAttributes(display_, children[i], &attributes) &&
                    attributes.map_state == IsViewable && attributes.width >= 400)
                    found = children[i];
            }
            if (data)
                XFree(data);
        }
        if (children)
            XFree(children);
        return found;
    }

    // Where the control `name` of the staged main.xml lies inside a window of `size`.
    QPoint ControlCentre(const QString& name, QSize size) {
        Skin::setFolder(kBin + "/res");
        qApp->setStyleSheet(LoadStyleSheet(kBin + "/res"));
        Probe probe;
        EXPECT_TRUE(probe.create());
        probe.resize(size);
        probe.show();
        QCoreApplication::processEvents();
        QWidget* control = probe.findChild<QWidget*>(name);
        EXPECT_NE(control, nullptr) << name.toStdString();
        return control ? control->mapTo(&probe, control->rect().center()) : QPoint();
    }

    void ClickAt(Window window, QPoint inside) {
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(display_, window, DefaultRootWindow(display_), inside.x(), inside.y(),
                              &x, &y, &child);
        XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XFlush(display_);
    }

    QSize SizeOf(Window window) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display_, window, &attributes);
        return {attributes.width, attributes.height};
    }

    void Shoot(Window window, const QString& name) {
        const QString folder = qEnvironmentVariable("CLICKSMITH_SHOT_DIR");
        if (!folder.isEmpty())
            QGuiApplication::primaryScreen()
                ->grabWindow(WId(window))
                .save(QDir(folder).filePath(name));
    }

    QString Trace() const {
        QFile file(dir_.filePath("mouse.trace"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir dir_;
    Display* display_ = nullptr;
    QProcessEnvironment env_;
    QProcess utility_;
};

TEST_F(StagedUtility, StartsAppliesToTheVirtualMouseAndSavesTheSettings) {
    utility_.setProcessEnvironment(env_);
    utility_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    utility_.start(kBin + "/clicksmith", {});
    ASSERT_TRUE(utility_.waitForStarted());
    const qint64 pid = utility_.processId();

    std::optional<Window> window;
    ASSERT_TRUE(RunUntil([&] { return bool(window = MappedWindowOf(pid)); }, 30000))
        << "the window was not shown";
    EXPECT_EQ(SizeOf(*window), QSize(800, 572));
    const QString dataBin = dir_.filePath("data/Data.bin");
    const QString profileBin = dir_.filePath("data/profile.bin");
    ASSERT_TRUE(QFileInfo::exists(dataBin) && QFileInfo::exists(profileBin));
    EXPECT_FALSE(Trace().contains("WriteUSB")) << "nothing is uploaded before an apply";
    const ino_t dataBefore = Inode(dataBin);
    const ino_t profilesBefore = Inode(profileBin);
    RunUntil([] { return false; }, 500); // let the window settle before it is clicked
    Shoot(*window, "main-window.png");

    ClickAt(*window, ControlCentre("btn_apply", SizeOf(*window)));
    EXPECT_TRUE(RunUntil(
        [&] {
            return Trace().contains("WriteUSB") && Inode(dataBin) != dataBefore &&
                   Inode(profileBin) != profilesBefore;
        },
        30000))
        << Trace().right(2000).toStdString();
    EXPECT_FALSE(Trace().contains("= 0 (")) << "the mouse refused a report";

    // A second start hands over to this one and ends with 1.
    QProcess second;
    second.setProcessEnvironment(env_);
    second.start(kBin + "/clicksmith", {});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_EQ(utility_.state(), QProcess::Running);

    // Without a notification area the close button ends the utility.
    ClickAt(*window, ControlCentre("exit_btn", SizeOf(*window)));
    ASSERT_TRUE(utility_.waitForFinished(30000));
    EXPECT_EQ(utility_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(utility_.exitCode(), 0);
}

} // namespace
} // namespace clicksmith
