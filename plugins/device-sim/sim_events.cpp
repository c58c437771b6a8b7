/*
 * Runs a single delivery thread that drains a queue of events into the host's callback. One mutex
 * guards the queue, the callback and the delivering flag. enqueue adds events while a monitor is
 * open, and run calls the callback with the lock released. close and flush wait on idle_ until no
 * delivery runs. The thread starts on the first open and lives until destruction.
 */
#include "sim_events.h"

namespace clicksmith::sim {

SimEvents::~SimEvents() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        post_ = nullptr;
        queue_.clear();
    }
    wake_.notify_all();
    // A thread cannot join itself, so when the destructor runs on the delivery thread, the thread
    // is detached instead.
    if (thread_.joinable() && !onDeliveryThread()) {
        thread_.join();
    } else if (thread_.joinable()) {
        thread_.detach();
    }
}

bool SimEvents::onDeliveryThread() const {
    return std::this_thread::get_id() == thread_.get_id();
}

void SimEvents::open(ClicksmithPostFn post, void* target, int dataMsg, int stateMsg) {
    std::lock_guard lock(mutex_);
    post_ = post;
    target_ = target;
    dataMsg_ = dataMsg;
    stateMsg_ = stateMsg;
    if (!thread_.joinable()) {
        thread_ = std::thread([this] { run(); });
    }
}

void SimEvents::close() {
    std::unique_lock lock(mutex_);
    post_ = nullptr;
    target_ = nullptr;
    queue_.clear();
    // The host may free the target once this returns: wait out a delivery in progress.
    if (!onDeliveryThread()) {
        // Waiting only for delivering_ is enough here, because the queue was just cleared and
        // post_ is null, so no further call can start.
        idle_.wait(lock, [this] { return !delivering_; });
    }
}

bool SimEvents::isOpen() const {
    std::lock_guard lock(mutex_);
    return post_ != nullptr;
}

bool SimEvents::enqueue(int msg, std::intptr_t wParam, std::intptr_t lParam, bool useMonitorMsg,
                        bool isData) {
    {
        std::lock_guard lock(mutex_);
        if (post_ == nullptr) {
            return false;
        }
        if (useMonitorMsg) {
            // The message number is resolved when the event is queued, so reopening with other
            // numbers does not change events already waiting.
            msg = isData ? dataMsg_ : stateMsg_;
        }
        queue_.push_back({msg, wParam, lParam});
    }
    wake_.notify_one();
    return true;
}

bool SimEvents::postData(std::intptr_t wParam, std::intptr_t lParam) {
    return enqueue(0, wParam, lParam, true, true);
}

bool SimEvents::postState(std::intptr_t wParam) {
    return enqueue(0, wParam, 0, true, false);
}

bool SimEvents::postRaw(int msg, std::intptr_t wParam, std::intptr_t lParam) {
    return enqueue(msg, wParam, lParam, false, false);
}

void SimEvents::flush() {
    std::unique_lock lock(mutex_);
    if (onDeliveryThread()) {
        return;
    }
    idle_.wait(lock, [this] { return queue_.empty() && !delivering_; });
}

void SimEvents::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) {
            break;
        }
        // The event is popped and delivering_ set under the same lock, so flush never sees an
        // empty queue before the delivery is marked.
        const Event e = queue_.front();
        queue_.pop_front();
        // The callback and target are copied under the lock; close nulls the fields and then waits
        // for delivering_ to drop.
        const ClicksmithPostFn post = post_;
        void* const target = target_;
        delivering_ = true;
        // Without the lock: the host's callback may call back into the plug-in.
        lock.unlock();
        if (post != nullptr) {
            post(target, e.msg, e.wParam, e.lParam);
        }
        lock.lock();
        delivering_ = false;
        idle_.notify_all();
    }
    // Clears the flag and wakes any close or flush blocked on idle_ when the thread stops.
    delivering_ = false;
    idle_.notify_all();
}

} // namespace clicksmith::sim
