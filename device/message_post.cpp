#include "device/message_post.h"

#include <QCoreApplication>
#include <QEvent>

// Qt's event queue orders a posted event before its delivery with a mutex of its own, which
// ThreadSanitizer cannot see in a Qt not built for it. The event says so itself: released when
// posted, acquired when delivered.
#if defined(__SANITIZE_THREAD__)
#define CLICKSMITH_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define CLICKSMITH_TSAN 1
#endif
#endif
#ifdef CLICKSMITH_TSAN
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace clicksmith {

namespace {

void Released(void* event) {
#ifdef CLICKSMITH_TSAN
    __tsan_release(event);
#else
    (void)event;
#endif
}

void Acquired(void* event) {
#ifdef CLICKSMITH_TSAN
    __tsan_acquire(event);
#else
    (void)event;
#endif
}

QEvent::Type MessageEventType() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

class MessageEvent final : public QEvent {
public:
    MessageEvent(int msg, intptr_t wParam, intptr_t lParam)
        : QEvent(MessageEventType()), msg_(msg), wParam_(wParam), lParam_(lParam) {}
    int msg_;
    intptr_t wParam_;
    intptr_t lParam_;
};

} // namespace

MessageReceiver::MessageReceiver(Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {}

void MessageReceiver::post(int msg, intptr_t wParam, intptr_t lParam) {
    auto* event = new MessageEvent(msg, wParam, lParam);
    Released(event);
    QCoreApplication::postEvent(this, event);
}

void MessageReceiver::customEvent(QEvent* event) {
    Acquired(event);
    if (event->type() != MessageEventType()) {
        QObject::customEvent(event);
        return;
    }
    const auto* message = static_cast<MessageEvent*>(event);
    if (handler_)
        handler_(message->msg_, message->wParam_, message->lParam_);
}

void Post(void* target, int msg, intptr_t wParam, intptr_t lParam) {
    if (target)
        static_cast<MessageReceiver*>(target)->post(msg, wParam, lParam);
}

} // namespace clicksmith
