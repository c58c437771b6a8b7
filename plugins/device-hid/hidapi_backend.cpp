/*
 * Implements HidBackend over hidapi on Linux: Enumerate lists each hidraw path once, paired with
 * the USB device it belongs to as found through sysfs; ReadReportDescriptor reads a node's
 * descriptor from sysfs; Open wraps an open hid_device in HidapiDevice, whose destructor closes
 * it. hidapi's wide-character error texts are converted to UTF-8 for the plug-in's messages.
 */
#include "hidapi_backend.h"

#include <hidapi.h>

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <iterator>

namespace clicksmith::hid {

namespace {

// The kernel's limit for a report descriptor.
constexpr size_t kMaxDescriptorBytes = 4096;

// Encodes each wchar_t by its code point range, e.g. U+00E9 becomes C3 A9; values of 0x110000 or
// more are dropped, and null gives an empty string.
std::string Utf8(const wchar_t* text) {
    std::string out;
    if (text == nullptr) {
        return out;
    }
    for (; *text != L'\0'; ++text) {
        const auto c = static_cast<uint32_t>(*text);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x110000) {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// e.g. "/a/b/c" gives "/a/b"; a path with no slash, or whose only slash is the first character,
// comes back unchanged.
std::string Parent(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? path : path.substr(0, slash);
}

// Resolves the hidraw class link to the hid device's real sysfs directory; an empty name or an
// unresolvable link returns `fallback`, so that node counts as a device of its own.
std::string PhysicalDevice(const std::string& hidrawName, const std::string& fallback) {
    const std::string link = "/sys/class/hidraw/" + hidrawName + "/device";
    char resolved[PATH_MAX];
    if (hidrawName.empty() || realpath(link.c_str(), resolved) == nullptr) {
        return fallback;
    }
    return PhysicalDeviceOf(resolved);
}

// Owns one hid_device and cannot be copied, so each successful open is closed exactly once.
class HidapiDevice final : public HidDevice {
public:
    explicit HidapiDevice(hid_device* device) : m_device(device) {}
    ~HidapiDevice() override { hid_close(m_device); }
    HidapiDevice(const HidapiDevice&) = delete;
    HidapiDevice& operator=(const HidapiDevice&) = delete;

    int SendFeatureReport(std::span<const uint8_t> framed) override {
        return hid_send_feature_report(m_device, framed.data(), framed.size());
    }
    int GetFeatureReport(std::span<uint8_t> framed) override {
        return hid_get_feature_report(m_device, framed.data(), framed.size());
    }
    int Write(std::span<const uint8_t> framed) override {
        return hid_write(m_device, framed.data(), framed.size());
    }
    int ReadTimeout(std::span<uint8_t> buffer, int milliseconds) override {
        // hidapi returns 0 when no report arrives within the timeout, and -1 on error.
        return hid_read_timeout(m_device, buffer.data(), buffer.size(), milliseconds);
    }
    std::string LastError() override { return Utf8(hid_error(m_device)); }

private:
    hid_device* m_device;
};

} // namespace

// e.g. ".../1-2/1-2:1.1/<hid device>": the parent's last part "1-2:1.1" has a '-' before its ':'
// and a '.' after it, so the result is ".../1-2".
std::string PhysicalDeviceOf(const std::string& hidDevice) {
    // <usb device>/<interface, e.g. 1-2:1.1>/<hid device>: every interface of one USB mouse
    // shares the USB device. Elsewhere (Bluetooth, uhid) the hid device's parent is the device.
    std::string parent = Parent(hidDevice);
    // When there is no slash, npos + 1 wraps to 0 and the whole parent is taken.
    const std::string last = parent.substr(parent.find_last_of('/') + 1);
    const size_t colon = last.find(':');
    const bool usbInterface = colon != std::string::npos && last.find('-') < colon &&
                              last.find('.', colon) != std::string::npos;
    return usbInterface ? Parent(parent) : parent;
}

// Accepts "/dev/hidraw" followed only by one or more digits: "/dev/hidraw3" gives "hidraw3", while
// "/dev/hidraw" and "/dev/hidraw3x" give "".
std::string HidrawName(const std::string& path) {
    const std::string prefix = "/dev/";
    if (path.rfind(prefix, 0) != 0) {
        return {};
    }
    std::string name = path.substr(prefix.size());
    if (name.rfind("hidraw", 0) != 0 || name.size() == 6 ||
        name.find_first_not_of("0123456789", 6) != std::string::npos) {
        return {};
    }
    return name;
}

std::vector<HidNode> HidapiBackend::Enumerate(uint16_t vendorId, uint16_t productId) {
    std::vector<HidNode> nodes;
    // The list is walked in full and freed once after the loop.
    hid_device_info* list = hid_enumerate(vendorId, productId);
    for (const hid_device_info* info = list; info != nullptr; info = info->next) {
        // hidapi reads 0 as "any"; and newer versions list one node per top-level collection.
        if (info->path == nullptr || info->vendor_id != vendorId || info->product_id != productId) {
            continue;
        }
        // The first entry for a path wins and keeps its interface number; later entries for the
        // same path are skipped.
        bool seen = false;
        for (const HidNode& n : nodes) {
            seen = seen || n.path == info->path;
        }
        if (seen) {
            continue;
        }
        HidNode node;
        node.path = info->path;
        node.physicalDevice = PhysicalDevice(HidrawName(node.path), node.path);
        node.vendorId = info->vendor_id;
        node.productId = info->product_id;
        node.interfaceNumber = info->interface_number;
        nodes.push_back(std::move(node));
    }
    hid_free_enumeration(list);
    return nodes;
}

std::optional<std::vector<uint8_t>> HidapiBackend::ReadReportDescriptor(const std::string& path,
                                                                        std::string& error) {
    const std::string name = HidrawName(path);
    if (name.empty()) {
        error = path + " is not a hidraw node";
        return std::nullopt;
    }
    const std::string file = "/sys/class/hidraw/" + name + "/device/report_descriptor";
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    char c;
    // Reads at most one byte past the limit, which tells an over-long file apart from one of
    // exactly 4096 bytes.
    while (bytes.size() <= kMaxDescriptorBytes && in.get(c)) {
        bytes.push_back(static_cast<uint8_t>(c));
    }
    if (bytes.size() > kMaxDescriptorBytes) {
        error = file + " is longer than a report descriptor can be";
        return std::nullopt;
    }
    return bytes;
}

std::unique_ptr<HidDevice> HidapiBackend::Open(const std::string& path, OpenFailure& failure) {
    if (hid_device* device = hid_open_path(path.c_str())) {
        return std::make_unique<HidapiDevice>(device);
    }
    // hidapi's text names the failure but not its cause; ask the node itself.
    const int cause = access(path.c_str(), R_OK | W_OK) == 0 ? 0 : errno;
    failure.permissionDenied = cause == EACCES || cause == EPERM;
    failure.text = Utf8(hid_error(nullptr));
    // When hidapi's text is empty or reads "Success", the cause found by access() or a plain
    // fallback text is used instead.
    if (failure.text.empty() || failure.text == "Success") {
        failure.text = cause != 0 ? std::strerror(cause) : "hidapi could not open it";
    }
    return nullptr;
}

} // namespace clicksmith::hid
