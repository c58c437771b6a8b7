#pragma once

// Which profiles hold edits the mouse has not been given. Each profile has a baseline: its bytes
// as loaded, or as last sent by an apply; a profile differs from it once a page edits it. The name
// does not count (the mouse does not keep it); a profile seen for the first time (added,
// imported) starts from what it holds.
//
//   UnappliedChanges changes;
//   changes.Forget(state.profiles);                  // after loading: all as loaded
//   if (changes.Changed(*state.active())) ...        // the Apply button's marker
//   changes.NoteSent(record, bytesSent);             // an apply reached the mouse
//   if (changes.AnyChanged(state.profiles)) ...      // ask before quitting

#include "config/record_list.h"

#include <QByteArray>
#include <QHash>

namespace clicksmith {

class UnappliedChanges {
public:
    // Every profile of `profiles` is taken as it is now.
    void Forget(const ProfileList& profiles);
    // `record` was sent to the mouse as `sent`.
    void NoteSent(const ProfileRecord* record, const ProfileRecord& sent);
    // `record` as it is now counts as what the mouse has (the mouse changed it itself).
    void Accept(const ProfileRecord& record);

    bool Changed(const ProfileRecord& record);
    bool AnyChanged(const ProfileList& profiles);
    // Drops the baselines of records no longer in `profiles` (their addresses may come back).
    void Prune(const ProfileList& profiles);

private:
    QHash<const ProfileRecord*, QByteArray> m_baseline;
};

} // namespace clicksmith
