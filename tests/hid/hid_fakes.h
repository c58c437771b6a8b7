/*
 * Fakes that let the plug-in run with no hardware and no udev. FakeHidBackend and the
 * FakeHidDevice objects it opens record every call into one FakeHidState the test also holds, and
 * they answer from the nodes, queued input and configured results kept there. FakeHotplugSource
 * hands out scripted events from a FakeHotplugState. Both states guard their queues with a mutex
 * and a condition variable, so the test thread can push input while the plug-in's thread waits
 * with a timeout. PostCollector is the callback target the plug-in posts to, and it lets the test
 * wait for a given number of posts.
 */
#pragma once

// Fixtures and fakes shared by the hid tests: descriptors read from data/*.hex, a recording
// HidBackend, a scripted HotplugSource, and a collector for the plug-in's posts.

#include "hid_backend.h"
#include "hotplug_source.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace clicksmith::hid::testing {

// Hex bytes separated by white space; '#' starts a comment.
inline std::vector<uint8_t> LoadHex(const std::string& name) {
    // The directory comes from the CLICKSMITH_TEST_DATA macro, so fixtures resolve the same way
    // whatever the working directory is; a missing file throws inside the test instead of yielding
    // an empty descriptor.
    std::ifstream in(std::string(CLICKSMITH_TEST_DATA) + "/" + name);
    if (!in) {
        throw std::runtime_error("missing fixture " + name);
    }
    std::vector<uint8_t> bytes;
    std::string line;
    while (std::getline(in, line)) {
        // When a line has no '#', find returns npos and substr keeps the whole line.
        std::istringstream words(line.substr(0, line.find('#')));
        std::string word;
        while (words >> word) {
            // std::stoul throws std::invalid_argument on a word that is not hex, so a broken
            // fixture fails loudly.
            bytes.push_back(static_cast<uint8_t>(std::stoul(word, nullptr, 16)));
        }
    }
    return bytes;
}

using Bytes = std::vector<uint8_t>;

// A descriptor left as nullopt makes ReadReportDescriptor fail for this path. If both flags are
// set, permissionDenied decides the failure text.
struct FakeNode {
    HidNode node;
    std::optional<Bytes> descriptor;
    bool permissionDenied = false;
    bool openFails = false;
};

// What the fake devices saw and how they answer; shared by the backend and its devices.
struct FakeHidState {
    std::mutex mutex;
    std::condition_variable inputArrived;
    std::vector<FakeNode> nodes;
    // Entries are plain strings, so Count must match them exactly, for example "open
    // /dev/hidraw1".
    std::vector<std::string> calls;                          // "open /dev/hidraw1", "close ..."
    std::vector<std::pair<std::string, Bytes>> sentFeatures; // path, framed bytes
    std::vector<std::pair<std::string, Bytes>> featureRequests;
    std::vector<std::pair<std::string, Bytes>> writes;
    std::map<std::string, std::deque<Bytes>> input;        // per path, read in order
    // Only min(buffer, answer) bytes are copied. A 4-byte answer into an 8-byte buffer overwrites
    // the first 4 bytes and leaves the rest as the caller framed them.
    Bytes featureAnswer;                                   // framed, copied into the get buffer
    // When set, the value is returned instead of the buffer length, which lets a test simulate
    // short or failed transfers.
    std::optional<int> sendResult, getResult, writeResult; // instead of the full length
    // Runs before the state mutex is taken, so the hook may lock the state itself or call back
    // into the plug-in without deadlocking.
    std::function<void()> duringCall;                      // runs inside every report call
    int openCount = 0;

    // The ids match the ones the fixtures pass to SetVidPid, so Enumerate finds the node. The
    // descriptor is loaded at this point, so a bad fixture name throws where the node is added.
    void AddNode(const std::string& path, int interfaceNumber, const std::string& fixture,
                 const std::string& physical = "usb1/1-2") {
        FakeNode n;
        n.node = {path, physical, 0x04D9, 0xA09F, interfaceNumber};
        n.descriptor = LoadHex(fixture);
        nodes.push_back(std::move(n));
    }
    void QueueInput(const std::string& path, Bytes report) {
        {
            std::lock_guard lock(mutex);
            input[path].push_back(std::move(report));
        }
        // notify_all after the lock is released: every device reader shares this one condition
        // variable and each waits for its own path, so waking only one could wake the wrong
        // reader.
        inputArrived.notify_all();
    }
    size_t Count(const std::string& call) {
        std::lock_guard lock(mutex);
        return static_cast<size_t>(std::count(calls.begin(), calls.end(), call));
    }
};

