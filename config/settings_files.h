#pragma once

// The settings files in the settings folder: Data.bin (the active profile selection),
// profile.bin (the profile list), macro.bin and gun.bin (the libraries), and the installed
// Default.pbin. Each is a plain run of fixed-size records, read once at start and rewritten whole.

#include "file_io.h"
#include "paths.h"
#include "record_list.h"
#include "records.h"
#include "text_lookup.h"

#include <QString>

#include <vector>

namespace clicksmith {

// A settings file that exists but could not be read, and why.
struct FileProblem {
    QString path;
    ReadFailure failure;
};

// The configuration the main window owns: one instance per process.
struct ConfigurationState {
    ProfileList profiles;
    int32_t active_profile_index = 0;
    int32_t selection_reserved = 0; // Data.bin's second word: written back as it was read
    ProfileRecord applied_snapshot{};
    ProfileRecord default_profile{};
    MacroLibrary macros;
    GunLibrary guns;

    // The record at `active_profile_index`; null only while the list is empty or the index is out
    // of range, which LoadSettingsFiles never leaves behind.
    ProfileRecord* active();
    const ProfileRecord* active() const;
};

// Creates the settings folder (and its parents) when missing. Something else in its place, such
// as a file named like it, is left alone: the result is false and the reason is logged.
bool EnsureDataFolder(const QString& folder);

// Data.bin from `active_profile_index` and the reserved word.
bool SaveSelection(const DataPaths& paths, const ConfigurationState& state);

// profile.bin from the whole list; an empty list gives an empty file.
bool SaveProfileList(const DataPaths& paths, const ConfigurationState& state);

// profile.bin and Data.bin together, both or neither: an apply's save, after which the
// selection always names a profile of the saved list.
bool SaveSelectionAndProfileList(const DataPaths& paths, const ConfigurationState& state);

// Data.bin's words from its bytes: as many as it holds (logged when not exactly eight).
void ReadSelection(const QByteArray& bytes, ConfigurationState& state, const QString& source);

// Appends a profile with the built-in defaults, named with the text of "profile_text" and the new
// number of profiles, then saves the list. False when the save failed (the profile is kept).
bool CreateFirstProfile(const DataPaths& paths, ConfigurationState& state, int sensor,
                        const TextLookup& texts);

// Reads Default.pbin into `out`. A missing, unreadable or short file would give profiles without a
// click button or DPI stages, so the built-in defaults for `sensor` (with an empty name) stand in
// for it; the result is then false.
bool LoadDefaultProfile(const QString& path, ProfileRecord& out, int sensor);

// The library files replace the library with every whole record, in file order. False, leaving
// it empty, when the file is missing or cannot be read.
bool LoadMacroLibrary(const QString& path, MacroLibrary& out);
bool LoadGunLibrary(const QString& path, GunLibrary& out);

// The start-up load: Data.bin, profile.bin, macro.bin, gun.bin, in that order, with these repairs:
// - a missing Data.bin means selection 0 and is written at once; a short one sets only the words
//   it holds;
// - a missing profile.bin, or one without a whole record, gets one default profile
//   (CreateFirstProfile);
// - an active index outside the list becomes 0;
// - a file with a partial record at its end keeps its whole records, and a copy of the file is
//   kept beside it as "<name>.damaged" before anything rewrites it;
// - a file that exists but cannot be read (no permission, not a regular file, too large, an I/O
//   error) is treated as missing in memory only: it is never created over, it is protected from
//   every writer (ProtectFromReplacing) and returned, so that the user can decide.
// Finally the applied snapshot becomes a copy of the active profile. ReadOnly makes the same
// repairs in memory only, for callers that must not touch the settings folder.
enum class LoadMode { Repair, ReadOnly };
std::vector<FileProblem> LoadSettingsFiles(const DataPaths& paths, ConfigurationState& state,
                                           int sensor, const TextLookup& texts,
                                           LoadMode mode = LoadMode::Repair);

} // namespace clicksmith
