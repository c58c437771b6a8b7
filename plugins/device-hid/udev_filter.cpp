/*
 * Pulls the USB vendor and product ids out of a hidraw node's udev properties, and tracks which
 * matching nodes are present. IdsFromProperties tries HID_ID, then idVendor/idProduct, then the
 * hid device name inside DEVPATH. The first source present decides, with no fallback when it is
 * malformed. PresenceTracker keeps a set of devpaths, so the several nodes of one mouse produce a
 * single Arrived and a single Removed.
 */
#include "udev_filter.h"

#include <charconv>
#include <string_view>

namespace clicksmith::hid {

namespace {

// The digit count is checked first. from_chars must then consume the whole text and the value must
// be at most 0xFFFF. So "000004D9" passes with 8 allowed digits, while "0x4D9" stops at 'x' and
// fails.
std::optional<uint16_t> HexField(std::string_view text, size_t minDigits, size_t maxDigits) {
    if (text.size() < minDigits || text.size() > maxDigits) {
        return std::nullopt;
    }
    uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (ec != std::errc() || end != text.data() + text.size() || value > 0xFFFF) {
        return std::nullopt;
    }
    return static_cast<uint16_t>(value);
}

const std::string* Find(const PropertyMap& properties, const std::string& key) {
    const auto it = properties.find(key);
    return it == properties.end() ? nullptr : &it->second;
}

// "bus:vendor:product" with hexadecimal fields of up to `digits` digits each.
std::optional<UsbIds> BusVendorProduct(std::string_view text, size_t digits) {
    const size_t first = text.find(':');
    if (first == text.npos) {
        return std::nullopt;
    }
    const size_t second = text.find(':', first + 1);
    // The bus field is only checked for form; its value is not returned.
    if (second == text.npos || !HexField(text.substr(0, first), 1, digits)) {
        return std::nullopt;
    }
    const auto vendor = HexField(text.substr(first + 1, second - first - 1), 1, digits);
    const auto product = HexField(text.substr(second + 1), 1, digits);
    if (!vendor || !product) {
        return std::nullopt;
    }
    return UsbIds{*vendor, *product};
}

std::optional<UsbIds> FromDevpath(std::string_view devpath) {
    // The hid device is the path component right before "/hidraw/".
    const size_t hidraw = devpath.rfind("/hidraw/");
    if (hidraw == devpath.npos) {
        return std::nullopt;
    }
    const std::string_view head = devpath.substr(0, hidraw);
    // When head holds no slash, rfind gives npos, and npos + 1 wraps to 0, so the whole head is
    // taken.
    const std::string_view name = head.substr(head.rfind('/') + 1); // "0003:04D9:A09F.0005"
    // The last dot splits off the instance suffix, such as ".0005".
    const size_t dot = name.rfind('.');
    if (dot == name.npos) {
        return std::nullopt;
    }
    return BusVendorProduct(name.substr(0, dot), 4);
}

} // namespace

std::optional<UsbIds> IdsFromProperties(const PropertyMap& properties) {
    if (const std::string* hidId = Find(properties, "HID_ID")) {
        // A present but malformed HID_ID gives nullopt; the later sources are not tried.
        return BusVendorProduct(*hidId, 8);
    }
    const std::string* vendor = Find(properties, "idVendor");
    const std::string* product = Find(properties, "idProduct");
    if (vendor != nullptr && product != nullptr) {
        // The sysfs attributes must be exactly four hex digits.
        const auto v = HexField(*vendor, 4, 4);
        const auto p = HexField(*product, 4, 4);
        if (!v || !p) {
            return std::nullopt;
        }
        return UsbIds{*v, *p};
    }
    if (const std::string* devpath = Find(properties, "DEVPATH")) {
        return FromDevpath(*devpath);
    }
    return std::nullopt;
}

bool IsOurDevice(const PropertyMap& properties, uint16_t vendorId, uint16_t productId) {
    const auto ids = IdsFromProperties(properties);
    return ids && ids->vendorId == vendorId && ids->productId == productId;
}

PresenceTracker::Change PresenceTracker::Added(const std::string& devpath) {
    const bool wasEmpty = m_nodes.empty();
    // Arrived only when the set was empty and the path is new; a repeated add of the same path
    // gives None.
    return m_nodes.insert(devpath).second && wasEmpty ? Change::Arrived : Change::None;
}

PresenceTracker::Change PresenceTracker::Removed(const std::string& devpath) {
    // Removed only when that path was known and the set is now empty; an unknown path gives None.
    return m_nodes.erase(devpath) == 1 && m_nodes.empty() ? Change::Removed : Change::None;
}

} // namespace clicksmith::hid