class FakeHidDevice final : public HidDevice {
public:
    FakeHidDevice(std::shared_ptr<FakeHidState> state, std::string path)
        : m_state(std::move(state)), m_path(std::move(path)) {}
    // Closing is recorded in the destructor, so a "close" entry counts destructions of the device
    // object.
    ~FakeHidDevice() override {
        std::lock_guard lock(m_state->mutex);
        m_state->calls.push_back("close " + m_path);
    }
    FakeHidDevice(const FakeHidDevice&) = delete;
    FakeHidDevice& operator=(const FakeHidDevice&) = delete;

    int SendFeatureReport(std::span<const uint8_t> framed) override {
        During();
        std::lock_guard lock(m_state->mutex);
        m_state->sentFeatures.emplace_back(m_path, Bytes(framed.begin(), framed.end()));
        return m_state->sendResult.value_or(static_cast<int>(framed.size()));
    }
    // The request is recorded as the caller framed it, before featureAnswer overwrites the buffer.
    int GetFeatureReport(std::span<uint8_t> framed) override {
        During();
        std::lock_guard lock(m_state->mutex);
        m_state->featureRequests.emplace_back(m_path, Bytes(framed.begin(), framed.end()));
        std::copy_n(m_state->featureAnswer.begin(),
                    std::min(framed.size(), m_state->featureAnswer.size()), framed.begin());
        return m_state->getResult.value_or(static_cast<int>(framed.size()));
    }
    int Write(std::span<const uint8_t> framed) override {
        During();
        std::lock_guard lock(m_state->mutex);
        m_state->writes.emplace_back(m_path, Bytes(framed.begin(), framed.end()));
        return m_state->writeResult.value_or(static_cast<int>(framed.size()));
    }
    // Returns one queued report per call, or 0 after the timeout. A report longer than the buffer
    // is cut to the buffer size. The reference into the map stays valid while the lock is
    // released, because std::map never moves its elements when other paths are inserted.
    int ReadTimeout(std::span<uint8_t> buffer, int milliseconds) override {
        std::unique_lock lock(m_state->mutex);
        auto& queue = m_state->input[m_path];
        m_state->inputArrived.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                       [&] { return !queue.empty(); });
        if (queue.empty()) {
            return 0;
        }
        const Bytes report = queue.front();
        queue.pop_front();
        const size_t n = std::min(buffer.size(), report.size());
        std::copy_n(report.begin(), n, buffer.begin());
        return static_cast<int>(n);
    }
    // A fixed text, so tests can look for it in the plug-in's error messages.
    std::string LastError() override { return "fake I/O error"; }

private:
    void During() {
        if (m_state->duringCall) {
            m_state->duringCall();
        }
    }
    std::shared_ptr<FakeHidState> m_state;
    std::string m_path;
};

class FakeHidBackend final : public HidBackend {
public:
    explicit FakeHidBackend(std::shared_ptr<FakeHidState> state) : m_state(std::move(state)) {}

