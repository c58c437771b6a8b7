// The recoil-pattern page as the user meets it, each as a ratio to one frame (16 ms; goal under
// 1):
// - its first show: a click on the section selector up to the page painted, its section built
//   and its library listed (the first in the process, cold, and the median of later windows);
// - a change of the selected pattern: the list row chosen up to the page painted again with the
//   new bullets and aim path (median over many changes).
// The library holds 4 folders of 25 patterns of 30 bullets. Runs on the offscreen platform (or
// the one QT_QPA_PLATFORM names) with the staged build folder: skin, Data.ini, virtual mouse.

#include "app/main_wnd.h"
#include "app/startup.h"
#include "bench_shell.h"
#include "gun/gun_library.h"
#include "platform/ui/skin.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <time.h>

namespace {

using namespace clicksmith;
using namespace clicksmith::bench;
using Clock = std::chrono::steady_clock;
constexpr double kFrameMs = 16.0;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Timing {
    double wall = 0;
    double cpu = 0;
};

void WriteLibrary(const QString& dataFolder) {
    GunLibrary library;
    for (int f = 0; f < 4; ++f) {
        const QString folder = QStringLiteral("Folder %1").arg(f + 1);
        library.push_back(NewGunFolderRecord(folder));
        for (int g = 0; g < 25; ++g) {
            auto gun = NewGunRecord(folder, QStringLiteral("Pattern %1").arg(g + 1));
            for (int b = 0; b < 30; ++b)
                gun->bullets[b] = {(b * 7 + g) % 9 - 4, 2 + (b + f) % 5, {}, uint16_t(60 + b)};
            library.push_back(std::move(gun));
        }
    }
    SaveGunLibrary(dataFolder + "/gun.bin", library);
}

std::unique_ptr<CMainWnd> OpenWindow(const QString& dataFolder) {
    auto window = std::make_unique<CMainWnd>(bench::SimShellSetup(dataFolder));
    if (!window->create()) {
        std::fprintf(stderr, "the main window cannot be built\n");
        std::exit(1);
    }
    window->show();
    window->repaint();
    QCoreApplication::processEvents();
    return window;
}

// Click on the section selector to the page painted.
Timing FirstShow(CMainWnd& window) {
    auto* selector = window.findChild<QAbstractButton*>(QStringLiteral("gun_btn"));
    const auto start = Clock::now();
    const double cpu = ThreadMs();
    selector->click();
    const double clicked = ThreadMs() - cpu;
    QCoreApplication::processEvents(); // what the click left queued: layouts, polish, updates
    const double queued = ThreadMs() - cpu;
    window.findChild<QWidget*>(QStringLiteral("GunPage"))->grab();
    if (qEnvironmentVariableIsSet("BENCH_DETAIL"))
        std::printf("  click %.2f, queued %.2f, painted %.2f ms\n", clicked, queued - clicked,
                    ThreadMs() - cpu - queued);
    const Timing t{MsSince(start), ThreadMs() - cpu};
    if (!window.page(kGunPage) || window.findChild<QListWidget*>("gun_list")->count() != 25) {
        std::fprintf(stderr, "the page did not show its library\n");
        std::exit(1);
    }
    return t;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    UseStagedSkin(app);
    QTemporaryDir data;
    WriteLibrary(data.path());

    std::vector<double> shows, showsCpu;
    Timing cold;
    for (int run = 0; run < 8; ++run) {
        auto window = OpenWindow(data.path());
        const Timing t = FirstShow(*window);
        if (run == 0) {
            cold = t;
        } else {
            shows.push_back(t.wall);
            showsCpu.push_back(t.cpu);
        }
    }

    auto window = OpenWindow(data.path());
    FirstShow(*window);
    auto* list = window->findChild<QListWidget*>(QStringLiteral("gun_list"));
    auto* page = window->findChild<QWidget*>(QStringLiteral("GunPage"));
    auto* folders = window->findChild<QComboBox*>(QStringLiteral("gun_combo"));
    std::vector<double> changes, changesCpu;
    for (int i = 0; i < 200; ++i) {
        if (i % 50 == 49)
            folders->setCurrentIndex((folders->currentIndex() + 1) % folders->count());
        const auto start = Clock::now();
        const double cpu = ThreadMs();
        list->setCurrentRow(i % list->count());
        QCoreApplication::processEvents();
        const QImage shown = page->grab().toImage();
        changesCpu.push_back(ThreadMs() - cpu);
        changes.push_back(MsSince(start));
    }

    // The last change was painted: the chosen pattern's name is in its edit.
    if (window->findChild<QLineEdit*>(QStringLiteral("edit_gun_name"))->text() !=
        list->currentItem()->text()) {
        std::fprintf(stderr, "the page did not show the chosen pattern\n");
        return 1;
    }
    if (qEnvironmentVariableIsSet("BENCH_PICTURE"))
        page->grab().save(qEnvironmentVariable("BENCH_PICTURE"));

    const auto line = [](const char* what, double wall, double cpu) {
        std::printf("%-34s wall %6.2f ms (ratio to 16 ms %.2f), UI thread %6.2f ms (ratio %.2f)\n",
                    what, wall, wall / kFrameMs, cpu, cpu / kFrameMs);
    };
    line("gun page first show, cold:", cold.wall, cold.cpu);
    line("gun page first show, median of 7:", Median(shows), Median(showsCpu));
    line("change of selected pattern:", Median(changes), Median(changesCpu));
    return 0;
}
