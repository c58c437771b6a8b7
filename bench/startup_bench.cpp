// The shell's start and its UI thread while an apply runs:
// - start-up to the main window shown, with the settings files already there (as on every start
//   but the first), as a ratio to a minimal Qt window's start measured in the same run (goal
//   <= 1.5);
// - peak memory (ru_maxrss) of that start, as a ratio to the minimal window's (goal <= 1.3);
// - for scale, the same two ratios for the least window that shows something of ours;
// - the longest stall of the UI thread while applies run with the mouse's real pauses (goal
//   under 16 ms, printed as a ratio to 16 ms).
// Each start runs in a child process of its own on the offscreen platform (or the one
// QT_QPA_PLATFORM names); the staged build folder (this program's) gives the skin, Data.ini and
// the virtual mouse. Built twice: as the benchmark, and with CLICKSMITH_BENCH_BASELINE as the
// minimal window alone, linked to Qt Widgets only.

#include "bench_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <time.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

long long NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// Notes the first paint of a window.
using FirstPaint = clicksmith::bench::PaintWatch;

// Tells the parent when the window was on the screen, painted, then ends at once. Both windows
// are timed to their first paint: before it, the user sees nothing.
[[noreturn]] void ReportShown(QWidget& window) {
    FirstPaint paint;
    window.installEventFilter(&paint);
    QElapsedTimer waited;
    waited.start();
    while (!paint.painted) {
        if (waited.elapsed() > 10000) {
            std::fprintf(stderr, "the window was never painted\n");
            std::_Exit(3);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    std::printf("shown %lld\n", NowNs());
    std::fflush(stdout);
    std::_Exit(0);
}

} // namespace

#ifdef CLICKSMITH_BENCH_BASELINE

// With "--floor <skin folder>": the least window that shows anything of ours, one label under the
// skin's style sheet beside one picture of the skin. What it costs over the blank window is the
// floor under any start of the utility.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(800, 572);
    if (argc > 2 && std::strcmp(argv[1], "--floor") == 0) {
        const QString skin = QString::fromLocal8Bit(argv[2]);
        QFile sheet(skin + "/style.qss");
        if (sheet.open(QIODevice::ReadOnly))
            app.setStyleSheet(QString::fromUtf8(sheet.readAll()));
        auto* text = new QLabel(QStringLiteral("DPI 1600"), &window);
        text->move(24, 24);
        auto* picture = new QLabel(&window);
        picture->setPixmap(QPixmap(skin + "/skins/mouse_body.png"));
        picture->move(280, 56);
    }
    window.show();
    ReportShown(window);
}

#else

#include "app/main_wnd.h"
#include "app/startup.h"
#include "bench_shell.h"
#include "platform/ui/skin.h"

#include <QDir>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace clicksmith;

namespace {

constexpr int kRuns = 7;
constexpr int kStallRuns = 5;

using namespace clicksmith::bench;

// The utility's start, as RunClicksmith does it, up to the window on the screen. The settings
// folder is argv[2].
[[noreturn]] void ShellChild(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    UseStagedSkin(app);
    CMainWnd window(SimShellSetup(QString::fromLocal8Bit(argv[2])));
    if (!window.create()) {
        std::fprintf(stderr, "the window cannot be built: %s\n", qPrintable(window.errorString()));
        std::_Exit(2);
    }
    window.centerWindow();
    if (!window.ShowAtStart()) {
        std::fprintf(stderr, "the virtual mouse was not ready\n");
        std::_Exit(2);
    }
    window.show();
    ReportShown(window);
}

// Applies with the real pauses while a 1 ms timer watches the UI thread; prints the longest gap.
[[noreturn]] void StallChild(int argc, char** argv) {
    QApplication app(argc, argv);
    UseStagedSkin(app);
    QTemporaryDir data;
    CMainWnd window(SimShellSetup(data.path()));
    if (!window.create())
        std::_Exit(2);
    window.show();
    // The first paint of the whole window is the start's cost, not the apply's.
    Settle(500);

    int finished = 0;
    QObject::connect(&window, &CMainWnd::applyFinished, [&] { ++finished; });
    // A tick every millisecond. Between two ticks the UI thread either worked (its own CPU time
    // grew: a stall the user feels) or waited to be scheduled (the machine's load, not ours).
    QElapsedTimer sinceTick;
    qint64 longestBusyNs = 0;
    qint64 longestGapNs = 0;
    qint64 lastCpuNs = ThreadCpuNs();
    QTimer watch;
    watch.setTimerType(Qt::PreciseTimer);
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const qint64 cpu = ThreadCpuNs();
        longestBusyNs = std::max(longestBusyNs, cpu - lastCpuNs);
        longestGapNs = std::max(longestGapNs, sinceTick.nsecsElapsed());
        lastCpuNs = cpu;
        sinceTick.start();
    });
    constexpr int kApplies = 3;
    sinceTick.start();
    watch.start();
    QEventLoop loop; // the running utility waits in its event loop, not in a spin
    QObject::connect(&window, &CMainWnd::applyFinished, &loop, [&] {
        if (finished == kApplies)
            loop.quit();
    });
    for (int i = 0; i < kApplies; ++i)
        window.PostApply(); // the click's own work is part of what the user waits for
    loop.exec();
    std::printf("stall %lld %lld\n", longestBusyNs, longestGapNs);
    std::fflush(stdout);
    std::_Exit(0);
}

