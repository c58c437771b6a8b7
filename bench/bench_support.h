#pragma once

// What the benchmarks share: the UI thread's own time, a run's median and worst, a watch for a
// widget's first paint and the folder the staged program runs from. Qt Widgets only, so that the
// bare-Qt baseline builds with it too; the shell's setup on the virtual mouse is in
// bench_shell.h.
//
//   const long long cpu0 = bench::ThreadCpuNs();
//   ... ms.push_back(...);
//   std::printf("median %.2f\n", bench::Median(ms) / 16.0);

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QString>

#include <algorithm>
#include <vector>

#include <time.h>

namespace clicksmith::bench {

// The UI thread's own work: on a busy machine the wall clock also counts other programs' turns.
inline long long ThreadCpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

inline double ThreadMs() {
    return double(ThreadCpuNs()) / 1e6;
}

// The middle of the runs (the upper one of an even count); 0 for none.
inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The slowest run; 0 for none.
inline double Worst(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// The staged program's folder: the benchmarks run from bin/ beside it.
inline QString BinFolder() {
    return QCoreApplication::applicationDirPath();
}

// Notes when the widget it filters has been painted.
class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject* watched, QEvent* e) override {
        painted = painted || e->type() == QEvent::Paint;
        return QObject::eventFilter(watched, e);
    }
};

} // namespace clicksmith::bench
