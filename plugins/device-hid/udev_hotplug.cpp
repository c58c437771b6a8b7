/*
 * Implements HotplugSource on libudev. Start creates the udev context when needed, plus a netlink
 * monitor filtered to the hidraw subsystem. Present enumerates the hidraw devices that exist now,
 * and Wait polls the monitor's descriptor and turns one received device into an event. Both read a
 * node through PropertiesOf, which copies its devpath, its device node and the ids of its hid and
 * USB parents into a string map. Present works without Start; Wait without a monitor only sleeps.
 */
#include "hotplug_source.h"

#include <libudev.h>
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace clicksmith::hid {

namespace {

// When a udev getter returns NULL, the key stays out of the map, so the filter treats that source
// as absent.
void Put(PropertyMap& properties, const char* key, const char* value) {
    if (value != nullptr) {
        properties[key] = value;
    }
}

PropertyMap PropertiesOf(udev_device* device) {
    PropertyMap properties;
    Put(properties, "DEVPATH", udev_device_get_devpath(device));
    Put(properties, "DEVNAME", udev_device_get_devnode(device));
    // Parents belong to the child; they are not released here.
    if (udev_device* hid = udev_device_get_parent_with_subsystem_devtype(device, "hid", nullptr)) {
        Put(properties, "HID_ID", udev_device_get_property_value(hid, "HID_ID"));
    }
    // Only the usb_device parent carries the idVendor and idProduct attributes.
    if (udev_device* usb =
            udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device")) {
        Put(properties, "idVendor", udev_device_get_sysattr_value(usb, "idVendor"));
        Put(properties, "idProduct", udev_device_get_sysattr_value(usb, "idProduct"));
    }
    return properties;
}

class UdevHotplugSource final : public HotplugSource {
public:
    UdevHotplugSource() = default;
    UdevHotplugSource(const UdevHotplugSource&) = delete;
    UdevHotplugSource& operator=(const UdevHotplugSource&) = delete;
    // Either pointer may still be null when Start was never called or failed.
    ~UdevHotplugSource() override {
        if (m_monitor != nullptr) {
            udev_monitor_unref(m_monitor);
        }
        if (m_udev != nullptr) {
            udev_unref(m_udev);
        }
    }

    bool Start(std::string& error) override {
        if (!Context()) {
            error = std::string("udev is not available: ") + std::strerror(errno);
            return false;
        }
        // The "udev" source delivers a node only after the rules (and their access rights) ran.
        m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
        if (m_monitor == nullptr ||
            udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "hidraw", nullptr) < 0 ||
            udev_monitor_enable_receiving(m_monitor) < 0) {
            error = std::string("cannot listen to udev: ") + std::strerror(errno);
            if (m_monitor != nullptr) {
                // On failure the monitor is released and reset, so Wait falls back to sleeping and
                // the destructor does not release it a second time.
                udev_monitor_unref(m_monitor);
                m_monitor = nullptr;
            }
            return false;
        }
        return true;
    }

    std::vector<PropertyMap> Present() override {
        std::vector<PropertyMap> nodes;
        if (!Context()) {
            return nodes;
        }
        udev_enumerate* enumerate = udev_enumerate_new(m_udev);
        if (enumerate == nullptr) {
            return nodes;
        }
        udev_enumerate_add_match_subsystem(enumerate, "hidraw");
        // The results of these calls are not checked; a scan that fails just yields a short or
        // empty list.
        udev_enumerate_scan_devices(enumerate);
        udev_list_entry* entry = nullptr;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
            udev_device* device =
                udev_device_new_from_syspath(m_udev, udev_list_entry_get_name(entry));
            if (device != nullptr) {
                nodes.push_back(PropertiesOf(device));
                // PropertiesOf has already copied every string into the map, so the device can be
                // released at once.
                udev_device_unref(device);
            }
        }
        udev_enumerate_unref(enumerate);
        return nodes;
    }

    std::optional<HotplugEvent> Wait(int milliseconds) override {
        if (m_monitor == nullptr) {
            // Sleeping keeps the caller's polling loop paced when there is nothing to watch.
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
            return std::nullopt;
        }
        pollfd fd{udev_monitor_get_fd(m_monitor), POLLIN, 0};
        // A timeout, a poll error (an interrupted call included) or an event that is not readable
        // all give nullopt; the caller simply waits again.
        if (poll(&fd, 1, milliseconds) <= 0 || (fd.revents & POLLIN) == 0) {
            return std::nullopt;
        }
        udev_device* device = udev_monitor_receive_device(m_monitor);
        if (device == nullptr) {
            return std::nullopt;
        }
        HotplugEvent event;
        const char* action = udev_device_get_action(device);
        // A null action becomes "", and any action but add or remove (change, bind, ...) becomes
        // Other.
        const std::string name = action != nullptr ? action : "";
        event.action = name == "add"      ? HotplugEvent::Action::Add
                       : name == "remove" ? HotplugEvent::Action::Remove
                                          : HotplugEvent::Action::Other;
        event.properties = PropertiesOf(device);
        udev_device_unref(device);
        return event;
    }

private:
    // Created on first use; after a failure, each later call tries udev_new again.
    bool Context() {
        if (m_udev == nullptr) {
            m_udev = udev_new();
        }
        return m_udev != nullptr;
    }

    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
};

} // namespace

std::unique_ptr<HotplugSource> MakeUdevHotplugSource() {
    return std::make_unique<UdevHotplugSource>();
}

} // namespace clicksmith::hid
