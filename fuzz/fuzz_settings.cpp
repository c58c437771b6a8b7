// Data.bin in the start-up load: whatever its bytes, the load ends with an active profile inside
// the list and writes nothing in read-only mode.

#include "fuzz_common.h"

#include "config/settings_files.h"
#include "config/text_lookup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>

using namespace clicksmith;

namespace {

// Built once per process: a temporary root with install and Data paths, holding a saved list of
// three zeroed profiles that every input then loads. The static QTemporaryDir keeps the folder
// alive for the whole run.
const DataPaths& Paths() {
    static QTemporaryDir root;
    static const DataPaths paths(root.filePath("install"), root.filePath("Data"));
    static const bool ready = [] {
        QDir().mkpath(paths.settingsFolder());
        ConfigurationState state;
        for (int i = 0; i < 3; ++i)
            state.profiles.push_back(NewZeroedRecord<ProfileRecord>());
        return SaveProfileList(paths, state);
    }();
    if (!ready)
        std::abort();
    return paths;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const DataPaths& paths = Paths();
    {
        // Only the selection file changes between inputs. The fuzz bytes overwrite it whole, so
        // each load sees exactly those bytes.
        QFile file(paths.selectionFile());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    ConfigurationState state;
    const auto problems = LoadSettingsFiles(paths, state, 3104, BuiltInTexts(), LoadMode::ReadOnly);
    // Whatever the selection file holds, the load must report no problem, keep the three profiles
    // and still name an active one.
    if (!problems.empty() || state.profiles.size() != 3 || !state.active())
        std::abort();
    const ConfigurationState& read = state;
    // After the load, the applied snapshot must equal the active profile byte for byte, so the
    // first apply finds no pointer setting that differs from it.
    if (std::memcmp(&read.applied_snapshot, read.active(), sizeof(ProfileRecord)) != 0)
        std::abort();
    return 0;
}
