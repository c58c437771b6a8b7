#include "settings_files.h"

#include "log.h"
#include "names.h"
#include "profile_defaults.h"
#include "record_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace clicksmith {

namespace {

// A damaged file is copied aside before the next save replaces it with the records that could
// be read, so its bytes stay available to the user.
void KeepDamagedCopy(const QString& path) {
    const QString copy = path + QStringLiteral(".damaged");
    QFile::remove(copy);
    if (QFile::copy(path, copy))
        qCWarning(lcConfig) << "kept a copy of the damaged file as" << copy;
    else
        qCWarning(lcConfig) << "cannot keep a copy of the damaged file" << path << "as" << copy;
}

template <class Record>
bool LoadSettingsRecords(const QString& path, RecordList<Record>& out,
                         LoadMode mode = LoadMode::Repair) {
    const auto bytes = ReadFileBytes(path);
    if (!bytes)
        return false;
    if (AppendRecords(*bytes, out, path) > 0 && mode == LoadMode::Repair)
        KeepDamagedCopy(path);
    return true;
}

void AppendFirstProfile(ConfigurationState& state, int sensor, const TextLookup& texts) {
    QString base = texts.text(QStringLiteral("profile_text"));
    if (base.isEmpty())
        base = BuiltInTexts().text(QStringLiteral("profile_text"));
    auto record = NewZeroedRecord<ProfileRecord>();
    InitProfileDefaults(*record, sensor);
    WriteName(record->name, base + QString::number(state.profiles.size() + 1));
    state.profiles.push_back(std::move(record));
}

bool WriteSettingsFile(const DataPaths& paths, const QString& path,
                       const std::function<bool(QIODevice&)>& body) {
    if (!EnsureDataFolder(paths.settingsFolder()))
        return false;
    return WriteFileAtomically(path, body);
}

} // namespace

ProfileRecord* ConfigurationState::active() {
    const bool inList = active_profile_index >= 0 && active_profile_index < int(profiles.size());
    return inList ? profiles[size_t(active_profile_index)].get() : nullptr;
}

const ProfileRecord* ConfigurationState::active() const {
    return RecordAt(profiles, active_profile_index);
}

bool EnsureDataFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    if (info.exists() || info.isSymLink()) {
        qCWarning(lcConfig) << folder
                            << "exists but is not a folder; it is left as it is and the settings "
                               "are not saved";
        return false;
    }
    if (!QDir().mkpath(folder)) {
        qCWarning(lcConfig) << "cannot create the settings folder" << folder;
        return false;
    }
    return true;
}

bool SaveSelection(const DataPaths& paths, const ConfigurationState& state) {
    const SelectionRecord selection{state.active_profile_index, state.selection_reserved};
    return WriteSettingsFile(paths, paths.selectionFile(), [&](QIODevice& out) {
        return WriteAll(out, &selection, sizeof selection);
    });
}

bool SaveProfileList(const DataPaths& paths, const ConfigurationState& state) {
    return WriteSettingsFile(paths, paths.profileFile(),
                             [&](QIODevice& out) { return WriteRecords(out, state.profiles); });
}

bool CreateFirstProfile(const DataPaths& paths, ConfigurationState& state, int sensor,
                        const TextLookup& texts) {
    AppendFirstProfile(state, sensor, texts);
    return SaveProfileList(paths, state);
}

bool LoadDefaultProfile(const QString& path, ProfileRecord& out, int sensor) {
    std::memset(&out, 0, sizeof out);
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.read(qint64(sizeof out) + 1);
        if (bytes.size() >= qint64(sizeof out)) {
            if (bytes.size() > qint64(sizeof out))
                qCWarning(lcConfig) << path << "is longer than one profile; the rest is ignored";
            std::memcpy(&out, bytes.constData(), sizeof out);
            return true;
        }
        qCWarning(lcConfig) << path << "holds" << bytes.size() << "bytes, not a whole profile of"
                            << sizeof out << "; the built-in defaults stand in for it";
    } else {
        qCWarning(lcConfig) << "no default profile at" << path
                            << "; the built-in defaults stand in for it";
    }
    InitProfileDefaults(out, sensor);
    return false;
}

bool LoadMacroLibrary(const QString& path, MacroLibrary& out) {
    out.clear();
    return LoadSettingsRecords(path, out);
}

bool LoadGunLibrary(const QString& path, GunLibrary& out) {
    out.clear();
    return LoadSettingsRecords(path, out);
}

void LoadSettingsFiles(const DataPaths& paths, ConfigurationState& state, int sensor,
                       const TextLookup& texts, LoadMode mode) {
    const bool repair = mode == LoadMode::Repair;
    state.profiles.clear();
    state.macros.clear();
    state.guns.clear();

    if (const auto bytes = ReadFileBytes(paths.selectionFile())) {
        SelectionRecord selection{state.active_profile_index, state.selection_reserved};
        std::memcpy(&selection, bytes->constData(),
                    std::min<size_t>(sizeof selection, size_t(bytes->size())));
        if (bytes->size() != qsizetype(sizeof selection))
            qCWarning(lcConfig) << paths.selectionFile() << "holds" << bytes->size()
                                << "bytes instead of" << sizeof selection;
        state.active_profile_index = selection.active_profile_index;
        state.selection_reserved = selection.reserved;
    } else {
        state.active_profile_index = 0;
        state.selection_reserved = 0;
        if (repair)
            SaveSelection(paths, state);
    }

    if (!LoadSettingsRecords(paths.profileFile(), state.profiles, mode) || state.profiles.empty()) {
        if (repair)
            CreateFirstProfile(paths, state, sensor, texts);
        else
            AppendFirstProfile(state, sensor, texts);
    }

    if (!state.active()) {
        qCWarning(lcConfig) << "the selected profile" << state.active_profile_index
                            << "is not in the list of" << state.profiles.size()
                            << "; the first one is used";
        state.active_profile_index = 0;
    }

    LoadSettingsRecords(paths.macroFile(), state.macros, mode);
    LoadSettingsRecords(paths.gunFile(), state.guns, mode);

    state.applied_snapshot = *state.active();
}

} // namespace clicksmith
