/*
 * Simulates the mouse behind the plug-in calls. Each public method takes the one mutex, checks the
 * link state (plugged, feature channel, report channel) and only then hands a well-formed report
 * to the SimModel, which holds the device memory. Feature reports are unscrambled with the key on
 * the way in and scrambled on the way out, so the model and the trace see plain bytes. Every
 * failure is recorded through fail or finish, and while a trace file is open each operation writes
 * one result line. Device-side controls such as the DPI button, unplug and plug-in post events
 * through SimEvents, which delivers them on its own thread.
 */
#include "sim_device.h"

#include <algorithm>

namespace clicksmith::sim {
namespace {

// Feature reports must be exactly this many bytes; setFeature and getFeature reject any other
// length rather than truncating or padding.
constexpr int kFeatureBytes = 8;
constexpr int kDataBytes = static_cast<int>(SimModel::kDataReportBytes);

// Formats bytes as uppercase hex pairs separated by single spaces for trace lines; for example
// {0x0A, 0xFF} gives "0A FF", and a count of zero gives an empty string.
std::string hexBytes(const std::uint8_t* bytes, std::size_t count) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += i == 0 ? "" : " ";
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0xF];
    }
    return text;
}

// Builds the length part of an error; for example ("feature report", 5, 8) gives "feature report
// of 5 bytes, expected 8".
std::string lengthError(const char* what, int length, int expected) {
    return std::string(what) + " of " + std::to_string(length) + " bytes, expected " +
           std::to_string(expected);
}

} // namespace

// The firmware version and key are taken from the options once here. A trace path starts tracing
// at once; if the file cannot be opened, construction still succeeds and only lastError is set.
SimDevice::SimDevice(SimDeviceOptions options)
    : options_(std::move(options)), plugged_(options_.plugged) {
    model_.setFirmwareVersion(options_.firmwareHigh, options_.firmwareLow);
    if (options_.password) {
        key_ = keyFromPassword(*options_.password);
    }
    if (!options_.tracePath.empty()) {
        startTrace(options_.tracePath.c_str());
    }
}

// Stops event delivery first, waiting out any callback in progress, and only then closes the trace
// file.
SimDevice::~SimDevice() {
    events_.close();
    if (trace_ != nullptr) {
        std::fclose(trace_);
    }
}

// Every failing path goes through here, so lastError holds the text of the most recent failure; a
// success leaves the previous text in place.
int SimDevice::fail(std::string error) {
    lastError_ = std::move(error);
    return 0;
}

// On success the error text is discarded, so callers may build it unconditionally, such as
// "SetFeature: " followed by an empty error.
int SimDevice::finish(bool ok, std::string error) {
    if (!ok) {
        return fail(std::move(error));
    }
    return 1;
}

// Counts down the number set by failReport, and the call that brings it to zero fails. With n = 3
// the first two report calls pass and the third fails; after that the count stays at zero, and n =
// 0 disables injection. Only setFeature, getFeature and writeUsb consume it.
bool SimDevice::takeInjectedFailure() {
    if (failIn_ > 0 && --failIn_ == 0) {
        return true;
    }
    return false;
}

void SimDevice::trace(const std::string& line) {
    if (trace_ != nullptr) {
        std::fputs(line.c_str(), trace_);
        std::fputc('\n', trace_);
        // Each line on disk at once: a trace is read after crashes too.
        std::fflush(trace_);
    }
}

// Appends the outcome, giving lines such as "Open_FeatureDevice = 0 (unplugged)" or
// "Close_FeatureDevice = 1"; nothing is formatted while no trace is open.
void SimDevice::traceResult(std::string line, bool ok, const std::string& error) {
    if (trace_ == nullptr) {
        return;
    }
    line += ok ? " = 1" : " = 0 (" + error + ")";
    trace(line);
}

int SimDevice::setVidPid(int vendorId, int productId) {
    std::lock_guard lock(mutex_);
    vendorId_ = vendorId;
    productId_ = productId;
    traceResult("Set_VIDPID " + std::to_string(vendorId) + " " + std::to_string(productId), true,
                {});
    return 1;
}

