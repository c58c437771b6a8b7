#pragma once

// The mouse's own event reports: it tells of a DPI stage, report rate or button mode changed on
// the device with an input report on its vendor interface. The form read here:
//   [report id, when the interface numbers its reports] group value [anything]
// with group 0x07 (DPI stage 1..8), 0x05 (report rate) or 0x08 (button mode 1..2) and the value
// in the next byte. Other groups and shorter reports are not events. On a node that numbers its
// reports only the vendor input report (`reportId`) carries events: a pointer report on the same
// node is never read as one. The value is passed on as it is: the application decides which
// values it acts on.
//
// The event code is group << 24 | value; message 1325 carries its high 16 bits as wParam and its
// low 16 bits as lParam.

#include <cstdint>
#include <optional>
#include <span>

namespace clicksmith::hid {

constexpr uint8_t kGroupReportRate = 0x05;
constexpr uint8_t kGroupDpiStage = 0x07;
constexpr uint8_t kGroupButtonMode = 0x08;

struct DeviceEvent {
    uint32_t code = 0;

    uint16_t wParam() const { return static_cast<uint16_t>(code >> 16); }
    uint16_t lParam() const { return static_cast<uint16_t>(code & 0xFFFF); }
};

std::optional<DeviceEvent> ParseEventReport(std::span<const uint8_t> report, bool numberedReports,
                                            uint8_t reportId);

} // namespace clicksmith::hid
