// Times loading and saving the largest settings files a user could plausibly have, as a ratio to
// copying the same bytes with cp in the same run: 1000 profiles (profile.bin) and 10000 macro
// records (macro.bin). Prints the median of several repetitions.

#include "config/names.h"
#include "config/profile_defaults.h"
#include "config/record_file.h"
#include "config/settings_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace clicksmith;

namespace {

// Seven, an odd count, so that Median takes the exact middle sample.
constexpr int kRepetitions = 7;

// Wall time of one call of `work`, measured on the steady clock so that a change of the system
// clock during the run does not skew it.
double Milliseconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Takes the samples by value, so sorting leaves the caller's vector as it was. With seven samples,
// size() / 2 is 3, the fourth of seven. It needs at least one sample.
double Median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// Runs `work` kRepetitions times and returns the median of the wall times in milliseconds.
double MedianOf(const std::function<void()>& work) {
    std::vector<double> samples;
    for (int i = 0; i < kRepetitions; ++i)
        samples.push_back(Milliseconds(work));
    return Median(samples);
}

// QProcess::execute blocks until cp ends, so the time includes starting the process as well as
// copying. The result is true only for exit code 0.
bool Copy(const QString& from, const QString& to) {
    return QProcess::execute(QStringLiteral("cp"), {from, to}) == 0;
}

// The ratio is the measured time over cp's. For example, 12 ms against cp's 4 ms prints 3.00, and
// anything above 1 is slower than the copy.
void Report(const char* what, double ms, double cpMs) {
    std::printf("%-36s %9.2f ms   cp %8.2f ms   ratio %6.2f\n", what, ms, cpMs, ms / cpMs);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 1;
    }
    // Separate folders, so that the settings load reads no macro.bin.
    const DataPaths paths(dir.filePath("install"), dir.filePath("Data"));
    // It shares the install folder but has its own data folder, so macroFile() lands in Macros and
    // not beside profile.bin.
    const DataPaths macroPaths(dir.filePath("install"), dir.filePath("Macros"));
    // Every cp repetition writes over this same file.
    const QString copyTarget = dir.filePath("copy.bin");

    ConfigurationState state;
    for (int i = 0; i < 1000; ++i) {
        auto record = NewZeroedRecord<ProfileRecord>();
        InitProfileDefaults(*record, 3104);
        WriteName(record->name, QStringLiteral("Profile%1").arg(i + 1));
        state.profiles.push_back(std::move(record));
    }
    // i / 100 groups the records 100 to a folder: records 0 to 99 fall in Folder0 and 9900 to 9999
    // in Folder99. The action count is set to kMaxMacroActions so that every record is as full as
    // it can be.
    for (int i = 0; i < 10000; ++i) {
        auto record = NewZeroedRecord<MacroRecord>();
        WriteName(record->folder_name, QStringLiteral("Folder%1").arg(i / 100));
        WriteName(record->macro_name, QStringLiteral("Macro%1").arg(i));
        record->action_count = kMaxMacroActions;
        state.macros.push_back(std::move(record));
    }
    // All files are written once before any timing, so that the cp baselines and the loads find
    // them there.
    if (!SaveProfileList(paths, state) || !SaveRecordFile(macroPaths.macroFile(), state.macros) ||
        !SaveSelection(paths, state)) {
        std::fprintf(stderr, "cannot write the settings files\n");
        return 1;
    }

    const double cpProfiles = MedianOf([&] { Copy(paths.profileFile(), copyTarget); });
    const double cpMacros = MedianOf([&] { Copy(macroPaths.macroFile(), copyTarget); });

    const double saveProfiles = MedianOf([&] { SaveProfileList(paths, state); });
    // A fresh state for each repetition, so that the loads do not pile up. Building and freeing it
    // is part of the timed span.
    const double loadProfiles = MedianOf([&] {
        ConfigurationState loaded;
        LoadSettingsFiles(paths, loaded, 3104, BuiltInTexts());
    });
    const double saveMacros =
        MedianOf([&] { SaveRecordFile(macroPaths.macroFile(), state.macros); });
    const double loadMacros = MedianOf([&] {
        MacroLibrary loaded;
        LoadMacroLibrary(macroPaths.macroFile(), loaded);
    });

    // The sizes are those of the files as the last save left them.
    std::printf("median of %d runs; profile.bin %lld bytes, macro.bin %lld bytes\n", kRepetitions,
                QFileInfo(paths.profileFile()).size(), QFileInfo(macroPaths.macroFile()).size());
    Report("save profile.bin (1000 profiles)", saveProfiles, cpProfiles);
    Report("load settings (1000 profiles)", loadProfiles, cpProfiles);
    Report("save macro.bin (10000 records)", saveMacros, cpMacros);
    Report("load macro.bin (10000 records)", loadMacros, cpMacros);
    return 0;
}