int SimDevice::openMonitor(ClicksmithPostFn post, void* target, int dataMsg, int stateMsg) {
    std::lock_guard lock(mutex_);
    // A null callback fails and leaves any monitor that is already open unchanged.
    if (post == nullptr) {
        traceResult("Open_DevMonitor", false, "no callback");
        return fail("Open_DevMonitor without a callback");
    }
    events_.open(post, target, dataMsg, stateMsg);
    traceResult("Open_DevMonitor " + std::to_string(dataMsg) + " " + std::to_string(stateMsg), true,
                {});
    return 1;
}

int SimDevice::closeMonitor() {
    // Not under the lock: close waits for a running callback, which may itself need the lock.
    events_.close();
    std::lock_guard lock(mutex_);
    traceResult("Close_DevMonitor", true, {});
    return 1;
}

int SimDevice::openFeature() {
    std::lock_guard lock(mutex_);
    // Opening while unplugged leaves the channel closed and fails; openReport behaves the same
    // way.
    featureOpen_ = plugged_;
    traceResult("Open_FeatureDevice", plugged_, "unplugged");
    return finish(plugged_, "Open_FeatureDevice: the mouse is unplugged");
}

int SimDevice::closeFeature() {
    std::lock_guard lock(mutex_);
    featureOpen_ = false;
    traceResult("Close_FeatureDevice", true, {});
    return 1;
}

int SimDevice::openReport() {
    std::lock_guard lock(mutex_);
    reportOpen_ = plugged_;
    traceResult("Open_ReportDevice", plugged_, "unplugged");
    return finish(plugged_, "Open_ReportDevice: the mouse is unplugged");
}

int SimDevice::closeReport() {
    std::lock_guard lock(mutex_);
    reportOpen_ = false;
    traceResult("Close_ReportDevice", true, {});
    return 1;
}

// The bytes are unscrambled before any check, so the trace line shows plain bytes even when the
// call then fails.
int SimDevice::setFeature(unsigned char* report, int length) {
    std::lock_guard lock(mutex_);
    Report8 plain{};
    const bool wellFormed = report != nullptr && length == kFeatureBytes;
    if (wellFormed) {
        std::copy_n(report, kFeatureBytes, plain.begin());
        if (key_) {
            unscramble(plain, *key_);
        }
    }
    std::string error;
    bool ok = false;
    // The order of checks decides which error is reported: an injected failure wins even over a
    // malformed report, and a malformed report is reported before the plug and channel state.
    if (takeInjectedFailure()) {
        error = "injected failure";
    } else if (!wellFormed) {
        error = report == nullptr ? "no report" : lengthError("feature report", length, 8);
    } else if (!plugged_) {
        error = "the mouse is unplugged";
    } else if (!featureOpen_) {
        error = "the feature channel is not open";
    } else {
        ok = model_.featureReport(plain, error);
    }
    traceResult("SetFeature " + (wellFormed ? hexBytes(plain.data(), plain.size()) : "-"), ok,
                error);
    return finish(ok, "SetFeature: " + error);
}

int SimDevice::getFeature(unsigned char* report, int length) {
    std::lock_guard lock(mutex_);
    Report8 request{};
    const bool wellFormed = report != nullptr && length == kFeatureBytes;
    if (wellFormed) {
        std::copy_n(report, kFeatureBytes, request.begin());
        if (key_) {
            unscramble(request, *key_);
        }
    }
    // The answer starts as the unscrambled request, so the model can read the request bytes and
    // overwrite them in place.
    Report8 answer = request;
    std::string error;
    bool ok = false;
    if (takeInjectedFailure()) {
        error = "injected failure";
    } else if (!wellFormed) {
        error = report == nullptr ? "no report" : lengthError("feature read", length, 8);
    } else if (!plugged_) {
        error = "the mouse is unplugged";
    } else if (!featureOpen_) {
        error = "the feature channel is not open";
    } else {
        ok = model_.answer(answer, error);
    }
    // The trace shows both the plain request and the plain answer; scrambling is applied
    // afterwards, and only to the bytes written back to the caller.
    std::string line = "GetFeature " + (wellFormed ? hexBytes(request.data(), 8) : "-");
    if (ok) {
        line += " -> " + hexBytes(answer.data(), answer.size());
        if (key_) {
            scramble(answer, *key_);
        }
        // The caller's buffer is written only on success; on failure it keeps the bytes the caller
        // passed.
        std::copy(answer.begin(), answer.end(), report);
    }
    traceResult(std::move(line), ok, error);
    return finish(ok, "GetFeature: " + error);
}