    // Only nodes whose vendor and product ids both match exactly are returned, in the order they
    // were added.
    std::vector<HidNode> Enumerate(uint16_t vendorId, uint16_t productId) override {
        std::lock_guard lock(m_state->mutex);
        std::vector<HidNode> found;
        for (const FakeNode& n : m_state->nodes) {
            if (n.node.vendorId == vendorId && n.node.productId == productId) {
                found.push_back(n.node);
            }
        }
        return found;
    }
    std::optional<Bytes> ReadReportDescriptor(const std::string& path,
                                              std::string& error) override {
        std::lock_guard lock(m_state->mutex);
        for (const FakeNode& n : m_state->nodes) {
            if (n.node.path == path && n.descriptor) {
                return n.descriptor;
            }
        }
        error = "no descriptor for " + path;
        return std::nullopt;
    }
    // The first node with this path decides the outcome. A refused open records no "open" call and
    // does not raise openCount, and a path with no node fails with "No such file or directory".
    std::unique_ptr<HidDevice> Open(const std::string& path, OpenFailure& failure) override {
        std::lock_guard lock(m_state->mutex);
        for (const FakeNode& n : m_state->nodes) {
            if (n.node.path != path) {
                continue;
            }
            if (n.permissionDenied || n.openFails) {
                failure.permissionDenied = n.permissionDenied;
                failure.text = n.permissionDenied ? "Permission denied" : "No such device";
                return nullptr;
            }
            m_state->calls.push_back("open " + path);
            ++m_state->openCount;
            return std::make_unique<FakeHidDevice>(m_state, path);
        }
        failure.text = "No such file or directory";
        return nullptr;
    }

private:
    std::shared_ptr<FakeHidState> m_state;
};

// Udev as the test scripts it.
struct FakeHotplugState {
    std::mutex mutex;
    std::condition_variable changed;
    // Read by Start only, so it affects a monitor started after it is set.
    bool startFails = false;
    // Returned in full by each Present call; this is the list of devices that exist before the
    // monitor starts.
    std::vector<PropertyMap> present;
    std::deque<HotplugEvent> events;

    void Push(HotplugEvent::Action action, PropertyMap properties) {
        {
            std::lock_guard lock(mutex);
            events.push_back({action, std::move(properties)});
        }
        changed.notify_all();
    }
};

class FakeHotplugSource final : public HotplugSource {
public:
    explicit FakeHotplugSource(std::shared_ptr<FakeHotplugState> state)
        : m_state(std::move(state)) {}
    // On failure it fills error and returns false; the error text is what the plug-in's LastError
    // is expected to include.
    bool Start(std::string& error) override {
        std::lock_guard lock(m_state->mutex);
        if (m_state->startFails) {
            error = "netlink refused";
        }
        return !m_state->startFails;
    }
    std::vector<PropertyMap> Present() override {
        std::lock_guard lock(m_state->mutex);
        return m_state->present;
    }
    // Removes one event per call, in the order pushed, and returns nullopt if none arrives within
    // the timeout.
    std::optional<HotplugEvent> Wait(int milliseconds) override {
        std::unique_lock lock(m_state->mutex);
        m_state->changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                  [&] { return !m_state->events.empty(); });
        if (m_state->events.empty()) {
            return std::nullopt;
        }
        HotplugEvent event = m_state->events.front();
        m_state->events.pop_front();
        return event;
    }

private:
    std::shared_ptr<FakeHotplugState> m_state;
};

struct Post {
    int msg;
    intptr_t wParam;
    intptr_t lParam;
    // The defaulted comparison lets tests compare whole vectors of posts with EXPECT_EQ.
    bool operator==(const Post&) const = default;
};

// The application's side of Open_DevMonitor.
class PostCollector {
public:
    // target must be the PostCollector passed to OpenDevMonitor. onPost runs before the post is
    // recorded and outside the mutex, so it may call into the plug-in, and its effect is already
    // visible once WaitFor counts that post.
    static void Callback(void* target, int msg, intptr_t wParam, intptr_t lParam) {
        auto* self = static_cast<PostCollector*>(target);
        if (self->onPost) {
            self->onPost(msg, wParam, lParam);
        }
        {
            std::lock_guard lock(self->m_mutex);
            self->m_posts.push_back({msg, wParam, lParam});
        }
        self->m_changed.notify_all();
    }
    // Waits (bounded) until `count` posts arrived; returns all seen so far.
    std::vector<Post> WaitFor(size_t count) {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_posts.size() >= count; });
        // After a timeout it returns the shorter list, so the test's comparison fails instead of
        // hanging.
        return m_posts;
    }
    std::vector<Post> Seen() {
        std::lock_guard lock(m_mutex);
        return m_posts;
    }

    // It is read without the mutex on the plug-in's thread, so set it before the monitor can post.
    std::function<void(int, intptr_t, intptr_t)> onPost;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Post> m_posts;
};

} // namespace clicksmith::hid::testing
