#include "macro/ui/hook_relay.h"

namespace clicksmith {

namespace {
// A page that stops handling messages must not let the queue grow without end.
constexpr size_t kMaxCarried = 1024;
} // namespace

HookEvent HookRelay::ArrivedNow(intptr_t wParam, intptr_t lParam) {
    HookEvent event;
    event.event = int(wParam);
    event.detail = lParam;
    event.arrival = RecordClock::now();
    return event;
}

void HookRelay::post(void* relay, int msg, intptr_t wParam, intptr_t lParam) {
    auto* self = static_cast<HookRelay*>(relay);
    Carried c{msg, ArrivedNow(wParam, lParam)};
    if (self->m_hook)
        c.event.serverMs = self->m_hook->eventTime();
    {
        const std::lock_guard lock(self->m_mutex);
        if (self->m_carried.size() >= kMaxCarried)
            self->m_carried.pop_front();
        self->m_carried.push_back(c);
    }
    if (self->m_forward)
        self->m_forward(self->m_target, msg, wParam, lParam);
}

HookEvent HookRelay::take(int msg, intptr_t wParam, intptr_t lParam) {
    const std::lock_guard lock(m_mutex);
    // Messages arrive in posting order; one that was not carried leaves the queue alone.
    for (auto it = m_carried.begin(); it != m_carried.end(); ++it) {
        if (it->msg == msg && it->event.event == int(wParam) && it->event.detail == lParam) {
            const HookEvent event = it->event;
            m_carried.erase(m_carried.begin(), it + 1);
            return event;
        }
    }
    return ArrivedNow(wParam, lParam);
}

void HookRelay::clear() {
    const std::lock_guard lock(m_mutex);
    m_carried.clear();
}

} // namespace clicksmith
