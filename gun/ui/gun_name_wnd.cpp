/*
 * Builds the gun name dialog: the shared CNameWnd gets NameRules that look names up in the gun
 * library, together with the gun text keys.
 */
#include "gun/ui/gun_name_wnd.h"

namespace clicksmith {

// Title keys come first, then prompt keys, with folder and gun alternating; renaming reuses the
// adding prompts.
const NameDialogTexts kGunNameTexts = {
    {"add_gun_dir_text", "add_gun_text", "rename_gun_dir_text", "rename_gun_text"},
    {"input_gun_dir_text", "input_gun_text", "input_gun_dir_text", "input_gun_text"},
};

CGunNameWnd::CGunNameWnd(const GunLibrary& library, NameMode mode, const QString& folder,
                         const QString& initial)
    : CNameWnd(NameRules(mode, folder, initial, NameLookup::Of(library)), kGunNameTexts) {}

} // namespace clicksmith
