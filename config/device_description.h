#pragma once

// The model-specific values of Data.ini: ids, sensor, lift-off support and codes, the fixed
// button codes, the scrambling key and the expected firmware version. Read once, never written.

#include "file_io.h"

#include <QString>
#include <QStringList>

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

// The same values, and what is wrong with the file: whether it could be read at all, lines that
// are no INI, and values that are not numbers of their key's form ("line 3: VID=zzzz is not a
// hexadecimal number of up to 4 digits"). The values are those ReadDeviceDescription gives, so
// a caller that goes on with them behaves as before.
struct DeviceDescriptionFile {
    DeviceDescription values;
    FileContents::Status status = FileContents::Status::Missing;
    ReadFailure failure;  // when the file exists but cannot be read
    QStringList problems; // one line each, with its line number and key

    bool isClean() const { return status != FileContents::Status::Unreadable && problems.empty(); }
    // The failure or the problems as lines of text; empty when clean.
    QStringList describe() const;
};
DeviceDescriptionFile LoadDeviceDescription(const QString& path);
DeviceDescriptionFile ParseDeviceDescription(const QByteArray& bytes);

} // namespace clicksmith
