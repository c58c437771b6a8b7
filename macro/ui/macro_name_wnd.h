#pragma once

// The macro name dialog: the shared name dialog with the macro texts, checking names against the
// macro library.
//
//   if (const auto name = RunMacroNameDialog(main, macros, NameMode::kAddItem, "Fps", {})) ...

#include "config/record_list.h"
#include "pagekit/name_wnd.h"

namespace clicksmith {

inline constexpr NameDialogTexts kMacroNameTexts = {
    {"add_macro_dir_text", "add_macro_text", "rename_macro_dir_text", "rename_macro_text"},
    {"input_macro_dir_text", "input_macro_text", "input_macro_dir_text", "input_macro_text"}};

class CMacroNameWnd : public CNameWnd {
    Q_OBJECT
public:
    // `folder`: the macro's folder (add and rename macro); `name`: the current name (renames).
    CMacroNameWnd(const MacroLibrary& library, NameMode mode, const QString& folder,
                  const QString& name)
        : CNameWnd(NameRules(mode, folder, name, NameLookup::Of(library)), kMacroNameTexts) {}
};

// Over `owner` with its cover: the accepted name, or nothing. `proposed` pre-fills the edit.
inline std::optional<QString> RunMacroNameDialog(SkinWindow* owner, const MacroLibrary& library,
                                                 NameMode mode, const QString& folder,
                                                 const QString& name,
                                                 const QString& proposed = {}) {
    CMacroNameWnd dialog(library, mode, folder, name);
    dialog.setProposedName(proposed);
    return dialog.run(owner);
}

} // namespace clicksmith
