#pragma once

// The rules of the profile bar, without a widget: which profile is active, unique names for added
// and imported profiles, renaming, deleting and resetting, and the .pbin exchange format. Every
// change to the list is saved at once; the selection file keeps naming the profile that was last
// applied until the next apply.

#include "config/paths.h"
#include "config/settings_files.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace clicksmith {

class ProfileBarRules {
public:
    // `state` holds the loaded settings, `state.default_profile` included; both must outlive this.
    ProfileBarRules(ConfigurationState& state, DataPaths paths);

    // True when `index` became (or stays, after a deletion) the active profile and the pages must
    // show it. Nothing is saved or sent: the mouse keeps what was last applied.
    bool SwitchProfile(int index);

    enum class Rename { Unchanged, Refused, Renamed };
    // The active profile takes the name `text` (at most 49 characters are kept). Refused for an
    // empty name and for the name of another profile, ignoring case.
    Rename RenameProfile(const QString& text);

    // Appends a copy of the default profile named `baseName` and the new count ("Profile3"), made
    // unique by appending "_1", "_2", ... to the previous try. Returns its index; the caller
    // switches to it.
    int AddProfile(const QString& baseName);

    // Removes the profile at `index` and returns the index to select (the same one, or the new
    // last); none when it is the only profile or no such profile exists.
    std::optional<int> DeleteProfile(int index);

    // The active profile becomes the default profile, keeping its name. The caller applies it.
    void ResetProfile();

    struct Imported {
        int index = -1;
        QString name;
    };
    // `bytes`: a whole .pbin file, exactly one profile. The record's name (or `fallbackName` when
    // it has none) is made unique with "_1", "_2", ...; the profile is appended and saved. None
    // when the bytes are not one profile.
    std::optional<Imported> ImportProfile(const QByteArray& bytes, const QString& fallbackName);

    // The active profile as the bytes of a .pbin file.
    QByteArray ExportProfile() const;

    // Called when an apply has saved the selection: it now names the active profile.
    void NoteApplied();
    // The index Data.bin holds.
    int savedSelection() const { return m_savedSelection; }
    bool reselectPending() const { return m_reselect; }

    ConfigurationState& state() { return m_state; }
    ProfileRecord& active() { return *m_state.active(); }
    QString activeName() const;
    bool lastSaveFailed() const { return m_saveFailed; }

private:
    bool SaveList();
    void SaveListAndSelectionAs(int index);

    ConfigurationState& m_state;
    DataPaths m_paths;
    int m_savedSelection = 0;
    bool m_reselect = false;
    bool m_saveFailed = false;
};

} // namespace clicksmith
