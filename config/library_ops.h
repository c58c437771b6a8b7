#pragma once

// What the macro and the gun library have in common: both are flat lists of folder and item
// records, the folder name at offset 0 and the item name at offset 100, referred to by buttons
// through a library index. Written once here over the record type.

#include "assignments.h"
#include "names.h"
#include "record_list.h"

#include <QStringList>

#include <algorithm>
#include <functional>
#include <vector>

namespace clicksmith {

template <class Record>
struct LibraryTraits;

template <>
struct LibraryTraits<MacroRecord> {
    static constexpr int kMaxEntries = kMaxMacroActions;
    static constexpr int32_t ButtonRecord::*kButtonIndex = &ButtonRecord::macro_index;
    static NameField& ItemName(MacroRecord& r) { return r.macro_name; }
    static void ClampEntries(MacroRecord& r) { r.action_count = uint16_t(UsedActions(r)); }
    static bool ClearAssignments(ProfileList& profiles, const MacroLibrary& library, int index,
                                 int watchedProfileIndex) {
        return RefreshMacroAssignments(profiles, library, index, watchedProfileIndex, true);
    }
};

template <>
struct LibraryTraits<GunRecord> {
    static constexpr int kMaxEntries = kMaxGunBullets;
    static constexpr int32_t ButtonRecord::*kButtonIndex = &ButtonRecord::gun_index;
    static NameField& ItemName(GunRecord& r) { return r.gun_name; }
    static void ClampEntries(GunRecord& r) { r.bullet_count = uint8_t(UsedBullets(r)); }
    static bool ClearAssignments(ProfileList& profiles, const GunLibrary& library, int index,
                                 int watchedProfileIndex) {
        return RefreshGunAssignments(profiles, library, index, watchedProfileIndex, true);
    }
};

// Only 1 marks a folder and only 0 an item; a record holding anything else is kept but listed
// nowhere.
template <class Record>
bool IsFolderRecord(const Record& r) {
    return r.is_folder == 1;
}
template <class Record>
bool IsItemRecord(const Record& r) {
    return r.is_folder == 0;
}

// The names of the folder records, in library order.
template <class Record>
QStringList FolderNames(const RecordList<Record>& library) {
    QStringList names;
    for (const auto& r : library)
        if (IsFolderRecord(*r))
            names.append(ReadName(r->folder_name));
    return names;
}

// Library indices of the items whose folder name equals `folder` ignoring case, in library order.
template <class Record>
std::vector<int> ItemsOfFolder(const RecordList<Record>& library, QStringView folder) {
    std::vector<int> indices;
    for (size_t i = 0; i < library.size(); ++i)
        if (IsItemRecord(*library[i]) && NameEquals(library[i]->folder_name, folder))
            indices.push_back(int(i));
    return indices;
}

template <class Record>
std::unique_ptr<Record> NewFolderRecord(QStringView name) {
    auto record = NewZeroedRecord<Record>();
    WriteName(record->folder_name, name);
    record->is_folder = 1;
    return record;
}

struct RemovalResult {
    int removed = 0;
    // A button of the watched profile lost its assignment: the button page has to relabel.
    bool watched_profile_touched = false;
    // Some button of some profile changed (reset or renumbered): the profiles have to be saved.
    bool profiles_changed = false;
};

// Removes the records at `indices` (any order; out-of-range entries are skipped). Removal shifts
// every later record down, so the buttons follow: a button that used a removed record gets its
// default function back and no assignment; one that used a later record keeps it under its new
// index.
template <class Record>
RemovalResult RemoveRecords(RecordList<Record>& library, ProfileList& profiles,
                            std::vector<int> indices, int watchedProfileIndex) {
    using Traits = LibraryTraits<Record>;
    std::sort(indices.begin(), indices.end(), std::greater<>());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());

    RemovalResult result;
    for (const int index : indices) {
        if (!RecordAt(library, index))
            continue;
        if (Traits::ClearAssignments(profiles, library, index, watchedProfileIndex))
            result.watched_profile_touched = true;
        for (auto& profile : profiles) {
            for (ButtonRecord& button : profile->buttons) {
                int32_t& assigned = button.*Traits::kButtonIndex;
                if (assigned == index) {
                    assigned = -1;
                    result.profiles_changed = true;
                } else if (assigned > index) {
                    --assigned;
                    result.profiles_changed = true;
                }
            }
        }
        library.erase(library.begin() + index);
        ++result.removed;
    }
    return result;
}

template <class Record>
RemovalResult RemoveItem(RecordList<Record>& library, ProfileList& profiles, int index,
                         int watchedProfileIndex) {
    return RemoveRecords(library, profiles, {index}, watchedProfileIndex);
}

// The folder record and every record carrying the folder's name, ignoring case.
template <class Record>
RemovalResult RemoveFolder(RecordList<Record>& library, ProfileList& profiles, QStringView folder,
                           int watchedProfileIndex) {
    std::vector<int> indices;
    for (size_t i = 0; i < library.size(); ++i)
        if (NameEquals(library[i]->folder_name, folder))
            indices.push_back(int(i));
    return RemoveRecords(library, profiles, std::move(indices), watchedProfileIndex);
}

} // namespace clicksmith
