/*
 * Loads the settings files into a ConfigurationState at start-up and writes them back.
 * LoadSettingsFiles reads the selection, the profile list and both libraries through
 * ReadSettingsFile and LoadSettingsRecords. These record unreadable files in the returned problems
 * and, in Repair mode, protect them and keep copies of damaged ones. Each save builds PendingWrite
 * entries, a path plus a callback that writes the bytes, and WriteSettingsFiles runs them only
 * after the folder exists; the profile list callback reads the state only when it runs.
 */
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
    // QFile::copy does not overwrite an existing file, so any older copy is removed first and the
    // newest damaged contents are the ones kept.
    const QString copy = path + QStringLiteral(".damaged");
    QFile::remove(copy);
    if (QFile::copy(path, copy))
        qCWarning(lcConfig) << "kept a copy of the damaged file as" << copy;
    else
        qCWarning(lcConfig) << "cannot keep a copy of the damaged file" << path << "as" << copy;
}

// Reads `path` for the start-up load. A file that exists but cannot be read goes into
// `problems` and, when repairing, is protected from the writers until the user decides.
FileContents ReadSettingsFile(const QString& path, LoadMode mode,
                              std::vector<FileProblem>& problems) {
    FileContents read = ReadWholeFile(path, kMaxRecordFileBytes);
    // Unreadable is separate from missing: a missing file is neither read nor unreadable, adds no
    // problem and is left to the caller's repair.
    if (read.isUnreadable()) {
        qCWarning(lcConfig).noquote() << path << read.failure.describe() << "; it is left as it is";
        problems.push_back({path, read.failure});
        if (mode == LoadMode::Repair)
            ProtectFromReplacing(path);
    }
    return read;
}

template <class Record>
bool LoadSettingsRecords(const QString& path, RecordList<Record>& out, LoadMode mode,
                         std::vector<FileProblem>& problems) {
    const FileContents read = ReadSettingsFile(path, mode, problems);
    if (!read.isRead())
        return false;
    // A positive result from AppendRecords keeps a copy only in Repair mode; the records already
    // appended stay in `out` and the result is still true.
    if (AppendRecords(read.bytes, out, path) > 0 && mode == LoadMode::Repair)
        KeepDamagedCopy(path);
    return true;
}

template <class Record>
bool LoadLibrary(const QString& path, RecordList<Record>& out) {
    // Cleared first so a missing or unreadable file leaves the library empty; the problems are
    // collected and dropped, while Repair mode still applies protection and the damaged copy.
    out.clear();
    std::vector<FileProblem> problems;
    return LoadSettingsRecords(path, out, LoadMode::Repair, problems);
}

void AppendFirstProfile(ConfigurationState& state, int sensor, const TextLookup& texts) {
    // A language without this key falls back to the built-in text; with an empty list the name
    // ends in 1, e.g. Profile1 with the built-in texts.
    QString base = texts.text(QStringLiteral("profile_text"));
    if (base.isEmpty())
        base = BuiltInTexts().text(QStringLiteral("profile_text"));
    auto record = NewZeroedRecord<ProfileRecord>();
    InitProfileDefaults(*record, sensor);
    WriteName(record->name, base + QString::number(state.profiles.size() + 1));
    state.profiles.push_back(std::move(record));
}

PendingWrite SelectionWrite(const DataPaths& paths, const ConfigurationState& state) {
    // The selection is copied into the callback, so changes made to the state after this call do
    // not reach the write.
    const SelectionRecord selection{state.active_profile_index, state.selection_reserved};
    return {paths.selectionFile(), [selection](QIODevice& out) {
                return WriteAll(out, &selection, sizeof selection);
            }};
}

PendingWrite ProfileListWrite(const DataPaths& paths, const ConfigurationState& state) {
    return {paths.profileFile(), [&state](QIODevice& out) {
                return WriteRecords(out, state.profiles);
            }};
}

bool WriteSettingsFiles(const DataPaths& paths, const std::vector<PendingWrite>& files) {
    if (!EnsureDataFolder(paths.settingsFolder()))
        return false;
    return WriteFilesTogether(files);
}

} // namespace

ProfileRecord* ConfigurationState::active() {
    // A negative index, or one at or past the size, gives null; e.g. index 2 with two profiles.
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
    // A dangling symbolic link does not count as existing, so isSymLink is tested too and such a
    // link is refused like a file.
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
    return WriteSettingsFiles(paths, {SelectionWrite(paths, state)});
}

bool SaveProfileList(const DataPaths& paths, const ConfigurationState& state) {
    return WriteSettingsFiles(paths, {ProfileListWrite(paths, state)});
}

