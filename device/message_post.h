#pragma once

// Messages into a thread's event queue, the way device events and the end of an apply reach the
// UI thread: Post() may be called from any thread; the receiver's handler runs on the thread the
// receiver lives in, in posting order.

#include <QObject>

#include <cstdint>
#include <functional>

namespace clicksmith {

class MessageReceiver : public QObject {
public:
    using Handler = std::function<void(int msg, intptr_t wParam, intptr_t lParam)>;

    explicit MessageReceiver(Handler handler, QObject* parent = nullptr);

    // Any thread. A message still queued when the receiver is destroyed is dropped.
    void post(int msg, intptr_t wParam, intptr_t lParam);

protected:
    void customEvent(QEvent* event) override;

private:
    Handler handler_;
};

// The ClicksmithPostFn given to plug-ins; `target` is a MessageReceiver.
void Post(void* target, int msg, intptr_t wParam, intptr_t lParam);

} // namespace clicksmith
