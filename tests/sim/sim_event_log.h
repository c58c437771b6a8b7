// Collects what the virtual mouse posts to its host, with the thread it came from.
#pragma once

#include <cstdint>
#include <mutex>
#include <ostream>
#include <thread>
#include <utility>
#include <vector>

namespace clicksmith::sim::test {

// One call of the device's post callback. operator== compares all three fields so whole vectors
// can go through EXPECT_EQ.
struct PostedEvent {
    int msg;
    std::intptr_t wParam;
    std::intptr_t lParam;
    bool operator==(const PostedEvent& o) const {
        return msg == o.msg && wParam == o.wParam && lParam == o.lParam;
    }
};

// Shows wParam in hex for failure messages and switches back to decimal, leaving the stream that
// way.
inline std::ostream& operator<<(std::ostream& os, const PostedEvent& e) {
    return os << "{" << e.msg << ", 0x" << std::hex << e.wParam << ", " << std::dec << e.lParam
              << "}";
}

class EventLog {
public:
    // Matches the device's callback signature, with target being the EventLog handed to
    // openMonitor. Event and posting thread are appended under the mutex, keeping both lists
    // index-aligned.
    static void post(void* target, int msg, std::intptr_t wParam, std::intptr_t lParam) {
        auto* log = static_cast<EventLog*>(target);
        std::lock_guard lock(log->mutex_);
        log->events_.push_back({msg, wParam, lParam});
        log->threads_.push_back(std::this_thread::get_id());
    }
    // Empties both lists together, so allFromOtherThreads covers only events posted since the last
    // take.
    std::vector<PostedEvent> take() {
        std::lock_guard lock(mutex_);
        threads_.clear();
        return std::exchange(events_, {});
    }
    // True when no event came from the calling thread.
    bool allFromOtherThreads() {
        std::lock_guard lock(mutex_);
        for (std::thread::id id : threads_) {
            if (id == std::this_thread::get_id()) {
                return false;
            }
        }
        return true;
    }

private:
    std::mutex mutex_;
    std::vector<PostedEvent> events_;
    std::vector<std::thread::id> threads_;
};

} // namespace clicksmith::sim::test
