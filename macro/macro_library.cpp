/*
 * Gives the macro library its named operations by forwarding to the generic record-list functions,
 * so saving, name checks, folder listing, folder creation and removal all behave as they do there.
 */
#include "macro_library.h"

#include "config/record_file.h"

namespace clicksmith {

bool SaveMacroLibrary(const QString& path, const MacroLibrary& library) {
    return SaveRecordFile(path, library);
}

bool MacroNameInUse(const MacroLibrary& library, QStringView folder, QStringView name) {
    return ItemNameInUse(library, folder, name);
}

QStringList MacroFolderNames(const MacroLibrary& library) {
    return FolderNames(library);
}

std::vector<int> MacrosOfFolder(const MacroLibrary& library, QStringView folder) {
    return ItemsOfFolder(library, folder);
}

std::unique_ptr<MacroRecord> NewMacroFolderRecord(QStringView name) {
    return NewFolderRecord<MacroRecord>(name);
}

// The record starts zeroed, so it has no actions, and the loop count is set to 1, the same value
// an empty MacroEditor holds and the lowest ClampLoop allows.
std::unique_ptr<MacroRecord> NewMacroRecord(QStringView folder, QStringView name) {
    auto record = NewZeroedRecord<MacroRecord>();
    WriteName(record->folder_name, folder);
    WriteName(record->macro_name, name);
    record->loop_count = 1;
    return record;
}

RemovalResult RemoveMacro(MacroLibrary& library, ProfileList& profiles, int index,
                          int watchedProfileIndex) {
    return RemoveItem(library, profiles, index, watchedProfileIndex);
}

RemovalResult RemoveMacroFolder(MacroLibrary& library, ProfileList& profiles, QStringView folder,
                                int watchedProfileIndex) {
    return RemoveFolder(library, profiles, folder, watchedProfileIndex);
}

} // namespace clicksmith
