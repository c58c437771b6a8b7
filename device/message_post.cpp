#include "device/message_post.h"

#include <QCoreApplication>
#include <QEvent>

namespace clicksmith {

namespace {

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
    QCoreApplication::postEvent(this, new MessageEvent(msg, wParam, lParam));
}

void MessageReceiver::customEvent(QEvent* event) {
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
