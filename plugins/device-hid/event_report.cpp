/*
 * Turns one hidraw input report into a device event: on a numbering node the leading byte must
 * equal `reportId` and is dropped, then a known group byte and the byte after it give group << 24
 * | value, e.g. 07 03 gives 0x07000003.
 */
#include "event_report.h"

namespace clicksmith::hid {

std::optional<DeviceEvent> ParseEventReport(std::span<const uint8_t> report, bool numberedReports,
                                            uint8_t reportId) {
    if (numberedReports) {
        if (report.empty() || report[0] != reportId) {
            return std::nullopt;
        }
        report = report.subspan(1);
    }
    if (report.size() < 2) {
        return std::nullopt;
    }
    const uint8_t group = report[0];
    if (group != kGroupReportRate && group != kGroupDpiStage && group != kGroupButtonMode) {
        return std::nullopt;
    }
    return DeviceEvent{static_cast<uint32_t>(group) << 24 | report[1]};
}

} // namespace clicksmith::hid