int SimDevice::writeUsb(unsigned char* report, int length) {
    std::lock_guard lock(mutex_);
    // Data reports must be exactly SimModel::kDataReportBytes long. Unlike feature reports, they
    // reach the model and the trace without unscrambling.
    const bool wellFormed = report != nullptr && length == kDataBytes;
    std::string error;
    bool ok = false;
    if (takeInjectedFailure()) {
        error = "injected failure";
    } else if (!wellFormed) {
        error = report == nullptr ? "no report" : lengthError("data report", length, kDataBytes);
    } else if (!plugged_) {
        error = "the mouse is unplugged";
    } else if (!reportOpen_) {
        error = "the report channel is not open";
    } else {
        ok = model_.dataReport(std::span<const std::uint8_t, SimModel::kDataReportBytes>(
                                   report, SimModel::kDataReportBytes),
                               error);
    }
    traceResult("WriteUSB " + (wellFormed ? hexBytes(report, SimModel::kDataReportBytes) : "-"), ok,
                error);
    return finish(ok, "WriteUSB: " + error);
}

// The simulated mouse has no input reports, so this always fails and never touches the buffer.
int SimDevice::readUsb(unsigned char* /*report*/, int /*length*/) {
    std::lock_guard lock(mutex_);
    traceResult("ReadUSB", false, "no input reports");
    return fail("ReadUSB: the mouse sends no input reports");
}

std::string SimDevice::lastError() const {
    std::lock_guard lock(mutex_);
    return lastError_;
}

SimMemory SimDevice::readMemory() const {
    std::lock_guard lock(mutex_);
    return model_.memory();
}

SimLink SimDevice::readLink() const {
    std::lock_guard lock(mutex_);
    // Builds a snapshot of the link under the lock; the key bytes are copied only while scrambling
    // is on.
    SimLink link{};
    link.plugged = plugged_;
    link.feature_open = featureOpen_;
    link.report_open = reportOpen_;
    link.monitor_open = events_.isOpen();
    link.scrambling = key_.has_value();
    link.vendor_id = vendorId_;
    link.product_id = productId_;
    if (key_) {
        std::copy(key_->begin(), key_->end(), link.key);
    }
    return link;
}

void SimDevice::resetMemory() {
    std::lock_guard lock(mutex_);
    model_.reset();
    trace("Sim_ResetMemory");
}

// A null password falls back to the password from the options, which restores the start-up
// scrambling. The result tells whether a key is in effect afterwards.
bool SimDevice::setPassword(const char* password) {
    std::lock_guard lock(mutex_);
    const std::optional<std::string>& source =
        password != nullptr ? std::optional<std::string>(password) : options_.password;
    key_ = source ? keyFromPassword(*source) : std::nullopt;
    trace(std::string("Sim_SetPassword ") + (key_ ? "scrambling" : "no scrambling"));
    return key_.has_value();
}

// Runs with mutex_ already held by the calling control. It fails only when unplugged; with no
// monitor open the event is dropped, yet the call still returns 1. The event goes out as a data
// message with group as wParam and value as lParam.
int SimDevice::deviceEvent(std::intptr_t group, int value, const char* name) {
    const std::string line = std::string(name) + " " + std::to_string(value);
    if (!plugged_) {
        traceResult(line, false, "unplugged");
        return fail(std::string(name) + ": the mouse is unplugged");
    }
    events_.postData(group, value);
    traceResult(line, true, {});
    return 1;
}

int SimDevice::pressDpiButton(int stage) {
    std::lock_guard lock(mutex_);
    // Stage 0 stands for a button press and advances to the next stage; 1..SIM_DPI_STAGES selects
    // a stage directly.
    if (stage < 0 || stage > SIM_DPI_STAGES) {
        return fail("Sim_PressDpiButton: stage " + std::to_string(stage) + " is not 0..8");
    }
    if (stage == 0) {
        const SimMemory& m = model_.memory();
        // A stored count outside 1..SIM_DPI_STAGES is treated as SIM_DPI_STAGES, so any memory
        // contents still give a cycle. With a count of 4, stage 2 advances to 3 and stage 4 wraps
        // to 1.
        const int count = m.dpi_stage_count >= 1 && m.dpi_stage_count <= SIM_DPI_STAGES
                              ? m.dpi_stage_count
                              : SIM_DPI_STAGES;
        stage = m.dpi_stage >= count ? 1 : m.dpi_stage + 1;
    }
    const int done = deviceEvent(0x0700, stage, "Sim_PressDpiButton");
    // The model changes only after the event was accepted, so an unplugged mouse keeps its memory.
    if (done != 0) {
        model_.setDpiStage(static_cast<std::uint8_t>(stage));
    }
    return done;
}

