// The apply worker: its own thread, one job at a time, in posting order, each on the copy it was
// given, and every posted job run before the worker goes.

#include "device/apply_worker.h"
#include "device/upload.h"
#include "link_fakes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace clicksmith {
namespace {

using testing::FakeDevice;
using testing::RecordingPointer;

// Collects the ends reported on the worker thread.
class Ends {
public:
    ApplyWorker::Finished Callback() {
        // The callback runs on the worker thread, so each member is read and written under mutex_,
        // and waiters are woken after every end.
        return [this](const ApplyWorker::Done& done) {
            std::lock_guard lock(mutex_);
            jobs_.push_back(done.job);
            threads_.push_back(std::this_thread::get_id());
            changed_.notify_all();
        };
    }
    bool WaitForCount(size_t n) {
        std::unique_lock lock(mutex_);
        // Waits at most ten seconds; false means fewer than n ends arrived, which the tests turn
        // into a failed ASSERT.
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return jobs_.size() >= n; });
    }
    std::vector<uint64_t> Jobs() {
        std::lock_guard lock(mutex_);
        return jobs_;
    }
    std::vector<std::thread::id> Threads() {
        std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<uint64_t> jobs_;
    std::vector<std::thread::id> threads_;
};

ProfileRecord WithDoubleClickSpeed(int speed) {
    // A zeroed record in which only double_click_speed is set, so next to a zeroed snapshot each
    // job changes just the double-click time.
    ProfileRecord p{};
    p.double_click_speed = speed;
    return p;
}

// Counts how many threads are inside Pause at once.
class OverlapPauser : public Pauser {
public:
    void Pause(int) override {
        // Records the highest count of threads inside Pause at once: the compare-exchange loop
        // raises most only while this count is larger, and reloads seen whenever another thread
        // changed it first.
        const int now = ++inside_;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        // Yielding while inside widens the window in which an overlapping upload would show.
        std::this_thread::yield();
        --inside_;
    }
    std::atomic<int> most{0};

private:
    std::atomic<int> inside_{0};
};

TEST(ApplyWorkerQueue, RunsTheJobsInPostingOrderOnItsOwnThread) {
    DeviceDescription description;
    FakeDevice device;
    NoPause pauser;
    RecordingPointer pointer;
    Ends ends;
    const ProfileRecord loaded = WithDoubleClickSpeed(0);
    std::vector<uint64_t> numbers;
    {
        // The callable returning false reports no mouse, so jobs only touch pointer settings,
        // which the empty device calls below confirm.
        ApplyWorker worker({description, device, pauser, pointer, nullptr,
                            [] {
                                return false;
                            }},
                           loaded, ends.Callback());
        for (int speed = 1; speed <= 5; ++speed)
            numbers.push_back(worker.PostApply(WithDoubleClickSpeed(speed)));
        ASSERT_TRUE(ends.WaitForCount(5));
        EXPECT_NE(worker.threadId(), std::this_thread::get_id());
        for (auto id : pointer.Threads())
            EXPECT_EQ(id, worker.threadId());
        for (auto id : ends.Threads())
            EXPECT_EQ(id, worker.threadId());
    }
    EXPECT_EQ(numbers, (std::vector<uint64_t>{1, 2, 3, 4, 5}));
    // Ends arrive in the order the jobs were posted.
    EXPECT_EQ(ends.Jobs(), numbers);
    std::vector<int> expected;
    for (int speed = 1; speed <= 5; ++speed)
        expected.push_back(DoubleClickTimeMs(speed));
    // Each job applied its own copy: the double-click times follow speeds 1 to 5 in order.
    EXPECT_EQ(pointer.DoubleClickTimes(), expected);
    EXPECT_TRUE(device.Calls().empty()); // not connected: the mouse is left alone
}

