#pragma once

// The shell's window messages and log category.

#include "plugins/inputhook-x11/inputhook_abi.h"

#include <QLoggingCategory>

namespace clicksmith {

Q_DECLARE_LOGGING_CATEGORY(lcShell)

// Beside the toolkit's 1025 (tray icon) and 1027 (menu command) and the device link's 1129,
// 1325 and 1326.
inline constexpr int kMsgSecondInstance = 1037;
inline constexpr int kMsgRefreshButtons = 1127;
// The input hook's keyboard and mouse events (1280, 1281), as the plug-in posts them.
inline constexpr int kMsgHookKeyboard = CLICKSMITH_HOOK_KEY_MSG;
inline constexpr int kMsgHookMouse = CLICKSMITH_HOOK_MOUSE_MSG;

inline constexpr int kDpiPopupTimer = 52;
inline constexpr int kDpiPopupMs = 2000;

// The note after an apply: shown briefly when it worked, longer when it did not.
inline constexpr int kApplyNoteTimer = 53;
inline constexpr int kApplyNoteMs = 2500;
inline constexpr int kApplyFailedNoteMs = 8000;

} // namespace clicksmith