int SimDevice::changeRate(int value) {
    std::lock_guard lock(mutex_);
    if (value < 1 || value > 8) {
        return fail("Sim_ChangeRate: value " + std::to_string(value) + " is not 1..8");
    }
    const int done = deviceEvent(0x0500, value, "Sim_ChangeRate");
    if (done != 0) {
        model_.setRateCode(static_cast<std::uint8_t>(value));
    }
    return done;
}

int SimDevice::changeMode(int mode) {
    std::lock_guard lock(mutex_);
    if (mode != 1 && mode != 2) {
        return fail("Sim_ChangeMode: mode " + std::to_string(mode) + " is not 1 or 2");
    }
    const int done = deviceEvent(0x0800, mode, "Sim_ChangeMode");
    if (done != 0) {
        model_.setButtonMode(static_cast<std::uint8_t>(mode));
    }
    return done;
}

int SimDevice::unplug() {
    std::lock_guard lock(mutex_);
    if (!plugged_) {
        return fail("Sim_Unplug: already unplugged");
    }
    // Unplugging closes both channels, so after plugIn the host has to open them again. The state
    // event with 0 is queued only if a monitor is open.
    plugged_ = false;
    featureOpen_ = false;
    reportOpen_ = false;
    model_.unplugged();
    events_.postState(0);
    trace("Sim_Unplug");
    return 1;
}

int SimDevice::plugIn() {
    std::lock_guard lock(mutex_);
    if (plugged_) {
        return fail("Sim_PlugIn: already plugged in");
    }
    plugged_ = true;
    // Reopens no channel; it only marks the link plugged and posts state 1.
    events_.postState(1);
    trace("Sim_PlugIn");
    return 1;
}

int SimDevice::postEvent(int msg, std::intptr_t wParam, std::intptr_t lParam) {
    std::lock_guard lock(mutex_);
    // Uses the message number given rather than the monitor's, and fails only when no monitor is
    // open.
    const bool ok = events_.postRaw(msg, wParam, lParam);
    traceResult("Sim_PostEvent " + std::to_string(msg) + " " + std::to_string(wParam) + " " +
                    std::to_string(lParam),
                ok, "no monitor");
    return finish(ok, "Sim_PostEvent: no monitor is open");
}

// Not under mutex_: a callback being delivered may call back into the device and need the lock,
// which would deadlock while flush waits for that callback.
void SimDevice::flushEvents() {
    events_.flush();
}

int SimDevice::failReport(int n) {
    std::lock_guard lock(mutex_);
    if (n < 0) {
        return fail("Sim_FailReport: " + std::to_string(n) + " is negative");
    }
    failIn_ = n;
    trace("Sim_FailReport " + std::to_string(n));
    return 1;
}

int SimDevice::setFirmwareVersion(int high, int low) {
    std::lock_guard lock(mutex_);
    if (high < 0 || high > 255 || low < 0 || low > 255) {
        return fail("Sim_SetFirmwareVersion: parts must be 0..255");
    }
    model_.setFirmwareVersion(static_cast<std::uint8_t>(high), static_cast<std::uint8_t>(low));
    trace("Sim_SetFirmwareVersion " + std::to_string(high) + " " + std::to_string(low));
    return 1;
}

// The new file is opened, and truncated, before the old one is closed, so a failed open leaves the
// running trace untouched.
int SimDevice::startTrace(const char* path) {
    std::lock_guard lock(mutex_);
    if (path == nullptr || *path == '\0') {
        return fail("Sim_StartTrace: no file name");
    }
    std::FILE* file = std::fopen(path, "w");
    if (file == nullptr) {
        return fail(std::string("Sim_StartTrace: cannot write ") + path);
    }
    if (trace_ != nullptr) {
        std::fclose(trace_);
    }
    trace_ = file;
    return 1;
}

int SimDevice::stopTrace() {
    std::lock_guard lock(mutex_);
    if (trace_ == nullptr) {
        return fail("Sim_StopTrace: no trace running");
    }
    std::fclose(trace_);
    trace_ = nullptr;
    return 1;
}

} // namespace clicksmith::sim
