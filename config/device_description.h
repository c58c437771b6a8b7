#pragma once

// The model-specific values of Data.ini: ids, sensor, lift-off support and codes, the fixed
// button codes, the scrambling key and the expected firmware version. Read once, never written.

#include <QString>

#include <array>
#include <cstdint>

namespace clicksmith {

struct FixedButton {
    std::array<uint8_t, 4> code{}; // what the mouse gets when the button is not assignable
    uint8_t assignable = 0;        // 1: the user's assignment is sent
    bool isAssignable() const { return assignable == 1; }
};

struct DeviceDescription {
    int32_t vendor_id = 0x04D9;
    int32_t product_id = 0xA09F;
    int32_t sensor = -1;
    int32_t distance = -1; // lift-off support: non-zero shows the controls and sends the reports
    int32_t distance_min = 0;
    int32_t distance_max = 0;
    std::array<uint8_t, 8> distance_value{};
    std::array<FixedButton, 32> buttons{};
    QString password;
    int32_t ver_h = -1;
    int32_t ver_l = -1;
    int32_t update = -1; // non-zero: check the firmware version at start

    bool scramblingEnabled() const { return password.size() == 6; }
    // Key byte i is the low 8 bits of character i; meaningful only when scrambling is enabled.
    std::array<uint8_t, 6> scramblingKey() const;
    bool firmwareCheckEnabled() const { return update != 0; }
    bool liftOffSupported() const { return distance != 0; }
};

// Reads `path` with the private-profile rules: case-insensitive sections and keys, a missing
// string is "", a missing integer -1, hexadecimal and list values parsed field by field up to
// the first field that does not match. A missing file gives every default.
DeviceDescription ReadDeviceDescription(const QString& path);

} // namespace clicksmith