TEST(ApplyWorkerQueue, RunsOneUploadAtATime) {
    DeviceDescription description;
    FakeDevice device;
    OverlapPauser pauser;
    RecordingPointer pointer;
    Ends ends;
    {
        ApplyWorker worker({description, device, pauser, pointer, nullptr,
                            [] {
                                return true;
                            }},
                           ProfileRecord{}, ends.Callback());
        for (int stage = 0; stage < 3; ++stage) {
            ProfileRecord p{};
            // dpi_stage_current 0 to 2 show up as stage bytes 1 to 3 in the [0B] reports checked
            // below.
            p.dpi_stage_current = stage;
            worker.PostApply(p);
        }
        ASSERT_TRUE(ends.WaitForCount(3));
    }
    // Never more than one thread was inside Pause, so uploads never overlapped.
    EXPECT_EQ(pauser.most.load(), 1);
    // Each upload is whole before the next begins: the DPI stage reports come 1, 2, 3, and every
    // upload sends as many reports.
    std::vector<int> stages;
    std::vector<size_t> at;
    const auto calls = device.Calls();
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].name == "SetFeature" && calls[i].bytes[0] == 0x0B) {
            stages.push_back(calls[i].bytes[1]);
            at.push_back(i);
        }
    EXPECT_EQ(stages, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(at.size(), 3u);
    EXPECT_EQ(at[1] - at[0], calls.size() / 3);
    EXPECT_EQ(at[2] - at[1], calls.size() / 3);
}

TEST(ApplyWorkerQueue, TheEndReachesTheContextsThread) {
    testing::App();
    DeviceDescription description;
    FakeDevice device;
    NoPause pauser;
    RecordingPointer pointer;
    QObject context;
    std::vector<std::thread::id> threads;
    ApplyWorker worker(
        {description, device, pauser, pointer, nullptr,
         [] {
             return false;
         }},
        ProfileRecord{},
        [&](const ApplyWorker::Done&) { threads.push_back(std::this_thread::get_id()); }, &context);
    worker.PostApply(ProfileRecord{});
    ASSERT_TRUE(testing::WaitFor([&] { return !threads.empty(); }));
    EXPECT_EQ(threads[0], std::this_thread::get_id());
}

TEST(ApplyWorkerQueue, FinishesEveryPostedJobBeforeItGoes) {
    DeviceDescription description;
    FakeDevice device;
    NoPause pauser;
    RecordingPointer pointer;
    Ends ends;
    {
        ApplyWorker worker({description, device, pauser, pointer, nullptr,
                            [] {
                                return true;
                            }},
                           ProfileRecord{}, ends.Callback());
        for (int speed = 1; speed <= 3; ++speed)
            worker.PostApply(WithDoubleClickSpeed(speed));
    }
    EXPECT_EQ(ends.Jobs(), (std::vector<uint64_t>{1, 2, 3}));
    EXPECT_EQ(pointer.DoubleClickTimes().size(), 3u);
}

TEST(ApplyWorkerQueue, AJobThatThrowsStillEndsAndTheNextRuns) {
    class ThrowingPointer : public RecordingPointer {
    public:
        void SetDoubleClickTime(int ms) override {
            // Only speed 2's time throws; the worker must still report job 2's end and go on to
            // job 3.
            if (ms == DoubleClickTimeMs(2))
                throw std::runtime_error("desktop settings unavailable");
            RecordingPointer::SetDoubleClickTime(ms);
        }
    };
    DeviceDescription description;
    FakeDevice device;
    NoPause pauser;
    ThrowingPointer pointer;
    Ends ends;
    {
        ApplyWorker worker({description, device, pauser, pointer, nullptr,
                            [] {
                                return false;
                            }},
                           ProfileRecord{}, ends.Callback());
        for (int speed = 1; speed <= 3; ++speed)
            worker.PostApply(WithDoubleClickSpeed(speed));
    }
    EXPECT_EQ(ends.Jobs(), (std::vector<uint64_t>{1, 2, 3}));
    // Job 2's time is missing because the throw came before the call reached the recording base.
    EXPECT_EQ(pointer.DoubleClickTimes(),
              (std::vector<int>{DoubleClickTimeMs(1), DoubleClickTimeMs(3)}));
}

} // namespace
} // namespace clicksmith