bool SaveSelectionAndProfileList(const DataPaths& paths, const ConfigurationState& state) {
    // The list first: should the selection's rename fail, the list is put back.
    return WriteSettingsFiles(paths,
                              {ProfileListWrite(paths, state), SelectionWrite(paths, state)});
}

void ReadSelection(const QByteArray& bytes, ConfigurationState& state, const QString& source) {
    // Starts from the current words so a short file replaces only the bytes it holds: a four-byte
    // file sets the index and keeps the reserved word, and bytes past the record are ignored.
    SelectionRecord selection{state.active_profile_index, state.selection_reserved};
    std::memcpy(&selection, bytes.constData(),
                std::min<size_t>(sizeof selection, size_t(bytes.size())));
    if (bytes.size() != qsizetype(sizeof selection))
        qCWarning(lcConfig) << source << "holds" << bytes.size() << "bytes instead of"
                            << sizeof selection;
    state.active_profile_index = selection.active_profile_index;
    state.selection_reserved = selection.reserved;
}

bool CreateFirstProfile(const DataPaths& paths, ConfigurationState& state, int sensor,
                        const TextLookup& texts) {
    AppendFirstProfile(state, sensor, texts);
    return SaveProfileList(paths, state);
}

bool LoadDefaultProfile(const QString& path, ProfileRecord& out, int sensor) {
    std::memset(&out, 0, sizeof out);
    const FileContents read = ReadWholeFile(path, kMaxRecordFileBytes);
    if (read.isRead()) {
        const QByteArray& bytes = read.bytes;
        // Only a file of at least one whole profile is taken, and only its first profile; a
        // shorter file is discarded entirely in favour of the defaults.
        if (bytes.size() >= qint64(sizeof out)) {
            if (bytes.size() > qint64(sizeof out))
                qCWarning(lcConfig) << path << "is longer than one profile; the rest is ignored";
            std::memcpy(&out, bytes.constData(), sizeof out);
            return true;
        }
        qCWarning(lcConfig) << path << "holds" << bytes.size() << "bytes, not a whole profile of"
                            << sizeof out << "; the built-in defaults stand in for it";
    } else if (read.isUnreadable()) {
        qCWarning(lcConfig).noquote()
            << path << read.failure.describe() << "; the built-in defaults stand in for it";
    } else {
        qCWarning(lcConfig) << "no default profile at" << path
                            << "; the built-in defaults stand in for it";
    }
    InitProfileDefaults(out, sensor);
    return false;
}

bool LoadMacroLibrary(const QString& path, MacroLibrary& out) {
    return LoadLibrary(path, out);
}

bool LoadGunLibrary(const QString& path, GunLibrary& out) {
    return LoadLibrary(path, out);
}

std::vector<FileProblem> LoadSettingsFiles(const DataPaths& paths, ConfigurationState& state,
                                           int sensor, const TextLookup& texts, LoadMode mode) {
    const bool repair = mode == LoadMode::Repair;
    std::vector<FileProblem> problems;
    state.profiles.clear();
    state.macros.clear();
    state.guns.clear();

    const FileContents selection = ReadSettingsFile(paths.selectionFile(), mode, problems);
    if (selection.isRead()) {
        ReadSelection(selection.bytes, state, paths.selectionFile());
    } else {
        state.active_profile_index = 0;
        state.selection_reserved = 0;
        if (repair && !selection.isUnreadable())
            SaveSelection(paths, state);
    }

    // The problem count before this load tells whether profile.bin itself was unreadable, since
    // the selection file may already have added a problem.
    const size_t before = problems.size();
    // Reached when the file could not be read or held no whole record. In ReadOnly mode, or when
    // the file was unreadable, the profile is added in memory only and nothing is saved.
    if (!LoadSettingsRecords(paths.profileFile(), state.profiles, mode, problems) ||
        state.profiles.empty()) {
        // Only a missing or empty list is created over; an unreadable one stays as it is.
        if (repair && problems.size() == before)
            CreateFirstProfile(paths, state, sensor, texts);
        else
            AppendFirstProfile(state, sensor, texts);
    }

    // The list is non-empty here, so 0 always names a profile; e.g. a stored index 5 with three
    // profiles becomes 0.
    if (!state.active()) {
        qCWarning(lcConfig) << "the selected profile" << state.active_profile_index
                            << "is not in the list of" << state.profiles.size()
                            << "; the first one is used";
        state.active_profile_index = 0;
    }

    // The results are ignored: a missing library stays empty and an unreadable one is already
    // among the problems.
    LoadSettingsRecords(paths.macroFile(), state.macros, mode, problems);
    LoadSettingsRecords(paths.gunFile(), state.guns, mode, problems);

    // Non-null because the list is non-empty and the index was brought into range above.
    state.applied_snapshot = *state.active();
    return problems;
}

} // namespace clicksmith
