#include "event_report.h"

#include <gtest/gtest.h>

#include <vector>

namespace clicksmith::hid {
namespace {

TEST(EventReport, GroupAndValueBecomeTheMessageWords) {
    struct Case {
        std::vector<uint8_t> report;
        bool numbered;
        std::optional<std::pair<uint16_t, uint16_t>> params; // wParam, lParam
    };
    // On numbered nodes the vendor input report has id 7 here.
    const std::vector<Case> cases = {
        {{0x07, 0x03}, false, {{0x0700, 3}}},
        {{0x05, 0x04, 0, 0, 0, 0, 0, 0}, false, {{0x0500, 4}}},
        {{0x08, 0x02}, false, {{0x0800, 2}}},
        {{0x07, 0xFF}, false, {{0x0700, 0xFF}}},        // the application judges the value
        {{0x07, 0x07, 0x08}, true, {{0x0700, 8}}},      // report id 7 in front
        {{0x07, 0x03}, true, std::nullopt},             // only the id and a group
        {{0x01, 0x07, 0x06, 0x00}, true, std::nullopt}, // a pointer report on the same node
        {{0x02, 0x05, 0x04}, true, std::nullopt},       // another numbered report
        {{0x06, 0x01}, false, std::nullopt},            // not an event group
        {{0x00, 0x07, 0x03}, false, std::nullopt},
        {{0x07}, false, std::nullopt},
        {{}, false, std::nullopt},
        {{}, true, std::nullopt},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const auto event = ParseEventReport(c.report, c.numbered, 0x07);
        ASSERT_EQ(event.has_value(), c.params.has_value()) << "case " << i;
        if (event) {
            EXPECT_EQ(event->wParam(), c.params->first) << "case " << i;
            EXPECT_EQ(event->lParam(), c.params->second) << "case " << i;
            EXPECT_EQ(event->code >> 24, c.params->first >> 8) << "group, case " << i;
        }
    }
}

} // namespace
} // namespace clicksmith::hid