struct Run {
    double startMs = 0;
    long maxRssKb = 0;
    long long value = -1;  // what the child printed
    long long second = -1; // a second number, when it printed one
};

// Starts `program` with `args`, reads its one line "<word> <number>", and waits for it.
Run RunChild(const std::string& program, const std::vector<std::string>& args) {
    const long long spawned = NowNs();
    const bench::ChildRun child = bench::RunChildProgram(program, args);
    const std::string& text = child.out;
    Run run;
    run.maxRssKb = child.maxRssKb;
    const auto space = text.find(' ');
    if (child.ok && space != std::string::npos) {
        char* end = nullptr;
        run.value = std::strtoll(text.c_str() + space + 1, &end, 10);
        if (end && *end == ' ')
            run.second = std::strtoll(end + 1, nullptr, 10);
        run.startMs = double(run.value - spawned) / 1e6;
    }
    return run;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--shell") == 0)
        ShellChild(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--stall") == 0)
        StallChild(argc, argv);

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        return 1;
    const std::string me = self;
    const std::string folder = me.substr(0, me.rfind('/'));
    const std::string baseline = folder + "/clicksmith-bench-startup-baseline";

    // The start of every day: the settings files are there. A first start, which creates them,
    // runs once untimed.
    QTemporaryDir data;
    const std::string dataFolder = data.path().toStdString();
    if (RunChild(me, {"--shell", dataFolder}).value < 0) {
        std::fprintf(stderr, "the first start failed\n");
        return 1;
    }
    // Alternated, so that a change in the machine's load falls on both alike.
    std::vector<double> minimalMs, shellMs, floorMs, minimalKb, shellKb, floorKb;
    for (int i = 0; i < kRuns; ++i) {
        const Run minimal = RunChild(baseline, {});
        const Run shell = RunChild(me, {"--shell", dataFolder});
        const Run floor = RunChild(baseline, {"--floor", folder + "/res"});
        if (minimal.value < 0 || shell.value < 0 || floor.value < 0) {
            std::fprintf(stderr, "a start failed (minimal %lld, shell %lld, floor %lld)\n",
                         minimal.value, shell.value, floor.value);
            return 1;
        }
        minimalMs.push_back(minimal.startMs);
        shellMs.push_back(shell.startMs);
        floorMs.push_back(floor.startMs);
        minimalKb.push_back(double(minimal.maxRssKb));
        shellKb.push_back(double(shell.maxRssKb));
        floorKb.push_back(double(floor.maxRssKb));
    }
    // The stall depends on the machine's moment (a settings save waits for the disk; on a virtual
    // machine, time the host takes from the thread counts as the thread's own): the median of
    // five, and the least, above which all is noise, since noise only adds.
    std::vector<double> stallNs, gapNs;
    for (int i = 0; i < kStallRuns; ++i) {
        const Run stall = RunChild(me, {"--stall"});
        if (stall.value < 0) {
            std::fprintf(stderr, "the apply run failed\n");
            return 1;
        }
        stallNs.push_back(double(stall.value));
        gapNs.push_back(double(stall.second));
    }

    const double startRatio = Median(shellMs) / Median(minimalMs);
    const double memoryRatio = Median(shellKb) / Median(minimalKb);
    const double stallMs = Median(stallNs) / 1e6;
    const double gapMs = Median(gapNs) / 1e6;
    std::printf("start-up to the window shown: %.2f x a minimal Qt window (%.0f ms / %.0f ms, "
                "median of %d; goal <= 1.5)\n",
                startRatio, Median(shellMs), Median(minimalMs), kRuns);
    std::printf("peak memory: %.2f x a minimal Qt window (%.0f KiB / %.0f KiB; goal <= 1.3)\n",
                memoryRatio, Median(shellKb), Median(minimalKb));
    std::printf("  floor, one styled label and one picture: %.2f x the start, %.2f x the memory\n",
                Median(floorMs) / Median(minimalMs), Median(floorKb) / Median(minimalKb));
    std::printf("longest UI stall while 3 applies ran: %.2f x 16 ms (%.1f ms of work between two "
                "1 ms ticks, median of %d; least %.1f ms; goal < 1)\n",
                stallMs / 16.0, stallMs, kStallRuns,
                *std::min_element(stallNs.begin(), stallNs.end()) / 1e6);
    std::printf("  longest wait between ticks, the machine's load included: %.1f ms\n", gapMs);
    return 0;
}

#endif
