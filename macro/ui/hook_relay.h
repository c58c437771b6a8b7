#pragma once

// Carries the input hook's events to the UI thread with their times. The hook calls post() on
// its reader thread; the relay notes the event's own time (when the plug-in gives one) and when
// it arrived, then posts the plain message (1280 / 1281) to the window as before. The page takes
// the times back, in the same order, when it handles the message.
//
//   HookRelay relay(hook, post, windowTarget);
//   hook.installhook(&HookRelay::post, &relay);
//   ... on message 1280: HookEvent e = relay.take(wParam, lParam);

#include "macro/macro_recorder.h"
#include "pagekit/input_hook.h"

#include <deque>
#include <mutex>

namespace clicksmith {

class HookRelay {
public:
    HookRelay(const InputHook* hook, HookPostFn forward, void* target)
        : m_hook(hook), m_forward(forward), m_target(target) {}

    // The callback to install, with the relay as its target.
    static void post(void* relay, int msg, intptr_t wParam, intptr_t lParam);

    // An event arriving now, without the hook's own time.
    static HookEvent ArrivedNow(intptr_t wParam, intptr_t lParam);

    // The event for a message being handled: its times when the relay carried it, else its
    // arrival now.
    HookEvent take(int msg, intptr_t wParam, intptr_t lParam);
    // Drops what was carried but never handled (a hook that was removed, say).
    void clear();

private:
    struct Carried {
        int msg;
        HookEvent event;
    };

    const InputHook* m_hook;
    HookPostFn m_forward;
    void* m_target;
    std::mutex m_mutex;
    std::deque<Carried> m_carried;
};

} // namespace clicksmith
