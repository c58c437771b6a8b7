#pragma once

// Which hidraw arrivals and removals are our mouse's, decided from what udev tells of a node.
// The ids come, in this order of trust, from:
//  - HID_ID of the parent hid device ("0003:000004D9:0000A09F": bus, vendor, product);
//  - idVendor and idProduct of the parent USB device ("04d9", "a09f");
//  - the hid device's name inside DEVPATH (".../0003:04D9:A09F.0005/hidraw/hidraw3"), which a
//    removal still carries when the parents are already gone.
// The first source present decides; a malformed one does not match.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace clicksmith::hid {

using PropertyMap = std::map<std::string, std::string>;

struct UsbIds {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
};

std::optional<UsbIds> IdsFromProperties(const PropertyMap& properties);
bool IsOurDevice(const PropertyMap& properties, uint16_t vendorId, uint16_t productId);

// One mouse shows several hidraw nodes; the application hears one arrival when the first of them
// appears and one removal when the last is gone.
class PresenceTracker {
public:
    enum class Change { None, Arrived, Removed };

    void Reset(std::set<std::string> presentNodes) { m_nodes = std::move(presentNodes); }
    Change Added(const std::string& devpath);
    Change Removed(const std::string& devpath);
    bool AnyPresent() const { return !m_nodes.empty(); }

private:
    std::set<std::string> m_nodes;
};

} // namespace clicksmith::hid
