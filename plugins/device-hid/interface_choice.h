#pragma once

// Which of a mouse's hidraw nodes carries which channel.
//
// The rule, per physical mouse (all nodes with the same physicalDevice; with several mice of the
// model plugged in, the first by that key that has a feature channel is used, and both channels
// always come from the same one):
//  - feature channel: a report with an 8-byte feature part; one in a vendor-defined top-level
//    collection (usage page 0xFF00..0xFFFF) wins over one in any other collection;
//  - data channel: a report with a 32-byte output part, ranked the same way; on a tie the node
//    of the feature channel wins, so both channels share a node when the mouse allows it;
//  - device events: the data channel's node when its descriptor has a vendor-defined input
//    report, else the feature channel's node when that has one, else none; its channel names
//    that (first) vendor input report, the only one read as events;
//  - remaining ties: lower interface number, then path, then lower report id.
// Nodes whose descriptor cannot be read or is malformed take no part; the diagnosis names them.

#include "hid_backend.h"
#include "report_descriptor.h"

#include <optional>
#include <string>
#include <vector>

namespace clicksmith::hid {

struct Channel {
    std::string path;
    uint8_t reportId = 0;         // the first byte hidapi gets: 0 when the node numbers no reports
                                  // (events: the id of the vendor input report)
    bool numberedReports = false; // input reports read from the node then start with their id
};

struct InterfaceCandidate {
    HidNode node;
    std::optional<std::vector<uint8_t>> descriptor; // none when it could not be read
    std::string readError;
};

struct InterfaceChoice {
    std::optional<Channel> feature;
    std::optional<Channel> data;
    std::optional<Channel> events;
    std::string diagnosis; // what each node offered, for an error text when a channel is missing
};

constexpr uint32_t kFeatureReportBytes = 8;
constexpr uint32_t kDataReportBytes = 32;

InterfaceChoice ChooseInterfaces(const std::vector<InterfaceCandidate>& candidates);

} // namespace clicksmith::hid
