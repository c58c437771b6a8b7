#pragma once

// Window messages: post(target, msg, wParam, lParam) from any thread; the target window receives
// it on its own thread in handleCustomMessage. Message numbers are the application's own; the
// toolkit itself sends only the two below.

#include <QString>

#include <cstdint>

class QEvent;

namespace clicksmith {

class SkinWindow;

inline constexpr int kMsgTrayIcon = 1025;    // lParam: the mouse message below
inline constexpr int kMsgMenuCommand = 1027; // text: the chosen menu item's name

inline constexpr intptr_t kMouseLeftButtonUp = 514;
inline constexpr intptr_t kMouseLeftButtonDoubleClick = 515;
inline constexpr intptr_t kMouseRightButtonUp = 517;
inline constexpr intptr_t kMouseMiddleButtonUp = 520;

// Queues the message for `target`. `text` rides along for messages that carry a name. A target
// that does not exist (never created, or already destroyed) drops the message and returns false,
// so a late post from a worker or a plug-in is harmless.
bool post(SkinWindow* target, int msg, intptr_t wParam = 0, intptr_t lParam = 0,
          const QString& text = {});

// The handle to give a plug-in along with clicksmith_ui_post.
void* postTarget(SkinWindow* window);

namespace detail {
void registerPostTarget(SkinWindow* window);
void unregisterPostTarget(SkinWindow* window);
int windowMessageEventType();
// Hands a queued message to the window; false for any other event.
bool deliverWindowMessage(SkinWindow* window, QEvent* event);
} // namespace detail

} // namespace clicksmith

// The same for plug-ins through a C function pointer of type
// void (*)(void* target, int msg, intptr_t wParam, intptr_t lParam).
extern "C" void clicksmith_ui_post(void* target, int msg, intptr_t wParam, intptr_t lParam);
