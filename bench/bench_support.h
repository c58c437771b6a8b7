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
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QString>

#include <algorithm>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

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

// Lets the window finish its first paint and deferred work for `ms`, so that what is measured
// next is not the start's cost.
inline void Settle(int ms) {
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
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

// One run of a child program: what it printed, whether it exited 0, and its peak memory.
struct ChildRun {
    std::string out;
    bool ok = false;
    long maxRssKb = 0;
};

// Starts `program` with `args` and waits for it, reading its standard output.
inline ChildRun RunChildProgram(const std::string& program, const std::vector<std::string>& args) {
    ChildRun run;
    int out[2];
    if (pipe(out) != 0)
        return run;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        std::_Exit(127);
    }
    close(out[1]);
    char buffer[512];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        run.out.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.maxRssKb = usage.ru_maxrss;
    return run;
}

} // namespace clicksmith::bench
