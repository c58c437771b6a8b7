#pragma once

// The macro library: one list of folder and macro records shared by every profile, stored whole in
// macro.bin. FolderNameInUse (config/record_list.h) serves it as it is.

#include "config/library_ops.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace clicksmith {

inline constexpr char kMacroLibraryFileName[] = "macro.bin";

// Loading is part of the start-up load (config/settings_files.h: LoadMacroLibrary).

// Atomic: a failed write keeps the previous file.
bool SaveMacroLibrary(const QString& path, const MacroLibrary& library);

bool MacroNameInUse(const MacroLibrary& library, QStringView folder, QStringView name);

QStringList MacroFolderNames(const MacroLibrary& library);
std::vector<int> MacrosOfFolder(const MacroLibrary& library, QStringView folder);

std::unique_ptr<MacroRecord> NewMacroFolderRecord(QStringView name);
std::unique_ptr<MacroRecord> NewMacroRecord(QStringView folder, QStringView name);

// Removal renumbers what follows; buttons of every profile are kept in step (see RemoveRecords).
RemovalResult RemoveMacro(MacroLibrary& library, ProfileList& profiles, int index,
                          int watchedProfileIndex);
RemovalResult RemoveMacroFolder(MacroLibrary& library, ProfileList& profiles, QStringView folder,
                                int watchedProfileIndex);

} // namespace clicksmith
