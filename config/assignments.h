#pragma once

// A button assigned a macro or a gun refers to it by library index and keeps a copy of its data,
// so the upload needs nothing but the profile. These keep the copies in step with the library.

#include "record_list.h"

namespace clicksmith {

// The copy of a library item a button holds (its entry count bounded by the slots, since the
// upload trusts it). The folder name is set only when the item is assigned.
void CopyMacroIntoButton(const MacroRecord& macro, ButtonRecord& button);
void CopyGunIntoButton(const GunRecord& gun, ButtonRecord& button);

// Updates every button of every profile whose `macro_index` is `macroIndex` from that library
// macro. With `clear`, or when the library holds no such macro, those buttons get their default
// function back instead. A negative index refers to no macro and changes nothing. Returns true
// when such a button lies in the profile at `watchedProfileIndex`.
bool RefreshMacroAssignments(ProfileList& profiles, const MacroLibrary& library, int macroIndex,
                             int watchedProfileIndex, bool clear);

// The same over `gun_index`, except that a gun missing from the library leaves its buttons as they
// are; only `clear` resets them.
bool RefreshGunAssignments(ProfileList& profiles, const GunLibrary& library, int gunIndex,
                           int watchedProfileIndex, bool clear);

} // namespace clicksmith
