#pragma once

// The gun name dialog: the shared name dialog (pagekit/name_wnd.h) with the gun texts, checking
// names against the gun library. The gun page opens it to add or rename a folder or a gun:
//
//   CGunNameWnd dialog(guns, NameMode::kAddItem, folder, {});
//   if (const auto name = dialog.run(mainWindow)) ...
//
// Renaming from the page's name edit passes what the user typed there (setProposedName), so the
// dialog shows it in place of the current name and its checks run on it.

#include "pagekit/name_wnd.h"

namespace clicksmith {

extern const NameDialogTexts kGunNameTexts;

class CGunNameWnd : public CNameWnd {
    Q_OBJECT
public:
    CGunNameWnd(const GunLibrary& library, NameMode mode, const QString& folder,
                const QString& initial);
};

} // namespace clicksmith
