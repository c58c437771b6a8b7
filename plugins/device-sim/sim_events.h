// Delivers the mouse's events to the host's callback from a thread of its own, as a real device
// reports them from outside the caller's thread.
#pragma once

#include "../../device/plugin_abi.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

namespace clicksmith::sim {

class SimEvents {
public:
    SimEvents() = default;
    ~SimEvents();
    SimEvents(const SimEvents&) = delete;
    SimEvents& operator=(const SimEvents&) = delete;

    void open(ClicksmithPostFn post, void* target, int dataMsg, int stateMsg);
    // After it returns the callback is not running and will not be called again (unless called
    // from the callback itself, which cannot wait for its own return).
    void close();
    bool isOpen() const;

    // Queue an event; dropped when no monitor is open. False when dropped.
    bool postData(std::intptr_t wParam, std::intptr_t lParam);
    bool postState(std::intptr_t wParam);
    bool postRaw(int msg, std::intptr_t wParam, std::intptr_t lParam);
    // Wait until every queued event was delivered. Returns at once on the delivery thread.
    void flush();

private:
    struct Event {
        int msg;
        std::intptr_t wParam;
        std::intptr_t lParam;
    };
    void run();
    bool onDeliveryThread() const;
    bool enqueue(int msg, std::intptr_t wParam, std::intptr_t lParam, bool useMonitorMsg,
                 bool isData);

    mutable std::mutex mutex_;
    std::condition_variable wake_; // new event or stop
    std::condition_variable idle_; // queue drained and no delivery running
    std::deque<Event> queue_;
    ClicksmithPostFn post_ = nullptr;
    void* target_ = nullptr;
    int dataMsg_ = 0;
    int stateMsg_ = 0;
    bool delivering_ = false;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace clicksmith::sim
