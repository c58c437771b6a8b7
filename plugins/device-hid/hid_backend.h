#pragma once

// The seam between the plug-in and hidapi: enumeration, the report descriptor of a node, and one
// open node with the four report calls. The real one is HidapiBackend; tests put a recording fake
// here and check the exact bytes that would reach hidapi.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace clicksmith::hid {

struct HidNode {
    std::string path;           // e.g. /dev/hidraw3
    std::string physicalDevice; // the same for every interface of one mouse (its USB device)
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    int interfaceNumber = -1;
};

// One open node. The calls take and return what hidapi's do: the report id travels as the first
// byte, and results are byte counts, -1 on failure. Destroying it closes the node.
class HidDevice {
public:
    virtual ~HidDevice() = default;
    virtual int SendFeatureReport(std::span<const uint8_t> framed) = 0;
    virtual int GetFeatureReport(std::span<uint8_t> framed) = 0;
    virtual int Write(std::span<const uint8_t> framed) = 0;
    virtual int ReadTimeout(std::span<uint8_t> buffer, int milliseconds) = 0;
    virtual std::string LastError() = 0;
};

struct OpenFailure {
    bool permissionDenied = false;
    std::string text;
};

class HidBackend {
public:
    virtual ~HidBackend() = default;
    virtual std::vector<HidNode> Enumerate(uint16_t vendorId, uint16_t productId) = 0;
    virtual std::optional<std::vector<uint8_t>> ReadReportDescriptor(const std::string& path,
                                                                     std::string& error) = 0;
    virtual std::unique_ptr<HidDevice> Open(const std::string& path, OpenFailure& failure) = 0;
};

} // namespace clicksmith::hid
