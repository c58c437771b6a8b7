#pragma once

// A walker over a HID report descriptor that keeps only what the interface choice needs: per
// report id, the sizes of its input, output and feature reports and the top-level collection it
// belongs to. It never reads past the bytes it is given; anything it cannot make sense of ends
// the walk with an error text, and a summary with an error is not to be trusted.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace clicksmith::hid {

struct ReportSizes {
    uint8_t id = 0;         // 0 when the descriptor numbers no reports
    uint16_t usagePage = 0; // of the top-level collection the report first appears in
    uint16_t usage = 0;
    uint32_t inputBytes = 0; // without the report id byte
    uint32_t outputBytes = 0;
    uint32_t featureBytes = 0;
};

struct DescriptorSummary {
    bool usesReportIds = false;
    std::vector<ReportSizes> reports; // in order of first appearance
    std::string error;                // empty when the whole descriptor was understood

    bool ok() const { return error.empty(); }
};

constexpr bool IsVendorUsagePage(uint16_t page) {
    return page >= 0xFF00;
}

DescriptorSummary WalkReportDescriptor(std::span<const uint8_t> descriptor);

} // namespace clicksmith::hid
