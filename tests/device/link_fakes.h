#pragma once

// Thread-safe stand-ins for the device link's tests: a device that records every call with its
// thread, a host that records what the link asked of the main window, pausers, and a way to run
// the event loop until something happened.

#include "config/records.h"
#include "device/device_library.h"
#include "device/device_link.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace clicksmith::testing {

inline QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "clicksmith-test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Runs the event loop until `done` holds or five seconds passed; true when it held.
inline bool WaitFor(const std::function<bool()>& done) {
    App();
    QDeadlineTimer deadline(5000);
    bool ok = done();
    while (!ok && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ok = done();
    }
    return ok;
}

// Runs the event loop for `ms`, to give something that must not happen the chance to.
inline void RunEvents(int ms) {
    App();
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Collects the warnings of the device log category while it lives.
class WarningLog {
public:
    WarningLog() {
        std::lock_guard lock(mutex());
        lines().clear();
        previous_ = qInstallMessageHandler(&Handle);
    }
    ~WarningLog() { qInstallMessageHandler(previous_); }
    static QStringList Lines() {
        std::lock_guard lock(mutex());
        return lines();
    }

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtWarningMsg && QLatin1String(context.category) == "clicksmith.device") {
            std::lock_guard lock(mutex());
            lines() << text;
        }
    }
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static QStringList& lines() {
        static QStringList l;
        return l;
    }
    QtMessageHandler previous_;
};

struct DeviceCall {
    std::string name;
    std::thread::id thread;
    std::vector<uint8_t> bytes; // the report, for the report calls
};

class FakeDevice : public DeviceAccess {
public:
    int SetFeature(FeatureReport& wire) override {
        Record("SetFeature", wire.data(), wire.size());
        return 1;
    }
    int GetFeature(FeatureReport& wire) override {
        Record("GetFeature", wire.data(), wire.size());
        return 1;
    }
    int WriteUSB(DataReport& data) override {
        Record("WriteUSB", data.data(), data.size());
        return 1;
    }
    int Set_VIDPID(int vendorId, int productId) override {
        Record("Set_VIDPID " + std::to_string(vendorId) + " " + std::to_string(productId));
        return 1;
    }
    int Open_DevMonitor(ClicksmithPostFn post, void* target, int dataMsg, int stateMsg) override {
        Record("Open_DevMonitor " + std::to_string(dataMsg) + " " + std::to_string(stateMsg));
        std::lock_guard lock(mutex_);
        post_ = post;
        target_ = target;
        return 1;
    }
    int Close_DevMonitor() override {
        Record("Close_DevMonitor");
        return 1;
    }
    int Open_FeatureDevice() override {
        Record("Open_FeatureDevice");
        return 1;
    }
    int Close_FeatureDevice() override {
        Record("Close_FeatureDevice");
        return 1;
    }
    int Open_ReportDevice() override {
        Record("Open_ReportDevice");
        std::lock_guard lock(mutex_);
        return openResult;
    }
    int Close_ReportDevice() override {
        Record("Close_ReportDevice");
        return 1;
    }
    int ReadUSB(DataReport&) override { return 0; }

    // Posts through the monitor's callback from a thread of its own, as a plug-in does.
    void Emit(int msg, intptr_t wParam, intptr_t lParam) {
        ClicksmithPostFn post = nullptr;
        void* target = nullptr;
        {
            std::lock_guard lock(mutex_);
            post = post_;
            target = target_;
        }
        if (post)
            std::thread([=] { post(target, msg, wParam, lParam); }).join();
    }

    std::vector<DeviceCall> Calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& c : Calls())
            names.push_back(c.name);
        return names;
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& c : Calls())
            n += c.name == name;
        return n;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        calls_.clear();
    }

    int openResult = 1; // set before the link uses the device

private:
    void Record(std::string name, const uint8_t* bytes = nullptr, size_t size = 0) {
        std::lock_guard lock(mutex_);
        calls_.push_back(
            {std::move(name), std::this_thread::get_id(),
             bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>()});
    }

    mutable std::mutex mutex_;
    std::vector<DeviceCall> calls_;
    ClicksmithPostFn post_ = nullptr;
    void* target_ = nullptr;
};

