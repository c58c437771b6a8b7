// The performance and light pages' cost to the user, each printed as a ratio to one frame (16 ms;
// goal < 1):
// Measured as the UI thread's own CPU time (what the machine's class takes when it is not
// shared), with the time on the clock beside it.
// - the first show of each page: from the click on its section selector to the page painted,
//   which includes building the section from the layout, binding it and showing the profile;
// - a change of profile while the page is shown: from the choice in the profile list to the page
//   painted with the other profile.
// Every first show runs in a child process of its own (a section is built once per process), on
// the offscreen platform with the staged build folder (skin, Data.ini, the virtual mouse); the
// median of the runs is printed, and the slowest for scale.

#include "app/main_wnd.h"
#include "app/shell_names.h"
#include "app/startup.h"
#include "bench_shell.h"
#include "config/profile_defaults.h"
#include "config/record_list.h"
#include "platform/ui/skin.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

using namespace clicksmith;
using namespace clicksmith::bench;

namespace {

constexpr int kRuns = 7;
constexpr int kSwitches = 20;
constexpr double kFrameMs = 16.0;

// Wall time and the UI thread's own work since construction. On a loaded machine the wall time
// also holds the waits for a core; the work is what this machine's class would take alone.
struct Stopwatch {
    QElapsedTimer wall;
    long long cpu0 = ThreadCpuNs();
    Stopwatch() { wall.start(); }
    void print(const char* what) const {
        std::printf("%s %lld %lld\n", what, wall.nsecsElapsed(), ThreadCpuNs() - cpu0);
    }
};

// Waits in an event loop, as the running utility does, until `watch` saw a paint.
bool PaintedWithin(PaintWatch& watch, int ms) {
    QElapsedTimer waited;
    waited.start();
    while (!watch.painted && waited.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return watch.painted;
}

// Two profiles that differ on both pages.
void WriteSettings(const DataPaths& paths) {
    ConfigurationState state;
    for (int i = 0; i < 2; ++i) {
        auto p = NewZeroedRecord<ProfileRecord>();
        InitProfileDefaults(*p, 3335);
        WriteName(p->name, i == 0 ? u"Desk" : u"Arena");
        p->dpi_stage_count = uint8_t(i == 0 ? 8 : 3);
        p->dpi_stage_value[0] = i == 0 ? 8 : 120;
        p->light_mode = i == 0 ? 4 : 9;
        p->light_color = {uint8_t(40 * i), 200, 10, 0};
        state.profiles.push_back(std::move(p));
    }
    SaveSelection(paths, state);
    SaveProfileList(paths, state);
}

// One process: opens the main window, shows `section` for the first time, then switches the
// profile back and forth. Prints "first <ns>" then the switch times.
[[noreturn]] void Child(int argc, char** argv) {
    QApplication app(argc, argv);
    UseStagedSkin(app);
    QTemporaryDir data;
    DataPaths paths(BinFolder(), data.path());
    WriteSettings(paths);
    CMainWnd window(SimShellSetup(data.path()));
    if (!window.create())
        std::_Exit(2);
    window.show();
    Settle(300);

    const QString selector = QString::fromLocal8Bit(argv[2]);
    const QString pageName = selector == QLatin1String(names::kLightBtn)
                                 ? QStringLiteral("LightPage")
                                 : QStringLiteral("PerformancePage");
    auto* button = window.findChild<QAbstractButton*>(selector);
    auto* page = window.findChild<QWidget*>(pageName);
    auto* profiles = window.findChild<QComboBox*>(QLatin1String(names::kProfileCombo));
    if (!button || !page || !profiles || profiles->count() < 2)
        std::_Exit(3);

    PaintWatch first;
    page->installEventFilter(&first);
    const Stopwatch shown;
    button->click();
    if (!PaintedWithin(first, 5000))
        std::_Exit(4);
    shown.print("first");
    page->removeEventFilter(&first);

    for (int i = 0; i < kSwitches; ++i) {
        PaintWatch repaint;
        page->installEventFilter(&repaint);
        const Stopwatch switched;
        profiles->setCurrentIndex(1 - profiles->currentIndex());
        if (!PaintedWithin(repaint, 5000))
            std::_Exit(5);
        switched.print("switch");
        page->removeEventFilter(&repaint);
    }
    std::fflush(stdout);
    std::_Exit(0);
}

struct Times {
    std::vector<double> firstMs, firstWorkMs;
    std::vector<double> switchMs, switchWorkMs;
};

bool RunChild(const std::string& me, const char* selector, Times& times) {
    const bench::ChildRun child = bench::RunChildProgram(me, {"--child", selector});
    if (!child.ok) {
        std::fprintf(stderr, "the run for %s failed\n", selector);
        return false;
    }
    const std::string& text = child.out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        const auto space = line.find(' ');
        if (space == std::string::npos)
            continue;
        char* rest = nullptr;
        const double ms = std::strtod(line.c_str() + space + 1, &rest) / 1e6;
        const double workMs = std::strtod(rest, nullptr) / 1e6;
        const bool first = line.rfind("first", 0) == 0;
        (first ? times.firstMs : times.switchMs).push_back(ms);
        (first ? times.firstWorkMs : times.switchWorkMs).push_back(workMs);
    }
    return !times.firstMs.empty();
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--child") == 0)
        Child(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        return 1;
    const std::string me = self;

    struct Page {
        const char* name;
        const char* selector;
        Times times;
    };
    Page pages[] = {{"performance", names::kPerformanceBtn, {}}, {"light", names::kLightBtn, {}}};
    // Alternated, so that a change in the machine's load falls on both alike.
    for (int i = 0; i < kRuns; ++i)
        for (Page& p : pages)
            if (!RunChild(me, p.selector, p.times))
                return 1;
    const auto report = [](const char* what, const std::vector<double>& work,
                           const std::vector<double>& wall) {
        std::printf("%s: %.2f x 16 ms (%.1f ms of the UI thread's work, median of %d; most "
                    "%.1f ms; goal < 1)\n",
                    what, Median(work) / kFrameMs, Median(work), int(work.size()), Worst(work));
        std::printf("  on the clock, the machine's load included: %.1f ms (median), %.1f ms "
                    "(most)\n",
                    Median(wall), Worst(wall));
    };
    for (const Page& p : pages) {
        const std::string name = p.name;
        report((name + " page, first show").c_str(), p.times.firstWorkMs, p.times.firstMs);
        report((name + " page, profile change while shown").c_str(), p.times.switchWorkMs,
               p.times.switchMs);
    }
    return 0;
}
