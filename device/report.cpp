/*
 * Builds, checksums and scrambles 8-byte feature reports, and sends them along with 32-byte data
 * reports through a DeviceChannel. ReportIo is the single path: it seals the checksum, scrambles
 * when a key is set, tells the observer the plain bytes, and pauses through the Pauser. Scrambling
 * is a fixed pair swap, a keyed XOR over bytes 1..6, a 3-bit left rotation of the whole report as
 * one 64-bit number, and a per-byte addition; unscrambling undoes these steps in reverse order.
 */
#include "device/report.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace clicksmith {

namespace {

constexpr std::array<uint8_t, 8> kScrambleAddends{0x25, 0xF6, 0xE4, 0x76, 0x47, 0x54, 0xE6, 0x76};
constexpr int kScrambleRotation = 3;

// Each swap is its own inverse, so the same function serves both directions.
void SwapPairs(FeatureReport& b) {
    std::swap(b[0], b[5]);
    std::swap(b[1], b[4]);
    std::swap(b[2], b[7]);
    std::swap(b[3], b[6]);
}

void XorKey(FeatureReport& b, const ScrambleKey& key) {
    // Bytes 0 and 7 are left out; the six key bytes cover bytes 1..6 after the swap.
    for (int i = 0; i < 6; ++i)
        b[i + 1] ^= key[i];
}

// Byte 0 is the most significant byte of the number.
uint64_t ToNumber(const FeatureReport& b) {
    uint64_t n = 0;
    for (uint8_t byte : b)
        n = n << 8 | byte;
    return n;
}

void FromNumber(uint64_t n, FeatureReport& b) {
    for (int i = 7; i >= 0; --i) {
        b[i] = uint8_t(n & 0xFF);
        n >>= 8;
    }
}

} // namespace

uint8_t ReportChecksum(const FeatureReport& report) {
    unsigned sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += report[i];
    // Bytes summing to 0x03 give 0xFC. The result is truncated to 8 bits, so with larger sums the
    // eight bytes still total 0xFF modulo 256.
    return uint8_t(0xFF - sum);
}

FeatureReport MakeFeatureReport(uint8_t command, std::initializer_list<uint8_t> params) {
    FeatureReport r{};
    r[0] = command;
    // Parameters beyond the sixth are dropped.
    std::copy_n(params.begin(), std::min<size_t>(params.size(), 6), r.begin() + 1);
    r[7] = ReportChecksum(r);
    return r;
}

void ScrambleReport(FeatureReport& report, const ScrambleKey& key) {
    SwapPairs(report);
    XorKey(report, key);
    // Rotating rather than shifting keeps all 64 bits, so the rotr in UnscrambleReport restores
    // them exactly.
    FromNumber(std::rotl(ToNumber(report), kScrambleRotation), report);
    for (int i = 0; i < 8; ++i)
        report[i] = uint8_t(report[i] + kScrambleAddends[i]);
}

void UnscrambleReport(FeatureReport& report, const ScrambleKey& key) {
    for (int i = 0; i < 8; ++i)
        report[i] = uint8_t(report[i] - kScrambleAddends[i]);
    FromNumber(std::rotr(ToNumber(report), kScrambleRotation), report);
    XorKey(report, key);
    SwapPairs(report);
}

std::optional<ScrambleKey> ScrambleKeyFor(const DeviceDescription& device) {
    if (!device.scramblingEnabled())
        return std::nullopt;
    return device.scramblingKey();
}

ReportIo::ReportIo(DeviceChannel& channel, Pauser& pauser, UploadObserver* observer,
                   std::optional<ScrambleKey> key)
    : channel_(channel), pauser_(pauser), observer_(observer), key_(key) {}

int ReportIo::SetFeature(const FeatureReport& plain, int pauseOnSuccessMs) {
    FeatureReport sealed = plain;
    // The checksum is recomputed over whatever the caller left in byte 7, so a report built by
    // hand, as in WriteOptionReport, also goes out sealed.
    sealed[7] = ReportChecksum(sealed);
    std::optional<FeatureReport> wire;
    FeatureReport buffer = sealed;
    if (key_) {
        ScrambleReport(buffer, *key_);
        // Only when the report is scrambled does the observer also get the wire bytes.
        wire = buffer;
    }
    const int result = channel_.SetFeature(buffer);
    if (observer_)
        observer_->OnSetFeature(sealed, wire, result);
    // Channels return 0 on failure, so a refused report skips the pause.
    if (result != 0 && pauseOnSuccessMs > 0)
        Pause(pauseOnSuccessMs);
    return result;
}

int ReportIo::GetFeature(const FeatureReport& request, FeatureReport& answer) {
    answer = request;
    // The channel reads into the same buffer it sends, so the request goes out scrambled and
    // whatever comes back is unscrambled in place, even when the call failed.
    if (key_)
        ScrambleReport(answer, *key_);
    const int result = channel_.GetFeature(answer);
    if (key_)
        UnscrambleReport(answer, *key_);
    if (observer_)
        observer_->OnGetFeature(request, answer, result);
    return result;
}

int ReportIo::WriteUSB(const DataReport& data, int pauseOnSuccessMs) {
    DataReport buffer = data; // the channel may write into it
    const int result = channel_.WriteUSB(buffer);
    if (observer_)
        observer_->OnWriteUSB(data, result);
    if (result != 0 && pauseOnSuccessMs > 0)
        Pause(pauseOnSuccessMs);
    return result;
}

int ReportIo::WriteUSB(std::span<const uint8_t> bytes, int pauseOnSuccessMs) {
    DataReport data{};
    // Longer input is cut at the report size; shorter input leaves the rest of the
    // value-initialised report zero.
    std::copy_n(bytes.begin(), std::min(bytes.size(), data.size()), data.begin());
    return WriteUSB(data, pauseOnSuccessMs);
}

void ReportIo::Pause(int ms) {
    pauser_.Pause(ms);
    if (observer_)
        observer_->OnPause(ms);
}

} // namespace clicksmith
