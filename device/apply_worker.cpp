/*
 * Runs device jobs on one thread that drains a first-in-first-out queue guarded by a mutex.
 * PostApply and PostTask push under the lock and signal the condition variable; Run pops one job
 * at a time and executes it outside the lock, so posting never waits for an upload. The destructor
 * sets stopping and joins, and Run returns only once the queue is empty.
 */
#include "device/apply_worker.h"

#include "config/log.h"
#include "device/upload.h"

#include <exception>

namespace clicksmith {

ApplyWorker::ApplyWorker(Setup setup, const ProfileRecord& appliedSnapshot, Finished finished,
                         QObject* finishedContext)
    : setup_(std::move(setup)), finished_(std::move(finished)), finishedContext_(finishedContext),
      applied_(std::make_unique<ProfileRecord>(appliedSnapshot)), thread_([this] { Run(); }) {}

ApplyWorker::~ApplyWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

uint64_t ApplyWorker::PostApply(const ProfileRecord& profile) {
    // The copy is made outside the lock: the worker never waits on it.
    auto copy = std::make_unique<ProfileRecord>(profile);
    uint64_t number = 0;
    {
        std::lock_guard lock(mutex_);
        number = ++lastNumber_;
        queue_.push_back(Job{number, std::move(copy), {}});
    }
    wake_.notify_one();
    return number;
}

void ApplyWorker::PostTask(Task task) {
    if (!task)
        return;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(Job{0, nullptr, std::move(task)});
    }
    wake_.notify_one();
}

void ApplyWorker::Run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            // Wakes on stopping or on work; because the predicate holds after waking, an empty
            // queue here can only mean stopping.
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty())
                return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        Execute(job);
    }
}

void ApplyWorker::Execute(const Job& job) {
    // Without an isConnected callback the mouse counts as disconnected.
    const bool connected = setup_.isConnected ? setup_.isConnected() : false;
    const ApplyEnvironment env{setup_.device,  setup_.channel,  setup_.pauser,
                               setup_.pointer, setup_.observer, connected};
    if (job.task) {
        try {
            job.task(env);
        } catch (const std::exception& e) {
            qCWarning(lcDevice) << "device task failed:" << e.what();
        }
        return;
    }

    Done done{job.number, connected, {}};
    try {
        // The same applied_ record is passed to every apply, in posting order.
        done.outcome = ApplyConfiguration(*job.profile, *applied_, env);
    } catch (const std::exception& e) {
        // The end is still reported: the UI saves the settings and stops showing the upload.
        qCWarning(lcDevice) << "apply" << job.number << "failed:" << e.what();
        ++done.outcome.failed;
        if (done.outcome.firstFailure.isEmpty())
            done.outcome.firstFailure = QString::fromLocal8Bit(e.what());
    }
    if (!finished_)
        return;
    if (finishedContext_) {
        // The callback and the result are copied into the queued call, so it does not read the
        // worker's members when it runs.
        QMetaObject::invokeMethod(
            finishedContext_, [finished = finished_, done] { finished(done); },
            Qt::QueuedConnection);
    } else {
        finished_(done);
    }
}

} // namespace clicksmith
