/*
 * Keeps buttons that refer to a library macro or gun by index in step with that item.
 * ForEachButtonUsing walks every button of every profile whose chosen index field matches, and
 * each Refresh function supplies the update. The update either copies the item's data into the
 * button or gives the button its default function back. The result tells the caller whether the
 * profile it is watching was changed.
 */
#include "assignments.h"

#include "names.h"
#include "profile_defaults.h"

#include <cstring>

namespace clicksmith {

namespace {

// indexField is a pointer to member, so one walk serves both macro_index and gun_index.
template <class Update>
bool ForEachButtonUsing(ProfileList& profiles, int32_t ButtonRecord::*indexField, int index,
                        int watchedProfileIndex, Update&& update) {
    // -1 marks a button without an assignment: matching it would reach every such button.
    if (index < 0)
        return false;
    bool watchedTouched = false;
    for (size_t p = 0; p < profiles.size(); ++p) {
        for (int n = 0; n < kButtonCount; ++n) {
            ButtonRecord& button = profiles[p]->buttons[n];
            if (button.*indexField != index)
                continue;
            update(button, n);
            // The update reaches matching buttons in every profile; only the returned flag is
            // limited to the watched one. For example, with watched index 2, matches in profiles 0
            // and 2 return true, and matches in profiles 0 and 1 return false.
            if (int(p) == watchedProfileIndex)
                watchedTouched = true;
        }
    }
    return watchedTouched;
}

} // namespace

void CopyMacroIntoButton(const MacroRecord& macro, ButtonRecord& button) {
    // The count is the macro's used actions, while every action slot is copied, so the count tells
    // the upload how many of the copied slots matter.
    button.entry_count = uint16_t(UsedActions(macro));
    std::memcpy(button.macro_actions, macro.actions, sizeof button.macro_actions);
    button.loop_count = macro.loop_count;
    WriteName(button.item_name, ReadName(macro.macro_name));
}

void CopyGunIntoButton(const GunRecord& gun, ButtonRecord& button) {
    button.entry_count = uint16_t(UsedBullets(gun));
    button.loop_count = gun.gun_param;
    std::memcpy(button.gun_data, gun.bullets, sizeof button.gun_data);
    WriteName(button.item_name, ReadName(gun.gun_name));
}

bool RefreshMacroAssignments(ProfileList& profiles, const MacroLibrary& library, int macroIndex,
                             int watchedProfileIndex, bool clear) {
    // With clear the macro is not looked up at all, and a macro missing from the library takes the
    // same reset path as clear.
    const MacroRecord* macro = clear ? nullptr : RecordAt(library, macroIndex);
    return ForEachButtonUsing(profiles, &ButtonRecord::macro_index, macroIndex, watchedProfileIndex,
                              [&](ButtonRecord& button, int n) {
                                  if (!macro) {
                                      button.function = DefaultFunction(n);
                                      return;
                                  }
                                  CopyMacroIntoButton(*macro, button);
                              });
}

bool RefreshGunAssignments(ProfileList& profiles, const GunLibrary& library, int gunIndex,
                           int watchedProfileIndex, bool clear) {
    // Looked up even with clear but used only without it; a null gun makes the update return early
    // and leave the button untouched.
    const GunRecord* gun = RecordAt(library, gunIndex);
    return ForEachButtonUsing(profiles, &ButtonRecord::gun_index, gunIndex, watchedProfileIndex,
                              [&](ButtonRecord& button, int n) {
                                  if (clear) {
                                      button.function = DefaultFunction(n);
                                      return;
                                  }
                                  if (!gun)
                                      return;
                                  CopyGunIntoButton(*gun, button);
                              });
}

} // namespace clicksmith
