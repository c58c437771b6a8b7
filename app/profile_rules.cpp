/*
 * Keeps a ConfigurationState's profile list without widgets and saves the list after each add,
 * rename, delete and import. Two indices are kept apart: the live active_profile_index that
 * SwitchProfile moves, and m_savedSelection, the index the selection file holds, moved only by a
 * successful selection save or NoteApplied. After a deletion, m_reselect lets the next
 * SwitchProfile through for an unchanged index. m_saveFailed holds the latest save's outcome.
 */
#include "app/profile_rules.h"

#include "config/log.h"
#include "config/names.h"
#include "config/profile_defaults.h"

#include <algorithm>
#include <cstring>

namespace clicksmith {

// The saved selection starts as the active index of the loaded state.
ProfileBarRules::ProfileBarRules(ConfigurationState& state, DataPaths paths)
    : m_state(state), m_paths(std::move(paths)), m_savedSelection(state.active_profile_index) {}

QString ProfileBarRules::activeName() const {
    const ProfileRecord* record = m_state.active();
    return record ? ReadName(record->name) : QString();
}

bool ProfileBarRules::SaveList() {
    m_saveFailed = !SaveProfileList(m_paths, m_state);
    return !m_saveFailed;
}

void ProfileBarRules::SaveListAndSelectionAs(int index) {
    // Data.bin is written from the state; the live selection is put back right after. Both
    // files or neither: a selection saved without its list would name another profile.
    const int live = m_state.active_profile_index;
    m_state.active_profile_index = index;
    m_saveFailed = !SaveSelectionAndProfileList(m_paths, m_state);
    m_state.active_profile_index = live;
    // Only a successful save moves m_savedSelection; after a failure it keeps naming the old
    // index.
    if (!m_saveFailed)
        m_savedSelection = index;
}

bool ProfileBarRules::SwitchProfile(int index) {
    if (index < 0 || index >= int(m_state.profiles.size()))
        return false;
    // Picking the active index again is ignored, except once after a deletion, when that index may
    // now hold another record.
    if (index == m_state.active_profile_index && !m_reselect)
        return false;
    m_reselect = false;
    m_state.active_profile_index = index;
    return true;
}

ProfileBarRules::Rename ProfileBarRules::RenameProfile(const QString& text) {
    ProfileRecord& record = active();
    const QString name = FitName(text);
    // This comparison runs before the duplicate check, so entering the current name again returns
    // Unchanged.
    if (NameEquals(record.name, name))
        return Rename::Unchanged;
    // Blank and whitespace-only names are refused.
    if (name.trimmed().isEmpty() || ProfileNameExists(m_state.profiles, name))
        return Rename::Refused;
    WriteName(record.name, name);
    SaveList();
    return Rename::Renamed;
}

int ProfileBarRules::AddProfile(const QString& baseName) {
    const auto taken = [this](const QString& name) {
        return ProfileNameExists(m_state.profiles, name);
    };
    const QString first = baseName + QString::number(m_state.profiles.size() + 1);
    QString candidate = first;
    // Each try extends the previous one: with base "Profile" and two profiles, the tries are
    // "Profile3", then "Profile3_1", then "Profile3_1_2".
    for (int counter = 1; taken(candidate); ++counter) {
        const QString next = QStringLiteral("%1_%2").arg(candidate).arg(counter);
        if (next.size() > kNameMaxChars) {
            // Growing further would only cut the name back to one already taken.
            candidate = MakeUniqueName(first, taken);
            break;
        }
        candidate = next;
    }
    auto record = std::make_unique<ProfileRecord>(m_state.default_profile);
    WriteName(record->name, FitName(candidate));
    m_state.profiles.push_back(std::move(record));
    SaveList();
    return int(m_state.profiles.size()) - 1;
}

std::optional<int> ProfileBarRules::DeleteProfile(int index) {
    const int count = int(m_state.profiles.size());
    if (count < 2 || index < 0 || index >= count)
        return std::nullopt;
    m_state.profiles.erase(m_state.profiles.begin() + index);

    // Data.bin names the applied profile by its place in the list, which has just moved.
    const int remaining = count - 1;
    int saved = m_savedSelection;
    // Example: saved 3, deleting index 1 gives 2; saved 4 with five profiles, deleting index 4
    // leaves 4, which is clamped to 3.
    if (index < saved)
        --saved;
    saved = std::clamp(saved, 0, remaining - 1);
    if (saved != m_savedSelection)
        SaveListAndSelectionAs(saved);
    else
        SaveList();

    // Deleting index 4 of five selects 3; any other index stays selected and now holds the next
    // record.
    const int select = std::min(index, remaining - 1);
    // The list moved under the active index: make sure the page shows the new record there.
    m_state.active_profile_index = std::min(m_state.active_profile_index, remaining - 1);
    m_reselect = true;
    return select;
}

// Nothing is saved here; the name is copied aside and written back over the default's.
void ProfileBarRules::ResetProfile() {
    ProfileRecord& record = active();
    NameField name;
    std::memcpy(name, record.name, sizeof name);
    record = m_state.default_profile;
    std::memcpy(record.name, name, sizeof name);
}

std::optional<ProfileBarRules::Imported>
ProfileBarRules::ImportProfile(const QByteArray& bytes, const QString& fallbackName) {
    // Any size other than exactly one record is rejected, and the list stays as it was.
    if (bytes.size() != qsizetype(sizeof(ProfileRecord)))
        return std::nullopt;
    auto record = std::make_unique<ProfileRecord>();
    // The file is the record's raw memory layout, the same bytes ExportProfile writes.
    std::memcpy(record.get(), bytes.constData(), sizeof(ProfileRecord));
    QString name = ReadName(record->name);
    if (name.trimmed().isEmpty())
        name = fallbackName;
    name = MakeUniqueName(name, [this](const QString& candidate) {
        return ProfileNameExists(m_state.profiles, candidate);
    });
    WriteName(record->name, name);
    m_state.profiles.push_back(std::move(record));
    // Saved now: an imported profile must not depend on a later apply to survive a restart.
    SaveList();
    return Imported{int(m_state.profiles.size()) - 1, name};
}

QByteArray ProfileBarRules::ExportProfile() const {
    const ProfileRecord* record = m_state.active();
    // With no active profile the result is empty, which ImportProfile would reject by its size.
    if (!record)
        return {};
    return QByteArray(reinterpret_cast<const char*>(record), sizeof *record);
}

void ProfileBarRules::NoteApplied() {
    m_savedSelection = m_state.active_profile_index;
}

} // namespace clicksmith
