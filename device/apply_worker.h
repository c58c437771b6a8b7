#pragma once

// The apply worker: one thread that runs the uploads, one at a time, in posting order, so the UI
// thread stays responsive through the second or so of pauses an upload needs. Each job carries its
// own copy of the profile, taken on the UI thread when the user applied: the UI may go on editing
// the live record while the upload runs. The other device reports (the option report when the
// mouse is opened, the firmware version read) run here too, in the same queue, so they can
// neither hold the UI thread nor interleave with an upload.

#include "config/device_description.h"
#include "config/records.h"
#include "device/device_io.h"
#include "device/upload.h"

#include <QObject>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace clicksmith {

class ApplyWorker {
public:
    // What ApplyConfiguration gets; all of it is used on the worker thread.
    struct Setup {
        const DeviceDescription& device;
        DeviceChannel& channel;
        Pauser& pauser;
        PointerSettings& pointer;
        UploadObserver* observer = nullptr;
        // Asked on the worker thread as each job starts: does the mouse count as connected?
        std::function<bool()> isConnected;
    };

    struct Done {
        uint64_t job = 0;       // as returned by PostApply
        bool connected = false; // whether the reports were sent
        ApplyOutcome outcome;   // how they went
    };
    using Finished = std::function<void(const Done&)>;
    // A device job other than an apply. It gets what an apply would: `connected` says whether the
    // mouse counted as connected as the job began; a task sends nothing when it is false.
    using Task = std::function<void(const ApplyEnvironment&)>;

    // `appliedSnapshot`: the profile as last applied (the loaded active profile). `finished` runs
    // after each apply: queued to `finishedContext`'s thread when one is given (it must outlive the
    // worker; calls still queued when it is destroyed are dropped), else on the worker thread.
    ApplyWorker(Setup setup, const ProfileRecord& appliedSnapshot, Finished finished,
                QObject* finishedContext = nullptr);
    // Runs the jobs already posted, then joins the thread: every apply asked for reaches the mouse.
    ~ApplyWorker();
    ApplyWorker(const ApplyWorker&) = delete;
    ApplyWorker& operator=(const ApplyWorker&) = delete;

    // Any thread; cheap (one copy of the profile and a queue push). Returns the job's number, 1 up.
    uint64_t PostApply(const ProfileRecord& profile);
    // Any thread. Queued behind the jobs already posted; `finished` is not called for it.
    void PostTask(Task task);

    std::thread::id threadId() const { return thread_.get_id(); }

private:
    struct Job {
        uint64_t number = 0;                    // applies only
        std::unique_ptr<ProfileRecord> profile; // an apply
        Task task;                              // else this
    };

    void Run();
    void Execute(const Job& job);

    Setup setup_;
    Finished finished_;
    QObject* finishedContext_;
    std::unique_ptr<ProfileRecord> applied_; // worker thread only, once started

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    uint64_t lastNumber_ = 0;
    bool stopping_ = false;
    std::thread thread_; // last: starts after everything above exists
};

} // namespace clicksmith
