#include "post.h"

#include "skin.h"
#include "skin_window.h"

#include <QCoreApplication>
#include <QEvent>

#include <mutex>
#include <unordered_set>

namespace clicksmith {

namespace {

// Windows that can receive messages. A sender may hold a pointer to a window that is gone; the
// set is checked, under the lock that the destructor also takes, before the event is queued.
struct Targets {
    std::mutex mutex;
    std::unordered_set<const void*> live;
};

Targets& targets() {
    static Targets t;
    return t;
}

class WindowMessageEvent : public QEvent {
public:
    WindowMessageEvent(int msg, intptr_t wParam, intptr_t lParam, QString text)
        : QEvent(Type(detail::windowMessageEventType())), m_msg(msg), m_wParam(wParam),
          m_lParam(lParam), m_text(std::move(text)) {}
    int m_msg;
    intptr_t m_wParam;
    intptr_t m_lParam;
    QString m_text;
};

bool postTo(const void* key, SkinWindow* window, int msg, intptr_t wParam, intptr_t lParam,
            const QString& text) {
    if (!QCoreApplication::instance())
        return false;
    Targets& t = targets();
    std::lock_guard lock(t.mutex);
    if (!t.live.count(key)) {
        qCDebug(lcUi, "message %d to a window that does not exist dropped", msg);
        return false;
    }
    QCoreApplication::postEvent(window, new WindowMessageEvent(msg, wParam, lParam, text));
    return true;
}

} // namespace

namespace detail {

int windowMessageEventType() {
    static const int type = QEvent::registerEventType();
    return type;
}

void registerPostTarget(SkinWindow* window) {
    Targets& t = targets();
    std::lock_guard lock(t.mutex);
    t.live.insert(static_cast<const void*>(window));
}

void unregisterPostTarget(SkinWindow* window) {
    Targets& t = targets();
    std::lock_guard lock(t.mutex);
    t.live.erase(static_cast<const void*>(window));
}

bool deliverWindowMessage(SkinWindow* window, QEvent* event) {
    if (event->type() != windowMessageEventType())
        return false;
    const auto* m = static_cast<WindowMessageEvent*>(event);
    window->handleCustomMessage(m->m_msg, m->m_wParam, m->m_lParam, m->m_text);
    return true;
}

} // namespace detail

bool post(SkinWindow* target, int msg, intptr_t wParam, intptr_t lParam, const QString& text) {
    return postTo(static_cast<const void*>(target), target, msg, wParam, lParam, text);
}

void* postTarget(SkinWindow* window) {
    return static_cast<void*>(window);
}

} // namespace clicksmith

extern "C" void clicksmith_ui_post(void* target, int msg, intptr_t wParam, intptr_t lParam) {
    // The pointer is only dereferenced once the set has vouched for it.
    clicksmith::postTo(target, static_cast<clicksmith::SkinWindow*>(target), msg, wParam, lParam,
                       {});
}
