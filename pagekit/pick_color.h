#pragma once

// Runs the colour dialog for a page, under the main window's cover, and gives the chosen colour
// or nothing when the user cancelled. Callers link clicksmith_select_color.
//
//   if (const auto chosen = PickColor(window, ColorToArgb(stored))) stored =
//   ColorFromArgb(*chosen);

#include "pagekit/dialog_cover.h"
#include "pagekit/select_color_wnd.h"

#include <optional>

namespace clicksmith {

inline std::optional<QRgb> PickColor(SkinWindow* window, QRgb initial) {
    DialogCover cover(window);
    CSelectColorWnd dialog;
    dialog.color = initial | 0xFF000000;
    if (!dialog.create(window, Qt::Dialog))
        return std::nullopt;
    dialog.centerWindow();
    if (dialog.showModal() != 1)
        return std::nullopt;
    return dialog.color;
}

} // namespace clicksmith
