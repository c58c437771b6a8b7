// The macro editor's timing:
// - recorded delay error: keys typed with xdotool with known pauses (>= 50 events, 10..250 ms)
//   are recorded through the real input-hook plug-in, the relay and the recorder, in the
//   measured delay mode. The error is |recorded - told| per pause; its median and worst are
//   printed as ratios to 1 ms (goal: median <= 1, worst <= 3). The same pauses measured from the
//   events' arrival times are printed beside them, for scale.
// - the macro page's first show: from choosing the Macros section to the first paint of the
//   page holding a library of 2 folders x 20 macros of 40 actions, in fresh main windows on the
//   virtual mouse; median and worst as ratios to 16 ms (goal < 1).
// Needs an X server for the first part (make bench runs it on a private Xvfb); the staged build
// folder (this program's) gives the skin, Data.ini and the virtual mouse.

#include "app/main_wnd.h"
#include "app/startup.h"
#include "bench_shell.h"
#include "device/device_library.h"
#include "macro/macro_library.h"
#include "macro/ui/hook_relay.h"
#include "platform/ui/skin.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace clicksmith;
using namespace clicksmith::bench;

// --- Recorded delays ------------------------------------------------------------------------

struct Arrivals {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<std::pair<intptr_t, intptr_t>> messages;

    static void Forward(void* target, int, intptr_t wParam, intptr_t lParam) {
        auto* self = static_cast<Arrivals*>(target);
        {
            const std::lock_guard lock(self->mutex);
            self->messages.emplace_back(wParam, lParam);
        }
        self->arrived.notify_one();
    }
    bool Take(std::pair<intptr_t, intptr_t>& out) {
        std::unique_lock lock(mutex);
        if (!arrived.wait_for(lock, std::chrono::seconds(5), [&] { return !messages.empty(); }))
            return false;
        out = messages.front();
        messages.pop_front();
        return true;
    }
};

bool RecordedDelays() {
    auto hook = InputHookLibrary::LoadDefault();
    if (!hook->isAvailable()) {
        std::printf("recorded delays: skipped, %s\n", qPrintable(hook->errorString()));
        return false;
    }
    Arrivals arrivals;
    HookRelay relay(hook.get(), &Arrivals::Forward, &arrivals);
    if (!hook->installhook(&HookRelay::post, &relay)) {
        std::printf("recorded delays: skipped, %s\n", qPrintable(hook->errorString()));
        return false;
    }

    // 60 events: press and release of six keys in turn, each pause drawn from 10..250 ms.
    constexpr int kEvents = 60;
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> pause(10, 250);
    const char* keys[] = {"a", "s", "d", "f", "g", "h"};
    std::vector<int> told;
    std::string command = "xdotool";
    for (int i = 0; i < kEvents; ++i) {
        command += (i % 2 == 0 ? " keydown --delay 0 " : " keyup --delay 0 ");
        command += keys[(i / 2) % 6];
        if (i + 1 < kEvents) {
            told.push_back(pause(random));
            command += " sleep " + std::to_string(told.back() / 1000.0);
        }
    }
    if (std::system(command.c_str()) != 0) {
        std::printf("recorded delays: xdotool failed\n");
        hook->removehook();
        return false;
    }

    // Each pause as the recorder measures it in the measured mode (MeasuredDelay), from the
    // events' own times, and again from their arrival times alone.
    std::vector<double> fromStamps, fromArrivals;
    std::optional<uint32_t> lastStamp;
    RecordClock::time_point lastArrival{};
    int stamped = 0;
    for (int i = 0; i < kEvents; ++i) {
        std::pair<intptr_t, intptr_t> m;
        if (!arrivals.Take(m)) {
            std::printf("recorded delays: only %d of %d events arrived\n", i, kEvents);
            hook->removehook();
            return false;
        }
        const HookEvent e = relay.take(kHookKeyMessage, m.first, m.second);
        stamped += e.serverMs.has_value();
        if (i > 0) {
            const int want = told[size_t(i - 1)];
            fromStamps.push_back(std::abs(MeasuredDelay(e, lastStamp, lastArrival) - want));
            HookEvent noStamp = e;
            noStamp.serverMs.reset();
            fromArrivals.push_back(
                std::abs(MeasuredDelay(noStamp, std::nullopt, lastArrival) - want));
        }
        lastStamp = e.serverMs;
        lastArrival = e.arrival;
    }
    hook->removehook();
    std::printf("recorded delays over %d events (%d with the server's time), %zu pauses:\n",
                kEvents, stamped, fromStamps.size());
    std::printf("  error / 1 ms, from the events' own times: median %.2f, worst %.2f "
                "(goal <= 1, <= 3)\n",
                Median(fromStamps), Worst(fromStamps));
    std::printf("  error / 1 ms, from arrival times (for scale): median %.2f, worst %.2f\n",
                Median(fromArrivals), Worst(fromArrivals));
    return true;
}

// --- First show of the page -------------------------------------------------------------------

void WriteLibrary(const QString& dataFolder) {
    MacroLibrary library;
    for (const char16_t* folder : {u"Fps", u"Work"}) {
        library.push_back(NewMacroFolderRecord(QStringView(folder)));
        for (int m = 0; m < 20; ++m) {
            auto r = NewMacroRecord(QStringView(folder), QStringLiteral("Macro %1").arg(m));
            r->loop_count = 1;
            r->action_count = 40;
            for (int a = 0; a < 40; ++a) {
                r->actions[a].code = uint8_t(4 + a % 26);
                r->actions[a].kind = a % 2 == 0 ? kPress : kRelease;
                r->actions[a].delay_ms = uint16_t(10 + a);
            }
            library.push_back(std::move(r));
        }
    }
    SaveMacroLibrary(dataFolder + "/macro.bin", library);
}

std::vector<double> FirstShows(int runs) {
    std::vector<double> ms;
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir data;
        WriteLibrary(data.path());
        ShellSetup setup = SimShellSetup(data.path());
        setup.trayAvailable = true;
        CMainWnd window(std::move(setup));
        if (!window.create())
            return {};
        window.show();
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

        QWidget* section = window.findChild<QWidget*>(QStringLiteral("MacroPage"));
        auto* selector = window.findChild<QAbstractButton*>(QStringLiteral("macro_btn"));
        if (!section || !selector)
            return {};
        PaintWatch paint;
        section->installEventFilter(&paint);
        QElapsedTimer timer;
        timer.start();
        selector->click();
        while (!paint.painted && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        section->removeEventFilter(&paint);
    }
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    UseStagedSkin(app);

    const bool recorded = RecordedDelays();
    const std::vector<double> shows = FirstShows(5);
    if (shows.empty()) {
        std::printf("first show: the main window could not be built\n");
        return 1;
    }
    std::printf("macro page first show over %zu windows, / 16 ms: median %.2f, worst %.2f "
                "(goal < 1)\n",
                shows.size(), Median(shows) / 16.0, Worst(shows) / 16.0);
    return recorded ? 0 : 2;
}