// Hands the link a device the test keeps: the link owns what it loads.
class DeviceProxy : public DeviceAccess {
public:
    explicit DeviceProxy(DeviceAccess& device) : device_(device) {}
    int SetFeature(FeatureReport& wire) override { return device_.SetFeature(wire); }
    int GetFeature(FeatureReport& wire) override { return device_.GetFeature(wire); }
    int WriteUSB(DataReport& data) override { return device_.WriteUSB(data); }
    int Set_VIDPID(int vendorId, int productId) override {
        return device_.Set_VIDPID(vendorId, productId);
    }
    int Open_DevMonitor(ClicksmithPostFn post, void* target, int dataMsg, int stateMsg) override {
        return device_.Open_DevMonitor(post, target, dataMsg, stateMsg);
    }
    int Close_DevMonitor() override { return device_.Close_DevMonitor(); }
    int Open_FeatureDevice() override { return device_.Open_FeatureDevice(); }
    int Close_FeatureDevice() override { return device_.Close_FeatureDevice(); }
    int Open_ReportDevice() override { return device_.Open_ReportDevice(); }
    int Close_ReportDevice() override { return device_.Close_ReportDevice(); }
    int ReadUSB(DataReport& data) override { return device_.ReadUSB(data); }

private:
    DeviceAccess& device_;
};

// Holds the first pause made off the main thread (unarmed: the first after Arm()) until
// Release(): a worker caught in mid-job. The hold ends by itself after ten seconds, so that code
// waiting for the worker on the main thread fails its test instead of hanging it.
class GatePauser : public Pauser {
public:
    explicit GatePauser(std::thread::id mainThread, bool armed = true)
        : main_(mainThread), armed_(armed) {}
    void Pause(int) override {
        if (std::this_thread::get_id() == main_)
            return;
        std::unique_lock lock(mutex_);
        if (!armed_ || used_)
            return;
        used_ = waiting_ = true;
        changed_.notify_all();
        changed_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
        waiting_ = false;
    }
    void Arm() {
        std::lock_guard lock(mutex_);
        armed_ = true;
    }
    bool Waiting() {
        std::lock_guard lock(mutex_);
        return waiting_;
    }
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::thread::id main_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool armed_;
    bool used_ = false;
    bool waiting_ = false;
    bool released_ = false;
};

class RecordingPointer : public PointerSettings {
public:
    void SetDoubleClickTime(int ms) override {
        std::lock_guard lock(mutex_);
        doubleClickTimes_.push_back(ms);
        threads_.push_back(std::this_thread::get_id());
    }
    void SetMouseAcceleration(int, int, int) override {}
    void SetPointerSpeed(int) override {}
    void SetWheelScrollLines(int) override {}

    std::vector<int> DoubleClickTimes() const {
        std::lock_guard lock(mutex_);
        return doubleClickTimes_;
    }
    std::vector<std::thread::id> Threads() const {
        std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<int> doubleClickTimes_;
    std::vector<std::thread::id> threads_;
};

// The main window as the link sees it; records every request. Used on the main thread only.
class FakeHost : public DeviceLinkHost {
public:
    ProfileRecord& ActiveProfile() override { return profile; }
    void SaveProfileList() override { ++saves; }
    void ShowDpiStage(int stage) override { shown.push_back("stage " + std::to_string(stage)); }
    void ShowReportRate(int option) override { shown.push_back("rate " + std::to_string(option)); }
    void ShowButtonMode(int mode) override { shown.push_back("mode " + std::to_string(mode)); }
    void HideWindow() override { ++hides; }
    void CheckFirmwareVersion(const std::optional<FirmwareVersion>& version) override {
        versions.push_back(version);
        versionThreads.push_back(std::this_thread::get_id());
    }
    void ApplyFinished(const ApplyWorker::Done& done) override {
        finished.push_back(done);
        finishedThreads.push_back(std::this_thread::get_id());
        ++saves;
    }

    ProfileRecord profile{};
    int saves = 0;
    int hides = 0;
    std::vector<std::optional<FirmwareVersion>> versions; // the answers the link handed over
    std::vector<std::thread::id> versionThreads;
    std::vector<std::string> shown;
    std::vector<ApplyWorker::Done> finished;
    std::vector<std::thread::id> finishedThreads;
};

} // namespace clicksmith::testing
